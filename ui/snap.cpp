#include "ui/snap.h"

#include <cstdlib>

namespace lyrane {

namespace {

// The offset that moves [lo, hi] onto [areaLo, areaHi] at the nearer close edge, or 0.
int Offset(int lo, int hi, int areaLo, int areaHi, int distance) {
  if (std::abs(lo - areaLo) <= distance) return areaLo - lo;
  if (std::abs(hi - areaHi) <= distance) return areaHi - hi;
  return 0;
}

}  // namespace

SnapRect SnapToEdges(const SnapRect& window, const SnapRect& area, int distance) {
  if (distance <= 0) return window;
  int dx = Offset(window.left, window.right, area.left, area.right, distance);
  int dy = Offset(window.top, window.bottom, area.top, area.bottom, distance);
  return {window.left + dx, window.top + dy, window.right + dx, window.bottom + dy};
}

}  // namespace lyrane
