// Count formats from translations: one number goes in, whatever a translation file holds.
#include <gtest/gtest.h>

#include "ui/tr.h"

namespace lyrane {
namespace {

// A translation file offers `translation` for every text of the menu's context.
class TranslatedCount : public ::testing::Test {
 protected:
  void Translate(const std::string& translation) {
    SetTranslator([translation](const std::string& context, const std::string&) {
      return context == "Tdm" || context == "Strings" ? translation : std::string();
    });
  }
  void TearDown() override { SetTranslator(nullptr); }
};

TEST_F(TranslatedCount, OnlyAFormatWithOneNumberIsUsed) {
  const std::string english = "(minutes left: 7)";
  const struct {
    const char* translation;
    std::string want;
  } cases[] = {
      {"", english},  // no translation
      {"(noch %d Minuten)", "(noch 7 Minuten)"},
      {"%d", "7"},
      {"(%d%% der Zeit)", "(7% der Zeit)"},
      {"%%%d", "%7"},
      {"100%% - %d min", "100% - 7 min"},
      // Any other conversion would read an argument that is not there.
      {"(%s minutes left)", english},
      {"(%n)", english},
      {"(%p)", english},
      {"%x min", english},
      {"%i min", english},
      {"%ld min", english},
      {"%5d min", english},
      {"%-d min", english},
      {"%d of %d", english},
      {"%d %s", english},
      {"%s %d", english},
      // No number at all, or a percent sign that starts nothing.
      {"(minutes left)", english},
      {"%%d", english},
      {"left: %d %", english},
      {"%", english},
  };
  for (const auto& c : cases) {
    Translate(c.translation);
    EXPECT_EQ(TrCount("Tdm", "(minutes left: %d)", 7), c.want) << c.translation;
  }
}

TEST(TrCount, FillsOnlyTheNumberAndPercentSigns) {
  EXPECT_EQ(TrCount("Tdm", "%d", -2147483647 - 1), "-2147483648");
  EXPECT_EQ(TrCount("Tdm", "%d%%", 0), "0%");
  EXPECT_EQ(TrCount("Tdm", "50% of %d", 8), "50% of 8") << "a percent sign that starts nothing stays";
}

// A message with names or numbers in: the translation is filled by replacement, and one whose
// conversions differ from the built-in text's (another count, order or kind) is not used.
TEST_F(TranslatedCount, TrFormatFillsInOrderAndRefusesAForeignFormat) {
  const std::string english = "Can not show help topic (C:\\Help\\x.htm) 5";
  const struct {
    const char* translation;
    const char* want;
  } cases[] = {
      {"Hilfe (%s) nicht zu zeigen: %d", "Hilfe (C:\\Help\\x.htm) nicht zu zeigen: 5"},
      {"100%% %s %d", "100% C:\\Help\\x.htm 5"},
      {"%d %s", "Can not show help topic (C:\\Help\\x.htm) 5"},   // the order turned round
      {"%s", "Can not show help topic (C:\\Help\\x.htm) 5"},      // a conversion missing
      {"%s %d %n", "Can not show help topic (C:\\Help\\x.htm) 5"}, // one printf would write through
  };
  for (const auto& c : cases) {
    Translate(c.translation);
    EXPECT_EQ(TrFormat("Strings", "Can not show help topic (%s) %d", {"C:\\Help\\x.htm", "5"}), c.want) << c.translation;
  }
  SetTranslator(nullptr);
  EXPECT_EQ(TrFormat("Strings", "Can not show help topic (%s) %d", {"C:\\Help\\x.htm", "5"}), english);
  EXPECT_EQ(TrFormat("Strings", "a %s b", {"%d%s"}), "a %d%s b") << "an argument is never read as a format";
}

}  // namespace
}  // namespace lyrane
