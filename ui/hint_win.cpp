#include "ui/hint_win.h"

#include <algorithm>

#include "base/handles_win.h"
#include "base/info_win.h"
#include "ui/app_win.h"
#include "ui/dpi_win.h"
#include "ui/textmetrics_win.h"

namespace lyrane {

namespace {

const char kHintClass[] = "LyraneHint";
const int kBelowPointer = 20;
const int kPadding = 3;
const unsigned kTrackInterval = 100;

// The hint font belongs to the hint windows alive: made when the first one draws and deleted with
// the last one, so that a plug-in unloaded leaves no font behind.
// Where the status font cannot be had, the hints use the shared dialog font, which is not theirs
// to delete.
int gHintWindows = 0;
UniqueFont gHintFont;
bool gHintFontTried = false;

HFONT HintFont() {
  if (!gHintFontTried) {
    gHintFontTried = true;
    NONCLIENTMETRICSW ncm = {};
    ncm.cbSize = sizeof ncm;
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0))
      gHintFont.reset(CreateFontIndirectW(&ncm.lfStatusFont));
  }
  return gHintFont ? gHintFont.get() : DialogFontAt(ScreenDpi());
}

void ReleaseHintFont() {
  gHintFont.reset();
  gHintFontTried = false;
}

bool PointerIn(const RECT& r) {
  POINT p;
  GetCursorPos(&p);
  return PtInRect(&r, p) != FALSE;
}

}  // namespace

HintWindow::HintWindow() {
  ++gHintWindows;
  pause_.onTimer = [this](Timer& t) {
    t.SetEnabled(false);
    if (pending_) ShowNow();
  };
  hidePause_.onTimer = [this](Timer&) { Hide(); };
  track_.onTimer = [this](Timer&) { Track(); };
}

HintWindow::~HintWindow() {
  if (wnd_) DestroyWindow(wnd_);
  if (--gHintWindows == 0) ReleaseHintFont();
}

bool HintWindow::Showing() const { return wnd_ && IsWindowVisible(wnd_); }

void HintWindow::ActivateHint(const RECT& area, const std::string& text) {
  if (text.empty()) {
    CancelHint();
    return;
  }
  area_ = area;
  if (!PointerIn(area_)) {
    Hide();
    return;
  }
  if ((Showing() || pending_) && text == text_) return;
  Hide();
  text_ = text;
  pending_ = true;
  pause_.SetInterval(HintPause());
  pause_.SetEnabled(true);
  track_.SetInterval(kTrackInterval);
  track_.SetEnabled(true);
}

void HintWindow::CancelHint() {
  Hide();
  text_.clear();
}

void HintWindow::Hide() {
  pending_ = false;
  pause_.SetEnabled(false);
  hidePause_.SetEnabled(false);
  track_.SetEnabled(false);
  if (wnd_) ShowWindow(wnd_, SW_HIDE);
}

void HintWindow::Track() {
  if (!PointerIn(area_)) Hide();
}

void HintWindow::ShowNow() {
  pending_ = false;
  if (!PointerIn(area_)) {
    Hide();
    return;
  }
  if (!wnd_) {
    RegisterUiClass(kHintClass, WndProc, CS_SAVEBITS, nullptr);
    wnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, L"LyraneHint", L"", WS_POPUP | WS_BORDER,
                           0, 0, 0, 0, nullptr, nullptr, ThisModule(), nullptr);
    if (!wnd_) return;
  }
  SetWindowTextUtf8(wnd_, text_);
  const SIZE text = TextMeter(HintFont()).Box(text_, 0, DT_NOPREFIX);
  int w = text.cx + 2 * kPadding + 2, h = text.cy + 2 * kPadding + 2;
  POINT p;
  GetCursorPos(&p);
  int x = p.x, y = p.y + kBelowPointer;
  // Kept on the pointer's monitor.
  MONITORINFO mi = {};
  mi.cbSize = sizeof mi;
  GetMonitorInfoW(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &mi);
  x = std::max(static_cast<int>(mi.rcMonitor.left), std::min(x, static_cast<int>(mi.rcMonitor.right) - w));
  if (y + h > mi.rcMonitor.bottom) y = p.y - h - 4;
  SetWindowPos(wnd_, HWND_TOPMOST, x, y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(wnd_, nullptr, TRUE);
  hidePause_.SetInterval(HintHidePause());
  hidePause_.SetEnabled(true);
  track_.SetEnabled(true);
}

LRESULT CALLBACK HintWindow::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithExceptionLog([&]() -> LRESULT {
    switch (msg) {
      case WM_PAINT: {
        const PaintDc paint(wnd);
        HDC dc = paint.get();
        RECT r;
        GetClientRect(wnd, &r);
        FillRect(dc, &r, GetSysColorBrush(COLOR_INFOBK));
        InflateRect(&r, -kPadding, -kPadding);
        const std::wstring text = Widen(WindowText(wnd));
        {
          SelectGuard font(dc, HintFont());
          SetBkMode(dc, TRANSPARENT);
          SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
          DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_NOPREFIX);
        }
        return 0;
      }
      case WM_NCHITTEST:
        return HTTRANSPARENT;  // the pointer passes through to what lies below
      case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
      case WM_GETFONT:
        return reinterpret_cast<LRESULT>(HintFont());
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
  });
}

void ShowNotice(HintWindow* hint, const std::string& text) {
  if (!hint) return;
  // The whole screen is the area, so the notice shows beside the pointer wherever it is.
  const RECT screen = {0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
  hint->ActivateHint(screen, text);
}

}  // namespace lyrane
