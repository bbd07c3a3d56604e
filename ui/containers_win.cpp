#include "ui/containers_win.h"

#include <commctrl.h>

#include "base/errors_win.h"
#include "base/info_win.h"
#include "ui/app_win.h"
#include "ui/form_win.h"

namespace lyrane {

// ---- PageControl, Page ----

void PageControl::CreateWindows(HWND parent) {
  // Pages are its siblings, laid over its display area; clipping keeps it from painting them over.
  hwnd_ = MakeWindow("SysTabControl32", WS_TABSTOP | WS_CLIPSIBLINGS, 0, parent, "");
}

void PageControl::AddPage(Page* page) {
  page->pageControl = this;
  page->index = static_cast<int>(pages_.size());
  pages_.push_back(page);
  std::wstring caption = Widen(form_.Translated(page->decl().text ? page->decl().text : ""));
  TCITEMW item = {};
  item.mask = TCIF_TEXT;
  item.pszText = caption.data();
  SendMessageW(hwnd_, TCM_INSERTITEMW, page->index, reinterpret_cast<LPARAM>(&item));
  SetActivePageIndex(ActivePageIndex() < 0 ? 0 : ActivePageIndex());
}

RECT PageControl::PageArea() const {
  RECT r;
  GetClientRect(hwnd_, &r);
  SendMessageW(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(hwnd_, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void PageControl::LayoutPages() {
  RECT r = PageArea();
  for (Page* p : pages_)
    SetWindowPos(p->hwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void PageControl::Relayout(const RECT& place) {
  if (MoveTo(place, Bounds())) LayoutPages();
}

int PageControl::ActivePageIndex() const { return static_cast<int>(SendMessageW(hwnd_, TCM_GETCURSEL, 0, 0)); }

void PageControl::SetActivePageIndex(int i) {
  SendMessageW(hwnd_, TCM_SETCURSEL, i, 0);
  for (Page* p : pages_) ShowWindow(p->hwnd(), p->index == i ? SW_SHOWNA : SW_HIDE);
}

bool PageControl::HandleNotify(NMHDR* nm, LRESULT& /*result*/) {
  if (nm->code == TCN_SELCHANGE) {
    SetActivePageIndex(ActivePageIndex());
    Fire(onChange);
    return true;
  }
  return false;
}

namespace {

const char kPanelClass[] = "LyranePanel";

// Containers hand their children's notifications on to their parent, up to the form.
LRESULT CALLBACK PanelProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      if (HWND parent = GetParent(wnd)) return SendMessageW(parent, msg, wParam, lParam);
      break;
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

}  // namespace

void Container::RegisterClass() {
  RegisterUiClass(kPanelClass, PanelProc, 0, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
}

void Page::CreateWindows(HWND parent) {
  RegisterClass();
  hwnd_ = MakeWindow(kPanelClass, WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, parent, "");
}

void Page::Retranslate() {
  Control::Retranslate();
  if (!pageControl) return;
  std::wstring caption = Widen(Translated(decl_.text));
  TCITEMW item = {};
  item.mask = TCIF_TEXT;
  item.pszText = caption.data();
  SendMessageW(pageControl->hwnd(), TCM_SETITEMW, index, reinterpret_cast<LPARAM>(&item));
}

void GroupBox::CreateWindows(HWND parent) {
  RegisterClass();
  hwnd_ = MakeWindow(kPanelClass, 0, WS_EX_CONTROLPARENT, parent, "");
  // The frame lies under the box's controls and clips itself against them.
  frame_ = CreateWindowExW(0, L"BUTTON", Widen(Translated(decl_.text)).c_str(),
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX, 0, 0,
                           form_.Scale(decl_.width), form_.Scale(decl_.height), hwnd_, nullptr, ThisModule(), nullptr);
  LYRANE_THROW_LAST_ERROR_IF(!frame_, "CreateWindowExW", "Cannot create the control " + name_);
  SendMessageW(frame_, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Font()), FALSE);
  extraWindows.push_back(frame_);
}

void GroupBox::Relayout(const RECT& place) {
  if (MoveTo(place, Bounds()))
    SetWindowPos(frame_, nullptr, 0, 0, place.right - place.left, place.bottom - place.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void GroupBox::Rescale(int oldDpi) {
  Control::Rescale(oldDpi);
  SendMessageW(frame_, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Font()), TRUE);
  const RECT r = DeclaredPlace();
  SetWindowPos(frame_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PageControl::Rescale(int oldDpi) {
  Control::Rescale(oldDpi);  // a new font gives the tabs another height
  LayoutPages();
}

void GroupBox::Retranslate() {
  Control::Retranslate();
  SetWindowTextUtf8(frame_, Translated(decl_.text));
}

}  // namespace lyrane
