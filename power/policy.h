// What a power-button policy of the system means as an action code (the system's POWER_ACTION
// numbers), and the exception every power-control failure raises.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace lyrane {

// A failure of the power control; its message is the text the user sees.
class EPower : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The fields of the system's POWER_ACTION_POLICY record.
struct PowerActionPolicy {
  std::uint32_t Action = 0;
  std::uint32_t Flags = 0;
  std::uint32_t EventCode = 0;
};

inline constexpr std::uint32_t kPowerUserNotifyButton = 0x8;
inline constexpr std::uint32_t kPowerUserNotifyShutdown = 0x10;
inline constexpr std::uint32_t kPowerForceTriggerReset = 0x80000000u;

// Action 0 reads the event code (shut down gives 6, a reset trigger 0, "ask the user" 7, the
// later test winning); actions 2 to 7 stand for themselves; anything else throws EPower.
int PolicyToAction(const PowerActionPolicy& policy);

// The power source decides which button record counts: mains (1) takes the AC record; battery
// (0) and "unknown" (255) take the DC one.
const PowerActionPolicy& PowerButtonPolicyFor(std::uint8_t acLineStatus, const PowerActionPolicy& ac,
                                              const PowerActionPolicy& dc);

}  // namespace lyrane
