// The list text of the bindings: SaveListToText and the write-only Info.
#include <gtest/gtest.h>

#include "settings/config.h"

namespace lyrane::test {
namespace {

class ListText : public ::testing::Test {
 protected:
  void SetUp() override { RegisterStreamingClasses(); }

  static const HotkeyInfo& Binding(const std::string& shortcut, WinampCommand command,
                                   const std::string& props = std::string(),
                                   MouseWheel wheel = MouseWheel::mhNone) {
    static HotkeyInfo h;  // copied by AddCopy straight away
    h.SetShortcutString(shortcut);
    h.SetCommand(command);
    h.SetProps(props);
    h.SetMouseWheel(wheel);
    return h;
  }
};

TEST_F(ListText, EmptyListIsEmptyTextAndBack) {
  HotkeysInfo list;
  EXPECT_EQ(list.SaveListToText(), "");
  list.SetInfo("");
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(ListText, LoneListObjectIsHeaderAndEnd) {
  HotkeysInfo list;
  list.AddCopy(Binding("[65]", WinampCommand::wacPlay));
  EXPECT_EQ(list.SaveToText(), "object THotkeysInfo\r\nend\r\n");
}

TEST_F(ListText, BindingTextHasEveryWrittenProperty) {
  HotkeysInfo list;
  list.AddCopy(Binding("[17, 65, 162]", WinampCommand::wacPlay));
  list.AddCopy(Binding("[]", WinampCommand::wacHotPlaylist, "C:\\Legends\\Weekend.m3u",
                       MouseWheel::mhBackward));
  EXPECT_EQ(list.SaveListToText(),
            "object THotkeyInfo\r\n"
            "  ShortcutString = '[17, 65, 162]'\r\n"
            "  MouseWheel = mhNone\r\n"
            "  Command = wacPlay\r\n"
            "end\r\n"
            "object THotkeyInfo\r\n"
            "  ShortcutString = '[]'\r\n"
            "  MouseWheel = mhBackward\r\n"
            "  Command = wacHotPlaylist\r\n"
            "  Props = 'C:\\Legends\\Weekend.m3u'\r\n"
            "end\r\n");
}

TEST_F(ListText, ThreeBindingsAppendAfterThoseHeld) {
  HotkeysInfo source;
  source.AddCopy(Binding("[37, 91]", WinampCommand::wacPrev));
  source.AddCopy(Binding("[39, 91]", WinampCommand::wacNext, "", MouseWheel::mhForward));
  // A path holding "end", and long enough to be chunked over lines.
  std::string longPath = "C:\\Legends\\Weekend\\" + std::string(70, 'e') + "\\end.m3u";
  source.AddCopy(Binding("[]", WinampCommand::wacHotFolder, longPath));

  HotkeysInfo target;
  target.AddCopy(Binding("[65]", WinampCommand::wacStop));
  target.SetInfo(source.SaveListToText());
  ASSERT_EQ(target.Count(), 4);
  EXPECT_EQ(target[0].Command(), WinampCommand::wacStop);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(SameShortcut(target[i + 1], source[i])) << i;
    EXPECT_EQ(target[i + 1].Command(), source[i].Command()) << i;
    EXPECT_EQ(target[i + 1].GetProps(), source[i].GetProps()) << i;
  }
}

TEST_F(ListText, WhateverFollowsTheLastEndIsIgnored) {
  HotkeysInfo list;
  list.SetInfo("object THotkeyInfo Command = wacPlay end\r\n  \r\nobject THotkeyInfo Command");
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].Command(), WinampCommand::wacPlay);
}

TEST_F(ListText, OldStyleKeyAndModsAreApplied) {
  HotkeysInfo list;
  list.SetInfo("object THotkeyInfo\r\n  Key = 74\r\n  Mods = [hmWin, hmCtrl, hmExt]\r\n"
               "  MouseWheel = mhNone\r\n  Command = wacJumpToFile\r\nend\r\n");
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list[0].GetShortcutString(), "[17, 74, 91, 162]");
}

struct BadList {
  const char* label;
  std::string text;
};

class BadLists : public ListText, public ::testing::WithParamInterface<BadList> {};

TEST_P(BadLists, FailAndAppendNothing) {
  HotkeysInfo list;
  list.AddCopy(Binding("[65]", WinampCommand::wacStop));
  EXPECT_ANY_THROW(list.SetInfo(GetParam().text));
  EXPECT_EQ(list.Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadLists,
    ::testing::Values(
        BadList{"other_class", "object THotkeyInfo end\r\nobject TSettings end\r\n"},
        BadList{"bad_shortcut_after_good",
                "object THotkeyInfo end\r\nobject THotkeyInfo ShortcutString = 'x' end\r\n"},
        BadList{"unknown_command", "object THotkeyInfo Command = wacDance end\r\n"},
        BadList{"stray_end", "end\r\n"},
        BadList{"garbage_before_object", "junk object THotkeyInfo end\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace lyrane::test
