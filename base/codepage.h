// Conversion between 8-bit text of a code page and UTF-16: the one interface every part of the
// plug-in uses (settings files, tag readers, translations). The system's ANSI code page sits
// behind it on Windows; code page 1252 is the built-in, portable default.
#pragma once
#include <string>
#include <string_view>

namespace lyrane {

class CodePageConverter {
 public:
  virtual ~CodePageConverter() = default;
  // 8-bit text of the code page to UTF-16 code units.
  virtual std::u16string ToUnicode(std::string_view text) const = 0;
  // UTF-16 code units to 8-bit text; characters the code page lacks become its default character.
  virtual std::string FromUnicode(std::u16string_view text) const = 0;
  // The text upper-cased, as the list filters compare it. Here through UTF-16 with the portable
  // rules of UpperCaseUnit; the system's converter uses the system's locale rules.
  virtual std::string UpperCase(std::string_view text) const;
};

// One UTF-16 code unit upper-cased: Basic Latin, Latin-1, Latin Extended-A, Greek and Cyrillic
// (the letters of the Windows code pages 1250 to 1253); any other unit stays as it is.
char16_t UpperCaseUnit(char16_t c);

// Windows code page 1252 (Western European), built in. The five bytes it leaves undefined map
// to the C1 control of the same value, as Windows maps them.
class CodePage1252 final : public CodePageConverter {
 public:
  std::u16string ToUnicode(std::string_view text) const override;
  std::string FromUnicode(std::u16string_view text) const override;
};

// UTF-8, the form of every text inside the plug-in (see base/widetext_win.h). Bytes that are no
// valid UTF-8 are a fault (DecodeUtf8Reporting): they become U+FFFD and are reported.
class Utf8Text final : public CodePageConverter {
 public:
  std::u16string ToUnicode(std::string_view text) const override;
  std::string FromUnicode(std::u16string_view text) const override;
};

// The converter the plug-in's own texts use. Never null: code page 1252 until another is
// installed.
const CodePageConverter& ActiveCodePage();
// Installs a converter (nullptr goes back to code page 1252). The object is not owned and must
// outlive its use.
void SetActiveCodePage(const CodePageConverter* converter);

}  // namespace lyrane
