#include "base/codepage.h"

#include <atomic>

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

const CodePageConverter& ActiveCodePage() {
  const CodePageConverter* c = gActive.load(std::memory_order_acquire);
  return c ? *c : kBuiltIn;
}

void SetActiveCodePage(const CodePageConverter* converter) {
  gActive.store(converter, std::memory_order_release);
}

}  // namespace lyrane
