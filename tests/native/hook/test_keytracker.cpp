#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lyrane
