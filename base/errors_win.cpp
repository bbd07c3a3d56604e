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

namespace {

// The folder and name of a source file ("base/files_win.cpp"): enough to find it in the tree,
// without the path of the machine that built it.
const char* SourceName(const char* file) {
  const char* name = file;
  const char* folder = file;
  for (const char* p = file; *p; ++p)
    if (*p == '/' || *p == '\\') {
      folder = name;
      name = p + 1;
    }
  return folder;
}

}  // namespace

Win32Error::Win32Error(DWORD code, const ErrorSite& site, const std::string& what)
    : std::runtime_error(what + ". " + SystemMessage(code)), code_(code), site_(site) {}

std::string ErrorLogLine(DWORD code, const ErrorSite& site) {
  return std::string(SourceName(site.file)) + "(" + std::to_string(site.line) + "): " + site.call +
         " failed, error " + std::to_string(code) + ": " + SystemMessage(code);
}

void ThrowWin32Error(DWORD code, const ErrorSite& site, const std::string& what) {
  OutputDebugStringW(Widen(ErrorLogLine(code, site) + "\n").c_str());
  throw Win32Error(code, site, what);
}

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
