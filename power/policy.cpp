#include "power/policy.h"

#include "base/tr.h"

namespace lyrane {

int PolicyToAction(const PowerActionPolicy& policy) {
  if (policy.Action == 0) {
    int result = 0;
    if (policy.EventCode & kPowerUserNotifyShutdown) result = 6;
    if (policy.EventCode & kPowerForceTriggerReset) result = 0;
    if (policy.EventCode & kPowerUserNotifyButton) result = 7;
    return result;
  }
  if (policy.Action >= 2 && policy.Action <= 7) return static_cast<int>(policy.Action);
  throw EPower(TrFormat("Strings", "Unsupported power action. Action = %u, flags = %u, eventcode = %u)",
                        {std::to_string(policy.Action), std::to_string(policy.Flags), std::to_string(policy.EventCode)}));
}

const PowerActionPolicy& PowerButtonPolicyFor(std::uint8_t acLineStatus, const PowerActionPolicy& ac,
                                              const PowerActionPolicy& dc) {
  return acLineStatus == 1 ? ac : dc;
}

}  // namespace lyrane
