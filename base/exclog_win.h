// The exception log: every exception that escapes a handler of the plug-in's windows is caught
// at the window procedure, shows nothing, and leaves the stack of its throw in c:\lyrane.log, or
// in lyrane.log in the user's settings folder where c:\lyrane.log cannot be created. Hardware
// faults inside the plug-in's own modules leave their stack there too. It holds the last only.
#pragma once
#include <windows.h>

#include <string>

namespace lyrane {

inline constexpr const char* kExceptionLogPath = "c:\\lyrane.log";
inline constexpr const wchar_t* kExceptionLogPathW = L"c:\\lyrane.log";

// %APPDATA%\RDW\Lyrane\lyrane.log: the log's place when c:\lyrane.log cannot be created (on
// current Windows a standard user cannot create files in C:\).
std::string FallbackExceptionLogPath();

// The stack recorded when the last exception on this thread was thrown, one frame per line:
// module+offset, and the function where it can be told. Empty when nothing was recorded.
std::string LastThrowStackText();

// Writes LastThrowStackText() to the log (c:\lyrane.log, else the fallback), replacing the file. Never throws; a failure to
// write is silent.
void ExceptionLog() noexcept;

// Hardware faults (access violation, division by zero, stack overflow and the like) that C++
// cannot catch: one raised at an address inside a module added here writes its name, the faulting
// address and the stack to c:\lyrane.log, in the format above, and Windows then goes on with its
// normal handling. Faults of one run (two threads faulting at once) are written one below the
// other, each whole; anything else written to the log replaces them. The first module added installs the handler; StopFaultLog removes it again
// and forgets the modules (before the library that holds the handler is unloaded).
void AddFaultLogModule(HMODULE module) noexcept;
void StopFaultLog() noexcept;

// The one guard of the plug-in's own parts: runs `body`; an exception escaping it goes to the log
// and no further (not into Winamp, not into the next part). True when `body` returned.
template <class F>
bool CatchToLog(F&& body) noexcept {
  try {
    body();
    return true;
  } catch (...) {
    ExceptionLog();
    return false;
  }
}

// Runs a window procedure's body under the guard; the message gets `onError` as its answer when
// the body throws.
template <class F>
LRESULT WithExceptionLog(F&& body, LRESULT onError = 0) noexcept {
  LRESULT result = onError;
  CatchToLog([&] { result = body(); });
  return result;
}

}  // namespace lyrane
