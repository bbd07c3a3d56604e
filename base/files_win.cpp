#include "base/files_win.h"

#include "base/errors_win.h"
#include "base/handles_win.h"
#include "base/info.h"
#include "base/widetext_win.h"

#include <atomic>
#include <cstdio>

namespace lyrane {

namespace {

std::string FolderOf(const std::string& path) {
  const std::size_t cut = path.find_last_of('\\');
  return cut == std::string::npos ? std::string(".") : path.substr(0, cut);
}

// A new temporary file beside `path`, open for writing, named in *tempName. Named here rather than
// by GetTempFileNameW, whose MAX_PATH buffer would keep the settings from being saved under a long
// profile path.
UniqueFile CreateTempBeside(const std::string& path, std::wstring* tempName) {
  static std::atomic<unsigned> next{GetTickCount() ^ (GetCurrentProcessId() << 16)};
  const std::string folder = FolderOf(path);
  for (unsigned attempt = 0;; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, "lyr%04X.tmp", next.fetch_add(1) & 0xFFFFu);
    *tempName = WidePath(JoinPath(folder, name));
    // CREATE_NEW: a name that another writer holds is never shared.
    UniqueFile f(CreateFileW(tempName->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                             nullptr));
    if (f) return f;
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS || attempt == 0xFFFF)
      LYRANE_THROW_WIN32(error, "CreateFileW", "Cannot create file \"" + path + "\"");
  }
}

}  // namespace

void WriteFileReplacing(const std::string& path, const std::string& text) {
  const std::wstring target = WidePath(path);
  std::wstring temp;
  UniqueFile f = CreateTempBeside(path, &temp);
  // The temporary file goes, closed first, unless it has become the target.
  ScopeExit removeTemp([&] {
    f.reset();
    DeleteFileW(temp.c_str());
  });
  DWORD written = 0;
  const bool ok = (text.empty() || (WriteFile(f.get(), text.data(), static_cast<DWORD>(text.size()), &written,
                                              nullptr) &&
                                    written == text.size())) &&
                  FlushFileBuffers(f.get());
  LYRANE_THROW_LAST_ERROR_IF(!ok, "WriteFile", "Cannot write file \"" + path + "\"");
  f.reset();
  LYRANE_THROW_LAST_ERROR_IF(
      !MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH), "MoveFileExW",
      "Cannot create file \"" + path + "\"");
  removeTemp.Dismiss();
}

std::string ReadWholeFile(const std::string& path, std::uint64_t maxSize, DWORD share) {
  UniqueFile f(CreateFileW(WidePath(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  LYRANE_THROW_LAST_ERROR_IF(!f, "CreateFileW", "Cannot open file \"" + path + "\"");
  const auto cannotRead = [&path] { return "Cannot read file \"" + path + "\""; };
  LARGE_INTEGER size = {};
  LYRANE_THROW_LAST_ERROR_IF(!GetFileSizeEx(f.get(), &size), "GetFileSizeEx", cannotRead());
  if (static_cast<std::uint64_t>(size.QuadPart) > maxSize)
    LYRANE_THROW_WIN32(ERROR_FILE_TOO_LARGE, "GetFileSizeEx", cannotRead());
  std::string data(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  LYRANE_THROW_LAST_ERROR_IF(
      !data.empty() && !ReadFile(f.get(), &data[0], static_cast<DWORD>(data.size()), &got, nullptr), "ReadFile",
      cannotRead());
  if (got != data.size()) LYRANE_THROW_WIN32(ERROR_HANDLE_EOF, "ReadFile", cannotRead());
  return data;
}

}  // namespace lyrane
