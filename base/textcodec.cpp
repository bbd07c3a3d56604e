#include "base/textcodec.h"

#include <atomic>

namespace lyrane {

namespace {

void PushCodePoint(std::u16string& out, uint32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out.push_back(char16_t(0xD800 + (c >> 10)));
    out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
  } else {
    out.push_back(char16_t(c));
  }
}

std::atomic<TextFaultReporter> gReporter{nullptr};

}  // namespace

bool DecodeUtf8Replacing(std::string_view bytes, std::u16string& out) {
  out.clear();
  out.reserve(bytes.size());
  bool wellFormed = true;
  size_t i = 0;
  const size_t n = bytes.size();
  while (i < n) {
    const unsigned char lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out.push_back(char16_t(lead));
      ++i;
      continue;
    }
    // The second byte's range per lead byte excludes overlong forms, surrogates and code points
    // past U+10FFFF, so every sequence that completes is valid.
    int extra;
    uint32_t c;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2, c = lead & 0x0F;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3, c = lead & 0x07;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      extra = 0, c = 0;
    }
    size_t j = i + 1;
    int got = 0;
    while (got < extra && j < n) {
      const unsigned char b = static_cast<unsigned char>(bytes[j]);
      if (b < low || b > high) break;
      c = (c << 6) | (b & 0x3F);
      low = 0x80, high = 0xBF;
      ++j, ++got;
    }
    if (extra == 0 || got < extra) {
      out.push_back(kReplacementCharacter);
      wellFormed = false;
    } else {
      PushCodePoint(out, c);
    }
    i = j;
  }
  return wellFormed;
}

bool DecodeUtf8(std::string_view bytes, std::u16string& out) {
  if (DecodeUtf8Replacing(bytes, out)) return true;
  out.clear();
  return false;
}

TextFaultReporter SetTextFaultReporter(TextFaultReporter reporter) { return gReporter.exchange(reporter); }

void ReportTextFault(std::string_view bytes) {
  if (const TextFaultReporter report = gReporter.load()) report(bytes);
}

std::u16string DecodeUtf8Reporting(std::string_view utf8) {
  std::u16string out;
  if (!DecodeUtf8Replacing(utf8, out)) ReportTextFault(utf8);
  return out;
}

std::u16string DecodeUtf16(std::string_view bytes, bool big_endian) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    unsigned char a = static_cast<unsigned char>(bytes[i]);
    unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(big_endian ? char16_t(a << 8 | b) : char16_t(b << 8 | a));
  }
  return out;
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacementCharacter;
    }
    if (c < 0x80) {
      out.push_back(char(c));
    } else if (c < 0x800) {
      out.push_back(char(0xC0 | c >> 6));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(char(0xE0 | c >> 12));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    } else {
      out.push_back(char(0xF0 | c >> 18));
      out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(char(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace lyrane
