// The language files (.lng): UTF-8 text, one section per window or menu plus "Strings" for the
// messages, each line "English text=translation".
//
//   ; a comment (also "#")
//   [TShutdownWnd]
//   &Cancel=&Abbrechen
//
// The key is the built-in English text exactly as the code has it; in keys and translations a
// backslash starts an escape: \n, \r, \t, \\, and \ before any other character stands for that
// character (\= for an equals sign in a key, \; or \[ at the start of a key). A UTF-8 byte-order
// mark may lead the file. A file that is not valid UTF-8 is refused whole; a line without "=",
// a key or translation longer than kLngMaxText bytes, or an entry outside any section is skipped.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lyrane {

inline constexpr size_t kLngMaxText = 4096;

// section → (English text → translation), all UTF-8.
using LngTable = std::map<std::string, std::map<std::string, std::string>>;

struct LngResult {
  bool ok = false;
  std::string error;        // why the file was refused
  int skippedLines = 0;     // lines that carried no usable entry
};

LngResult ParseLng(std::string_view text, LngTable& out);


// One entry as written in a file: its escapes applied.
std::string EscapeLngText(const std::string& text, bool isKey);

// A file's text from a table, sections and keys in order, in the form the reader takes back.
std::string FormatLng(const LngTable& table, const std::string& headerComment);

}  // namespace lyrane
