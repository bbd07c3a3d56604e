#include "plugins/common/filesource_win.h"

#include <algorithm>

namespace lyrane {

WinFileSource::WinFileSource(const std::u16string& name, DWORD share_mode) {
  if (name.empty()) return;
  UniqueFile f(CreateFileW(reinterpret_cast<const wchar_t*>(name.c_str()), GENERIC_READ, share_mode,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return;
  // A device name (CON, a pipe) would block the host's thread on the first read.
  LARGE_INTEGER size;
  if (GetFileType(f.get()) != FILE_TYPE_DISK || !GetFileSizeEx(f.get(), &size) || size.QuadPart < 0)
    return;
  file_ = std::move(f);
  size_ = uint64_t(size.QuadPart);
}

WinFileSource::~WinFileSource() = default;

size_t WinFileSource::ReadAt(uint64_t offset, void* dst, size_t n) {
  if (!IsOpen() || offset >= size_) return 0;
  LARGE_INTEGER at;
  at.QuadPart = LONGLONG(offset);
  if (!SetFilePointerEx(file_.get(), at, nullptr, FILE_BEGIN)) return 0;
  size_t done = 0;
  while (done < n) {
    DWORD chunk = DWORD(std::min<size_t>(n - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(file_.get(), static_cast<char*>(dst) + done, chunk, &got, nullptr) || got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace lyrane
