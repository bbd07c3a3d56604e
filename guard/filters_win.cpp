#include "guard/filters_win.h"

#include "guard/regions.h"
#include "player/winampapi_win.h"
#include "settings/config.h"

namespace lyrane::guard {

namespace {

// Guard state of Winamp's user-interface thread, where both filters run.
bool gDragging = false;             // a guarded playlist drag is under way
bool gMainPressSwallowed = false;   // the main window's last left press never reached Winamp
bool gPlaylistPressSwallowed = false;

bool Has(std::uint32_t set, int member) { return (set >> member) & 1u; }

SIZE WindowSize(HWND wnd) {
  RECT r = {};
  GetWindowRect(wnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// The position as Winamp's mouse messages carry it: two unsigned 16-bit words.
int X(LPARAM lParam) { return LOWORD(lParam); }
int Y(LPARAM lParam) { return HIWORD(lParam); }

const WinampGuard* ActiveGuard(const WinampGuard& guard) { return guard.Enabled ? &guard : nullptr; }

bool MainPressSwallowed(const WinampGuardOptions& o, UINT msg, int r) {
  const bool dontMove = Has(o.MainWindow, mwgsDontMove), dontResize = Has(o.MainWindow, mwgsDontResize);
  if (msg == WM_LBUTTONDBLCLK) return dontResize && (r == region::kMainTitle || r == region::kMainShade);
  if (dontMove && (r == 0 || r == region::kMainTitle)) return true;
  // On the position bar a stopped player has nothing to seek: the press would drag the window.
  if (dontMove && r == region::kMainPositionBar && PlayState() == psStop) return true;
  return dontResize && r == region::kMainShade;
}

bool PlaylistPressSwallowed(const WinampGuardOptions& o, int r) {
  if (Has(o.PlaylistWindow, plgsDontResize) &&
      (r == region::kPlResizeCorner || r == region::kPlShade || r == region::kPlBeside))
    return true;
  return Has(o.PlaylistWindow, plgsBlockShowHide) && r == region::kPlClose;
}

}  // namespace

bool MainWndFilter(const WinampGuard& guard, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  const WinampGuard* g = ActiveGuard(guard);
  if (!g) return false;
  const WinampGuardOptions& o = g->Options;
  switch (msg) {
    case WM_COMMAND:
    case WM_SYSCOMMAND: {
      const WORD id = LOWORD(wParam);
      return (id == kToggleDoubleSize && Has(o.MainWindow, mwgsDontResize)) ||
             (id == kTogglePlaylist && Has(o.PlaylistWindow, plgsBlockShowHide));
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const int r = MainWindowRegionAt(X(lParam), Y(lParam), WindowSize(wnd).cy);
      gMainPressSwallowed = MainPressSwallowed(o, msg, r);
      return gMainPressSwallowed;
    }
    case WM_LBUTTONUP: {
      // A release goes where its press went: Winamp, having seen the press, must see the end of
      // its drag wherever the pointer is let go.
      const bool swallowed = gMainPressSwallowed;
      gMainPressSwallowed = false;
      return swallowed;
    }
  }
  return false;
}

bool PlaylistWndFilter(const WinampGuard& guard, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam,
                       LRESULT& result) {
  result = 0;
  const WinampGuard* g = ActiveGuard(guard);
  if (!g) return false;
  const WinampGuardOptions& o = g->Options;
  switch (msg) {
    case WM_COMMAND: {
      const WORD id = LOWORD(wParam);
      return (id == kToggleDoubleSize && Has(o.MainWindow, mwgsDontResize)) ||
             ((id == kTogglePlaylist || id == kClosePlaylist) && Has(o.PlaylistWindow, plgsBlockShowHide));
    }
    case WM_MOUSEMOVE:
      // A release that never reached the window (let go elsewhere) ends the drag all the same.
      if (gDragging && !(wParam & MK_LBUTTON)) gDragging = false;
      return gDragging && Has(o.PlaylistWindow, plgsDontMove);
    case WM_LBUTTONDOWN: {
      const SIZE size = WindowSize(wnd);
      const int r = PlaylistRegionAt(X(lParam), Y(lParam), size.cx, size.cy);
      if (Has(o.PlaylistWindow, plgsDontMove) && (r == 0 || r == region::kPlTitle)) gDragging = true;
      gPlaylistPressSwallowed = PlaylistPressSwallowed(o, r);
      return gPlaylistPressSwallowed;
    }
    case WM_LBUTTONDBLCLK: {
      const SIZE size = WindowSize(wnd);
      const int r = PlaylistRegionAt(X(lParam), Y(lParam), size.cx, size.cy);
      gPlaylistPressSwallowed = Has(o.PlaylistWindow, plgsDontResize) && r == region::kPlTitle;
      return gPlaylistPressSwallowed;
    }
    case WM_LBUTTONUP: {
      const bool swallowed = gPlaylistPressSwallowed;
      gPlaylistPressSwallowed = false;
      gDragging = false;
      return swallowed;
    }
  }
  return false;
}

}  // namespace lyrane::guard
