#include "power/policy.h"

#include <cstdio>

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
  char text[160];
  std::snprintf(text, sizeof text, "Unsupported power action. Action = %u, flags = %u, eventcode = %u)",
                static_cast<unsigned>(policy.Action), static_cast<unsigned>(policy.Flags),
                static_cast<unsigned>(policy.EventCode));
  throw EPower(text);
}

const PowerActionPolicy& PowerButtonPolicyFor(std::uint8_t acLineStatus, const PowerActionPolicy& ac,
                                              const PowerActionPolicy& dc) {
  return acLineStatus == 1 ? ac : dc;
}

}  // namespace lyrane
