// Error boxes (the product title, ": " and a place name as caption, the error icon, one OK) and
// the error that a failed Win32 call throws.
#pragma once
#include <windows.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace lyrane {

// Where a failure was found, for the log: the source file and line and the Win32 call that
// failed.
struct ErrorSite {
  const char* file = "";
  int line = 0;
  const char* call = "";
};

// A Win32 call that failed: the text says what could not be done and, after ". ", the system's
// own text for the error; code() is the system's error code, site() where it failed.
class Win32Error : public std::runtime_error {
 public:
  Win32Error(DWORD code, const ErrorSite& site, const std::string& what);
  DWORD code() const noexcept { return code_; }
  const ErrorSite& site() const noexcept { return site_; }

 private:
  DWORD code_;
  ErrorSite site_;
};

// The system's text for an error code, without the line break it ends with ("Error N" when the
// system has none).
std::string SystemMessage(DWORD code);

// The line a failure leaves in the debugger's output as it is thrown (as the Windows
// Implementation Library's failures do): "base/files_win.cpp(12): CreateFileW failed, error 2:
// <system text>".
std::string ErrorLogLine(DWORD code, const ErrorSite& site);

// Throws Win32Error with `code`, after writing its log line. Takes the code first, so a caller
// reads it before anything builds the text.
[[noreturn]] void ThrowWin32Error(DWORD code, const ErrorSite& site, const std::string& what);

}  // namespace lyrane

// Throws Win32Error with the thread's last error when `failed` holds: the code is read at once,
// before `what` (the user's text, "Cannot open file \"x\"") is built, so nothing the text needs can
// change it. `call` names the Win32 call that failed.
#define LYRANE_THROW_LAST_ERROR_IF(failed, call, what)                                \
  do {                                                                                 \
    if (failed) {                                                                      \
      const DWORD lyraneLastError = ::GetLastError();                                  \
      ::lyrane::ThrowWin32Error(lyraneLastError, {__FILE__, __LINE__, call}, (what)); \
    }                                                                                  \
  } while (0)

// The same for a code the caller has (a result, or a code of its own for a check of its own).
#define LYRANE_THROW_WIN32(code, call, what) \
  ::lyrane::ThrowWin32Error((code), {__FILE__, __LINE__, call}, (what))

namespace lyrane {

// Product title + ": " + place (an empty place leaves the caption ending in ": ").
std::string ErrorCaption(const std::string& place);

// Shows the exception's message; owner is the calling thread's active window.
void ReportException(const std::exception& e, const std::string& place);
// For catch (...): reports whatever is being handled, with a generic text for non-std types.
void ReportCurrentException(const std::string& place);
// Shows `text`; an owner of 0 means the calling thread's active window.
void ReportError(const std::string& text, const std::string& place, HWND owner = nullptr);

}  // namespace lyrane
