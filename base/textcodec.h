// Unicode text decoding and encoding: UTF-8 and UTF-16 (tag values, messages). 8-bit code pages
// are base/codepage.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lyrane {

// Strict UTF-8: overlong forms, surrogates, code points past U+10FFFF and truncated sequences
// make the whole value invalid. Returns false (and leaves out empty) for invalid input.
bool DecodeUtf8(std::string_view bytes, std::u16string& out);

// UTF-16 code units from bytes in the given order; an odd last byte is dropped.
std::u16string DecodeUtf16(std::string_view bytes, bool big_endian);

// UTF-16 to UTF-8 (for messages and test output); unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);

}  // namespace lyrane
