// Conversion between the 8-bit texts of the plug-in (the system's ANSI code page) and UTF-16.
// The object text writes characters above 127 as their Unicode code units; the converter in use
// is the system's on Windows and code page 1252 wherever none has been installed.
#pragma once
#include <string>

namespace lyrane {

class CodePageConverter {
 public:
  virtual ~CodePageConverter() = default;
  // 8-bit text of the code page to UTF-16 code units.
  virtual std::u16string ToUnicode(const std::string& text) const = 0;
  // UTF-16 code units to 8-bit text; characters the code page lacks become its default character.
  virtual std::string FromUnicode(const std::u16string& text) const = 0;
};

// Windows code page 1252 (Western European), built in.
class CodePage1252 final : public CodePageConverter {
 public:
  std::u16string ToUnicode(const std::string& text) const override;
  std::string FromUnicode(const std::u16string& text) const override;
};

// The converter the object text uses. Never null: code page 1252 until another is installed.
const CodePageConverter& ActiveCodePage();
// Installs a converter (nullptr goes back to code page 1252). The object is not owned and must
// outlive its use.
void SetActiveCodePage(const CodePageConverter* converter);

}  // namespace lyrane
