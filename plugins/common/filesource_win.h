// A Windows file as a byte source: opened read-only for one read and closed with the object.
#pragma once

#include <windows.h>

#include <string>

#include "base/handles_win.h"
#include "plugins/common/bytesource.h"

namespace lyrane {

class WinFileSource : public ByteSource {
 public:
  // Opens an existing disk file; anything else (a folder, a device, a pipe) is not opened.
  WinFileSource(const std::u16string& name, DWORD share_mode);
  ~WinFileSource() override;
  WinFileSource(const WinFileSource&) = delete;
  WinFileSource& operator=(const WinFileSource&) = delete;

  bool IsOpen() const { return static_cast<bool>(file_); }
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, void* dst, size_t n) override;

 private:
  UniqueFile file_;
  uint64_t size_ = 0;
};

}  // namespace lyrane
