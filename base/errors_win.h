// Error boxes: the product title, ": " and a place name as caption, the error icon, one OK.
#pragma once
#include <windows.h>

#include <exception>
#include <stdexcept>
#include <string>

namespace lyrane {

// A Win32 call that failed: the text says what could not be done and, after ". ", the system's
// own text for the error; code() is the system's error code.
class Win32Error : public std::runtime_error {
 public:
  Win32Error(const std::string& what, DWORD code);
  DWORD code() const noexcept { return code_; }

 private:
  DWORD code_;
};

// The system's text for an error code, without the line break it ends with ("Error N" when the
// system has none).
std::string SystemMessage(DWORD code);

// Throws Win32Error for `what` ("Cannot open file \"x\"") with the calling thread's last error,
// or the code given. Call it straight after the failing call, before anything else can set the
// last error.
[[noreturn]] void ThrowLastError(const std::string& what);
[[noreturn]] void ThrowWin32Error(const std::string& what, DWORD code);

// Product title + ": " + place (an empty place leaves the caption ending in ": ").
std::string ErrorCaption(const std::string& place);

// Shows the exception's message; owner is the calling thread's active window.
void ReportException(const std::exception& e, const std::string& place);
// For catch (...): reports whatever is being handled, with a generic text for non-std types.
void ReportCurrentException(const std::string& place);
// Shows `text`; an owner of 0 means the calling thread's active window.
void ReportError(const std::string& text, const std::string& place, HWND owner = nullptr);

}  // namespace lyrane
