#include "plugins/common/filesource_win.h"

#include <algorithm>

namespace lyrane {

WinFileSource::WinFileSource(const std::u16string& name, DWORD share_mode) {
  if (name.empty()) return;
  HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()), GENERIC_READ, share_mode,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  // A device name (CON, a pipe) would block the host's thread on the first read.
  LARGE_INTEGER size;
  if (GetFileType(h) != FILE_TYPE_DISK || !GetFileSizeEx(h, &size) || size.QuadPart < 0) {
    CloseHandle(h);
    return;
  }
  handle_ = h;
  size_ = uint64_t(size.QuadPart);
}

WinFileSource::~WinFileSource() {
  if (IsOpen()) CloseHandle(handle_);
}

size_t WinFileSource::ReadAt(uint64_t offset, void* dst, size_t n) {
  if (!IsOpen() || offset >= size_) return 0;
  LARGE_INTEGER at;
  at.QuadPart = LONGLONG(offset);
  if (!SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN)) return 0;
  size_t done = 0;
  while (done < n) {
    DWORD chunk = DWORD(std::min<size_t>(n - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(handle_, static_cast<char*>(dst) + done, chunk, &got, nullptr) || got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace lyrane
