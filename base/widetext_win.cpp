#include "base/widetext_win.h"

#include "base/codepage_win.h"
#include "base/textcodec.h"
#include "base/textutil.h"

namespace lyrane {

namespace {

// Where nothing else listens, a text fault goes to the debugger's output (and a debugger attached
// to a debug build stops there, as at an assertion). The bytes are not written: they may be
// anything the user typed.
void ReportToDebugger(std::string_view bytes) {
  char line[128];
  wsprintfA(line, "Lyrane: a text of %u bytes that is no UTF-8 reached a wide call: an ANSI source without AnsiToUtf8\n",
            static_cast<unsigned>(bytes.size()));
  OutputDebugStringA(line);
#ifndef NDEBUG
  if (IsDebuggerPresent()) DebugBreak();
#endif
}

[[maybe_unused]] const TextFaultReporter gNoReporterBefore = SetTextFaultReporter(&ReportToDebugger);

}  // namespace

std::wstring Widen(std::string_view utf8) {
  const std::u16string wide = DecodeUtf8Reporting(utf8);
  return std::wstring(wide.begin(), wide.end());
}

std::string Narrow(std::wstring_view wide) {
  return ToUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

std::string Narrow(const wchar_t* wide) { return wide ? Narrow(std::wstring_view(wide)) : std::string(); }

std::string AnsiToUtf8(std::string_view ansi) { return ToUtf8(AnsiCodePage().ToUnicode(ansi)); }

std::string Utf8ToAnsi(std::string_view utf8) { return AnsiCodePage().FromUnicode(DecodeUtf8Reporting(utf8)); }

bool FitsAnsiCodePage(std::string_view utf8) {
  const AnsiCodePage ansi;
  const std::u16string wide = DecodeUtf8Reporting(utf8);
  // The default-character flag misses best-fit mappings (an "ă" that becomes "a"), so compare the
  // round trip instead.
  return ansi.ToUnicode(ansi.FromUnicode(wide)) == wide;
}

std::string UpperCaseUtf8(std::string_view utf8) {
  std::string out;
  if (UpperCaseAscii(utf8, out)) return out;
  std::wstring wide = Widen(utf8);
  if (!wide.empty()) CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return Narrow(wide);
}

std::u16string SystemUtf8Text::ToUnicode(std::string_view text) const {
  return Utf8Text().ToUnicode(text);
}

std::string SystemUtf8Text::FromUnicode(std::u16string_view text) const { return ToUtf8(text); }

std::wstring WidePath(std::string_view utf8) {
  std::wstring path = Widen(utf8);
  if (path.size() < MAX_PATH - 12 || path.rfind(L"\\\\?\\", 0) == 0) return path;
  // The prefixed form takes the path as it stands, so ".." and "/" are resolved first.
  const DWORD n = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (n > 0) {
    std::wstring full(n, L'\0');
    const DWORD got = GetFullPathNameW(path.c_str(), n, full.data(), nullptr);
    if (got > 0 && got < n) path.assign(full.data(), got);
  }
  if (path.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + path.substr(2);
  if (path.size() >= 3 && path[1] == L':' && path[2] == L'\\') return L"\\\\?\\" + path;
  return path;
}

std::string WindowText(HWND wnd) {
  const int n = GetWindowTextLengthW(wnd);
  if (n <= 0) return {};
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(wnd, text.data(), n + 1);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return Narrow(text);
}

void SetWindowTextUtf8(HWND wnd, std::string_view utf8) { SetWindowTextW(wnd, Widen(utf8).c_str()); }

}  // namespace lyrane
