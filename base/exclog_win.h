// The exception log: every exception that escapes a handler of the plug-in's windows is caught
// at the window procedure, shows nothing, and leaves the stack of its throw in c:\lyrane.log.
#pragma once
#include <windows.h>

#include <string>

namespace lyrane {

inline constexpr const char* kExceptionLogPath = "c:\\lyrane.log";

// The stack recorded when the last exception on this thread was thrown, one frame per line:
// module+offset, and the function where it can be told. Empty when nothing was recorded.
std::string LastThrowStackText();

// Writes LastThrowStackText() to c:\lyrane.log, replacing the file. Never throws; a failure to
// write is silent.
void ExceptionLog() noexcept;

// Runs a window procedure's body; an exception escaping it goes to the log and the message
// gets `onError` as its answer.
template <class F>
LRESULT WithExceptionLog(F&& body, LRESULT onError = 0) noexcept {
  try {
    return body();
  } catch (...) {
    ExceptionLog();
    return onError;
  }
}

}  // namespace lyrane
