// Text decoding for tag values: the system's 8-bit code page (behind an interface, since only
// Windows knows which one is active), UTF-8 and UTF-16.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lyrane {

// Decodes 8-bit text of the system's ANSI code page.
class CodePage {
 public:
  virtual ~CodePage() = default;
  virtual std::u16string Decode(std::string_view bytes) const = 0;
};

// Windows-1252, the ANSI code page of Western systems; the portable default.
class Windows1252 : public CodePage {
 public:
  std::u16string Decode(std::string_view bytes) const override;
};

// Strict UTF-8: overlong forms, surrogates, code points past U+10FFFF and truncated sequences
// make the whole value invalid. Returns false (and leaves out empty) for invalid input.
bool DecodeUtf8(std::string_view bytes, std::u16string& out);

// UTF-16 code units from bytes in the given order; an odd last byte is dropped.
std::u16string DecodeUtf16(std::string_view bytes, bool big_endian);

// UTF-16 to UTF-8 (for messages and test output); unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);

}  // namespace lyrane
