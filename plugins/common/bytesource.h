// Random-access byte input for the tag parsers. The parsers never hold a file themselves: the
// plug-in libraries hand them a Windows file, the tests and fuzzers a memory buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lyrane {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Length of the whole input in bytes.
  virtual uint64_t Size() const = 0;
  // Copies up to n bytes starting at offset into dst and returns how many were copied:
  // fewer than n at the end of the input, 0 beyond it or on a read error.
  virtual size_t ReadAt(uint64_t offset, void* dst, size_t n) = 0;

  // True when exactly n bytes could be read at offset.
  bool ReadExact(uint64_t offset, void* dst, size_t n) { return ReadAt(offset, dst, n) == n; }
};

// A byte source over memory the caller keeps alive.
class MemorySource : public ByteSource {
 public:
  MemorySource(const void* data, size_t size)
      : data_(static_cast<const uint8_t*>(data)), size_(size) {}
  explicit MemorySource(const std::vector<uint8_t>& bytes)
      : MemorySource(bytes.data(), bytes.size()) {}
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, void* dst, size_t n) override;

 private:
  const uint8_t* data_;
  size_t size_;
};

// Serves small reads from one window of the underlying source, so that walking headers costs
// one system read per window instead of one per header.
class BufferedSource : public ByteSource {
 public:
  explicit BufferedSource(ByteSource& inner, size_t window = 4096)
      : inner_(inner), window_(window), size_(inner.Size()) {}
  uint64_t Size() const override { return size_; }
  size_t ReadAt(uint64_t offset, void* dst, size_t n) override;

 private:
  ByteSource& inner_;
  size_t window_;
  uint64_t size_;
  std::vector<uint8_t> buf_;
  uint64_t buf_start_ = 0;
};

}  // namespace lyrane
