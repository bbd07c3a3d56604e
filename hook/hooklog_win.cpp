#include "hook/hooklog_win.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "base/handles_win.h"
#include "base/info.h"
#include "base/info_win.h"
#include "base/widetext_win.h"

namespace lyrane {

namespace {

// The settings folder may not exist yet when the plug-in has never saved: each level is made.
void CreateFolders(const std::wstring& folder) {
  for (size_t cut = folder.find(L'\\', 3); cut != std::wstring::npos; cut = folder.find(L'\\', cut + 1))
    CreateDirectoryW(folder.substr(0, cut).c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
}

// A log that `adding` more bytes would take past its bound is replaced by its last whole lines,
// written beside it and moved over it, so a crash in between leaves the old file or the new one.
void KeepTail(const std::wstring& path, DWORD adding) {
  std::vector<char> tail(kHookLogKeepBytes);
  DWORD read = 0;
  {
    const UniqueFile f(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size = {};
    if (!f || !GetFileSizeEx(f.get(), &size) || size.QuadPart + adding <= static_cast<LONGLONG>(kHookLogMaxBytes))
      return;
    LARGE_INTEGER from;
    from.QuadPart = size.QuadPart - static_cast<LONGLONG>(tail.size());
    if (!SetFilePointerEx(f.get(), from, nullptr, FILE_BEGIN) ||
        !ReadFile(f.get(), tail.data(), static_cast<DWORD>(tail.size()), &read, nullptr))
      return;
  }
  DWORD start = 0;
  while (start < read && tail[start] != '\n') ++start;
  start = start < read ? start + 1 : 0;
  const std::wstring temp = path + L".tmp";
  {
    const UniqueFile out(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                     nullptr));
    if (!out) return;
    DWORD written = 0;
    if (!WriteFile(out.get(), tail.data() + start, read - start, &written, nullptr) || written != read - start) {
      DeleteFileW(temp.c_str());
      return;
    }
  }
  if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) DeleteFileW(temp.c_str());
}

}  // namespace

std::string HookLogPath() { return JoinPath(Info::UserProductFolder(), kHookLogName); }

void HookLog(const char* text) noexcept {
  try {
    const std::string folder = Info::UserProductFolder();
    if (folder.empty()) return;
    CreateFolders(WidePath(folder));
    const std::wstring path = WidePath(HookLogPath());
    SYSTEMTIME t;
    GetLocalTime(&t);
    char line[512];
    const int n = std::snprintf(line, sizeof line, "%04u-%02u-%02u %02u:%02u:%02u lyranehk: %s\r\n", t.wYear,
                                t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, text);
    if (n <= 0) return;
    const DWORD length = static_cast<DWORD>(n < static_cast<int>(sizeof line) ? n : sizeof line - 1);
    KeepTail(path, length);
    const UniqueFile f(CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                   OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!f) return;
    DWORD written = 0;
    WriteFile(f.get(), line, length, &written, nullptr);
  } catch (...) {
    // Building the path may allocate; nothing may escape into the hooks' thread.
  }
}

}  // namespace lyrane
