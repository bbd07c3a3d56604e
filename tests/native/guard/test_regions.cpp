// The guard's region tables at their edges: the normal, double-size and window-shade layouts of
// the main window, and the playlist window's coordinates counted from its far edges.
#include <gtest/gtest.h>

#include "guard/regions.h"

namespace {

using lyrane::MainWindowRegionAt;
using lyrane::PlaylistRegionAt;

struct MainCase {
  const char* what;
  int x, y, height, region;
};

TEST(GuardRegions, MainWindow) {
  const MainCase cases[] = {
      {"title strip, top edge just past rectangle 1", 15, 2, 116, 2},
      {"title strip, bottom-right corner", 242, 12, 116, 2},
      {"rectangle 1 comes before the title strip at x 14", 14, 12, 116, 1},
      {"just above the title strip", 100, 1, 116, 0},
      {"just right of the title strip", 243, 8, 116, 0},
      {"window-shade button and rectangle 5 overlap: the first wins", 255, 8, 116, 4},
      {"window-shade button's right edge", 261, 4, 116, 4},
      {"rectangle 5 past the shade button", 262, 4, 116, 5},
      {"volume slider", 108, 60, 116, 8},
      {"position bar, left end", 18, 72, 116, 13},
      {"position bar, right end", 262, 80, 116, 13},
      {"below the position bar", 100, 81, 116, 0},
      {"button 16", 207, 101, 116, 16},
      {"button 22", 16, 104, 116, 22},
      {"background between buttons", 36, 95, 116, 0},
      {"rectangle 0 never matches, even at (-1, -1) read as such", -1, -1, 116, 0},
      {"normal mode is up to 120 high: no scaling at 120", 100, 10, 120, 2},
      {"double size: (100, 10) is read as (50, 5)", 100, 10, 232, 2},
      {"double size: (100, 150) is read as (50, 75), the position bar", 100, 150, 232, 13},
      {"double size halves odd coordinates down: (485, 9) is (242, 4)", 485, 9, 232, 2},
      {"double size: (486, 9) is (243, 4), off the strip", 486, 9, 232, 0},
      {"normal mode from 110 high", 36, 95, 110, 0},
      {"window shade: outside the 13 rectangles counts as the title strip", 50, 8, 14, 2},
      {"window shade: below everything is title strip too", 300, 100, 14, 2},
      {"window shade: 109 high is still shade mode", 36, 95, 109, 2},
      {"window shade k1", 6, 3, 14, 1},
      {"window shade k2 stands for region 7", 117, 12, 14, 7},
      {"window shade k4 stands for region 22", 169, 3, 14, 22},
      {"window shade k10 stands for the position bar", 226, 3, 14, 13},
      {"window shade k12, the shade button", 254, 3, 14, 4},
      {"window shade k13", 271, 12, 14, 5},
      {"window shade: no scaling", 100, 10, 14, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(MainWindowRegionAt(c.x, c.y, c.height), c.region) << c.what;
}

struct PlaylistCase {
  const char* what;
  int x, y, width, height, region;
};

TEST(GuardRegions, PlaylistWindow) {
  const PlaylistCase cases[] = {
      {"title strip from (0, 0)", 0, 0, 275, 232, 13},
      {"close button: -11..-1 is 265..275 at width 275", 265, 3, 275, 232, 9},
      {"close button's far edge is the width itself", 275, 13, 275, 232, 9},
      {"close button comes before the title strip", 270, 10, 275, 232, 9},
      {"window-shade button: -21..-12 is 255..264", 255, 3, 275, 232, 8},
      {"beside the shade button (-26..-22)", 250, 0, 275, 232, 12},
      {"title strip at its bottom edge", 100, 15, 275, 232, 13},
      {"resize corner: -16..-1 is 260..275 and 217..232", 260, 217, 275, 232, 6},
      {"resize corner, far corner", 275, 232, 275, 232, 6},
      {"just left of the resize corner, in rectangle 5's gap", 259, 225, 275, 232, 0},
      {"list area: 11..-20 and 20..-39 is 11..256 and 20..194", 11, 20, 275, 232, 10},
      {"list area's far corner", 256, 194, 275, 232, 10},
      {"below the list area", 100, 195, 275, 232, 0},
      {"button 1 at the bottom: -21..-13 is 212..220", 14, 212, 275, 232, 1},
      {"button 4", 122, 220, 275, 232, 4},
      {"a wider window moves the far-edge rectangles: close button at 415..425", 420, 5, 425, 300, 9},
      {"...and what was the close button is title strip there", 270, 5, 425, 300, 13},
      {"a taller window moves the resize corner: 285..300", 420, 290, 425, 300, 6},
      {"off every rectangle", 5, 100, 275, 232, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaylistRegionAt(c.x, c.y, c.width, c.height), c.region) << c.what;
}

}  // namespace
