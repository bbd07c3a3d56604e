// Small text helpers for ASCII letter case, the same under every locale: property names, key names,
// file extensions.
#pragma once
#include <string>
#include <string_view>

namespace lyrane {

std::string LowerAscii(std::string s);
bool SameText(const std::string& a, const std::string& b);
// The value of a hexadecimal digit in either case, -1 for any other character.
int HexValue(char c);
// `text` upper-cased into `out` when it is pure ASCII (the common case of file names and titles,
// which then needs no trip through UTF-16); false, with `out` untouched, otherwise.
bool UpperCaseAscii(std::string_view text, std::string& out);

}  // namespace lyrane
