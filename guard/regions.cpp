#include "guard/regions.h"

#include <cstddef>

namespace lyrane {

namespace {

struct Rect {
  int left, top, right, bottom;
  bool Holds(int x, int y) const { return left <= x && x <= right && top <= y && y <= bottom; }
};

// Table M: the main window in normal mode; the region is the index.
constexpr Rect kMain[] = {
    {-1, -1, -1, -1},    {5, 2, 14, 12},      {14, 2, 242, 12},    {245, 4, 250, 12},
    {254, 4, 261, 12},   {255, 4, 271, 12},   {13, 24, 17, 62},    {21, 24, 101, 60},
    {108, 60, 167, 66},  {176, 60, 214, 66},  {219, 60, 239, 68},  {242, 60, 262, 67},
    {110, 24, 264, 35},  {18, 72, 262, 80},   {260, 92, 262, 104}, {210, 90, 234, 101},
    {164, 90, 207, 101}, {136, 90, 154, 101}, {108, 90, 126, 104}, {85, 90, 104, 104},
    {61, 90, 80, 104},   {40, 90, 60, 104},   {16, 90, 35, 104},
};

// Table S: the main window in window-shade mode, each rectangle with the region it stands for.
struct ShadeRow {
  Rect rect;
  int region;
};
constexpr ShadeRow kShade[] = {
    {{6, 3, 14, 12}, 1},     {{78, 4, 117, 12}, 7},   {{125, 3, 156, 12}, 7},  {{169, 3, 174, 12}, 22},
    {{177, 3, 184, 12}, 21}, {{188, 3, 194, 12}, 20}, {{197, 3, 203, 12}, 19}, {{206, 3, 212, 12}, 18},
    {{216, 3, 222, 12}, 17}, {{226, 3, 242, 12}, 13}, {{244, 3, 251, 12}, 3},  {{254, 3, 260, 12}, 4},
    {{264, 3, 271, 12}, 5},
};

// Table P: the playlist window, numbered from 1; a negative coordinate counts from the far edge.
constexpr Rect kPlaylist[] = {
    {14, -21, 35, -13},  {43, -21, 64, -13},  {72, -21, 93, -13}, {101, -21, 122, -13},
    {-44, -21, -23, -13}, {-16, -16, -1, -1}, {-86, -18, -52, -9}, {-21, 3, -12, 13},
    {-11, 3, -1, 13},    {11, 20, -20, -39},  {-15, 18, -8, -38}, {-26, 0, -22, 15},
    {0, 0, -1, 15},
};

int FromFarEdge(int c, int size) { return c < 0 ? size + c + 1 : c; }

}  // namespace

int MainWindowRegionAt(int x, int y, int height) {
  if (height >= 110) {
    if (height > 120) {  // double size: the table is in single-size pixels
      x /= 2;
      y /= 2;
    }
    for (std::size_t i = 0; i < sizeof kMain / sizeof kMain[0]; ++i)
      if (kMain[i].Holds(x, y)) return static_cast<int>(i);
    return 0;
  }
  for (const ShadeRow& row : kShade)
    if (row.rect.Holds(x, y)) return row.region;
  return region::kMainTitle;
}

int PlaylistRegionAt(int x, int y, int width, int height) {
  for (std::size_t i = 0; i < sizeof kPlaylist / sizeof kPlaylist[0]; ++i) {
    const Rect& r = kPlaylist[i];
    const Rect resolved = {FromFarEdge(r.left, width), FromFarEdge(r.top, height), FromFarEdge(r.right, width),
                           FromFarEdge(r.bottom, height)};
    if (resolved.Holds(x, y)) return static_cast<int>(i) + 1;
  }
  return 0;
}

}  // namespace lyrane
