// A window [base, base + length) of another byte source, addressed from 0.
#pragma once

#include <algorithm>

#include "plugins/common/bytesource.h"

namespace lyrane {

class SubSource : public ByteSource {
 public:
  SubSource(ByteSource& inner, uint64_t base, uint64_t length)
      : inner_(inner), base_(base), length_(length) {}
  uint64_t Size() const override { return length_; }
  size_t ReadAt(uint64_t offset, void* dst, size_t n) override {
    if (offset >= length_) return 0;
    return inner_.ReadAt(base_ + offset, dst,
                         static_cast<size_t>(std::min<uint64_t>(n, length_ - offset)));
  }

 private:
  ByteSource& inner_;
  uint64_t base_, length_;
};

}  // namespace lyrane
