// The plug-in's own text: UTF-8 decoded strictly or with replacement characters, a fault seen by
// the reporter, and ASCII letter case.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "base/textcodec.h"
#include "base/textutil.h"

namespace lyrane {
namespace {

std::vector<std::string>& Reported() {
  static std::vector<std::string> seen;
  return seen;
}

class OwnText : public ::testing::Test {
 protected:
  void SetUp() override {
    Reported().clear();
    before_ = SetTextFaultReporter([](std::string_view bytes) { Reported().emplace_back(bytes); });
  }
  void TearDown() override { SetTextFaultReporter(before_); }

 private:
  TextFaultReporter before_ = nullptr;
};

// Each ill-formed sequence is its longest start that could have gone on, and becomes one U+FFFD;
// what follows it is read again from there.
TEST_F(OwnText, IllFormedSequencesBecomeOneReplacementEach) {
  const struct {
    const char* label;
    std::string bytes;
    std::u16string want;  // with replacement
    bool wellFormed;
  } cases[] = {
      {"ASCII", "Winamp", u"Winamp", true},
      {"every length", "\xc3\xa9\xe6\x9d\xb1\xf0\x9f\x8e\xb5", u"\u00e9\u6771\U0001F3B5", true},
      {"the replacement character itself", "\xef\xbf\xbd", u"\uFFFD", true},
      {"the last code point", "\xf4\x8f\xbf\xbf", u"\U0010FFFF", true},
      {"a 1252 letter", "Caf\xe9", u"Caf\uFFFD", false},
      {"a 1252 letter before valid UTF-8", "\xe9t\xc3\xa9", u"\uFFFDt\u00e9", false},
      {"a sequence cut short at the end", "ab\xe6\x9d", u"ab\uFFFD", false},
      {"a sequence cut short before ASCII", "\xe6\x9dz", u"\uFFFDz", false},
      {"a four-byte sequence cut short by a lead byte", "\xf0\x9f\x8e\xc3\xa9", u"\uFFFD\u00e9", false},
      {"lone continuation bytes", "a\x80\xbf" "b", u"a\uFFFD\uFFFDb", false},
      {"an overlong two-byte form", "\xc0\xaf", u"\uFFFD\uFFFD", false},
      {"an overlong three-byte form", "\xe0\x80\xaf", u"\uFFFD\uFFFD\uFFFD", false},
      {"an overlong four-byte form", "\xf0\x8f\xbf\xbf", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
      {"an encoded surrogate", "\xed\xa0\x80", u"\uFFFD\uFFFD\uFFFD", false},
      {"past U+10FFFF", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
      {"bytes that start nothing", "\xf5\xfe\xff", u"\uFFFD\uFFFD\uFFFD", false},
  };
  for (const auto& c : cases) {
    std::u16string replaced, strict = u"left";
    EXPECT_EQ(DecodeUtf8Replacing(c.bytes, replaced), c.wellFormed) << c.label;
    EXPECT_EQ(replaced, c.want) << c.label;
    // The strict form agrees on what is valid, and gives nothing for the rest.
    EXPECT_EQ(DecodeUtf8(c.bytes, strict), c.wellFormed) << c.label;
    EXPECT_EQ(strict, c.wellFormed ? c.want : u"") << c.label;

    Reported().clear();
    EXPECT_EQ(DecodeUtf8Reporting(c.bytes), c.want) << c.label;
    EXPECT_EQ(Reported(), c.wellFormed ? std::vector<std::string>{} : std::vector<std::string>{c.bytes}) << c.label;
  }
}

// The converter of the plug-in's own text is as strict: no code page stands in for bad bytes.
TEST_F(OwnText, TheUtf8ConverterReportsBytesThatAreNoUtf8) {
  const Utf8Text utf8;
  EXPECT_EQ(utf8.ToUnicode("Caf\xc3\xa9"), u"Caf\u00e9");
  EXPECT_TRUE(Reported().empty());
  EXPECT_EQ(utf8.ToUnicode("Caf\xe9"), u"Caf\uFFFD");
  EXPECT_EQ(utf8.UpperCase("caf\xe9"), "CAF\xef\xbf\xbd");
  EXPECT_EQ(Reported(), (std::vector<std::string>{"Caf\xe9", "caf\xe9"}));
}

TEST(AsciiCase, OnlyAsciiLettersChange) {
  EXPECT_EQ(LowerAscii("Ctrl+Alt+F12 .LNG \xc3\x89\xc3\xa9"), "ctrl+alt+f12 .lng \xc3\x89\xc3\xa9");
  EXPECT_TRUE(SameText("Enabled", "eNABLED"));
  EXPECT_FALSE(SameText("\xc3\x89", "\xc3\xa9"));
  std::string upper = "kept";
  EXPECT_TRUE(UpperCaseAscii("mp3;ogg", upper));
  EXPECT_EQ(upper, "MP3;OGG");
  upper = "kept";
  EXPECT_FALSE(UpperCaseAscii("caf\xc3\xa9", upper));
  EXPECT_EQ(upper, "kept");
}

}  // namespace
}  // namespace lyrane
