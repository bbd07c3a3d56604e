#include "settings/codepage.h"

#include <atomic>

#include "settings/cp1252.h"

namespace lyrane {

namespace {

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

std::u16string CodePage1252::ToUnicode(const std::string& text) const {
  std::u16string out;
  out.reserve(text.size());
  for (char c : text) out.push_back(Byte1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string CodePage1252::FromUnicode(const std::u16string& text) const {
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
