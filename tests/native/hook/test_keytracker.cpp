#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "hook/keytracker.h"

namespace lyrane {
namespace {

std::vector<int> Down(const KeyTracker& k) {
  uint8_t t[256];
  k.Fill(t, 0);
  std::vector<int> out;
  for (int i = 1; i < 256; ++i)
    if (t[i] & 0x80) out.push_back(i);
  return out;
}

TEST(KeyTracker, SidedModifiersCarryTheirGenericCode) {
  KeyTracker k;
  k.Press(0xA2);  // Left Ctrl
  EXPECT_EQ(Down(k), (std::vector<int>{0x11, 0xA2}));
  k.Press(0xA3);  // Right Ctrl too
  k.Release(0xA2);
  EXPECT_EQ(Down(k), (std::vector<int>{0x11, 0xA3})) << "Ctrl stays down while one side is";
  k.Release(0xA3);
  EXPECT_TRUE(Down(k).empty());

  k.Press(0xA0);
  k.Press(0xA5);
  k.Press('J');
  EXPECT_EQ(Down(k), (std::vector<int>{0x10, 0x12, 'J', 0xA0, 0xA5}));
  k.Release(0x10);  // a generic release takes both sides up
  EXPECT_EQ(Down(k), (std::vector<int>{0x12, 'J', 0xA5}));
  k.ReleaseAll();
  EXPECT_TRUE(Down(k).empty());
}

TEST(KeyTracker, TableCarriesWheelAndIgnoresBadCodes) {
  KeyTracker k;
  k.Press(0);
  k.Press(256);
  k.Press(-3);
  k.Press(4);  // middle button
  uint8_t t[256];
  k.Fill(t, WheelDirection(-120));
  EXPECT_EQ(t[0], 2);
  EXPECT_EQ(t[4], 0x80);
  EXPECT_EQ(Down(k), std::vector<int>{4});
  EXPECT_EQ(WheelDirection(120), 1);
  EXPECT_EQ(WheelDirection(0), 0);
}

// What the system reports down, for Resync.
std::set<int> systemDown;
bool SystemDown(int code) { return systemDown.count(code) > 0; }

// A key-up the tracker never saw: the system reports the key up, and the next resync drops it.
TEST(KeyTracker, ResyncDropsKeysTheSystemReportsUp) {
  KeyTracker k;
  k.Press('J');
  k.Passed('J');
  k.Press(4);  // middle button
  k.Passed(4);
  k.Press('K');
  k.Passed('K');
  systemDown = {'K', 'Q'};
  k.Resync(SystemDown);
  EXPECT_EQ(Down(k), std::vector<int>{'K'}) << "J and the button are dropped, nothing is added";
  systemDown = {};
  k.Resync(SystemDown);
  EXPECT_TRUE(Down(k).empty());
}

// A key-down that was never passed on (swallowed, or the event being handled) is down although
// the system says otherwise; it stays until its own key-up.
TEST(KeyTracker, ResyncKeepsKeysTheSystemNeverSawGoDown) {
  KeyTracker k;
  systemDown = {};
  k.Press('J');  // swallowed: never Passed
  k.Resync(SystemDown);
  EXPECT_EQ(Down(k), std::vector<int>{'J'});
  k.Press('J');  // auto-repeat, swallowed again
  k.Resync(SystemDown);
  EXPECT_EQ(Down(k), std::vector<int>{'J'});
  k.Passed('J');  // a repeat went through: the system holds it now
  systemDown = {'J'};
  k.Resync(SystemDown);
  EXPECT_EQ(Down(k), std::vector<int>{'J'});
  k.Press('J');  // a later swallowed repeat does not make the key unseen again
  systemDown = {};
  k.Resync(SystemDown);
  EXPECT_TRUE(Down(k).empty());
}

TEST(KeyTracker, ResyncKeepsGenericCodesWithTheirSides) {
  KeyTracker k;
  k.Press(0xA2);  // Left Ctrl, passed
  k.Passed(0xA2);
  k.Press(0xA3);  // Right Ctrl, swallowed
  k.Press(0xA0);  // Left Shift, passed
  k.Passed(0xA0);
  k.Press(0xA5);  // Right Alt, passed
  k.Passed(0xA5);
  systemDown = {0xA5, 0x12};
  k.Resync(SystemDown);
  // Left Ctrl's and Left Shift's key-ups were lost: Shift goes with its side, Ctrl stays down
  // with its unseen right side, Alt with its right side the system holds.
  EXPECT_EQ(Down(k), (std::vector<int>{0x11, 0x12, 0xA3, 0xA5}));
  k.Release(0xA3);
  systemDown = {};
  k.Resync(SystemDown);
  EXPECT_TRUE(Down(k).empty()) << "Right Alt's key-up was lost as well";

  // Both sides passed, one key-up lost: the generic code stays with the other side.
  k.Press(0xA0);
  k.Passed(0xA0);
  k.Press(0xA1);
  k.Passed(0xA1);
  systemDown = {0xA1, 0x10};
  k.Resync(SystemDown);
  EXPECT_EQ(Down(k), (std::vector<int>{0x10, 0xA1}));
  systemDown = {};
  k.Resync(SystemDown);
  EXPECT_TRUE(Down(k).empty());

  // A generic code reported alone follows the system's generic code.
  k.Press(0x10);
  k.Resync(SystemDown);
  EXPECT_EQ(Down(k), std::vector<int>{0x10}) << "not passed yet";
  k.Passed(0x10);
  systemDown = {0x10};
  k.Resync(SystemDown);
  EXPECT_EQ(Down(k), std::vector<int>{0x10});
  systemDown = {};
  k.Resync(SystemDown);
  EXPECT_TRUE(Down(k).empty());
}

TEST(KeyTracker, PhysicalCodeOfSwappedButtons) {
  EXPECT_EQ(PhysicalCode(1, false), 1);
  EXPECT_EQ(PhysicalCode(2, false), 2);
  EXPECT_EQ(PhysicalCode(1, true), 2);
  EXPECT_EQ(PhysicalCode(2, true), 1);
  EXPECT_EQ(PhysicalCode(4, true), 4);  // middle and X buttons are not swapped
  EXPECT_EQ(PhysicalCode(5, true), 5);
  EXPECT_EQ(PhysicalCode('J', true), 'J');
}

}  // namespace
}  // namespace lyrane
