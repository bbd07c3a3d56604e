/*
 * Wraps the standard Windows controls in classes that build their windows from a declaration and
 * turn window messages into handler calls. CreateWindows goes through Control::MakeWindow, which
 * makes the window, enters it in a per-thread map and puts SubclassProc in front of its own
 * procedure. Key, mouse and cursor messages are handled there, while what a control reports to its
 * parent is handled by HandleCommand, HandleNotify, HandleScroll or HandleDrawItem. Text,
 * selection and position live mostly in the window itself, so the accessors send messages and need
 * CreateWindows to have run first.
 */
#include "ui/controls_win.h"

#include <algorithm>

#include <commctrl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <unordered_map>

#include "base/info_win.h"
#include "ui/app_win.h"
#include "ui/form_win.h"
#include "ui/menu_win.h"
#include "ui/tr.h"

namespace lyrane {

// GetKeyState returns a signed value whose top bit means "down", hence the tests for a negative
// number. It reports the keys as of the message being handled, not as they physically are at this
// instant.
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

// Reads the MK_ flags that mouse messages carry in wParam. They have no bit for Alt, so that one
// key is asked of the keyboard state.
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

// Drops a window from the map, and the map itself once it is empty. With a control given, the
// entry goes only if it still belongs to that control: Windows reuses handle values, so a control
// that outlives its window could otherwise remove another's entry. Calling it again for the same
// window does nothing.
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

// Leaves the action first, so that the action keeps no pointer to a dead control. Taking the map
// entry out means that messages still reaching the window fall through to DefWindowProc instead of
// this object.
Control::~Control() {
  if (action_) action_->RemoveClient(this);
  Forget(hwnd_, this);
}

std::string Control::Translated(const char* text) const { return form_.Translated(text ? text : ""); }

// Creates the child window at the declared place and subclasses it. The font is set before the
// subclassing, so neither WM_SETFONT nor the creation messages pass through SubclassProc. The
// caller stores the returned handle in hwnd_; until then the other methods have no window to work
// on.
HWND Control::MakeWindow(const char* cls, DWORD style, DWORD exStyle, HWND parent, const std::string& text) {
  const ControlDecl& d = decl_;
  if (!(d.options & opt::Hidden)) style |= WS_VISIBLE;
  if (d.options & opt::Disabled) style |= WS_DISABLED;
  // Siblings clip each other, so where two overlap the one declared first stays whole.
  HWND wnd = CreateWindowExA(exStyle, cls, text.c_str(), style | WS_CHILD | WS_CLIPSIBLINGS, d.left, d.top, d.width, d.height, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), ThisModule(), nullptr);
  // Thrown before the map is touched, so a failed creation leaves no entry behind.
  if (!wnd) throw std::runtime_error("Cannot create the control " + name_);
  SendMessageA(wnd, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
  // Subclassed through the window procedure, not SetWindowSubclass: that one keeps its data in a
  // window property, which Wine looks up in its server on every message to the control.
  if (!t_controls) t_controls = new std::unordered_map<HWND, Control*>;
  (*t_controls)[wnd] = this;
  // The map entry is already there at this point, since SubclassProc looks the window up on every
  // message and hands unknown ones to DefWindowProc, bypassing the control's own procedure.
  original_ = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(wnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Control::SubclassProc)));
  return wnd;
}

// The base version only throws: a kind of control that has a window must override it and set
// hwnd_.
void Control::CreateWindows(HWND /*parent*/) {
  throw std::logic_error("Control " + name_ + " has no window");
}

// The hint of the declaration wins; the action's is taken only where the declared one is empty.
// ActionChanged follows the same rule.
void Control::Retranslate() { hint_ = action_ && !*decl_.hint ? action_->Hint() : Translated(decl_.hint); }

std::string Control::Text() const { return WindowText(hwnd_); }

void Control::SetText(const std::string& text) { SetWindowTextA(hwnd_, text.c_str()); }

void Control::SetHint(const std::string& hint) {
  hint_ = hint;
  form_.UpdateTooltip(*this);
}

bool Control::Enabled() const { return IsWindowEnabled(hwnd_) != FALSE; }

void Control::SetEnabled(bool on) { EnableWindow(hwnd_, on ? TRUE : FALSE); }

// Reads the control's own style bit. IsWindowVisible would also ask the parents, and a control on
// a hidden page would then count as hidden itself.
bool Control::Visible() const { return (GetWindowLongPtrA(hwnd_, GWL_STYLE) & WS_VISIBLE) != 0; }

void Control::SetVisible(bool on) { ShowWindow(hwnd_, on ? SW_SHOWNA : SW_HIDE); }

void Control::SetFocus() { ::SetFocus(hwnd_); }

bool Control::Focused() const { return GetFocus() == hwnd_; }

// The rectangle is in the parent's client coordinates, the same that SetBounds takes, so the
// result can be passed back there. A RECT is two points in a row, which is why two are mapped.
RECT Control::Bounds() const {
  RECT r;
  GetWindowRect(hwnd_, &r);
  MapWindowPoints(nullptr, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// The place in the Z order is kept, because it decides which of two overlapping siblings is drawn
// whole.
void Control::SetBounds(int left, int top, int width, int height) {
  SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// A control is a client of one action at a time, so it leaves the old one before joining the new.
// Null just detaches it.
void Control::SetAction(Action* action) {
  if (action_) action_->RemoveClient(this);
  action_ = action;
  if (action_) action_->AddClient(this);
}

// Caption and enabled state are taken over from the action each time, replacing what was set on
// the control directly. The hint is taken only when the declaration has none.
void Control::ActionChanged(const Action& action) {
  SetText(action.Caption());
  if (!*decl_.hint) SetHint(action.Hint());
  SetEnabled(action.Enabled());
}

void Control::Fire(const std::function<void(Control&)>& handler) {
  if (handler) RunHandler([&] { handler(*this); });
}

// Goes straight to the procedure that was there before the subclassing. An onMessage handler can
// use it to get the default behaviour without coming back into SubclassProc and itself.
LRESULT Control::CallDefault(UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(original_, hwnd_, msg, wParam, lParam);
}

// Finds the control for the window, offers it the message and passes on what nobody claimed. A
// case that returns ends the message; one that breaks lets the original procedure see it too.
LRESULT CALLBACK Control::SubclassProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!t_controls) return DefWindowProcA(wnd, msg, wParam, lParam);
  auto found = t_controls->find(wnd);
  if (found == t_controls->end()) return DefWindowProcA(wnd, msg, wParam, lParam);
  Control* self = found->second;
  // Copied out of the control up front, so the forwarding call at the end does not have to read
  // the control after a handler has run.
  const WNDPROC original = self->original_;
  return WithExceptionLog([&]() -> LRESULT {
    // The last message a window gets. The entry has to go here, as the handle value may later be
    // given to another window.
    if (msg == WM_NCDESTROY) {
      Forget(wnd, nullptr);
      return CallWindowProcA(original, wnd, msg, wParam, lParam);
    }
    LRESULT result = 0;
    // Comes before the handling below, so a handler that returns true replaces all of it, and its
    // result is what the sender gets.
    if (self->onMessage && wnd == self->hwnd_ && self->onMessage(*self, msg, wParam, lParam, result)) return result;
    switch (msg) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
      case WM_KEYUP:
      case WM_SYSKEYUP: {
        auto& handler = (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) ? self->onKeyDown : self->onKeyUp;
        if (handler) {
          WORD key = static_cast<WORD>(wParam);
          // Key handlers are told about Shift, Alt and Ctrl only; the mouse button bits are masked
          // off.
          unsigned state = ShiftStateNow() & (shift::Shift | shift::Alt | shift::Ctrl);
          RunHandler([&] { handler(*self, key, state); });
          // The handler may change the key. Zero swallows the message, and another value goes on
          // to the control in place of the original, so changing VK_RETURN to VK_TAB makes the
          // control see a Tab.
          if (key == 0) return 0;
          wParam = key;
        }
        break;
      }
      case WM_MOUSEMOVE:
        if (self->onMouseMove) {
          // The coordinates are signed 16-bit values: while the mouse is captured they can lie
          // left of or above the window. 0xFFFB has to become -5, not 65531, hence the cast to
          // short.
          int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
          // Handlers expect coordinates relative to the control's main window, so those of another
          // window are converted.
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
          // A menu asked for with the keyboard has no mouse position and comes with -1 in lParam.
          // Otherwise x and y are screen coordinates already, as is the rectangle used here.
          if (lParam == -1) {  // from the keyboard: at the control's top-left corner
            RECT r;
            GetWindowRect(self->hwnd_, &r);
            x = r.left + 4;
            y = r.top + 4;
          }
          // Returning here keeps DefWindowProc from passing WM_CONTEXTMENU on to the parent, which
          // could open a second menu.
          self->popupMenu->Popup(x, y, self->form_.hwnd());
          return 0;
        }
        break;
      case WM_SETCURSOR:
        // Only the client area gets the custom cursor; borders and scroll bars keep their own.
        // TRUE stops further processing, which would set the cursor back.
        if (self->cursor && LOWORD(lParam) == HTCLIENT) {
          ::SetCursor(self->cursor);
          return TRUE;
        }
        break;
    }
    return CallWindowProcA(original, wnd, msg, wParam, lParam);
  });
}

// ---- Button ----

void Button::CreateWindows(HWND parent) {
  // Role only picks the look here: both default roles get the heavier frame of a default button,
  // anything else a plain one.
  DWORD style = WS_TABSTOP | (decl_.role == Role::Default || decl_.role == Role::DefaultCancel ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  hwnd_ = MakeWindow("BUTTON", style, 0, parent, Translated(decl_.text));
}

void Button::Retranslate() {
  Control::Retranslate();
  // With an action attached the caption belongs to the action, so the declared text must not
  // overwrite it.
  if (!action_) SetText(Translated(decl_.text));
}

void Button::HandleCommand(WORD code) {
  if (code == BN_CLICKED) Click();
}

// An action takes the place of onClick; the two are not both run. The declared modal result is set
// only if the action or handler reported success, so a failed one leaves the form as it was. A
// button with neither counts as successful, which lets a plain Cancel button work without code.
void Button::Click() {
  if (!Enabled()) return;
  bool ok;
  if (action_)
    ok = action_->Execute();
  else
    ok = !onClick || RunHandler([&] { onClick(*this); });
  if (ok && decl_.modalResult != mrNone) form_.SetModalResult(decl_.modalResult);
}

// ---- Label ----

void Label::CreateWindows(HWND parent) {
  std::string text = Translated(decl_.text);
  DWORD style = SS_NOTIFY | ((decl_.options & opt::AlignRight) ? SS_RIGHT : SS_LEFT);
  // The static control's alignment styles are values, not flags. SS_RIGHT (2) combined with
  // SS_LEFTNOWORDWRAP (0xC) would give 0xE, which is SS_BITMAP, so only left-aligned labels get
  // the no-wrap style. SS_NOTIFY above is needed for the click notifications.
  if (!(decl_.options & opt::WordWrap)) style |= (decl_.options & opt::AlignRight) ? 0 : SS_LEFTNOWORDWRAP;
  hwnd_ = MakeWindow("STATIC", style, 0, parent, text);
  // A declared width or height of 0 means that side follows the text. Both flags must be set
  // before FitText reads them.
  autoWidth_ = decl_.width == 0;
  autoHeight_ = decl_.height == 0;
  FitText();
}

// Measures the text in the dialog font and resizes the sides that are automatic. A label declared
// 120 wide and 0 high with word wrap is measured inside 120 pixels and grows only downwards. With
// automatic width there is no limit to wrap at, so the text is measured unwrapped.
void Label::FitText() {
  if (!autoWidth_ && !autoHeight_) return;
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, DialogFont());
  const bool wrapped = (decl_.options & opt::WordWrap) && !autoWidth_;
  RECT r = {0, 0, wrapped ? decl_.width : 0, 0};
  std::string shown = Text();
  // An empty text would measure as nothing; a space keeps the height of one line.
  if (shown.empty()) shown = " ";
  DrawTextA(dc, shown.c_str(), -1, &r, DT_CALCRECT | DT_NOCLIP | (wrapped ? DT_WORDBREAK : 0));
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  // The side that is not automatic keeps its present size. The label has no border, so its client
  // size equals its window size.
  RECT now;
  GetClientRect(hwnd_, &now);
  SetWindowPos(hwnd_, nullptr, 0, 0, autoWidth_ ? r.right : now.right, autoHeight_ ? r.bottom : now.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Every change of text has to go through here for an automatic size to stay right.
void Label::SetText(const std::string& text) {
  Control::SetText(text);
  FitText();
}

void Label::Retranslate() {
  Control::Retranslate();
  SetText(Translated(decl_.text));
}

void Label::HandleCommand(WORD code) {
  if (code == STN_CLICKED) Fire(onClick);
  if (code == STN_DBLCLK) Fire(onDblClick);
}

// ---- Edit, Memo ----

void Edit::CreateWindows(HWND parent) {
  // Without ES_AUTOHSCROLL the edit would refuse characters once the box is full. The declared
  // text is put in as it stands, untranslated, since it is a value and not a caption.
  DWORD style = WS_TABSTOP | ES_AUTOHSCROLL | ((decl_.options & opt::ReadOnly) ? ES_READONLY : 0) |
                ((decl_.options & opt::Password) ? ES_PASSWORD : 0);
  hwnd_ = MakeWindow("EDIT", style, WS_EX_CLIENTEDGE, parent, decl_.text ? decl_.text : "");
}

void Edit::HandleCommand(WORD code) {
  if (code == EN_CHANGE) Fire(onChange);
}

void Edit::SelectAll() { SendMessageA(hwnd_, EM_SETSEL, 0, -1); }

void Edit::SetReadOnly(bool on) { SendMessageA(hwnd_, EM_SETREADONLY, on ? TRUE : FALSE, 0); }

// Zero, also used for negative values, asks the edit control for its largest limit rather than for
// no text.
void Edit::SetMaxLength(int chars) { SendMessageA(hwnd_, EM_LIMITTEXT, chars > 0 ? chars : 0, 0); }

// In a multiline edit ES_AUTOHSCROLL is what turns wrapping off, so it is added only without
// WordWrap. ES_WANTRETURN makes Enter start a new line instead of pressing the dialog's default
// button.
void Memo::CreateWindows(HWND parent) {
  // No scroll bars, as a memo has by default (the shortcut box is a one-line memo).
  DWORD style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                ((decl_.options & opt::ReadOnly) ? ES_READONLY : 0) |
                ((decl_.options & opt::WordWrap) ? 0 : ES_AUTOHSCROLL);
  hwnd_ = MakeWindow("EDIT", style, WS_EX_CLIENTEDGE, parent, decl_.text ? decl_.text : "");
}

// Splits the text at CR LF. Empty lines in the middle are kept, but a line break at the very end
// adds none: "a\r\n\r\nb" gives "a", "" and "b", while "a\r\n" gives only "a". An empty memo gives
// no lines.
std::vector<std::string> Memo::Lines() const {
  std::vector<std::string> lines;
  std::string text = Text();
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      if (start < text.size()) lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// ---- CheckBox, RadioButton ----

void CheckBox::CreateWindows(HWND parent) {
  hwnd_ = MakeWindow("BUTTON", WS_TABSTOP | BS_AUTOCHECKBOX, 0, parent, Translated(decl_.text));
  // Checked by message after creation, as there is no window style for it. Such a message sends no
  // BN_CLICKED, so onClick is not run for it.
  if (decl_.options & opt::Checked) SetChecked(true);
}

void RadioButton::CreateWindows(HWND parent) {
  hwnd_ = MakeWindow("BUTTON", BS_AUTORADIOBUTTON, 0, parent, Translated(decl_.text));
  if (decl_.options & opt::Checked) SetChecked(true);
}

void CheckBox::HandleCommand(WORD code) {
  // The automatic styles change the check mark before they notify, so Checked() already gives the
  // new state inside onClick.
  if (code == BN_CLICKED) Fire(onClick);
}

bool CheckBox::Checked() const { return SendMessageA(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// BM_SETCHECK affects the one button it is sent to; Windows clears the rest of the group only on a
// real click. For a radio button the others are therefore cleared here. The loop covers all direct
// children of the parent, so two independent sets need separate parents.
void CheckBox::SetChecked(bool on) {
  if (on && kind_ == ControlKind::RadioButton) {
    // Like a radio button clicked: the others of its parent are unchecked.
    for (HWND w = GetWindow(GetParent(hwnd_), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      if (w == hwnd_) continue;
      char cls[16] = {};
      GetClassNameA(w, cls, sizeof cls);
      // Check boxes, push buttons and group boxes share the BUTTON class, so the type bits are
      // needed to pick out the radio buttons. A class name too long for the buffer is cut short,
      // but at 15 characters it still cannot equal "BUTTON".
      if (!lstrcmpiA(cls, "BUTTON") && (GetWindowLongPtrA(w, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        SendMessageA(w, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
  SendMessageA(hwnd_, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// ---- ListBox ----

void ListBox::CreateWindows(HWND parent) {
  // LBS_NOTIFY is what makes the list box send the selection and double-click codes.
  // LBS_NOINTEGRALHEIGHT keeps the declared height, which would otherwise be rounded down to whole
  // rows.
  DWORD style = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                ((decl_.options & opt::MultiSelect) ? LBS_EXTENDEDSEL : 0);
  hwnd_ = MakeWindow("LISTBOX", style, WS_EX_CLIENTEDGE, parent, "");
}

void ListBox::HandleCommand(WORD code) {
  if (code == LBN_SELCHANGE) Fire(onClick);
  if (code == LBN_DBLCLK) Fire(onDblClick);
}

// The list is not sorted, so the text goes to the end. The result is its index, or a negative
// value if the list box could not add it.
int ListBox::Add(const std::string& text) {
  return static_cast<int>(SendMessageA(hwnd_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}
void ListBox::Clear() { SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0); }
int ListBox::Count() const { return static_cast<int>(SendMessageA(hwnd_, LB_GETCOUNT, 0, 0)); }
// Asks for the length first. The buffer is one character longer because LB_GETTEXT writes a
// terminating zero, which is then cut off. An index outside the list throws.
std::string ListBox::Item(int i) const {
  LRESULT n = SendMessageA(hwnd_, LB_GETTEXTLEN, i, 0);
  if (n == LB_ERR) throw std::out_of_range("List index out of bounds (" + std::to_string(i) + ")");
  std::string s(static_cast<size_t>(n) + 1, '\0');
  SendMessageA(hwnd_, LB_GETTEXT, i, reinterpret_cast<LPARAM>(&s[0]));
  s.resize(static_cast<size_t>(n));
  return s;
}
// In a multiple-selection list this is the row with the caret, which need not be selected. The
// comparison with Count() makes an empty list give -1.
int ListBox::ItemIndex() const {
  if (decl_.options & opt::MultiSelect) {
    int caret = static_cast<int>(SendMessageA(hwnd_, LB_GETCARETINDEX, 0, 0));
    return caret < Count() ? caret : -1;
  }
  return static_cast<int>(SendMessageA(hwnd_, LB_GETCURSEL, 0, 0));
}
// With multiple selection, all rows are deselected first, then row i is selected and given the
// caret that ItemIndex reads. A negative i leaves nothing selected in either mode. The list box
// sends no LBN_SELCHANGE for these messages, so onClick does not run.
void ListBox::SetItemIndex(int i) {
  if (decl_.options & opt::MultiSelect) {
    SendMessageA(hwnd_, LB_SETSEL, FALSE, -1);
    if (i >= 0) SendMessageA(hwnd_, LB_SETSEL, TRUE, i);
    SendMessageA(hwnd_, LB_SETCARETINDEX, i, FALSE);
  } else {
    SendMessageA(hwnd_, LB_SETCURSEL, i, 0);
  }
}
bool ListBox::Selected(int i) const {
  // LB_GETSEL answers -1 for a bad index, which the comparison turns into "not selected".
  if (decl_.options & opt::MultiSelect) return SendMessageA(hwnd_, LB_GETSEL, i, 0) > 0;
  return ItemIndex() == i;
}
// In a single-selection list, switching a row on moves the selection to it, and switching it off
// clears the selection only if that row held it.
void ListBox::SetSelected(int i, bool on) {
  if (decl_.options & opt::MultiSelect)
    SendMessageA(hwnd_, LB_SETSEL, on ? TRUE : FALSE, i);
  else if (on)
    SetItemIndex(i);
  else if (ItemIndex() == i)
    SetItemIndex(-1);
}
// LB_GETSELCOUNT is an error on a single-selection list, so there the count is derived from the
// current row.
int ListBox::SelCount() const {
  if (decl_.options & opt::MultiSelect) return static_cast<int>(SendMessageA(hwnd_, LB_GETSELCOUNT, 0, 0));
  return ItemIndex() >= 0 ? 1 : 0;
}
void ListBox::SelectAll() {
  if (decl_.options & opt::MultiSelect) SendMessageA(hwnd_, LB_SETSEL, TRUE, -1);
}
int ListBox::ItemAtPos(int x, int y) const {
  LRESULT r = SendMessageA(hwnd_, LB_ITEMFROMPOINT, 0, MAKELPARAM(x, y));
  if (HIWORD(r)) return -1;  // outside the client area or below the last row
  int i = LOWORD(r);
  return i < Count() ? i : -1;
}
// All rows share one height, so index 0 sets it for the whole list.
void ListBox::SetItemHeight(int h) { SendMessageA(hwnd_, LB_SETITEMHEIGHT, 0, h); }
// WM_SETREDRAW is a switch, not a counter: with nested pairs the first EndUpdate already turns
// drawing back on.
void ListBox::BeginUpdate() { SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0); }
void ListBox::EndUpdate() {
  SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
  // What changed while drawing was off has not been painted, so the whole list is repainted.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// ---- OwnerDataListBox ----

std::unique_ptr<Control> OwnerDataListBox::Make(Form& form, const ControlDecl& decl, int id) {
  return std::make_unique<OwnerDataListBox>(form, decl, id);
}

// LBS_NODATA makes a list that holds only a number of rows, set with SetCount, and no strings.
// Windows requires owner drawing with it, so each row's look or text is asked for in
// HandleDrawItem when the row is painted.
void OwnerDataListBox::CreateWindows(HWND parent) {
  DWORD style = WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | LBS_NODATA | LBS_OWNERDRAWFIXED |
                ((decl_.options & opt::MultiSelect) ? LBS_EXTENDEDSEL : 0);
  hwnd_ = MakeWindow("LISTBOX", style, WS_EX_CLIENTEDGE, parent, "");
  // The row height of the dialog font, as a list box of strings would have it.
  HDC dc = GetDC(hwnd_);
  HGDIOBJ old = SelectObject(dc, DialogFont());
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd_, dc);
  // A font 13 pixels high gives rows of 14; the fixed 14 is used only if the font could not be
  // measured.
  SetItemHeight(tm.tmHeight > 0 ? tm.tmHeight + 1 : 14);
}

bool OwnerDataListBox::HandleDrawItem(const DRAWITEMSTRUCT& item) {
  // An item number of -1 means the list is empty and there is no row to ask a handler about.
  if (item.itemID == static_cast<UINT>(-1)) {
    if (item.itemState & ODS_FOCUS) DrawFocusRect(item.hDC, &item.rcItem);
    return true;
  }
  const int row = static_cast<int>(item.itemID);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  if (item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
    FillRect(item.hDC, &item.rcItem, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // onDrawItem has precedence over rowText and finds the background already filled in the colour
    // that matches the selection.
    if (onDrawItem) {
      RunHandler([&] { onDrawItem(*this, item.hDC, item.rcItem, row, selected); });
    } else if (rowText) {
      std::string text;
      RunHandler([&] { text = rowText(row); });
      HGDIOBJ old = SelectObject(item.hDC, DialogFont());
      SetBkMode(item.hDC, TRANSPARENT);
      SetTextColor(item.hDC, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
      RECT r = item.rcItem;
      r.left += 2;
      // DT_NOPREFIX shows an ampersand in the data as it is instead of underlining the next
      // letter. Text too long for the row ends in an ellipsis.
      DrawTextA(item.hDC, text.c_str(), static_cast<int>(text.size()), &r,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
      SelectObject(item.hDC, old);
    }
  }
  if ((item.itemState & ODS_FOCUS) && (item.itemAction & (ODA_DRAWENTIRE | ODA_FOCUS))) DrawFocusRect(item.hDC, &item.rcItem);
  return true;
}

void OwnerDataListBox::SetCount(int count) { SendMessageA(hwnd_, LB_SETCOUNT, static_cast<WPARAM>(count), 0); }
int OwnerDataListBox::TopIndex() const { return static_cast<int>(SendMessageA(hwnd_, LB_GETTOPINDEX, 0, 0)); }
void OwnerDataListBox::SetTopIndex(int row) { SendMessageA(hwnd_, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0); }
int OwnerDataListBox::CaretIndex() const { return static_cast<int>(SendMessageA(hwnd_, LB_GETCARETINDEX, 0, 0)); }
// Only a multiple-selection list has a caret that moves apart from the selection. In the other
// kind this selects the row.
void OwnerDataListBox::SetCaretIndex(int row) {
  if (decl_.options & opt::MultiSelect)
    SendMessageA(hwnd_, LB_SETCARETINDEX, static_cast<WPARAM>(row), FALSE);
  else
    SendMessageA(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

std::vector<int> OwnerDataListBox::SelectedRows() const {
  std::vector<int> rows;
  if (decl_.options & opt::MultiSelect) {
    int n = SelCount();
    if (n > 0) {
      rows.resize(static_cast<size_t>(n));
      // The message returns how many rows it really stored, so the vector is cut to that; an error
      // comes back negative and leaves it empty.
      n = static_cast<int>(SendMessageA(hwnd_, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(rows.data())));
      rows.resize(static_cast<size_t>(std::max(n, 0)));
    }
  } else if (int i = ItemIndex(); i >= 0) {
    rows.push_back(i);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Takes rows out while keeping selection, caret and scroll position on the rows that stay. The
// list holds only a count, so it is emptied and refilled with the smaller one, and the state is
// put back through a table of old to new places. Removing 1 and 2 from 6 rows gives the table 0,
// -1, -1, 1, 2, 3 and a new count of 4. The owner's data must match the new count by the time the
// rows are drawn.
void OwnerDataListBox::RemoveRows(const std::vector<int>& rows) {
  const int count = Count();
  std::vector<char> gone(static_cast<size_t>(std::max(count, 0)), 0);
  // Marking the rows makes duplicates harmless and the order of the input irrelevant; numbers
  // outside the list are ignored.
  for (int r : rows)
    if (r >= 0 && r < count) gone[static_cast<size_t>(r)] = 1;
  // Where each row that stays lands.
  std::vector<int> to(gone.size(), -1);
  int next = 0;
  for (size_t r = 0; r < gone.size(); ++r)
    if (!gone[r]) to[r] = next++;
  // In the example above, row 2 is gone and row 3 now sits at 1, so a caret on 2 lands on 1. If
  // nothing stays from r onwards the last remaining row is used, or -1 when no rows are left.
  auto landing = [&](int r) {  // the row's new place, or the next row that stays
    for (; r >= 0 && r < count; ++r)
      if (to[static_cast<size_t>(r)] >= 0) return to[static_cast<size_t>(r)];
    return next - 1;
  };
  // Read before LB_RESETCONTENT, which discards the selection, the caret and the scroll position.
  const std::vector<int> selected = SelectedRows();
  const int caret = CaretIndex(), top = TopIndex();
  SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0);
  SendMessageA(hwnd_, LB_RESETCONTENT, 0, 0);
  SetCount(next);
  if (decl_.options & opt::MultiSelect) {
    // Runs of rows that stay selected, one message a run.
    int first = -1, last = -1;
    auto flush = [&] {
      if (first >= 0) SendMessageA(hwnd_, LB_SELITEMRANGEEX, static_cast<WPARAM>(first), last);
    };
    // The selected rows come sorted and new places rise with old ones, so neighbours follow each
    // other here. Rows 0 and 3 of the example land on 0 and 1 and join into one run, though they
    // were apart before.
    for (int r : selected) {
      if (r >= count || to[static_cast<size_t>(r)] < 0) continue;
      const int n = to[static_cast<size_t>(r)];
      if (first >= 0 && n == last + 1) {
        last = n;
      } else {
        flush();
        first = last = n;
      }
    }
    // The last run is still open when the loop ends.
    flush();
  } else if (!selected.empty() && to[static_cast<size_t>(selected[0])] >= 0) {
    SendMessageA(hwnd_, LB_SETCURSEL, static_cast<WPARAM>(to[static_cast<size_t>(selected[0])]), 0);
  }
  if (next > 0) {
    if (caret >= 0 && (decl_.options & opt::MultiSelect)) SendMessageA(hwnd_, LB_SETCARETINDEX, landing(caret), FALSE);
    // Set last, because selecting a row or moving the caret may scroll the list.
    SetTopIndex(std::max(landing(top), 0));
  }
  SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// Takes client coordinates and gives -1 outside the list or below the last row. With 100 as the
// top row and rows 14 high, y = 30 gives 100 + 30 / 14 = 102. Unlike the answer of
// LB_ITEMFROMPOINT, the result is not confined to 16 bits.
int OwnerDataListBox::RowAt(int x, int y) const {
  RECT client;
  GetClientRect(hwnd_, &client);
  if (x < client.left || x >= client.right || y < client.top || y >= client.bottom) return -1;
  const int height = static_cast<int>(SendMessageA(hwnd_, LB_GETITEMHEIGHT, 0, 0));
  if (height <= 0) return -1;
  const int row = TopIndex() + y / height;
  return row < Count() ? row : -1;
}

// ---- ListView ----

void ListView::CreateWindows(HWND parent) {
  // A list view allows multiple selection unless told otherwise, so the flag is added when the
  // option is absent. LVS_SHOWSELALWAYS keeps the selection visible while another control has the
  // focus.
  DWORD style = WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | ((decl_.options & opt::MultiSelect) ? 0 : LVS_SINGLESEL);
  hwnd_ = MakeWindow(WC_LISTVIEWA, style, WS_EX_CLIENTEDGE, parent, "");
  ListView_SetExtendedListViewStyle(hwnd_, LVS_EX_FULLROWSELECT);
  // The declared text holds the column captions separated by bars: "Name|Size" makes two columns,
  // an empty text none. columns_ keeps them untranslated, so that Retranslate can start from the
  // originals.
  std::string cols = decl_.text ? decl_.text : "";
  size_t start = 0;
  while (!cols.empty()) {
    size_t bar = cols.find('|', start);
    columns_.push_back(cols.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  for (size_t i = 0; i < columns_.size(); ++i) {
    std::string caption = Translated(columns_[i].c_str());
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    c.cx = 100;
    c.pszText = &caption[0];
    c.iSubItem = static_cast<int>(i);
    SendMessageA(hwnd_, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&c));
  }
}

void ListView::Retranslate() {
  Control::Retranslate();
  for (size_t i = 0; i < columns_.size(); ++i) {
    std::string caption = Translated(columns_[i].c_str());
    LVCOLUMNA c = {};
    // Only the text is marked as valid, so column widths changed since creation stay as they are.
    c.mask = LVCF_TEXT;
    c.pszText = &caption[0];
    SendMessageA(hwnd_, LVM_SETCOLUMNA, i, reinterpret_cast<LPARAM>(&c));
  }
}

bool ListView::HandleNotify(NMHDR* nm, LRESULT& /*result*/) {
  switch (nm->code) {
    case LVN_ITEMCHANGED: {
      auto* lv = reinterpret_cast<NMLISTVIEW*>(nm);
      // This notification comes for many kinds of change, so old and new state are compared and
      // only a flip of the selected bit counts. Moving a single selection reports twice: once for
      // the row that loses it and once for the one that gains it. Changes made by code, as by
      // SetSelected, are notified too. A row of -1 stands for all items and is skipped.
      if ((lv->uChanged & LVIF_STATE) && ((lv->uOldState ^ lv->uNewState) & LVIS_SELECTED) && lv->iItem >= 0) {
        bool selected = (lv->uNewState & LVIS_SELECTED) != 0;
        if (onSelectItem) RunHandler([&] { onSelectItem(*this, lv->iItem, selected); });
        Fire(onChange);
      }
      return true;
    }
    case NM_CLICK:
      Fire(onClick);
      return true;
    case NM_DBLCLK:
      Fire(onDblClick);
      return true;
  }
  return false;
}

int ListView::ColumnCount() const { return static_cast<int>(columns_.size()); }
int ListView::ColumnWidth(int col) const {
  return static_cast<int>(SendMessageA(hwnd_, LVM_GETCOLUMNWIDTH, col, 0));
}
void ListView::SetColumnWidth(int col, int width) { SendMessageA(hwnd_, LVM_SETCOLUMNWIDTH, col, width); }

// Appends a row whose caption is the text of column 0 and returns its index, or -1 on failure. The
// copy is there because the structure wants a pointer to non-const text.
int ListView::Add(const std::string& caption) {
  std::string text = caption;
  LVITEMA it = {};
  it.mask = LVIF_TEXT;
  it.iItem = Count();
  it.pszText = &text[0];
  return static_cast<int>(SendMessageA(hwnd_, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&it)));
}

void ListView::SetCell(int row, int col, const std::string& text) {
  std::string t = text;
  LVITEMA it = {};
  it.iSubItem = col;
  it.pszText = &t[0];
  SendMessageA(hwnd_, LVM_SETITEMTEXTA, row, reinterpret_cast<LPARAM>(&it));
}

// The buffer starts zeroed, so a cell that cannot be read gives an empty string. Text beyond 1023
// characters is cut off.
std::string ListView::Cell(int row, int col) const {
  char buf[1024] = {};
  LVITEMA it = {};
  it.iSubItem = col;
  it.pszText = buf;
  it.cchTextMax = sizeof buf;
  SendMessageA(hwnd_, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&it));
  return buf;
}

void ListView::Delete(int row) { SendMessageA(hwnd_, LVM_DELETEITEM, row, 0); }
void ListView::Clear() { SendMessageA(hwnd_, LVM_DELETEALLITEMS, 0, 0); }
int ListView::Count() const { return static_cast<int>(SendMessageA(hwnd_, LVM_GETITEMCOUNT, 0, 0)); }
bool ListView::Selected(int row) const {
  return (SendMessageA(hwnd_, LVM_GETITEMSTATE, row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
}
// Selecting a row also gives it the focus mark, while deselecting leaves the focus alone: the mask
// names which bits are to change.
void ListView::SetSelected(int row, bool on) {
  LVITEMA it = {};
  it.stateMask = LVIS_SELECTED | (on ? LVIS_FOCUSED : 0);
  it.state = on ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
  SendMessageA(hwnd_, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&it));
}
int ListView::SelCount() const { return static_cast<int>(SendMessageA(hwnd_, LVM_GETSELECTEDCOUNT, 0, 0)); }
std::vector<int> ListView::SelectedRows() const {
  std::vector<int> rows;
  // Each call searches after the row given, so starting at -1 yields the selected rows in
  // ascending order until -1 ends the loop.
  for (int i = -1; (i = static_cast<int>(SendMessageA(hwnd_, LVM_GETNEXTITEM, i, LVNI_SELECTED))) >= 0;) rows.push_back(i);
  return rows;
}
void ListView::SelectAll() {
  LVITEMA it = {};
  it.stateMask = LVIS_SELECTED;
  it.state = LVIS_SELECTED;
  // A row number of -1 applies the state to all rows in one message.
  SendMessageA(hwnd_, LVM_SETITEMSTATE, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(&it));
}
// The first selected row, or -1 if there is none. The focused row plays no part.
int ListView::ItemIndex() const {
  return static_cast<int>(SendMessageA(hwnd_, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}
void ListView::BeginUpdate() { SendMessageA(hwnd_, WM_SETREDRAW, FALSE, 0); }
void ListView::EndUpdate() {
  SendMessageA(hwnd_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// ---- PageControl, Page ----

void PageControl::CreateWindows(HWND parent) {
  // Pages are its siblings, laid over its display area; clipping keeps it from painting them over.
  hwnd_ = MakeWindow(WC_TABCONTROLA, WS_TABSTOP | WS_CLIPSIBLINGS, 0, parent, "");
}

// Adds a tab for the page and makes the page known to this control. The page's window must exist
// already, as SetActivePageIndex shows or hides it. The page is not sized here; LayoutPages does
// that. Only the pointer is kept, so the page has to stay alive while this control uses it.
void PageControl::AddPage(Page* page) {
  page->pageControl = this;
  page->index = static_cast<int>(pages_.size());
  pages_.push_back(page);
  std::string caption = form_.Translated(page->decl().text ? page->decl().text : "");
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  item.pszText = &caption[0];
  SendMessageA(hwnd_, TCM_INSERTITEMA, page->index, reinterpret_cast<LPARAM>(&item));
  // Setting the current index again hides the page just added, unless it is the first, which
  // becomes the active one.
  SetActivePageIndex(ActivePageIndex() < 0 ? 0 : ActivePageIndex());
}

// Takes the client area less the tabs and borders, then converts it to the parent's coordinates,
// because the pages are children of that parent and not of the tab control.
RECT PageControl::PageArea() const {
  RECT r;
  GetClientRect(hwnd_, &r);
  SendMessageA(hwnd_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&r));
  MapWindowPoints(hwnd_, GetParent(hwnd_), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void PageControl::LayoutPages() {
  RECT r = PageArea();
  for (Page* p : pages_)
    SetWindowPos(p->hwnd(), nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

int PageControl::ActivePageIndex() const { return static_cast<int>(SendMessageA(hwnd_, TCM_GETCURSEL, 0, 0)); }

// TCM_SETCURSEL sends no TCN_SELCHANGE, so a switch made by code does not run onChange. An index
// that no page has hides all of them.
void PageControl::SetActivePageIndex(int i) {
  SendMessageA(hwnd_, TCM_SETCURSEL, i, 0);
  for (Page* p : pages_) ShowWindow(p->hwnd(), p->index == i ? SW_SHOWNA : SW_HIDE);
}

bool PageControl::HandleNotify(NMHDR* nm, LRESULT& /*result*/) {
  if (nm->code == TCN_SELCHANGE) {
    // The tab control has moved its own selection by now; this brings the pages into line before
    // onChange runs.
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
      // The parent's answer is returned as it is: the colour messages expect a brush back, so
      // dropping the result would lose the colours the parent chose.
      if (HWND parent = GetParent(wnd)) return SendMessageA(parent, msg, wParam, lParam);
      break;
  }
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

}  // namespace

void Container::RegisterClass() {
  // Windows takes a system colour number plus one in place of a brush handle; the one keeps colour
  // 0 apart from a null brush.
  RegisterUiClass(kPanelClass, PanelProc, 0, reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
}

void Page::CreateWindows(HWND parent) {
  RegisterClass();
  // WS_EX_CONTROLPARENT lets dialog navigation with Tab go into the page's controls.
  hwnd_ = MakeWindow(kPanelClass, WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, parent, "");
}

void Page::Retranslate() {
  Control::Retranslate();
  // A page that has not been added to a page control yet has no tab to rename.
  if (!pageControl) return;
  std::string caption = Translated(decl_.text);
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  item.pszText = &caption[0];
  SendMessageA(pageControl->hwnd(), TCM_SETITEMA, index, reinterpret_cast<LPARAM>(&item));
}

void GroupBox::CreateWindows(HWND parent) {
  RegisterClass();
  // The box itself is a panel, and the visible group box is only a frame inside it. A BUTTON
  // window would not pass its children's notifications on to the form, as PanelProc does.
  hwnd_ = MakeWindow(kPanelClass, 0, WS_EX_CONTROLPARENT, parent, "");
  // The frame lies under the box's controls and clips itself against them.
  frame_ = CreateWindowExA(0, "BUTTON", Translated(decl_.text).c_str(),
                           WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX, 0, 0,
                           decl_.width, decl_.height, hwnd_, nullptr, ThisModule(), nullptr);
  if (!frame_) throw std::runtime_error("Cannot create the control " + name_);
  SendMessageA(frame_, WM_SETFONT, reinterpret_cast<WPARAM>(DialogFont()), FALSE);
  extraWindows.push_back(frame_);
}

void GroupBox::Retranslate() {
  Control::Retranslate();
  // The caption belongs to the frame; the panel in hwnd_ shows no text.
  SetWindowTextA(frame_, Translated(decl_.text).c_str());
}

// ---- Bevel ----

namespace {

const char kBevelClass[] = "LyraneBevel";

// An etched box or line drawn within the declared rectangle (a static control's etched styles
// would resize the control to the line).
LRESULT CALLBACK BevelProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(wnd, &ps);
    RECT r;
    GetClientRect(wnd, &r);
    // Which edges to draw is kept in the window's user data, put there by Bevel::CreateWindows, as
    // this procedure knows no Control.
    UINT sides = static_cast<UINT>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    DrawEdge(dc, &r, EDGE_ETCHED, sides);
    EndPaint(wnd, &ps);
    return 0;
  }
  // Lets the mouse through to whatever lies beneath, so a bevel laid around other controls does
  // not take their clicks.
  if (msg == WM_NCHITTEST) return HTTRANSPARENT;
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

}  // namespace

void Bevel::CreateWindows(HWND parent) {
  RegisterUiClass(kBevelClass, BevelProc, CS_HREDRAW | CS_VREDRAW,
                  reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
  hwnd_ = MakeWindow(kBevelClass, 0, 0, parent, "");
  // A line is one etched edge of the rectangle. Vertical goes before Horizontal if both are given,
  // and neither means a full box.
  UINT sides = (decl_.options & opt::Vertical) ? BF_LEFT : (decl_.options & opt::Horizontal) ? BF_TOP : BF_RECT;
  SetWindowLongPtrA(hwnd_, GWLP_USERDATA, sides);
  // The edges are known only after the window exists, so anything painted before that lacked them
  // and has to be drawn again.
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// ---- TrackBar ----

void TrackBar::CreateWindows(HWND parent) {
  // For a vertical bar the same two tick styles mean left and right: TBS_TOP has the value of
  // TBS_LEFT, TBS_BOTTOM that of TBS_RIGHT.
  DWORD style = WS_TABSTOP | TBS_AUTOTICKS | ((decl_.options & opt::Vertical) ? TBS_VERT : TBS_HORZ) |
                ((decl_.options & opt::TicksBelow) ? TBS_BOTTOM : TBS_TOP);
  hwnd_ = MakeWindow(TRACKBAR_CLASSA, style, 0, parent, "");
  last_ = Position();
}

// One drag can bring several scroll messages with the same position, so onChange runs only when
// the position differs from the last one reported. last_ is updated before the handler runs, so a
// handler that sets the same position again causes no second call.
void TrackBar::HandleScroll() {
  int pos = Position();
  if (pos == last_) return;
  last_ = pos;
  Fire(onChange);
}

void TrackBar::SetRange(int min, int max) {
  SendMessageA(hwnd_, TBM_SETRANGEMIN, FALSE, min);
  SendMessageA(hwnd_, TBM_SETRANGEMAX, TRUE, max);
  // Narrowing the range can push the slider: at position 50, a new range of 0 to 20 moves it to
  // 20, and that is reported like any other change. Only the second message above redraws.
  HandleScroll();
}
int TrackBar::Min() const { return static_cast<int>(SendMessageA(hwnd_, TBM_GETRANGEMIN, 0, 0)); }
int TrackBar::Max() const { return static_cast<int>(SendMessageA(hwnd_, TBM_GETRANGEMAX, 0, 0)); }
void TrackBar::SetPageSize(int n) { SendMessageA(hwnd_, TBM_SETPAGESIZE, 0, n); }
void TrackBar::SetFrequency(int n) { SendMessageA(hwnd_, TBM_SETTICFREQ, n, 0); }
int TrackBar::Position() const { return static_cast<int>(SendMessageA(hwnd_, TBM_GETPOS, 0, 0)); }
void TrackBar::SetPosition(int pos) {
  SendMessageA(hwnd_, TBM_SETPOS, TRUE, pos);
  HandleScroll();  // a change made by code is reported as well
}

// ---- SpinEdit ----

void SpinEdit::CreateWindows(HWND parent) {
  // The up-down takes its room from the right of the edit (UDS_ALIGNRIGHT), so both together
  // fill the declared width.
  const int arrows = 16;
  const ControlDecl& d = decl_;
  hwnd_ = MakeWindow("EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ((d.options & opt::ReadOnly) ? ES_READONLY : 0),
                     WS_EX_CLIENTEDGE, parent, d.text && *d.text ? d.text : "0");
  // UDS_SETBUDDYINT writes the number into the edit as the arrows are used. UDS_NOTHOUSANDS keeps
  // separators out of it; Value() would read "1,000" as 0.
  DWORD style = WS_CHILD | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_ALIGNRIGHT;
  if (!(d.options & opt::Hidden)) style |= WS_VISIBLE;
  if (d.options & opt::Disabled) style |= WS_DISABLED;
  updown_ = CreateWindowExA(0, UPDOWN_CLASSA, "", style, 0, 0, arrows, d.height, parent, nullptr, ThisModule(), nullptr);
  if (!updown_) throw std::runtime_error("Cannot create the control " + name_);
  SendMessageA(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd_), 0);
  FitToDeclaredWidth();
  // An up-down starts with a range of 0 to 100. It is opened up before SetValue so that the
  // declared value is not held to that range.
  SendMessageA(updown_, UDM_SETRANGE32, static_cast<WPARAM>(INT_MIN), INT_MAX);
  extraWindows.push_back(updown_);
  SetValue(std::atoi(d.text ? d.text : "0"));
}

// Setting the buddy again makes the up-down line up with the edit's present position. That takes
// its room from the edit once more, so the width has to be put right afterwards.
void SpinEdit::Rebuddy() {
  SendMessageA(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd_), 0);
  FitToDeclaredWidth();
}

void SpinEdit::FitToDeclaredWidth() {
  // The up-down overlaps the edit's border; widen the edit so that the pair ends where the row says.
  RECT ud, ed;
  GetWindowRect(updown_, &ud);
  GetWindowRect(hwnd_, &ed);
  HWND parent = GetParent(hwnd_);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&ud), 2);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&ed), 2);
  RECT design = Bounds();
  // With the edit at 10 and a declared width of 60 the pair should end at 70. If the up-down ends
  // at 68, the difference of 2 is added to the edit's width and the up-down moves right by 2.
  // Without a declared width there is nothing to fit to.
  int right = design.left + (decl_.width ? decl_.width : 0);
  int delta = right - ud.right;
  if (!decl_.width || delta == 0) return;
  SetWindowPos(hwnd_, nullptr, 0, 0, ed.right - ed.left + delta, ed.bottom - ed.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(updown_, nullptr, ud.left + delta, ud.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SpinEdit::HandleCommand(WORD code) {
  if (code == EN_CHANGE) Fire(onChange);
}

// The arrows are a separate window beside the edit, so enabling and showing have to be done for
// both.
void SpinEdit::SetEnabled(bool on) {
  Control::SetEnabled(on);
  EnableWindow(updown_, on ? TRUE : FALSE);
}

void SpinEdit::SetVisible(bool on) {
  Control::SetVisible(on);
  ShowWindow(updown_, on ? SW_SHOWNA : SW_HIDE);
}

// Reads the number from the edit's text. Spaces after the digits are accepted, so "12 " gives 12,
// but "12a" gives 0, as does a number too large for an int.
int SpinEdit::Value() const {
  std::string text = Text();
  char* end = nullptr;
  // strtol sets errno only on failure, so an old ERANGE would otherwise spoil a good number.
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  // Text that is not a whole number (or none at all) counts as 0.
  while (end && *end == ' ') ++end;
  if (text.empty() || !end || *end || errno == ERANGE || v < INT_MIN || v > INT_MAX) return 0;
  return static_cast<int>(v);
}

// Value() reads the text, so the text is written as well as the up-down's position.
void SpinEdit::SetValue(int v) {
  SendMessageA(updown_, UDM_SETPOS32, 0, v);
  SetText(std::to_string(v));
}

// Limits the up-down only; a number typed into the edit is not checked against it by Value().
void SpinEdit::SetRange(int min, int max) { SendMessageA(updown_, UDM_SETRANGE32, min, max); }

// ---- ProgressBar ----

void ProgressBar::CreateWindows(HWND parent) { hwnd_ = MakeWindow(PROGRESS_CLASSA, 0, 0, parent, ""); }
// Until this is called a progress bar runs from 0 to 100.
void ProgressBar::SetRange(int min, int max) { SendMessageA(hwnd_, PBM_SETRANGE32, min, max); }
int ProgressBar::Position() const { return static_cast<int>(SendMessageA(hwnd_, PBM_GETPOS, 0, 0)); }
void ProgressBar::SetPosition(int pos) { SendMessageA(hwnd_, PBM_SETPOS, pos, 0); }

}  // namespace lyrane
