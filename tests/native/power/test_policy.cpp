#include <gtest/gtest.h>

#include <string>

#include "power/policy.h"

namespace lyrane {
namespace {

TEST(PolicyToAction, EveryRowAndCombination) {
  const std::uint32_t shutdown = kPowerUserNotifyShutdown, reset = kPowerForceTriggerReset,
                      button = kPowerUserNotifyButton;
  struct Case {
    std::uint32_t action, eventCode;
    int expected;
  } cases[] = {
      // Action 0: the event code decides, the later test winning.
      {0, 0, 0},
      {0, shutdown, 6},                   // a button set to shut down switches off
      {0, reset, 0},
      {0, button, 7},                     // "ask the user": nothing is performed
      {0, shutdown | reset, 0},
      {0, shutdown | button, 7},
      {0, reset | button, 7},
      {0, shutdown | reset | button, 7},
      {0, 0x1 | 0x2 | 0x4, 0},            // other notification bits change nothing
      // Actions 2 to 7 stand for themselves, whatever the event code says.
      {2, 0, 2}, {3, 0, 3}, {4, 0, 4}, {5, 0, 5}, {6, 0, 6}, {7, 0, 7}, {4, button | shutdown, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PolicyToAction({c.action, 0, c.eventCode}), c.expected) << c.action << " / " << std::hex << c.eventCode;
}

TEST(PolicyToAction, OtherActionsAreUnsupported) {
  const std::pair<PowerActionPolicy, std::string> cases[] = {
      {{1, 3, 16}, "Unsupported power action. Action = 1, flags = 3, eventcode = 16)"},
      {{8, 0, 0}, "Unsupported power action. Action = 8, flags = 0, eventcode = 0)"},
      {{0xFFFFFFFFu, 0x80000000u, 0xFFFFFFFFu},
       "Unsupported power action. Action = 4294967295, flags = 2147483648, eventcode = 4294967295)"},
  };
  for (const auto& [policy, message] : cases) {
    try {
      PolicyToAction(policy);
      ADD_FAILURE() << "no exception for action " << policy.Action;
    } catch (const EPower& e) {
      EXPECT_EQ(e.what(), message);
    }
  }
}

TEST(PowerButtonPolicyFor, MainsTakesTheAcRecordEverythingElseTheDcOne) {
  const PowerActionPolicy ac{3, 0, 0}, dc{2, 0, 0};
  EXPECT_EQ(&PowerButtonPolicyFor(1, ac, dc), &ac);
  EXPECT_EQ(&PowerButtonPolicyFor(0, ac, dc), &dc);
  EXPECT_EQ(&PowerButtonPolicyFor(255, ac, dc), &dc) << "a source the system cannot tell counts as battery";
}

}  // namespace
}  // namespace lyrane
