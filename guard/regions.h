// Where a mouse press lands on Winamp's classic main and playlist windows: fixed tables of
// rectangles laid out like the classic skin, searched in order, the first match winning.
#pragma once

namespace lyrane {

// The main window's region under (x, y) for a window `height` pixels high: above 120 it is shown
// at double size, below 110 in window-shade mode (where any point off the listed controls counts
// as the title strip, region 2). 0 when no rectangle of the normal layout holds the point.
int MainWindowRegionAt(int x, int y, int height);

// The playlist window's region under (x, y) for a window of this size (its window rectangle);
// the table's negative coordinates count from the far edge. 0 when none holds the point.
int PlaylistRegionAt(int x, int y, int width, int height);

// Region numbers the guard acts on.
namespace region {
inline constexpr int kMainTitle = 2, kMainShade = 4, kMainPositionBar = 13;
inline constexpr int kPlResizeCorner = 6, kPlShade = 8, kPlClose = 9, kPlBeside = 12, kPlTitle = 13;
}  // namespace region

}  // namespace lyrane
