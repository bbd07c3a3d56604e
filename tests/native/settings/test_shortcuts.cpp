// Shortcut strings, the pairing rule, SetKey/SetMods, signatures and their matching.
#include <gtest/gtest.h>

#include <initializer_list>

#include "settings/hotkeyinfo.h"

namespace lyrane::test {
namespace {

KeySet Keys(std::initializer_list<int> codes) {
  KeySet k;
  for (int c : codes) k.set(static_cast<std::size_t>(c));
  return k;
}

struct ParseCase {
  std::string text;
  KeySet expected;
};

class ShortcutStringReads : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ShortcutStringReads, KeySet) {
  HotkeyInfo h;
  h.SetShortcutString("[99]");
  h.SetShortcutString(GetParam().text);
  EXPECT_EQ(h.Keys(), GetParam().expected) << h.GetShortcutString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShortcutStringReads,
    ::testing::Values(ParseCase{"[]", {}}, ParseCase{"", {}}, ParseCase{"[", {}},
                      ParseCase{"[ 1, 2 ]", Keys({1, 2})}, ParseCase{"[1,2]", Keys({1, 2})},
                      ParseCase{"[1, 2]", Keys({1, 2})}, ParseCase{"[1]junk", Keys({1})},
                      ParseCase{"[1a2]", Keys({12})}, ParseCase{"[1; 2]", Keys({1, 2})}, ParseCase{"[300]", Keys({44})},
                      ParseCase{"[161]", Keys({16, 161})}, ParseCase{"[1, 2 ", Keys({1, 2})},
                      ParseCase{"[65, 162]", Keys({17, 65, 162})},
                      ParseCase{"[256]", Keys({0})},
                      ParseCase{"[2147483647]", Keys({255})},
                      ParseCase{"[0000000000065]", Keys({65})}));

struct BadCase {
  std::string text;
  std::string message;
};

class ShortcutStringFails : public ::testing::TestWithParam<BadCase> {};

TEST_P(ShortcutStringFails, MessageAndBindingUnchanged) {
  HotkeyInfo h;
  h.SetShortcutString("[17, 65, 162]");
  h.SetMouseWheel(MouseWheel::mhForward);
  Signature before = h.GetSignature();
  try {
    h.SetShortcutString(GetParam().text);
    FAIL() << "no error for " << GetParam().text;
  } catch (const EHotkeyInfo& e) {
    EXPECT_EQ(std::string(e.what()), GetParam().message);
  }
  EXPECT_EQ(h.GetShortcutString(), "[17, 65, 162]");
  EXPECT_EQ(h.GetSignature(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ShortcutStringFails,
    ::testing::Values(
        BadCase{"[1, 2", "SetShortcutString: Wrong shortcut string \"[1, 2\""},
        BadCase{"[12x", "SetShortcutString: Wrong shortcut string \"[12x\""},
        BadCase{"x[1]", "SetShortcutString: Wrong shortcut string \"x[1]\""},
        BadCase{"[1, ;2]", "SetShortcutString: Wrong shortcut string \"[1, ;2]\""},
        BadCase{"[-1]", "SetShortcutString: Wrong shortcut string \"[-1]\""},
        BadCase{"[2147483648]", "SetShortcutString: '2147483648' is not a valid integer value"},
        BadCase{"[9x99999999999]", "SetShortcutString: '999999999999' is not a valid integer value"}));

TEST(ShortcutString, WrittenBack) {
  struct {
    std::string in, out;
  } cases[] = {{"[17, 65, 162]", "[17, 65, 162]"}, {"[65, 162]", "[17, 65, 162]"},
               {"[]", "[]"}, {"[163,  164]", "[17, 18, 163, 164]"}, {"[1,2,4]", "[1, 2, 4]"}};
  for (const auto& c : cases) {
    HotkeyInfo h;
    h.SetShortcutString(c.in);
    EXPECT_EQ(h.GetShortcutString(), c.out) << c.in;
  }
}

TEST(ShortcutString, WheelUntouched) {
  HotkeyInfo h;
  h.SetMouseWheel(MouseWheel::mhBackward);
  h.SetShortcutString("[65]");
  EXPECT_EQ(h.GetMouseWheel(), MouseWheel::mhBackward);
  EXPECT_EQ(h.GetSignature()[0], 2);
}

struct KeyOpCase {
  const char* label;
  KeySet start;
  std::function<void(HotkeyInfo&)> op;
  KeySet expected;
};

class KeyOps : public ::testing::TestWithParam<KeyOpCase> {};

TEST_P(KeyOps, Result) {
  HotkeyInfo h;
  h.SetKeySet(GetParam().start);
  GetParam().op(h);
  EXPECT_EQ(h.Keys(), GetParam().expected) << h.GetShortcutString();
}

HotkeyModifiers Mods(std::initializer_list<HotkeyModifier> ms) {
  HotkeyModifiers m = 0;
  for (HotkeyModifier x : ms) m |= ModifierBit(x);
  return m;
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyOps,
    ::testing::Values(
        KeyOpCase{"setkey_keeps_modifiers", Keys({17, 90, 162}), [](HotkeyInfo& h) { h.SetKey(65); },
                  Keys({17, 65, 162})},
        KeyOpCase{"setkey_sided_without_pairing", {}, [](HotkeyInfo& h) { h.SetKey(160); },
                  Keys({160})},
        KeyOpCase{"setmods_ctrl", {}, [](HotkeyInfo& h) { h.SetMods(Mods({hmCtrl})); },
                  Keys({17, 162})},
        KeyOpCase{"setmods_empty_undoes", Keys({17, 162}), [](HotkeyInfo& h) { h.SetMods(0); },
                  {}},
        KeyOpCase{"setmods_win_ext", Keys({37}),
                  [](HotkeyInfo& h) { h.SetMods(Mods({hmWin, hmExt})); }, Keys({37, 91})},
        KeyOpCase{"setmods_all", Keys({65}),
                  [](HotkeyInfo& h) { h.SetMods(Mods({hmWin, hmCtrl, hmShift, hmAlt})); },
                  Keys({16, 17, 18, 65, 91, 160, 162, 164})},
        KeyOpCase{"setmods_removes_right_side_too", Keys({16, 65, 92, 161, 18, 165}),
                  [](HotkeyInfo& h) { h.SetMods(0); }, Keys({65})},
        KeyOpCase{"setmods_keeps_other_ctrl_side", Keys({17, 163, 65}),
                  [](HotkeyInfo& h) { h.SetMods(Mods({hmCtrl})); }, Keys({17, 65, 162, 163})}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PairingRule, RemovingASideKeepsGenericWhileOtherSideRemains) {
  KeySet k = Keys({17, 162, 163});
  RemoveKeyPaired(k, 162);
  EXPECT_EQ(k, Keys({17, 163}));
  RemoveKeyPaired(k, 163);
  EXPECT_EQ(k, KeySet());
  k = Keys({18, 164, 165});
  RemoveKeyPaired(k, 18);
  EXPECT_EQ(k, KeySet());
}

TEST(SignatureOf, FollowsKeysAndWheel) {
  HotkeyInfo h;
  h.SetShortcutString("[0, 17, 65, 162]");
  h.SetMouseWheel(MouseWheel::mhForward);
  const Signature& s = h.GetSignature();
  for (int i = 1; i < 256; ++i)
    EXPECT_EQ(s[i], (i == 17 || i == 65 || i == 162) ? 0x80 : 0x00) << i;
  EXPECT_EQ(s[0], 1);  // the wheel, not code 0
  h.SetMouseWheel(static_cast<MouseWheel>(3));
  EXPECT_EQ(h.GetMouseWheel(), MouseWheel::mhForward);
  EXPECT_EQ(h.GetSignature()[0], 1);
}

Signature TableOf(std::initializer_list<int> down, std::uint8_t wheel = 0, std::uint8_t low = 0) {
  Signature t{};
  for (std::size_t i = 1; i < 256; ++i) t[i] = low;  // bits other than 0x80 do not count
  for (int c : down) t[static_cast<std::size_t>(c)] |= 0x80;
  t[0] = wheel;
  return t;
}

struct MatchCase {
  const char* label;
  std::string shortcut;
  MouseWheel wheel;
  Signature table;
  bool matches;
};

class Matching : public ::testing::TestWithParam<MatchCase> {};

TEST_P(Matching, Rule) {
  HotkeyInfo h;
  h.SetShortcutString(GetParam().shortcut);
  h.SetMouseWheel(GetParam().wheel);
  EXPECT_EQ(SignatureMatches(h.GetSignature(), GetParam().table), GetParam().matches);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Matching,
    ::testing::Values(
        MatchCase{"exact", "[17, 65, 162]", MouseWheel::mhNone, TableOf({17, 65, 162}), true},
        MatchCase{"low_bits_ignored", "[17, 65, 162]", MouseWheel::mhNone,
                  TableOf({17, 65, 162}, 0, 0x01), true},
        MatchCase{"extra_right_ctrl", "[17, 65, 162]", MouseWheel::mhNone,
                  TableOf({17, 65, 162, 163}), false},
        MatchCase{"missing_key", "[17, 65, 162]", MouseWheel::mhNone, TableOf({17, 162}), false},
        MatchCase{"wheel_turn_reported", "[17, 65, 162]", MouseWheel::mhNone,
                  TableOf({17, 65, 162}, 1), false},
        MatchCase{"wheel_matches", "[91]", MouseWheel::mhBackward, TableOf({91}, 2), true},
        MatchCase{"wheel_differs", "[91]", MouseWheel::mhBackward, TableOf({91}, 1), false},
        MatchCase{"table_wheel_above_2", "[91]", MouseWheel::mhForward, TableOf({91}, 7), true},
        MatchCase{"table_wheel_above_2_keys_differ", "[91]", MouseWheel::mhNone,
                  TableOf({92}, 7), false},
        MatchCase{"empty_binding_empty_table", "[]", MouseWheel::mhNone, TableOf({}), true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Shortcuts, SameShortcutAndHasShortcut) {
  HotkeyInfo a, b;
  EXPECT_FALSE(a.HasShortcut());
  a.SetShortcutString("[65]");
  EXPECT_TRUE(a.HasShortcut());
  b.SetShortcutString("[65]");
  b.SetCommand(WinampCommand::wacStop);
  b.SetProps("x");
  EXPECT_TRUE(SameShortcut(a, b));  // commands and Props do not count
  b.SetMouseWheel(MouseWheel::mhForward);
  EXPECT_FALSE(SameShortcut(a, b));  // the wheel does
  HotkeyInfo wheelOnly;
  wheelOnly.SetMouseWheel(MouseWheel::mhBackward);
  EXPECT_TRUE(wheelOnly.HasShortcut());
}

TEST(BindingList, AddCopyDeleteAssignIsUnique) {
  HotkeysInfo list;
  HotkeyInfo h;
  for (int key : {65, 66, 67}) {
    h.SetShortcutString("[" + std::to_string(key) + "]");
    h.SetCommand(static_cast<WinampCommand>(key - 65));
    list.AddCopy(h);
  }
  ASSERT_EQ(list.Count(), 3);
  h.SetShortcutString("[66]");
  EXPECT_FALSE(list.IsUnique(h));
  list.Delete(1);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[1].GetShortcutString(), "[67]");
  EXPECT_TRUE(list.IsUnique(h));
  EXPECT_THROW(list.Delete(2), std::out_of_range);

  HotkeysInfo copy;
  copy.AddCopy(h);
  copy.Assign(list);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy[0].GetShortcutString(), "[65]");
  EXPECT_EQ(copy[1].Command(), WinampCommand::wacPause);
  // A copy, not shared: changing the source leaves it alone.
  list[0].SetShortcutString("[90]");
  EXPECT_EQ(copy[0].GetShortcutString(), "[65]");
  EXPECT_EQ(copy[0].GetSignature()[65], 0x80);
  copy.Clear();
  EXPECT_EQ(copy.Count(), 0);
}

}  // namespace
}  // namespace lyrane::test
