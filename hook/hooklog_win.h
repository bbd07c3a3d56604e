// The key-hook library's log: the few lines its hooks' watch writes, in a file of their own in the
// user's settings folder (the exception log, c:\lyrane.log, holds only the last stack). The file
// is kept small: past kHookLogMaxBytes only its last kHookLogKeepBytes, whole lines, stay.
#pragma once
#include <cstddef>
#include <string>

namespace lyrane {

inline constexpr const char* kHookLogName = "lyranehk.log";
inline constexpr std::size_t kHookLogMaxBytes = 64 * 1024;
inline constexpr std::size_t kHookLogKeepBytes = 32 * 1024;

// %APPDATA%\RDW\Lyrane\lyranehk.log (UTF-8).
std::string HookLogPath();

// Appends "yyyy-mm-dd hh:mm:ss lyranehk: <text>" to the log, creating the folder when missing.
// Never throws; a failure to write is silent (nobody is there to tell).
void HookLog(const char* text) noexcept;

}  // namespace lyrane
