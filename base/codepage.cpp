#include "base/codepage.h"

#include <atomic>

#include "base/textcodec.h"
#include "base/textutil.h"

namespace lyrane {

namespace {

// The code units of bytes 0x80-0x9F; every other byte of 1252 is its own code unit.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

char16_t Byte1252ToUnicode(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F) return kCp1252High[b - 0x80];
  return b;
}

char Unicode1252ToByte(char16_t u) {
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<char>(u);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == u) return static_cast<char>(0x80 + i);
  return '?';
}

const CodePage1252 kBuiltIn;
std::atomic<const CodePageConverter*> gActive{nullptr};

}  // namespace

std::u16string CodePage1252::ToUnicode(std::string_view text) const {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out.push_back(Byte1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string CodePage1252::FromUnicode(std::u16string_view text) const {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t u = text[i];
    // A surrogate pair is one character, and 1252 has none of those.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF)
      ++i;
    out.push_back(Unicode1252ToByte(u));
  }
  return out;
}

char16_t UpperCaseUnit(char16_t c) {
  if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 32);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    if (c == 0x131) return u'I';  // dotless i
    if (c == 0x17F) return u'S';  // long s
    // Pairs: upper case on the even unit, except 139-148 and 179-17E, where it is the odd one.
    const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    if (c == 0x138 || c == 0x149) return c;
    const bool lower = oddUpper ? (c % 2 == 0) : (c % 2 == 1);
    return lower ? static_cast<char16_t>(c - 1) : c;
  }
  if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? char16_t{0x3A3} : static_cast<char16_t>(c - 32);
  if (c >= 0x3AC && c <= 0x3AF) {  // accented Greek vowels
    static const char16_t up[] = {0x386, 0x388, 0x389, 0x38A};
    return up[c - 0x3AC];
  }
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return static_cast<char16_t>(c - 63);
  if (c >= 0x430 && c <= 0x44F) return static_cast<char16_t>(c - 32);
  if (c >= 0x450 && c <= 0x45F) return static_cast<char16_t>(c - 80);
  if (c == 0x491) return 0x490;  // Ukrainian ghe with upturn
  return c;
}

std::string CodePageConverter::UpperCase(std::string_view text) const {
  std::string out;
  if (UpperCaseAscii(text, out)) return out;
  std::u16string wide = ToUnicode(text);
  for (char16_t& c : wide) c = UpperCaseUnit(c);
  return FromUnicode(wide);
}

std::u16string Utf8Text::ToUnicode(std::string_view text) const { return DecodeUtf8Reporting(text); }

std::string Utf8Text::FromUnicode(std::u16string_view text) const { return ToUtf8(text); }

const CodePageConverter& ActiveCodePage() {
  const CodePageConverter* c = gActive.load(std::memory_order_acquire);
  return c ? *c : kBuiltIn;
}

void SetActiveCodePage(const CodePageConverter* converter) {
  gActive.store(converter, std::memory_order_release);
}

}  // namespace lyrane
