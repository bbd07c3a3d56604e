#include "base/errors_win.h"

#include "base/info_win.h"
#include "base/tr.h"
#include "base/widetext_win.h"

namespace lyrane {

std::string SystemMessage(DWORD code) {
  // Wide, so a system text in a language the code page lacks comes out whole, in UTF-8.
  wchar_t* buf = nullptr;
  DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                               FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, code, 0, reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
  std::string text =
      n && buf ? Narrow(std::wstring_view(buf, n)) : "Error " + std::to_string(code);
  if (buf) LocalFree(buf);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

Win32Error::Win32Error(const std::string& what, DWORD code)
    : std::runtime_error(what + ". " + SystemMessage(code)), code_(code) {}

void ThrowWin32Error(const std::string& what, DWORD code) { throw Win32Error(what, code); }

void ThrowLastError(const std::string& what) { ThrowWin32Error(what, GetLastError()); }

std::string ErrorCaption(const std::string& place) { return info().ProductTitle + ": " + place; }

void ReportError(const std::string& text, const std::string& place, HWND owner) {
  if (!owner) owner = GetActiveWindow();
  // The message in the user's language; a text made with its numbers or names already in was
  // translated where it was made (TrFormat).
  MessageBoxW(owner, Widen(Tr("Strings", text)).c_str(), Widen(ErrorCaption(place)).c_str(),
              MB_OK | MB_ICONERROR);
}

void ReportException(const std::exception& e, const std::string& place) {
  ReportError(e.what(), place, nullptr);
}

void ReportCurrentException(const std::string& place) {
  try {
    throw;
  } catch (const std::exception& e) {
    ReportException(e, place);
  } catch (...) {
    ReportError("Unknown error", place, nullptr);
  }
}

}  // namespace lyrane
