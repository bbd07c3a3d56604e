// The boundary between the plug-in's text and the wide Windows API. Every text inside the
// plug-in is UTF-8 in a std::string: the language files, the settings model, the portable core
// and its tests already speak it, and it keeps one string type across the seam. Text turns into
// UTF-16 only at a Windows call, and back at once.
#pragma once
#include <windows.h>

#include "base/codepage.h"

#include <string>
#include <string_view>

namespace lyrane {

// UTF-8 to UTF-16 for a wide call. Bytes that are no valid UTF-8 (an ANSI text that missed
// AnsiToUtf8) show as U+FFFD, and the fault goes to the text-fault reporter (base/textcodec.h),
// which in the plug-in writes it to the debugger's output.
std::wstring Widen(std::string_view utf8);
// UTF-16 from a wide call to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view wide);
std::string Narrow(const wchar_t* wide);  // null gives ""

// Text of the ANSI code page (Winamp 2's calls, input plug-ins' texts) to UTF-8, and back; what
// the code page cannot hold becomes its default character. Every ANSI source converts here.
std::string AnsiToUtf8(std::string_view ansi);
std::string Utf8ToAnsi(std::string_view utf8);
// True when every character of `utf8` survives the trip into the ANSI code page and back.
bool FitsAnsiCodePage(std::string_view utf8);

// Upper case by the system's locale rules, for comparing as the list filters do.
std::string UpperCaseUtf8(std::string_view utf8);

// The plug-in's own text (UTF-8) as a converter, upper-cased by the system's rules: what the
// list filters and the tag texts take.
class SystemUtf8Text final : public CodePageConverter {
 public:
  std::u16string ToUnicode(std::string_view text) const override;
  std::string FromUnicode(std::u16string_view text) const override;
  std::string UpperCase(std::string_view text) const override { return UpperCaseUtf8(text); }
};

// A path for the wide file calls. A path longer than MAX_PATH - 12 that is absolute gets the
// "\\?\" prefix (or "\\?\UNC\"), which lifts the MAX_PATH limit where the system allows it.
std::wstring WidePath(std::string_view utf8);

// The text of a window (GetWindowTextW) and setting it (SetWindowTextW).
std::string WindowText(HWND wnd);
void SetWindowTextUtf8(HWND wnd, std::string_view utf8);

}  // namespace lyrane
