// The four presets: every entry's shortcut string and shortcut text.
#include <gtest/gtest.h>

#include "settings/presets.h"
#include "settings/signatureset.h"
#include "tests/native/settings/english_names.h"

namespace lyrane::test {
namespace {

struct Expected {
  std::string shortcut;
  std::string text;
  WinampCommand command;
};

using C = WinampCommand;

const std::vector<std::pair<std::string, std::vector<Expected>>>& Tables() {
  static const std::vector<std::pair<std::string, std::vector<Expected>>> t = {
      {"&Mini preset",
       {{"[37, 91]", "Left Windows + Left", C::wacPrev},
        {"[39, 91]", "Left Windows + Right", C::wacNext},
        {"[34, 91]", "Left Windows + Page Down", C::wacPlay},
        {"[33, 91]", "Left Windows + Page Up", C::wacStop}}},
      {"&Base preset",
       {{"[37, 91]", "Left Windows + Left", C::wacPrev},
        {"[39, 91]", "Left Windows + Right", C::wacNext},
        {"[34, 91]", "Left Windows + Page Down", C::wacPlayPause},
        {"[33, 91]", "Left Windows + Page Up", C::wacStop},
        {"[38, 91]", "Left Windows + Up", C::wacVolUp},
        {"[40, 91]", "Left Windows + Down", C::wacVolDown},
        {"[74, 91]", "Left Windows + J", C::wacJumpToFile},
        {"[88, 91]", "Left Windows + X", C::wacClose},
        {"[36, 91]", "Left Windows + Home", C::wacShowHide}}},
      {"RuvuZezaz",
       {{"[17, 90, 91, 162]", "Left Windows + Left Ctrl + Z", C::wacPrev},
        {"[17, 88, 91, 162]", "Left Windows + Left Ctrl + X", C::wacPlay},
        {"[17, 67, 91, 162]", "Left Windows + Left Ctrl + C", C::wacPause},
        {"[17, 86, 91, 162]", "Left Windows + Left Ctrl + V", C::wacStop},
        {"[17, 66, 91, 162]", "Left Windows + Left Ctrl + B", C::wacNext},
        {"[17, 37, 91, 162]", "Left Windows + Left Ctrl + Left", C::wacBackward},
        {"[17, 39, 91, 162]", "Left Windows + Left Ctrl + Right", C::wacForward},
        {"[17, 32, 91, 162]", "Left Windows + Left Ctrl + Space", C::wacPlayPause},
        {"[17, 74, 91, 162]", "Left Windows + Left Ctrl + J", C::wacJumpToFile},
        {"[17, 83, 91, 162]", "Left Windows + Left Ctrl + S", C::wacShow},
        {"[17, 65, 91, 162]", "Left Windows + Left Ctrl + A", C::wacHide},
        {"[17, 38, 91, 162]", "Left Windows + Left Ctrl + Up", C::wacVolUp},
        {"[17, 40, 91, 162]", "Left Windows + Left Ctrl + Down", C::wacVolDown}}},
      {"Winamp TIP 1.602",
       {{"[90, 91]", "Left Windows + Z", C::wacPrev},
        {"[88, 91]", "Left Windows + X", C::wacPlayPause},
        {"[67, 91]", "Left Windows + C", C::wacStop},
        {"[86, 91]", "Left Windows + V", C::wacNext},
        {"[37, 91]", "Left Windows + Left", C::wacBackward},
        {"[39, 91]", "Left Windows + Right", C::wacForward},
        {"[74, 91]", "Left Windows + J", C::wacJumpToFile},
        {"[78, 91]", "Left Windows + N", C::wacRepeat},
        {"[83, 91]", "Left Windows + S", C::wacShuffle},
        {"[38, 91]", "Left Windows + Up", C::wacVolUp},
        {"[40, 91]", "Left Windows + Down", C::wacVolDown},
        {"[17, 78, 91, 162]", "Left Windows + Left Ctrl + N", C::wacEQToggle},
        {"[65, 91]", "Left Windows + A", C::wacShowHide},
        {"[32, 91]", "Left Windows + Space", C::wacTrackInfo},
        {"[88, 91]", "Left Windows + X", C::wacClose}}},
  };
  return t;
}

class PresetTables : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { SetKeyNameProvider(&names_); }
  void TearDown() override { SetKeyNameProvider(nullptr); }
  EnglishKeyNames names_;
};

TEST_P(PresetTables, ShortcutStringsAndTexts) {
  const Preset& preset = Presets().at(static_cast<std::size_t>(GetParam()));
  const auto& [name, expected] = Tables()[static_cast<std::size_t>(GetParam())];
  EXPECT_EQ(preset.name, name);
  HotkeysInfo list;
  ApplyPreset(preset, list);
  ASSERT_EQ(list.Count(), static_cast<int>(expected.size()));
  for (int i = 0; i < list.Count(); ++i) {
    const HotkeyInfo& h = list[i];
    EXPECT_EQ(h.GetShortcutString(), expected[i].shortcut) << name << " #" << i + 1;
    EXPECT_EQ(ShortcutText(h.GetSignature()), expected[i].text) << name << " #" << i + 1;
    EXPECT_EQ(h.Command(), expected[i].command) << name << " #" << i + 1;
    EXPECT_EQ(h.GetProps(), "");
    EXPECT_EQ(h.GetMouseWheel(), MouseWheel::mhNone);
    for (int right : {92, 161, 163, 165}) EXPECT_FALSE(h.Keys().test(right));
  }
}

INSTANTIATE_TEST_SUITE_P(All, PresetTables, ::testing::Values(0, 1, 2, 3));

TEST(Presets, FourInMenuOrder) { EXPECT_EQ(Presets().size(), 4u); }

TEST(Presets, TipSharedShortcutKeepsBothFirstWins) {
  HotkeysInfo list;
  ApplyPreset(Presets()[3], list);
  EXPECT_TRUE(SameShortcut(list[1], list[14]));
  // The checker's search takes the first binding that matches: play/pause.
  std::vector<Signature> published;
  for (int i = 0; i < list.Count(); ++i) published.push_back(list[i].GetSignature());
  Signature table{};
  table[88] = table[91] = 0x80;
  const int first = SignatureSet(published).FirstMatch(table);
  ASSERT_EQ(first, 1);
  EXPECT_EQ(list[first].Command(), WinampCommand::wacPlayPause);
  // Entries 8 and 12 share N and differ by left Ctrl: both are distinct shortcuts.
  EXPECT_FALSE(SameShortcut(list[7], list[11]));
}

TEST(Presets, ApplyingReplacesEveryBinding) {
  HotkeysInfo list;
  ApplyPreset(Presets()[0], list);
  ApplyPreset(Presets()[1], list);
  ASSERT_EQ(list.Count(), 9);
  EXPECT_EQ(list[8].Command(), WinampCommand::wacShowHide);
}

}  // namespace
}  // namespace lyrane::test
