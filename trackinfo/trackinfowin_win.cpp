#include "trackinfo/trackinfowin_win.h"

#include <algorithm>
#include <stdexcept>

#include "base/errors_win.h"
#include "base/widetext_win.h"
#include "player/winampapi_win.h"
#include "trackinfo/plugman_win.h"
#include "trackinfo/tagtext.h"
#include "ui/app_win.h"
#include "ui/snap.h"

namespace lyrane {

namespace {

constexpr int kSnapDistance = 5;
constexpr int kEdgeGrip = 3;       // pixels at either end that resize instead of drag
constexpr int kTooltipInset = 3;
constexpr int kBlendedOpacity = 200;
constexpr int kTextTop = 2;

FormDecl BarDecl(const TrackInfoOptions& o) {
  FormDecl d{"TfrmTrackInfo", "", 400, TrackInfoWnd::kHeight, BorderStyle::None, FormPosition::Designed};
  d.showHints = false;
  d.stayOnTop = true;
  d.left = o.X;
  d.top = o.Y;
  d.minWidth = TrackInfoWnd::kMinWidth;
  d.exStyle = WS_EX_TOOLWINDOW;  // no taskbar button
  d.dialogKeys = false;          // the arrows, Tab, Enter and Escape go on to Winamp
  d.translated = false;
  return d;
}

// Draws `bmp` onto `dc` at (x, y).
void DrawPiece(HDC dc, HBITMAP bmp, int x, int y) {
  if (!bmp) return;
  BITMAP info;
  if (!GetObjectW(bmp, sizeof info, &info)) return;
  const UniqueMemoryDc src(CreateCompatibleDC(dc));
  const SelectGuard selected(src.get(), bmp);
  BitBlt(dc, x, y, info.bmWidth, info.bmHeight, src.get(), 0, 0, SRCCOPY);
}

int BitmapWidth(HBITMAP bmp) {
  BITMAP info;
  return bmp && GetObjectW(bmp, sizeof info, &info) ? info.bmWidth : 0;
}

}  // namespace

TrackInfoWnd::TrackInfoWnd(Settings& settings, HMODULE resources, TrackInfoLinks links)
    : settings_(settings), links_(std::move(links)), options_(settings.tiOptions), form_(BarDecl(settings.tiOptions), {}), look_(resources) {
  // Creating the window reports a size and place of its own; the options are read before.
  const int x = options_.X, y = options_.Y, width = options_.Width;
  // Every tooltip of the plug-in stays this long.
  SetHintHidePause(static_cast<unsigned>(std::max(0, settings_.HintHidePause)));

  hideTimer_ = &form_.AddTimer(0, false);
  hideTimer_->onTimer = [this](Timer& t) {
    t.SetEnabled(false);
    Close();
  };
  updater_ = &form_.AddTimer(500, false);
  updater_->onTimer = [this](Timer&) { Refresh(); };
  popupTimer_ = &form_.AddTimer(300, false);
  popupTimer_->onTimer = [this](Timer&) { AutoPopupCheck(); };

  form_.onShow = [this](Form&) { OnShow(); };
  form_.onClose = [this](Form&, CloseAction&) { OnClose(); };
  form_.onPaint = [this](Form&, HDC dc) { Paint(dc); };
  form_.onMessage = [this](Form&, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return HandleMessage(msg, wParam, lParam, result);
  };
  form_.Create(nullptr);
  look_.SetDpi(form_.Dpi());

  ResizeBitmaps();
  popupTimer_->SetEnabled(options_.AutoPopup);
  look_.LoadDefaultSkin(options_);
  // The stored width is at 96 dpi, so the bar keeps its length beside its text at any scale.
  SetWindowPos(hwnd(), nullptr, x, y, std::max(form_.Scale(width), MinWidth()), Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  opacity_ = options_.AlphaBlend;
}

TrackInfoWnd::~TrackInfoWnd() {
  popupTimer_->SetEnabled(false);
  updater_->SetEnabled(false);
  hideTimer_->SetEnabled(false);
  if (hwnd()) StorePosition();
  hint_.CancelHint();
  form_.onMessage = nullptr;
  form_.onShow = nullptr;
  form_.onClose = nullptr;
  form_.onPaint = nullptr;
  if (hwnd()) DestroyWindow(hwnd());
}

void TrackInfoWnd::ShowNoActivate() {
  if (Visible()) return;
  ShowWindow(hwnd(), SW_SHOWNA);
}

void TrackInfoWnd::Close() { form_.Close(); }

bool TrackInfoWnd::Visible() const { return form_.Visible(); }

void TrackInfoWnd::LoadSkin() {
  look_.LoadSkin(GetSkinName(), options_);
  FitToLook();
}

void TrackInfoWnd::FitToLook() {
  RECT w;
  if (!hwnd() || !GetWindowRect(hwnd(), &w) || w.bottom - w.top == Height()) return;
  SetWindowPos(hwnd(), nullptr, 0, 0, w.right - w.left, Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TrackInfoWnd::SetAutoPopup(bool on) { popupTimer_->SetEnabled(on); }

void TrackInfoWnd::SetOpacity(int alpha) {
  options_.AlphaBlend = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
  ApplyOpacity(options_.AlphaBlend);
}

void TrackInfoWnd::ApplyOpacity(int alpha) {
  opacity_ = std::clamp(alpha, 0, 255);
  form_.SetAlphaBlend(opacity_);
}

void TrackInfoWnd::OnShow() {
  LoadSkin();
  hideTimer_->SetEnabled(true);
  hideTimer_->SetInterval(DelayMilliseconds(options_.Delay));
  updater_->SetEnabled(true);
  // Dragged off the top or the left of the screen, it comes back there; a negative top is
  // mended first, then a negative left.
  int x = options_.X, y = options_.Y;
  if (y < 0) y = 0;
  if (x < 0) x = 0;
  SetWindowPos(hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ApplyOpacity(options_.AlphaBlend);
  Refresh();
}

void TrackInfoWnd::OnClose() {
  hideTimer_->SetInterval(0);
  hideTimer_->SetEnabled(false);
  updater_->SetEnabled(false);
  hint_.CancelHint();
}

void TrackInfoWnd::StorePosition() {
  RECT r;
  if (!GetWindowRect(hwnd(), &r)) return;
  options_.X = r.left;
  options_.Y = r.top;
}

void TrackInfoWnd::Refresh() {
  if (blended_ && !IsMouseOver()) {
    ApplyOpacity(options_.AlphaBlend);
    blended_ = false;
  }
  UpdateTrackInfo();
  DrawTexts();
}

void TrackInfoWnd::UpdateTrackInfo() {
  int i = GetListPos();
  if (i < 0) {
    title_.clear();
    length_ = 0;
    position_ = 0;
    return;
  }
  title_ = GetPlaylistTitle(i);
  length_ = GetTrackLength();
  position_ = GetTrackPosition();
}

void TrackInfoWnd::AutoPopupCheck() {
  std::string file = GetPlaylistFile(GetListPos());
  PlayingStatus state = PlayState();
  if (!file.empty() && file != lastPopupFile_) {
    lastPopupFile_ = file;
    if (state != psStop && !Visible()) ShowNoActivate();
    lastPopupStatus_ = state;
  }
  if (state != lastPopupStatus_) {
    if (state != psStop && !Visible()) ShowNoActivate();
    lastPopupStatus_ = state;
  }
}

void TrackInfoWnd::ResizeBitmaps() {
  RECT rc;
  GetClientRect(hwnd(), &rc);
  SIZE size = {std::max<LONG>(rc.right, 1), std::max<LONG>(rc.bottom, 1)};
  if (back_.dc && size.cx == bmpSize_.cx && size.cy == bmpSize_.cy) return;
  const WindowDc screen(nullptr);
  for (Layer* l : {&back_, &text_}) {
    if (!l->dc) l->dc.reset(CreateCompatibleDC(screen.get()));
    UniqueBitmap fresh(CreateCompatibleBitmap(screen.get(), size.cx, size.cy));
    LYRANE_THROW_LAST_ERROR_IF(!fresh, "CreateCompatibleBitmap", "Cannot create the track information image");
    l->selected.reset();  // the DC's own bitmap back in, so the old image can go
    l->bmp = std::move(fresh);
    l->selected.emplace(l->dc.get(), l->bmp.get());
  }
  bmpSize_ = size;
}

void TrackInfoWnd::DrawTexts() {
  if (!hwnd()) return;
  const WindowDc dc(hwnd());
  Paint(dc.get());
}

// The bar composed off-screen (the tile pattern, the two end pieces, then the text layer with its
// key colour left out) and copied to the window in one step.
void TrackInfoWnd::Paint(HDC dc) {
  try {
    ResizeBitmaps();
    RECT r = {0, 0, bmpSize_.cx, bmpSize_.cy};
    const HDC back = back_.dc.get(), text = text_.dc.get();
    {
      const UniqueBrush key(CreateSolidBrush(look_.KeyColor()));
      FillRect(text, &r, key.get());
    }
    SetBrushOrgEx(back, 0, 0, nullptr);
    if (look_.TileBrush()) FillRect(back, &r, look_.TileBrush());
    DrawPiece(back, look_.Left(), 0, 0);
    DrawPiece(back, look_.Right(), form_.ClientWidth() - BitmapWidth(look_.Right()), 0);

    {
      const SelectGuard font(text, look_.Font() ? look_.Font() : GetStockObject(DEFAULT_GUI_FONT));
      // Margins at the look's scale; the text a little higher when the font would not fit below
      // the margin.
      const double scale = look_.Scale();
      const int margin = static_cast<int>(5 * scale + 0.5);
      TEXTMETRICW tm = {};
      GetTextMetricsW(text, &tm);
      const int top = std::max(0, std::min(static_cast<int>(kTextTop * scale + 0.5), static_cast<int>(r.bottom - tm.tmHeight)));
      SetTextColor(text, look_.FontColor());
      SetBkColor(text, look_.KeyColor());
      SetBkMode(text, OPAQUE);
      // Wide, so a title the code page lacks (Cyrillic under 1252) is drawn as it is.
      const std::wstring time = Widen(FormatTime(position_, length_));
      const std::wstring title = Widen(title_);
      SIZE extent = {};
      GetTextExtentPoint32W(text, time.c_str(), static_cast<int>(time.size()), &extent);
      TextOutW(text, r.right - extent.cx - margin, top, time.c_str(), static_cast<int>(time.size()));
      r.right -= extent.cx + 2 * margin;
      ExtTextOutW(text, margin, top, ETO_CLIPPED, &r, title.c_str(), static_cast<UINT>(title.size()), nullptr);
    }

    TransparentBlt(back, 0, 0, bmpSize_.cx, bmpSize_.cy, text, 0, 0, bmpSize_.cx, bmpSize_.cy,
                   look_.KeyColor());
    BitBlt(dc, 0, 0, bmpSize_.cx, bmpSize_.cy, back, 0, 0, SRCCOPY);
  } catch (const std::exception& e) {
    ReportException(e, "TfrmTrackInfo.DrawTexts");
  }
}

bool TrackInfoWnd::IsMouseOver() const {
  POINT p;
  return GetCursorPos(&p) && WindowFromPoint(p) == hwnd();
}

void TrackInfoWnd::MouseMove(unsigned shiftState) {
  if (options_.SmartBlending && !blended_) {
    if (opacity_ < kBlendedOpacity) ApplyOpacity(kBlendedOpacity);
    blended_ = true;
  }
  if (!options_.Tooltips) return;
  if (settings_.UseAltKey && shiftState != shift::Alt) {
    hint_.CancelHint();
    return;
  }
  RECT area;
  GetWindowRect(hwnd(), &area);
  InflateRect(&area, -kTooltipInset, -kTooltipInset);
  int pos = GetListPos();
  if (pos < 0) return;
  // Reading tags on Winamp's thread at every move would freeze it over a slow disk or share.
  const std::string file = GetPlaylistFile(pos);
  if (pos != tipPos_ || file != tipFile_) {
    std::vector<TagReader*> readers;
    if (links_.tagReaders) readers = links_.tagReaders();
    tipText_ = BuildTagText(file, readers, SystemUtf8Text());
    tipPos_ = pos;
    tipFile_ = file;
  }
  hint_.ActivateHint(area, tipText_);
}

void TrackInfoWnd::KeyPress(char key) {
  if (key == '+')
    ApplyOpacity(opacity_ > 245 ? 255 : opacity_ + 10);
  else if (key == '-')
    ApplyOpacity(opacity_ < 60 ? 50 : opacity_ - 10);
  options_.AlphaBlend = static_cast<std::uint8_t>(opacity_);
}

bool TrackInfoWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (msg) {
    case WM_ERASEBKGND:  // the whole bar is painted; erasing first would flicker
      result = 1;
      return true;
    case WM_QUERYENDSESSION:  // never holds up logoff or shutdown
      result = 1;
      return true;
    case WM_NCHITTEST: {
      RECT w;
      GetWindowRect(hwnd(), &w);
      int d = static_cast<short>(LOWORD(lParam)) - w.left;
      const int grip = form_.Scale(kEdgeGrip);
      result = d < grip ? HTLEFT : d > (w.right - w.left) - grip ? HTRIGHT : HTCLIENT;
      return true;
    }
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
      mm->ptMinTrackSize.x = MinWidth();
      mm->ptMinTrackSize.y = Height();
      mm->ptMaxTrackSize.y = Height();
      return true;
    }
    case WM_WINDOWPOSCHANGING: {
      // Never narrower than the minimum, never another height, whoever asks.
      auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
      if (!(wp->flags & SWP_NOSIZE)) {
        wp->cx = std::max(wp->cx, MinWidth());
        wp->cy = Height();
      }
      return false;
    }
    case WM_WINDOWPOSCHANGED: {
      // Position and width go into the options at once, so that the settings saved at quit
      // hold them even while the bar is still on screen.
      auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!(wp->flags & SWP_NOMOVE)) StorePosition();
      return false;
    }
    case WM_SIZE:
      ResizeBitmaps();
      options_.Width = form_.Unscale(form_.ClientWidth());
      return false;
    case WM_DPICHANGED: {
      // A per-monitor host moved the bar to a monitor of another scale: the look at the new dpi,
      // then the place suggested, at the look's height.
      look_.SetDpi(HIWORD(wParam));
      look_.LoadSkin(GetSkinName(), options_);
      form_.ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      FitToLook();
      InvalidateRect(hwnd(), nullptr, FALSE);
      result = 0;
      return true;
    }
    case WM_SHOWWINDOW:
      if (!wParam) StorePosition();
      return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN: {
      // A drag with any button moves the bar; it follows the pointer until that button is let go.
      POINT p;
      GetCursorPos(&p);
      RECT w;
      GetWindowRect(hwnd(), &w);
      dragOffset_ = {p.x - w.left, p.y - w.top};
      dragButton_ = msg;
      SetCapture(hwnd());
      result = 0;
      return true;
    }
    case WM_MOUSEMOVE:
      if (dragButton_ && GetCapture() == hwnd()) {
        DragTo();
      } else {
        unsigned s = ShiftStateOf(wParam);
        MouseMove(s);
      }
      result = 0;
      return true;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      if (dragButton_ && msg == dragButton_ + 1) {
        DragTo();  // the pointer may have moved with the release
        dragButton_ = 0;
        ReleaseCapture();
      }
      // The right button opens Winamp's menu, as on Winamp's own window.
      if (msg == WM_RBUTTONUP) SendMessageA(WinampWnd, WM_RBUTTONUP, 0, lParam & 0xFFFFFFFF);
      result = 0;
      return true;
    case WM_CAPTURECHANGED:
      dragButton_ = 0;
      return false;
    case WM_LBUTTONDBLCLK:
      if (links_.showWinamp) links_.showWinamp();
      result = 0;
      return true;
    case WM_CHAR:
      KeyPress(static_cast<char>(wParam));
      result = 0;
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Winamp's own keys keep working while the bar has the focus.
      result = IsWindowUnicode(hwnd()) ? DefWindowProcW(hwnd(), msg, wParam, lParam)
                                       : DefWindowProcA(hwnd(), msg, wParam, lParam);
      SendMessageA(WinampWnd, msg, wParam, lParam);
      return true;
  }
  return false;
}

void TrackInfoWnd::DragTo() {
  POINT p;
  GetCursorPos(&p);
  RECT w;
  GetWindowRect(hwnd(), &w);
  SnapRect to = {p.x - dragOffset_.x, p.y - dragOffset_.y, 0, 0};
  to.right = to.left + (w.right - w.left);
  to.bottom = to.top + (w.bottom - w.top);
  MONITORINFO mi = {};
  mi.cbSize = sizeof mi;
  RECT probe = {to.left, to.top, to.right, to.bottom};
  if (GetMonitorInfoW(MonitorFromRect(&probe, MONITOR_DEFAULTTONEAREST), &mi))
    to = SnapToEdges(to, {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom}, kSnapDistance);
  SetWindowPos(hwnd(), nullptr, to.left, to.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace lyrane
