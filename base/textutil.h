// Small text helpers of the settings code: ASCII letter case only, as identifiers are ASCII.
#pragma once
#include <string>

namespace lyrane {

std::string LowerAscii(std::string s);
bool SameText(const std::string& a, const std::string& b);
// The value of a hexadecimal digit in either case, -1 for any other character.
int HexValue(char c);

}  // namespace lyrane
