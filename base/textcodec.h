// Unicode text decoding and encoding: UTF-8 and UTF-16 (tag values, messages). 8-bit code pages
// are base/codepage.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lyrane {

inline constexpr char16_t kReplacementCharacter = 0xFFFD;

// Strict UTF-8: overlong forms, surrogates, code points past U+10FFFF and truncated sequences
// make the whole value invalid. Returns false (and leaves out empty) for invalid input.
bool DecodeUtf8(std::string_view bytes, std::u16string& out);

// UTF-8 with each ill-formed sequence (its longest start that could have gone on) taken as one
// U+FFFD, as the Unicode standard recommends; false when anything was replaced.
bool DecodeUtf8Replacing(std::string_view bytes, std::u16string& out);

// Text inside the plug-in is UTF-8; bytes that are not reached it from an 8-bit source without
// AnsiToUtf8. That is a fault of ours, but no reason to lose the text: it goes on with U+FFFD in
// place of the bad bytes, and the bytes go to the reporter, where a test or a debugger sees them.
using TextFaultReporter = void (*)(std::string_view bytes);
// Installs `reporter` (nullptr: none) and returns the one it replaces.
TextFaultReporter SetTextFaultReporter(TextFaultReporter reporter);
// Hands `bytes` to the reporter, if one is installed.
void ReportTextFault(std::string_view bytes);
// The plug-in's own text to UTF-16: DecodeUtf8Replacing, and a fault to the reporter.
std::u16string DecodeUtf8Reporting(std::string_view utf8);

// UTF-16 code units from bytes in the given order; an odd last byte is dropped.
std::u16string DecodeUtf16(std::string_view bytes, bool big_endian);

// UTF-16 to UTF-8 (for messages and test output); unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);

}  // namespace lyrane
