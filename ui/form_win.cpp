#include "ui/form_win.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "base/errors_win.h"
#include "base/handles_win.h"
#include "base/info_win.h"
#include "ui/app_win.h"
#include "ui/dpi_win.h"
#include "ui/formhook_win.h"
#include "ui/snap.h"
#include "ui/tr.h"

namespace lyrane {

namespace {

const char kFormClass[] = "LyraneForm";
const wchar_t kFormClassW[] = L"LyraneForm";
const int kFirstControlId = 100;

}  // namespace

Form::Form(const FormDecl& decl, std::vector<ControlDecl> controls, std::vector<ActionDecl> actions)
    : name_(decl.name), decl_(decl), caption_(decl.caption ? decl.caption : ""), decls_(std::move(controls)) {
  actions_.Add(name_, actions.data(), actions.size());
}

Form::~Form() {
  if (hwnd_) DestroyWindow(hwnd_);
  // Controls forget their actions before the actions go.
  controls_.clear();
  menus_.clear();
}

void Form::Create(HWND owner) {
  if (hwnd_) throw std::logic_error("Form " + name_ + " exists already");
  // Only hints and controls need the common controls: a form without them (the track bar) does
  // not load the library.
  if (decl_.showHints || !decls_.empty()) InitUi();
  VisualStylesScope styles;
  RegisterUiClass(kFormClass, WndProc, CS_DBLCLKS, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));

  DWORD style = WS_POPUP | WS_CLIPCHILDREN, ex = WS_EX_CONTROLPARENT;
  switch (decl_.border) {
    case BorderStyle::Dialog: style |= WS_CAPTION | WS_SYSMENU; ex |= WS_EX_DLGMODALFRAME; break;
    case BorderStyle::Single: style |= WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX; break;
    case BorderStyle::Sizeable: style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX; break;
    case BorderStyle::ToolWindow: style |= WS_CAPTION | WS_SYSMENU; ex |= WS_EX_TOOLWINDOW; break;
    case BorderStyle::SizeToolWin: style |= WS_CAPTION | WS_SYSMENU | WS_THICKFRAME; ex |= WS_EX_TOOLWINDOW; break;
    case BorderStyle::None: break;
  }
  if (decl_.stayOnTop) ex |= WS_EX_TOPMOST;
  ex |= decl_.exStyle;
  // Made at the dpi it will most likely have (its owner's, else the screen's); a window that
  // lands on a monitor of another dpi is sized again before its controls come.
  dpi_ = owner ? WindowDpi(owner) : ScreenDpi();
  RECT r = {0, 0, Scale(decl_.clientWidth), Scale(decl_.clientHeight)};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  HWND wnd = CreateWindowExW(ex, kFormClassW, Widen(Translated(caption_)).c_str(), style, decl_.left, decl_.top,
                             r.right - r.left, r.bottom - r.top, owner, nullptr, ThisModule(), this);
  LYRANE_THROW_LAST_ERROR_IF(!wnd, "CreateWindowExW", "Cannot create the window " + name_);
  if (const int dpi = WindowDpi(wnd); dpi != dpi_) {
    dpi_ = dpi;
    SetClientSize(Scale(decl_.clientWidth), Scale(decl_.clientHeight));
  }
  formhook::HookThreadKeys();

  if (decl_.showHints) {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                               0, 0, hwnd_, nullptr, ThisModule(), nullptr);
    if (tooltip_) {
      SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(500));  // lets hints break at their line ends
      SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, HintPause());
      SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, HintHidePause());
    }
  }

  for (size_t i = 0; i < decls_.size(); ++i) CreateControl(decls_[i], kFirstControlId + static_cast<int>(i));
  ArrangeTabOrder();
  RecordDesign();
  PlaceWindow(owner);
  // A failure of the form's own set-up is the user's to see, under the form's name; the form
  // still opens with what it got so far.
  if (onCreate) {
    try {
      onCreate(*this);
    } catch (...) {
      ReportCurrentException(name_ + ".FormCreate");
    }
  }
}

void Form::CreateControl(const ControlDecl& d, int id) {
  if (Find(d.name)) throw std::logic_error(std::string("Two controls named ") + d.name);
  std::unique_ptr<Control> c = MakeControl(*this, d, id);
  Control* parent = (d.parent && *d.parent) ? Find(d.parent) : nullptr;
  if (d.parent && *d.parent && !parent) throw std::logic_error(std::string("No parent ") + d.parent + " for " + d.name);
  if (d.kind == ControlKind::Page) {
    auto* pc = dynamic_cast<PageControl*>(parent);
    if (!pc) throw std::logic_error(std::string("Page ") + d.name + " outside a page control");
    auto* page = static_cast<Page*>(c.get());
    page->CreateWindows(GetParent(pc->hwnd()));
    pc->AddPage(page);
    RECT area = pc->PageArea();
    HWND above = GetWindow(pc->hwnd(), GW_HWNDPREV);
    SetWindowPos(page->hwnd(), above ? above : HWND_TOP, area.left, area.top, area.right - area.left,
                 area.bottom - area.top, SWP_NOACTIVATE);
    pc->SetActivePageIndex(0);
  } else {
    c->CreateWindows(parent ? parent->ContainerWindow() : hwnd_);
  }
  byWindow_[c->hwnd()] = c.get();
  for (HWND extra : c->extraWindows) byWindow_[extra] = c.get();
  if (d.role == Role::Default || d.role == Role::DefaultCancel) default_ = c.get();
  if (d.role == Role::Cancel || d.role == Role::DefaultCancel) cancel_ = c.get();
  Control* raw = c.get();
  controls_.push_back(std::move(c));
  if (d.action && *d.action) raw->SetAction(&actions_[d.action]);
  if (d.hint && *d.hint) raw->SetHint(Translated(d.hint));
}

Control& Form::operator[](const std::string& name) const {
  Control* c = Find(name);
  if (!c) throw std::logic_error("No control " + name + " on " + name_);
  return *c;
}

Control* Form::Find(const std::string& name) const {
  for (auto& c : controls_)
    if (c->name() == name) return c.get();
  return nullptr;
}

Control* Form::FindByWindow(HWND wnd) const {
  auto it = byWindow_.find(wnd);
  return it == byWindow_.end() ? nullptr : it->second;
}

PopupMenu& Form::AddPopupMenu(const std::string& name, const std::vector<MenuItemDecl>& items) {
  auto menu = std::make_unique<PopupMenu>(name_, items.data(), items.size(), &actions_);
  PopupMenu& ref = *menu;
  menus_[name] = std::move(menu);
  return ref;
}

PopupMenu& Form::Menu(const std::string& name) const {
  auto it = menus_.find(name);
  if (it == menus_.end()) throw std::logic_error("No menu " + name + " on " + name_);
  return *it->second;
}

Timer& Form::AddTimer(unsigned interval, bool enabled) {
  timers_.push_back(std::make_unique<Timer>(interval, enabled));
  return *timers_.back();
}

int Form::Scale(int px96) const { return ScaleToDpi(px96, dpi_); }
int Form::Unscale(int px) const { return UnscaleFromDpi(px, dpi_); }
RECT Form::Scale(const RECT& r96) const { return ScaleToDpi(r96, dpi_); }
HFONT Form::Font() const { return DialogFontAt(dpi_); }

void Form::ApplyDpi(int dpi, const RECT* suggested) {
  if (!hwnd_ || dpi <= 0) return;
  const int old = dpi_;
  RECT before;
  GetClientRect(hwnd_, &before);
  dpi_ = dpi;
  // The declared layout at the new dpi first, as at creation, so the anchors start again from it.
  rescaling_ = true;
  SetClientSize(Scale(decl_.clientWidth), Scale(decl_.clientHeight));
  for (auto& c : controls_) c->Rescale(old);
  RecordDesign();
  if (suggested)
    SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                 suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
  else
    SetClientSize(MulDiv(before.right, dpi, old), MulDiv(before.bottom, dpi, old));
  rescaling_ = false;
  Layout();
  if (onResize) RunHandler([&] { onResize(*this); });
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

std::string Form::Caption() const { return hwnd_ ? WindowText(hwnd_) : Translated(caption_); }
void Form::SetCaption(const std::string& caption) { SetWindowTextUtf8(hwnd_, caption); }

void Form::SetAlphaBlend(int alpha) {
  LONG_PTR ex = GetWindowLongPtrW(hwnd_, GWL_EXSTYLE);
  if (alpha < 0) {
    SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
    return;
  }
  SetWindowLongPtrW(hwnd_, GWL_EXSTYLE, ex | WS_EX_LAYERED);
  SetLayeredWindowAttributes(hwnd_, 0, static_cast<BYTE>(std::min(alpha, 255)), LWA_ALPHA);
}

void Form::Show() {
  if (!hwnd_) Create();
  ShowWindow(hwnd_, SW_SHOW);
}

void Form::ShowNoActivate() {
  if (!hwnd_) Create();
  ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
}

void Form::Hide() {
  if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
}

bool Form::Visible() const { return hwnd_ && IsWindowVisible(hwnd_); }

std::string Form::Translated(const std::string& text) const { return decl_.translated ? Tr(name_, text) : text; }

void Form::Retranslate() {
  if (!hwnd_ || !decl_.translated) return;
  SetCaption(Translated(caption_));
  for (auto& c : controls_) {
    c->Retranslate();
    UpdateTooltip(*c);
  }
  for (auto& [name, menu] : menus_) menu->Retranslate();
  for (auto& a : actions_.actions()) a->Retranslate();
  if (onRetranslate) RunHandler([&] { onRetranslate(*this); });
}

void Form::UpdateTooltip(Control& control) {
  if (!tooltip_ || !control.hwnd()) return;
  std::wstring text = Widen(control.Hint());
  TOOLINFOW ti = {};
  ti.cbSize = TTTOOLINFOW_V2_SIZE;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = hwnd_;
  ti.uId = reinterpret_cast<UINT_PTR>(control.hwnd());
  bool known = SendMessageW(tooltip_, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
  ti.lpszText = text.data();
  if (text.empty()) {
    if (known) SendMessageW(tooltip_, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  } else {
    SendMessageW(tooltip_, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

LRESULT CALLBACK Form::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<Form*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = wnd;
    formhook::Register(self);
    EnableNonClientDpiScaling(wnd);
  }
  Form* self = FromWindow(wnd);
  if (!self) return DefWindowProcW(wnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    self->hwnd_ = nullptr;
    self->tooltip_ = nullptr;
    formhook::Unregister(self);
    return DefWindowProcW(wnd, msg, wParam, lParam);
  }
  return WithExceptionLog([&]() -> LRESULT { return self->Handle(msg, wParam, lParam); });
}

LRESULT Form::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (onMessage && onMessage(*this, msg, wParam, lParam, result)) return result;
  switch (msg) {
    case formhook::kRunAction:
      for (const auto& a : actions_.actions())
        if (reinterpret_cast<LPARAM>(a.get()) == lParam) a->Execute();
      return 0;
    case WM_COMMAND: {
      if (formhook::InKeyHook()) {
        // Enter, Escape or a mnemonic, seen by the dialog manager inside the hook.
        PostMessageW(hwnd_, WM_COMMAND, wParam, lParam);
        return 0;
      }
      Control* c = lParam ? FindByWindow(reinterpret_cast<HWND>(lParam)) : nullptr;
      WORD id = LOWORD(wParam);
      if (!c && id == IDCANCEL) {
        if (auto* b = dynamic_cast<Button*>(cancel_)) b->Click();
        return 0;
      }
      if (!c && id == IDOK) {
        if (auto* b = dynamic_cast<Button*>(default_)) b->Click();
        return 0;
      }
      if (!c && id >= kFirstControlId && id < kFirstControlId + static_cast<int>(controls_.size()))
        c = controls_[id - kFirstControlId].get();
      if (c) c->HandleCommand(HIWORD(wParam));
      return 0;
    }
    case WM_NOTIFY: {
      auto* nm = reinterpret_cast<NMHDR*>(lParam);
      if (Control* c = FindByWindow(nm->hwndFrom))
        if (c->HandleNotify(nm, result)) return result;
      break;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (Control* c = FindByWindow(reinterpret_cast<HWND>(lParam))) c->HandleScroll();
      return 0;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (Control* c = FindByWindow(item->hwndItem))
        if (c->HandleDrawItem(*item)) return TRUE;
      break;
    }
    case WM_CTLCOLORSTATIC:
      if (Control* c = FindByWindow(reinterpret_cast<HWND>(lParam)))
        if (c->textColor != CLR_INVALID) {
          HDC dc = reinterpret_cast<HDC>(wParam);
          SetTextColor(dc, c->textColor);
          SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
          return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
      break;
    case DM_GETDEFID:
      if (default_) return MAKELRESULT(default_->id(), DC_HASDEFID);
      return 0;
    case WM_CLOSE:
      Close();
      return 0;
    case WM_SIZE:
      if (rescaling_) break;
      Layout();
      if (onResize) RunHandler([&] { onResize(*this); });
      break;
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
      if (decl_.minWidth) mm->ptMinTrackSize.x = Scale(decl_.minWidth);
      if (decl_.minHeight) mm->ptMinTrackSize.y = Scale(decl_.minHeight);
      return 0;
    }
    case WM_DPICHANGED:
      // Only a per-monitor aware host gets it: the form moved to a monitor of another scale.
      ApplyDpi(HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_MOVING:
      if (snapToScreenEdges) {
        auto* r = reinterpret_cast<RECT*>(lParam);
        MONITORINFO mi = {};
        mi.cbSize = sizeof mi;
        GetMonitorInfoW(MonitorFromRect(r, MONITOR_DEFAULTTONEAREST), &mi);
        SnapRect s = SnapToEdges({r->left, r->top, r->right, r->bottom},
                                 {mi.rcWork.left, mi.rcWork.top, mi.rcWork.right, mi.rcWork.bottom}, snapDistance);
        *r = {s.left, s.top, s.right, s.bottom};
        return TRUE;
      }
      break;
    case WM_SHOWWINDOW:
      if (wParam && onShow) RunHandler([&] { onShow(*this); });
      break;
    case WM_PAINT:
      if (onPaint) {
        const PaintDc paint(hwnd_);
        HDC dc = paint.get();
        RunHandler([&] { onPaint(*this, dc); });
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
      if (onMouseMove) {
        unsigned s = ShiftStateOf(wParam);
        RunHandler([&] { onMouseMove(*this, s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); });
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
      auto& handler = down ? onMouseDown : onMouseUp;
      if (handler) {
        int button = (msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) ? 0 : (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP) ? 1 : 2;
        unsigned s = ShiftStateOf(wParam);
        RunHandler([&] { handler(*this, button, s, static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))); });
      }
      break;
    }
    case WM_DESTROY:
      if (onDestroy) RunHandler([&] { onDestroy(*this); });
      break;
  }
  return DefWindowProcW(hwnd_, msg, wParam, lParam);
}

}  // namespace lyrane
