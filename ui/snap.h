// Edge snapping: a window dragged near an edge of the screen's work area sticks to it.
#pragma once

namespace lyrane {

struct SnapRect {
  int left = 0, top = 0, right = 0, bottom = 0;
};

// Moves `window` (keeping its size) so that each of its edges lying within `distance` pixels of
// the matching edge of `area` (inside or outside) lines up with it; the left and top edges win
// over the right and bottom ones when both are near.
SnapRect SnapToEdges(const SnapRect& window, const SnapRect& area, int distance);

}  // namespace lyrane
