// Shortcut texts and key names.
#include <gtest/gtest.h>

#include "base/tr.h"
#include "settings/hotkeyinfo.h"
#include "tests/native/settings/english_names.h"

namespace lyrane::test {
namespace {

class Texts : public ::testing::Test {
 protected:
  void SetUp() override { SetKeyNameProvider(&names_); }
  void TearDown() override {
    SetKeyNameProvider(nullptr);
    ResetKeyNameTexts();
  }
  static std::string TextOf(const std::string& shortcut, MouseWheel wheel = MouseWheel::mhNone) {
    HotkeyInfo h;
    h.SetShortcutString(shortcut);
    h.SetMouseWheel(wheel);
    return ShortcutText(h.GetSignature());
  }
  EnglishKeyNames names_;
};

TEST_F(Texts, Examples) {
  struct {
    std::string shortcut;
    MouseWheel wheel;
    std::string text;
  } cases[] = {
      {"[17, 65, 162]", MouseWheel::mhNone, "Left Ctrl + A"},
      {"[91]", MouseWheel::mhBackward, "Left Windows + MW Backward"},
      {"[]", MouseWheel::mhForward, "MW Forward"},
      {"[]", MouseWheel::mhNone, "None"},
      {"[17]", MouseWheel::mhNone, "None"},
      {"[16, 17, 18]", MouseWheel::mhNone, "None"},
      // Modifiers first: Windows, Ctrl, Alt, Shift, left before right; then the rest ascending.
      {"[1, 32, 65, 92, 91, 161, 160, 165, 164, 163, 162]", MouseWheel::mhNone,
       "Left Windows + Right Windows + Left Ctrl + Right Ctrl + Left Alt + Right Alt + "
       "Left Shift + Right Shift + Left Button + Space + A"},
      {"[0, 4]", MouseWheel::mhNone, "Middle Button"},
  };
  for (const auto& c : cases) EXPECT_EQ(TextOf(c.shortcut, c.wheel), c.text) << c.shortcut;
}

TEST_F(Texts, FixedNames) {
  struct {
    int code;
    const char* name;
  } fixed[] = {{1, "Left Button"},  {2, "Right Button"},   {4, "Middle Button"},
               {19, "Pause"},       {33, "Page Up"},       {34, "Page Down"},
               {35, "End"},         {36, "Home"},          {37, "Left"},
               {38, "Up"},          {39, "Right"},         {40, "Down"},
               {45, "Insert"},      {46, "Delete"},        {91, "Left Windows"},
               {92, "Right Windows"}, {93, "Apps"},        {144, "Num Lock"},
               {160, "Left Shift"}, {161, "Right Shift"},  {162, "Left Ctrl"},
               {163, "Right Ctrl"}, {164, "Left Alt"},     {165, "Right Alt"}};
  for (const auto& f : fixed) EXPECT_EQ(KeyName(f.code), f.name) << f.code;
}

TEST_F(Texts, SystemNameElseNumber) {
  EXPECT_EQ(KeyName('J'), "J");
  EXPECT_EQ(KeyName(255), "[255]");
  SetKeyNameProvider(nullptr);
  EXPECT_EQ(KeyName('J'), "[74]");
  EXPECT_EQ(KeyName(37), "Left");
}

TEST_F(Texts, TranslatedTextsAreUsed) {
  KeyNameTexts t = BuiltInKeyNameTexts();
  t.none = "Keine";
  t.fixedNames[162] = "Strg links";
  t.wheelForward = "Rad vor";
  SetKeyNameTexts(t);
  EXPECT_EQ(TextOf("[]"), "Keine");
  EXPECT_EQ(TextOf("[17, 65, 162]", MouseWheel::mhForward), "Strg links + A + Rad vor");
}

// A language change takes the key names through the lookup, section "KeyNames"; a text the
// language lacks stays English, and without a language every name is the built-in one again.
TEST_F(Texts, KeyNamesFollowTheTextLookup) {
  SetTranslator([](const std::string& context, const std::string& text) -> std::string {
    if (context != "KeyNames") return {};
    if (text == "Left Ctrl") return "Strg links";
    if (text == "MW Forward") return "Rad vor";
    if (text == "None") return "Keine";
    return {};
  });
  TranslateKeyNameTexts();
  EXPECT_EQ(TextOf("[17, 65, 162]", MouseWheel::mhForward), "Strg links + A + Rad vor");
  EXPECT_EQ(TextOf("[91]", MouseWheel::mhBackward), "Left Windows + MW Backward");
  EXPECT_EQ(TextOf("[]"), "Keine");
  SetTranslator(nullptr);
  TranslateKeyNameTexts();
  EXPECT_EQ(TextOf("[17, 65, 162]", MouseWheel::mhForward), "Left Ctrl + A + MW Forward");
  EXPECT_EQ(TextOf("[]"), "None");
}

}  // namespace
}  // namespace lyrane::test
