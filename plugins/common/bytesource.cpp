#include "plugins/common/bytesource.h"

#include <algorithm>
#include <cstring>

namespace lyrane {

size_t MemorySource::ReadAt(uint64_t offset, void* dst, size_t n) {
  if (offset >= size_) return 0;
  size_t count = static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
  if (count) std::memcpy(dst, data_ + offset, count);
  return count;
}

size_t BufferedSource::ReadAt(uint64_t offset, void* dst, size_t n) {
  if (offset >= size_ || n == 0) return 0;
  // Large reads go straight through; the window is for headers and short values.
  if (n > window_ / 2) return inner_.ReadAt(offset, dst, n);
  bool cached = offset >= buf_start_ && offset - buf_start_ + n <= buf_.size();
  if (!cached) {
    uint64_t want = std::min<uint64_t>(window_, size_ - offset);
    buf_.resize(static_cast<size_t>(want));
    buf_.resize(inner_.ReadAt(offset, buf_.data(), buf_.size()));
    buf_start_ = offset;
  }
  uint64_t at = offset - buf_start_;
  if (at >= buf_.size()) return 0;
  size_t count = static_cast<size_t>(std::min<uint64_t>(n, buf_.size() - at));
  std::memcpy(dst, buf_.data() + at, count);
  return count;
}

}  // namespace lyrane
