// Windows bitmap files of a Winamp skin, decoded without the system: skin files come from
// anywhere, so every size and offset in them is checked against the bytes actually there.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lyrane {

// A decoded bitmap, top row first, each pixel 0x00RRGGBB.
struct SkinBitmap {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Larger bitmaps are refused (a skin's largest is a few hundred pixels a side); the limits keep
// a small, forged file from asking for a huge picture.
constexpr int kMaxSkinBitmapSide = 4096;
constexpr long kMaxSkinBitmapPixels = 1L << 22;

// Decodes the bytes of a .bmp file: 1, 4 and 8 bits with a palette (RLE4 and RLE8 too), 16 and
// 32 bits plain or with bit fields, 24 bits; the OS/2 header as well. False, `out` untouched, for
// anything else, a truncated file or a file too large.
bool DecodeBitmapFile(const std::uint8_t* data, std::size_t size, SkinBitmap& out);

}  // namespace lyrane
