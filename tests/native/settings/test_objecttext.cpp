// The object text both ways: value forms, defaults, chunking, paths, and what fails a read.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "base/textcodec.h"
#include "settings/config.h"
#include "tests/native/settings/sample.h"

namespace lyrane::test {
namespace {

class ObjectText : public ::testing::Test {
 protected:
  void SetUp() override { RegisterSampleClasses(); }

  static std::unique_ptr<Sample> Load(const std::string& text) {
    std::unique_ptr<StreamingClass> obj = LoadFromText(text);
    auto* s = dynamic_cast<Sample*>(obj.get());
    if (!s) return nullptr;
    obj.release();
    return std::unique_ptr<Sample>(s);
  }
  // The object text of a sample whose only non-default property is Text.
  static std::string WithText(const std::string& value) {
    Sample s;
    s.Text = value;
    return s.SaveToText();
  }
};

TEST_F(ObjectText, DefaultsLeaveOnlyPropertiesWithoutDefault) {
  Sample s;
  // WordValue and SetValue have no declared default, so they are written even at 0 and [].
  EXPECT_EQ(s.SaveToText(),
            "object TSample\r\n  WordValue = 0\r\n  SetValue = []\r\nend\r\n");
}

TEST_F(ObjectText, ValueFormsWhenWritten) {
  Sample s;
  s.IntValue = -5;
  s.WordValue = 65535;
  s.ByteValue = 200;
  s.BoolValue = false;
  s.EnumValue = 2;
  s.SetValue = 0b101;
  s.Text = "abc";
  s.Child.Number = 12;
  s.Child.Note = "n";
  s.WriteOnlySeen = 99;
  EXPECT_EQ(s.SaveToText(),
            "object TSample\r\n"
            "  IntValue = -5\r\n"
            "  WordValue = 65535\r\n"
            "  ByteValue = 200\r\n"
            "  BoolValue = False\r\n"
            "  EnumValue = seThird\r\n"
            "  SetValue = [seFirst, seThird]\r\n"
            "  Text = 'abc'\r\n"
            "  Child.Number = 12\r\n"
            "  Child.Note = 'n'\r\n"
            "end\r\n");
}

struct StringCase {
  const char* label;
  std::string value;
  std::string written;  // the property's part of the text, from "Text =" on
};

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

class StringForms : public ObjectText, public ::testing::WithParamInterface<StringCase> {};

TEST_P(StringForms, WrittenAndReadBack) {
  const StringCase& c = GetParam();
  std::string text = WithText(c.value);
  std::string expected = "object TSample\r\n  WordValue = 0\r\n  SetValue = []\r\n  Text = " +
                         c.written + "end\r\n";
  EXPECT_EQ(text, expected);
  auto back = Load(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Text, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StringForms,
    ::testing::Values(
        StringCase{"apostrophe", "It's", "'It'#39's'\r\n"},
        StringCase{"tab", "a\tb", "'a'#9'b'\r\n"},
        StringCase{"leading_control", "\x01x", "#1'x'\r\n"},
        StringCase{"latin1_above_127", "caf\u00E9", "'caf'#233\r\n"},
        StringCase{"euro_beyond_latin1", "\u20AC 5", "#8364' 5'\r\n"},
        StringCase{"del_is_printable", "a\x7F", "'a\x7F'\r\n"},
        StringCase{"exactly_64", Repeat('a', 64), "'" + Repeat('a', 64) + "'\r\n"},
        StringCase{"65_breaks", Repeat('a', 64) + "b",
                   "\r\n    '" + Repeat('a', 64) + "' +\r\n    'b'\r\n"},
        StringCase{"128_two_full_chunks", Repeat('c', 128),
                   "\r\n    '" + Repeat('c', 64) + "' +\r\n    '" + Repeat('c', 64) + "'\r\n"},
        // A #-coded character counts as one: 63 letters and a tab fill the first chunk.
        StringCase{"coded_counts_as_one", Repeat('d', 63) + "\t" + "e",
                   "\r\n    '" + Repeat('d', 63) + "'#9 +\r\n    'e'\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ObjectText, SubObjectPathAndNestingIndentOnWrite) {
  Sample s;
  s.Child.Note = Repeat('z', 65);
  EXPECT_EQ(s.SaveToText(), "object TSample\r\n  WordValue = 0\r\n  SetValue = []\r\n"
                            "  Child.Note = \r\n    '" +
                                Repeat('z', 64) + "' +\r\n    'z'\r\nend\r\n");
}

struct ReadCase {
  const char* label;
  std::string body;  // property lines between the header and "end"
  std::function<void(const Sample&)> check;
};

class Reads : public ObjectText, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(Reads, Value) {
  auto s = Load("object TSample\r\n" + GetParam().body + "\r\nend\r\n");
  ASSERT_TRUE(s);
  GetParam().check(*s);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Reads,
    ::testing::Values(
        ReadCase{"hex", "IntValue = $1F", [](const Sample& s) { EXPECT_EQ(s.IntValue, 31); }},
        ReadCase{"hex_all_ones_is_minus_one", "IntValue = $FFFFFFFF",
                 [](const Sample& s) { EXPECT_EQ(s.IntValue, -1); }},
        ReadCase{"negative", "IntValue = -2147483648",
                 [](const Sample& s) { EXPECT_EQ(s.IntValue, INT32_MIN); }},
        ReadCase{"byte_low_bits", "ByteValue = 300",
                 [](const Sample& s) { EXPECT_EQ(s.ByteValue, 44); }},
        ReadCase{"word_low_bits", "WordValue = -1",
                 [](const Sample& s) { EXPECT_EQ(s.WordValue, 65535); }},
        ReadCase{"bool_any_case", "boolvalue = fALSE",
                 [](const Sample& s) { EXPECT_FALSE(s.BoolValue); }},
        ReadCase{"enum_any_case", "ENUMVALUE = SESECOND",
                 [](const Sample& s) { EXPECT_EQ(s.EnumValue, 1); }},
        ReadCase{"set_skips_unknown", "SetValue = [seThird, seBogus, SEFIRST]",
                 [](const Sample& s) { EXPECT_EQ(s.SetValue, 0b101u); }},
        ReadCase{"set_empty", "SetValue = [ ]", [](const Sample& s) { EXPECT_EQ(s.SetValue, 0u); }},
        ReadCase{"quoted_doubled_apostrophe", "Text = 'It''s'",
                 [](const Sample& s) { EXPECT_EQ(s.Text, "It's"); }},
        ReadCase{"continued_over_lines", "Text = \r\n    'ab' +\r\n    #9'c' +\r\n  'd'",
                 [](const Sample& s) { EXPECT_EQ(s.Text, "ab\tcd"); }},
        ReadCase{"unicode_codes_to_utf8", "Text = #8364#233",
                 [](const Sample& s) { EXPECT_EQ(s.Text, "\u20AC\u00E9"); }},
        ReadCase{"unicode_without_1252_place", "Text = #1071",
                 [](const Sample& s) { EXPECT_EQ(s.Text, "\u042F"); }},
        ReadCase{"code_page_bytes_to_utf8", "Text = 'caf\xE9 \x80'",
                 [](const Sample& s) { EXPECT_EQ(s.Text, "caf\u00E9 \u20AC"); }},
        ReadCase{"sub_object_path", "child.NUMBER = 4\r\n Child.Note = 'x'",
                 [](const Sample& s) {
                   EXPECT_EQ(s.Child.Number, 4);
                   EXPECT_EQ(s.Child.Note, "x");
                 }},
        ReadCase{"write_only_accepted", "WriteOnly = 42",
                 [](const Sample& s) { EXPECT_EQ(s.WriteOnlySeen, 42); }},
        ReadCase{"later_assignment_wins", "IntValue = 1 IntValue = 2",
                 [](const Sample& s) { EXPECT_EQ(s.IntValue, 2); }},
        ReadCase{"omitted_keep_constructor_values", "",
                 [](const Sample& s) {
                   EXPECT_EQ(s.IntValue, 7);
                   EXPECT_EQ(s.ByteValue, 1);
                   EXPECT_TRUE(s.BoolValue);
                 }}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ObjectText, HeaderKeywordsAnyCaseAndObjectNameIgnored) {
  auto s = Load("OBJECT MyName: TSample IntValue = 9 END");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->IntValue, 9);
  EXPECT_TRUE(Load("Object TSample eNd"));
}

struct FailCase {
  const char* label;
  std::string text;
};

class Fails : public ObjectText, public ::testing::WithParamInterface<FailCase> {};

TEST_P(Fails, WholeReadFails) {
  EXPECT_THROW(LoadFromText(GetParam().text), StreamingError);
}

std::string Obj(const std::string& body) { return "object TSample\r\n  " + body + "\r\nend\r\n"; }

INSTANTIATE_TEST_SUITE_P(
    Cases, Fails,
    ::testing::Values(
        FailCase{"empty", ""}, FailCase{"blank", " \r\n "},
        FailCase{"no_object_keyword", "TSample IntValue = 1 end"},
        FailCase{"unknown_class", "object TNothing end"},
        FailCase{"missing_end", "object TSample IntValue = 1"},
        FailCase{"unknown_property", Obj("Nothing = 1")},
        FailCase{"unknown_enum_member", Obj("EnumValue = seFourth")},
        FailCase{"integer_for_enum", Obj("EnumValue = 1")},
        FailCase{"integer_for_bool", Obj("BoolValue = 1")},
        FailCase{"string_for_integer", Obj("IntValue = '1'")},
        FailCase{"identifier_for_string", Obj("Text = abc")},
        FailCase{"integer_in_set", Obj("SetValue = [1]")},
        FailCase{"set_trailing_comma", Obj("SetValue = [seFirst,]")},
        FailCase{"set_unclosed", Obj("SetValue = [seFirst")},
        FailCase{"path_through_non_object", Obj("IntValue.X = 1")},
        FailCase{"sub_object_assigned", Obj("Child = 1")},
        FailCase{"read_only", Obj("ReadOnly = 1")},
        FailCase{"unterminated_quote", Obj("Text = 'abc")},
        FailCase{"line_end_in_quote", Obj("Text = 'ab\r\ncd'")},
        FailCase{"plus_without_string", Obj("Text = 'a' + IntValue = 1")},
        FailCase{"integer_beyond_64_bits", Obj("IntValue = 99999999999999999999")},
        FailCase{"code_beyond_16_bits", Obj("Text = #65536")},
        FailCase{"hash_without_digits", Obj("Text = #")},
        FailCase{"invalid_character", Obj("IntValue = 1;")},
        FailCase{"nested_object", Obj("object TSample end")},
        FailCase{"position_after_header", "object TSample [0] end"},
        FailCase{"missing_equals", Obj("IntValue 1")}),
    [](const auto& info) { return std::string(info.param.label); });

// Text after the closing "end" of the last complete object, in a settings file or a bindings
// file: an editor's stray keystroke, NUL padding, the start of an object that was never finished.
struct TrailingCase {
  const char* label;
  std::string tail;  // follows "end" directly
  friend void PrintTo(const TrailingCase& c, std::ostream* os) { *os << c.label; }
};

class TrailingText : public ObjectText, public ::testing::WithParamInterface<TrailingCase> {};

TEST_P(TrailingText, SettingsReaderIgnoresIt) {
  const std::string text = "object TSettings\r\n  UseAltKey = True\r\nend" + GetParam().tail;
  std::unique_ptr<StreamingClass> obj;
  ASSERT_NO_THROW(obj = LoadFromText(text, "TSettings"));
  EXPECT_TRUE(static_cast<const Settings&>(*obj).UseAltKey);
}

TEST_P(TrailingText, BindingsReaderIgnoresIt) {
  const std::string text =
      "object THotkeyInfo\r\n  ShortcutString = '[65]'\r\n  Command = wacPlay\r\nend\r\n"
      "object THotkeyInfo\r\n  Command = wacNext\r\nend" + GetParam().tail;
  HotkeysInfo list;
  ASSERT_NO_THROW(list.SetInfo(text));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].GetShortcutString(), "[65]");
  EXPECT_EQ(list[0].Command(), WinampCommand::wacPlay);
  EXPECT_EQ(list[1].Command(), WinampCommand::wacNext);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrailingText,
    ::testing::Values(
        TrailingCase{"nothing", ""},
        TrailingCase{"letter", "\r\nx"},
        TrailingCase{"nul", std::string("\r\n\0", 3)},
        TrailingCase{"nul_padding", std::string(512, '\0')},
        TrailingCase{"ctrl_z", "\r\n\x1A"},
        TrailingCase{"brace_on_the_end_line", "}"},
        TrailingCase{"brace", "\r\n}\r\n"},
        TrailingCase{"semicolon", "\r\n;"},
        TrailingCase{"bytes_above_127", "\r\n\xEF\xBB\xBF\xFF\xFE"},
        TrailingCase{"open_quote", "\r\n'not closed"},
        TrailingCase{"dollar_alone", "\r\n$"},
        TrailingCase{"hash_alone", "\r\n#"},
        TrailingCase{"integer_beyond_64_bits", "\r\n99999999999999999999"},
        TrailingCase{"code_beyond_16_bits", "\r\n#65536"},
        TrailingCase{"words", "\r\nsaved by hand\r\n"},
        TrailingCase{"object_without_end", "\r\nobject THotkeyInfo\r\n  Command = wacStop\r\n"},
        TrailingCase{"unknown_object_without_end", "\r\nobject TNothing\r\n  Junk = ;\r\n"},
        // The broken string holds the word "end": it is no closing line.
        TrailingCase{"object_with_open_quote", "\r\nobject THotkeyInfo\r\n  Props = 'the end\r\n"},
        TrailingCase{"garbage_then_object_without_end", "\r\n}{\r\nobject THotkeyInfo\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// Garbage before a complete object is no trailing text: that object cannot be read, so the
// whole list fails and nothing is appended.
struct MidCase {
  const char* label;
  std::string text;
  friend void PrintTo(const MidCase& c, std::ostream* os) { *os << c.label; }
};

class GarbageBeforeAnObject : public ObjectText, public ::testing::WithParamInterface<MidCase> {};

TEST_P(GarbageBeforeAnObject, FailsTheBindingsRead) {
  HotkeysInfo list;
  EXPECT_THROW(list.SetInfo(GetParam().text), StreamingError);
  EXPECT_EQ(list.Count(), 0);
}

const std::string kPlay = "object THotkeyInfo\r\n  Command = wacPlay\r\nend\r\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, GarbageBeforeAnObject,
    ::testing::Values(
        MidCase{"brace_between", kPlay + "}\r\n" + kPlay},
        MidCase{"open_quote_between", kPlay + "'oops\r\n" + kPlay},
        MidCase{"bytes_above_127_between", kPlay + "\xFF\r\n" + kPlay},
        MidCase{"brace_first", "}\r\n" + kPlay},
        MidCase{"object_broken_inside", "object THotkeyInfo\r\n  Command = ;\r\nend\r\n"},
        // A lone "end" closes an object at the outer level: what it closes is no object.
        MidCase{"stray_end_after_objects", kPlay + "end\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ObjectText, ExpectedClassCheckedBeforeBuilding) {
  EXPECT_THROW(LoadFromText("object TSample end", "THotkeyInfo"), StreamingError);
  EXPECT_TRUE(LoadFromText("object TSample end", "tsample"));
}

TEST_F(ObjectText, WriteOnlyAndReadOnlyNeverWritten) {
  Sample s;
  s.WriteOnlySeen = 5;
  s.ReadOnlyValue = 8;
  std::string text = s.SaveToText();
  EXPECT_EQ(text.find("WriteOnly"), std::string::npos);
  EXPECT_EQ(text.find("ReadOnly"), std::string::npos);
}

// A converter for another code page, to show the text goes through the installed one: bytes
// above 127 are Cyrillic letters of code page 1251 (0xC0..0xFF = U+0410..U+044F).
class Cyrillic1251Letters : public CodePageConverter {
 public:
  std::u16string ToUnicode(std::string_view text) const override {
    std::u16string out;
    for (char c : text) {
      unsigned char b = static_cast<unsigned char>(c);
      out.push_back(b >= 0xC0 ? char16_t(0x0410 + (b - 0xC0)) : char16_t(b));
    }
    return out;
  }
  std::string FromUnicode(std::u16string_view text) const override {
    std::string out;
    for (char16_t u : text)
      out.push_back(u >= 0x0410 && u <= 0x044F ? char(0xC0 + (u - 0x0410)) : u < 0x80 ? char(u) : '?');
    return out;
  }
};

std::vector<std::string>& ReportedTexts() {
  static std::vector<std::string> seen;
  return seen;
}

// The file's bytes are text of its code page: they go through the installed converter. A value
// that is no UTF-8 (code-page text left unconverted) is a fault, reported, and still taken as the
// code page when written, so the file loses nothing.
TEST_F(ObjectText, CharactersAboveAsciiGoThroughTheInstalledConverter) {
  Cyrillic1251Letters cp1251;
  SetActiveCodePage(&cp1251);
  ReportedTexts().clear();
  const TextFaultReporter before =
      SetTextFaultReporter([](std::string_view bytes) { ReportedTexts().emplace_back(bytes); });
  std::string text = WithText("\xDF");  // Cyrillic capital Ya, a byte of the code page
  auto back = Load(text);
  auto fromBytes = Load("object TSample Text = 'x\xDF\xE0' end");
  SetTextFaultReporter(before);
  SetActiveCodePage(nullptr);
  EXPECT_EQ(ReportedTexts(), std::vector<std::string>{"\xDF"}) << "only the unconverted value is a fault";
  EXPECT_NE(text.find("Text = #1071\r\n"), std::string::npos) << text;
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Text, "\u042F");
  ASSERT_TRUE(fromBytes);
  EXPECT_EQ(fromBytes->Text, "x\u042F\u0430");
}

// Text is UTF-8 inside; in the file a character beyond ASCII is its UTF-16 code unit as "#n", so
// the code page the file is written under does not matter, and the previous versions, which read
// "#n" as a code unit into their code page, read every text their code page holds.
struct WideCase {
  const char* label;
  bool cyrillicCodePage;  // written and read under the 1251 stand-in, else under 1252
  std::string value;      // UTF-8
  std::string written;    // the property's part of the text, from "Text =" on
};

class WideForms : public ObjectText, public ::testing::WithParamInterface<WideCase> {};

TEST_P(WideForms, WrittenAsCodesAndReadBackAsUtf8) {
  const WideCase& c = GetParam();
  Cyrillic1251Letters cp1251;
  if (c.cyrillicCodePage) SetActiveCodePage(&cp1251);
  std::string text = WithText(c.value);
  auto back = Load(text);
  SetActiveCodePage(nullptr);
  EXPECT_EQ(text, "object TSample\r\n  WordValue = 0\r\n  SetValue = []\r\n  Text = " + c.written +
                      "end\r\n");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Text, c.value);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WideForms,
    ::testing::Values(
        WideCase{"ascii", false, "C:\\Music\\Rock", "'C:\\Music\\Rock'\r\n"},
        WideCase{"latin1_in_1252", false, "C:\\M\u00FCsik\\\u00C9t\u00E9",
                 "'C:\\M'#252'sik\\'#201't'#233\r\n"},
        WideCase{"cyrillic_under_1252", false, "C:\\\u041C\u0443\u0437\u044B\u043A\u0430",
                 "'C:\\'#1052#1091#1079#1099#1082#1072\r\n"},
        WideCase{"cyrillic_under_1251", true, "\u041C\u0443\u0437", "#1052#1091#1079\r\n"},
        WideCase{"surrogate_pair", false, "a\U0001F3B5b", "'a'#55356#57269'b'\r\n"},
        WideCase{"mixed", false, "\u00C9 \u0416 \u65E5 '\U00010348'",
                 "#201' '#1046' '#26085' '#39#55296#57160#39\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

// The codes of a pair may be split over pieces; a lone half of a pair becomes U+FFFD.
TEST_F(ObjectText, SurrogateCodesJoinAcrossPiecesAndLoneHalvesAreReplaced) {
  auto joined = Load("object TSample Text = #55356 + #57269 end");
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->Text, "\U0001F3B5");
  auto lone = Load("object TSample Text = 'a'#55356'b' end");
  ASSERT_TRUE(lone);
  EXPECT_EQ(lone->Text, "a\uFFFDb");
}

TEST(CodePage1252Table, EveryByteRoundTrips) {
  CodePage1252 cp;
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  std::u16string wide = cp.ToUnicode(all);
  ASSERT_EQ(wide.size(), all.size());
  EXPECT_EQ(wide[0x80 - 1], u'\u20AC');
  EXPECT_EQ(wide[0x9F - 1], u'\u0178');
  EXPECT_EQ(wide[0xE9 - 1], u'\u00E9');
  EXPECT_EQ(cp.FromUnicode(wide), all);
  EXPECT_EQ(cp.FromUnicode(u"\u042F"), "?");
}

}  // namespace
}  // namespace lyrane::test
