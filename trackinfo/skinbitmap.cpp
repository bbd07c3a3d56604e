#include "trackinfo/skinbitmap.h"

#include <utility>

namespace lyrane {

namespace {

constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3;

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Has(std::size_t at, std::size_t n) const { return at <= size_ && n <= size_ - at; }
  std::uint32_t U8(std::size_t at) const { return data_[at]; }
  std::uint32_t U16(std::size_t at) const { return data_[at] | data_[at + 1] << 8; }
  std::uint32_t U32(std::size_t at) const { return U16(at) | U16(at + 2) << 16; }
  std::size_t size() const { return size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
};

// One colour channel given by a bit mask, widened to 8 bits by repeating its bits (so 5-bit
// white is 255, as the system shows it).
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0, bits = 0;

  explicit Channel(std::uint32_t m) : mask(m) {
    if (!m) return;
    while (!(m & 1)) m >>= 1, ++shift;
    while (m & 1) m >>= 1, ++bits;
  }
  std::uint32_t Of(std::uint32_t v) const {
    if (!bits) return 0;
    std::uint32_t c = (v & mask) >> shift;
    if (bits >= 8) return (c >> (bits - 8)) & 0xFF;
    std::uint32_t out = 0;
    for (int filled = 0; filled < 8; filled += bits) {
      const int room = 8 - filled;
      out |= room >= bits ? c << (room - bits) : c >> (bits - room);
    }
    return out & 0xFF;
  }
};

}  // namespace

bool DecodeBitmapFile(const std::uint8_t* data, std::size_t size, SkinBitmap& out) {
  const Bytes b(data, size);
  if (!b.Has(0, 18) || b.U8(0) != 'B' || b.U8(1) != 'M') return false;
  const std::size_t bitsAt = b.U32(10);
  const std::uint32_t headerSize = b.U32(14);
  std::int64_t width = 0, height = 0;
  std::uint32_t planes = 0, bpp = 0, compression = kRgb, sizeImage = 0, used = 0;
  bool core = false;
  if (headerSize == 12 && b.Has(14, 12)) {
    core = true;
    width = b.U16(18);
    height = b.U16(20);
    planes = b.U16(22);
    bpp = b.U16(24);
  } else if (headerSize >= 40 && b.Has(14, headerSize)) {
    width = static_cast<std::int32_t>(b.U32(18));
    height = static_cast<std::int32_t>(b.U32(22));
    planes = b.U16(26);
    bpp = b.U16(28);
    compression = b.U32(30);
    sizeImage = b.U32(34);
    used = b.U32(46);
  } else {
    return false;
  }
  const bool topDown = height < 0;
  if (topDown) height = -height;
  if (planes != 1 || width < 1 || height < 1 || width > kMaxSkinBitmapSide || height > kMaxSkinBitmapSide ||
      width * height > kMaxSkinBitmapPixels)
    return false;
  const bool paletted = bpp == 1 || bpp == 4 || bpp == 8;
  switch (compression) {
    case kRgb:
      if (!paletted && bpp != 16 && bpp != 24 && bpp != 32) return false;
      break;
    case kRle8:
    case kRle4:
      if (bpp != (compression == kRle8 ? 8u : 4u) || topDown) return false;
      break;
    case kBitFields:
      if (bpp != 16 && bpp != 32) return false;
      break;
    default:
      return false;
  }

  // The palette follows the header (and the three masks a 40-byte header is followed by).
  std::vector<std::uint32_t> palette;
  if (paletted) {
    const std::uint32_t most = 1u << bpp;
    const std::uint32_t count = used && used < most ? used : most;
    const std::size_t entry = core ? 3 : 4;
    const std::size_t at = 14 + headerSize;
    if (!b.Has(at, count * entry)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::size_t p = at + i * entry;
      palette.push_back(b.U8(p + 2) << 16 | b.U8(p + 1) << 8 | b.U8(p));
    }
    palette.resize(most, 0);  // an index past the palette's entries shows black
  }
  std::uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bpp == 32) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  if (compression == kBitFields) {
    if (!b.Has(54, 12)) return false;
    for (int i = 0; i < 3; ++i) masks[i] = b.U32(54 + 4 * i);
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);

  const int w = static_cast<int>(width), h = static_cast<int>(height);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h, 0);
  if (compression == kRle8 || compression == kRle4) {
    // Rows bottom-up; a run or an absolute stretch that leaves the bitmap is dropped there.
    // The stream's length is its stated size (a file cut shorter is refused), else the file's.
    if (sizeImage ? !b.Has(bitsAt, sizeImage) : bitsAt > b.size()) return false;
    const std::size_t end = sizeImage ? bitsAt + sizeImage : b.size();
    std::int64_t x = 0, y = 0;
    auto put = [&](std::uint32_t index) {
      if (x < w && y < h) px[static_cast<std::size_t>(h - 1 - y) * w + x] = palette[index];
      ++x;
    };
    const bool rle4 = compression == kRle4;
    std::size_t i = bitsAt;
    while (i + 2 <= end && y < h) {
      const std::uint32_t n = b.U8(i), v = b.U8(i + 1);
      i += 2;
      if (n) {
        for (std::uint32_t k = 0; k < n && x < w; ++k) put(rle4 ? (k % 2 ? v & 15 : v >> 4) : v);
      } else if (v == 0) {
        x = 0, ++y;
      } else if (v == 1) {
        break;
      } else if (v == 2) {
        if (i + 2 > end) break;
        x += b.U8(i), y += b.U8(i + 1);
        i += 2;
      } else {
        const std::size_t bytes = rle4 ? (v + 1) / 2 : v;
        if (i + bytes > end) break;
        for (std::uint32_t k = 0; k < v; ++k)
          put(rle4 ? (k % 2 ? b.U8(i + k / 2) & 15 : b.U8(i + k / 2) >> 4) : b.U8(i + k));
        i += (bytes + 1) & ~static_cast<std::size_t>(1);
      }
    }
  } else {
    const std::size_t stride = ((static_cast<std::size_t>(w) * bpp + 31) / 32) * 4;
    if (!b.Has(bitsAt, stride * h)) return false;
    for (int row = 0; row < h; ++row) {
      const std::size_t line = bitsAt + stride * row;
      std::uint32_t* dst = &px[static_cast<std::size_t>(topDown ? row : h - 1 - row) * w];
      for (int x = 0; x < w; ++x) {
        switch (bpp) {
          case 1:
            dst[x] = palette[b.U8(line + x / 8) >> (7 - x % 8) & 1];
            break;
          case 4:
            dst[x] = palette[b.U8(line + x / 2) >> (x % 2 ? 0 : 4) & 15];
            break;
          case 8:
            dst[x] = palette[b.U8(line + x)];
            break;
          case 24:
            dst[x] = b.U8(line + 3 * x + 2) << 16 | b.U8(line + 3 * x + 1) << 8 | b.U8(line + 3 * x);
            break;
          default: {
            const std::uint32_t v = bpp == 16 ? b.U16(line + 2 * x) : b.U32(line + 4 * x);
            dst[x] = red.Of(v) << 16 | green.Of(v) << 8 | blue.Of(v);
          }
        }
      }
    }
  }
  out.width = w;
  out.height = h;
  out.pixels = std::move(px);
  return true;
}

}  // namespace lyrane
