#include "base/files_win.h"

#include "base/errors_win.h"
#include "base/handles_win.h"
#include "base/widetext_win.h"

namespace lyrane {

std::string ReadWholeFile(const std::string& path, std::uint64_t maxSize, DWORD share) {
  UniqueFile f(CreateFileW(WidePath(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                           FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (!f) ThrowLastError("Cannot open file \"" + path + "\"");
  const std::string cannotRead = "Cannot read file \"" + path + "\"";
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(f.get(), &size)) ThrowLastError(cannotRead);
  if (static_cast<std::uint64_t>(size.QuadPart) > maxSize)
    ThrowWin32Error(cannotRead, ERROR_FILE_TOO_LARGE);
  std::string data(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  if (!data.empty() && !ReadFile(f.get(), &data[0], static_cast<DWORD>(data.size()), &got, nullptr))
    ThrowLastError(cannotRead);
  if (got != data.size()) ThrowWin32Error(cannotRead, ERROR_HANDLE_EOF);
  return data;
}

}  // namespace lyrane
