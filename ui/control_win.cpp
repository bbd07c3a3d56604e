#include "ui/control_win.h"

#include <stdexcept>
#include <unordered_map>

#include "base/errors_win.h"
#include "base/info_win.h"
#include "ui/app_win.h"
#include "ui/form_win.h"
#include "ui/menu_win.h"

namespace lyrane {

unsigned ShiftStateNow() {
  unsigned s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= shift::Shift;
  if (GetKeyState(VK_MENU) < 0) s |= shift::Alt;
  if (GetKeyState(VK_CONTROL) < 0) s |= shift::Ctrl;
  if (GetKeyState(VK_LBUTTON) < 0) s |= shift::Left;
  if (GetKeyState(VK_RBUTTON) < 0) s |= shift::Right;
  if (GetKeyState(VK_MBUTTON) < 0) s |= shift::Middle;
  return s;
}

unsigned ShiftStateOf(WPARAM keys) {
  unsigned s = 0;
  if (keys & MK_SHIFT) s |= shift::Shift;
  if (keys & MK_CONTROL) s |= shift::Ctrl;
  if (keys & MK_LBUTTON) s |= shift::Left;
  if (keys & MK_RBUTTON) s |= shift::Right;
  if (keys & MK_MBUTTON) s |= shift::Middle;
  if (GetKeyState(VK_MENU) < 0) s |= shift::Alt;
  return s;
}

// ---- Control ----

namespace {
// The controls of this thread's windows, for their window procedure: a window gets its messages
// on the thread that made it.
// Made with the thread's first control and freed with its last: a thread_local with a destructor
// would keep the plug-in's library loaded until the thread ends.
thread_local std::unordered_map<HWND, Control*>* t_controls = nullptr;

void Forget(HWND wnd, const Control* control) {
  if (!t_controls) return;
  auto it = t_controls->find(wnd);
  if (it != t_controls->end() && (!control || it->second == control)) t_controls->erase(it);
  if (t_controls->empty()) {
    delete t_controls;
    t_controls = nullptr;
  }
}
}  // namespace

Control::Control(Form& form, const ControlDecl& decl, int id)
    : tag(decl.tag), form_(form), decl_(decl), name_(decl.name), kind_(decl.kind), id_(id) {}

Control::~Control() {
  if (action_) action_->RemoveClient(this);
  Forget(hwnd_, this);
}

std::string Control::Translated(const char* text) const { return form_.Translated(text ? text : ""); }

HWND Control::MakeWindow(const char* cls, DWORD style, DWORD exStyle, HWND parent, const std::string& text) {
  const ControlDecl& d = decl_;
  if (!(d.options & opt::Hidden)) style |= WS_VISIBLE;
  if (d.options & opt::Disabled) style |= WS_DISABLED;
  // Siblings clip each other, so where two overlap the one declared first stays whole.
  const RECT r = DeclaredPlace();
  HWND wnd = CreateWindowExW(exStyle, Widen(cls).c_str(), Widen(text).c_str(), style | WS_CHILD | WS_CLIPSIBLINGS, r.left,
                             r.top, r.right - r.left, r.bottom - r.top, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), ThisModule(), nullptr);
  LYRANE_THROW_LAST_ERROR_IF(!wnd, "CreateWindowExW", "Cannot create the control " + name_);
  SendMessageW(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Font()), FALSE);
  // Subclassed through the window procedure, not SetWindowSubclass: that one keeps its data in a
  // window property, which Wine looks up in its server on every message to the control. The W
  // form keeps the control a Unicode window: set through the A form, its text would pass through
  // the ANSI code page.
  if (!t_controls) t_controls = new std::unordered_map<HWND, Control*>;
  (*t_controls)[wnd] = this;
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrW(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::SubclassProc)));
  return wnd;
}

void Control::CreateWindows(HWND /*parent*/) {
  throw std::logic_error("Control " + name_ + " has no window");
}

void Control::Retranslate() { hint_ = action_ && !*decl_.hint ? action_->Hint() : Translated(decl_.hint); }

std::string Control::Text() const { return WindowText(hwnd_); }

void Control::SetText(const std::string& text) { SetWindowTextUtf8(hwnd_, text); }

void Control::SetHint(const std::string& hint) {
  hint_ = hint;
  form_.UpdateTooltip(*this);
}

bool Control::Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }

void Control::SetEnabled(bool on) { EnableWindow(hwnd_, on ? TRUE : FALSE); }

bool Control::Visible() const { return (GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }

void Control::SetVisible(bool on) { ShowWindow(hwnd_, on ? SW_SHOWNA : SW_HIDE); }

void Control::SetFocus() { ::SetFocus(hwnd_); }

bool Control::Focused() const { return GetFocus() == hwnd_; }

RECT Control::Bounds() const {
  RECT r;
  GetWindowRect(hwnd_, &r);
  MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void Control::SetBounds(int left, int top, int width, int height) {
  SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Control::SetAction(Action* action) {
  if (action_) action_->RemoveClient(this);
  action_ = action;
  if (action_) action_->AddClient(this);
}

void Control::ActionChanged(const Action& action) {
  SetText(action.Caption());
  if (!*decl_.hint) SetHint(action.Hint());
  SetEnabled(action.Enabled());
}

void Control::Fire(const std::function<void(Control&)>& handler) {
  if (handler) RunHandler([&] { handler(*this); });
}

LRESULT Control::CallDefault(UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcW(original_, hwnd_, msg, wParam, lParam);
}

LRESULT CALLBACK Control::SubclassProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!t_controls) return DefWindowProcW(wnd, msg, wParam, lParam);
  auto found = t_controls->find(wnd);
  if (found == t_controls->end()) return DefWindowProcW(wnd, msg, wParam, lParam);
  Control* self = found->second;
  const WNDPROC original = self->original_;
  return WithExceptionLog([&]() -> LRESULT {
    if (msg == WM_NCDESTROY) {
      Forget(wnd, nullptr);
      return CallWindowProcW(original, wnd, msg, wParam, lParam);
    }
    LRESULT result = 0;
    if (self->onMessage && wnd == self->hwnd_ && self->onMessage(*self, msg, wParam, lParam, result)) return result;
    switch (msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYUP: {
        auto& handler = (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) ? self->onKeyDown : self->onKeyUp;
        if (handler) {
          WORD key = static_cast<WORD>(wParam);
          unsigned state = ShiftStateNow() & (shift::Shift | shift::Alt | shift::Ctrl);
          RunHandler([&] { handler(*self, key, state); });
          if (key == 0) return 0;
          wParam = key;
        }
        break;
      }
      case WM_MOUSEMOVE:
        if (self->onMouseMove) {
          int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
          if (wnd != self->hwnd_) {
            POINT p{x, y};
            MapWindowPoints(wnd, self->hwnd_, &p, 1);
            x = p.x;
            y = p.y;
          }
          unsigned state = ShiftStateOf(wParam);
          RunHandler([&] { self->onMouseMove(*self, state, x, y); });
        }
        break;
      case WM_CONTEXTMENU:
        if (self->popupMenu) {
          int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
          if (lParam == -1) {  // from the keyboard: at the control's top-left corner
            RECT r;
            GetWindowRect(self->hwnd_, &r);
            x = r.left + 4;
            y = r.top + 4;
          }
          self->popupMenu->Popup(x, y, self->form_.hwnd());
          return 0;
        }
        break;
      case WM_SETCURSOR:
        if (self->cursor && LOWORD(lParam) == HTCLIENT) {
          ::SetCursor(self->cursor);
          return TRUE;
        }
        break;
    }
    return CallWindowProcW(original, wnd, msg, wParam, lParam);
  });
}

void Control::Relayout(const RECT& place) { MoveTo(place, Bounds()); }

RECT Control::DeclaredPlace() const {
  return form_.Scale(RECT{decl_.left, decl_.top, decl_.left + decl_.width, decl_.top + decl_.height});
}

void Control::Rescale(int /*oldDpi*/) {
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(form_.Font()), TRUE);
  const RECT r = DeclaredPlace();
  SetBounds(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

bool Control::MoveTo(const RECT& place, const RECT& now) {
  if (EqualRect(&place, &now)) return false;
  SetBounds(place.left, place.top, place.right - place.left, place.bottom - place.top);
  return true;
}

}  // namespace lyrane
