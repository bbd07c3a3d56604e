#include "ui/simplecontrols_win.h"

#include <commctrl.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/errors_win.h"
#include "base/handles_win.h"
#include "base/info_win.h"
#include "ui/app_win.h"
#include "ui/form_win.h"
#include "ui/textmetrics_win.h"

namespace lyrane {

// ---- Button ----

void Button::CreateWindows(HWND parent) {
  DWORD style = WS_TABSTOP | (decl_.role == Role::Default || decl_.role == Role::DefaultCancel ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
  hwnd_ = MakeWindow("BUTTON", style, 0, parent, Translated(decl_.text));
}

void Button::Retranslate() {
  Control::Retranslate();
  if (!action_) SetText(Translated(decl_.text));
}

void Button::HandleCommand(WORD code) {
  if (code == BN_CLICKED) Click();
}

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
  if (!(decl_.options & opt::WordWrap)) style |= (decl_.options & opt::AlignRight) ? 0 : SS_LEFTNOWORDWRAP;
  hwnd_ = MakeWindow("STATIC", style, 0, parent, text);
  autoWidth_ = decl_.width == 0;
  autoHeight_ = decl_.height == 0;
  FitText();
}

void Label::FitText() {
  if (!autoWidth_ && !autoHeight_) return;
  const bool wrapped = (decl_.options & opt::WordWrap) && !autoWidth_;
  // Measured in the label's own font at the form's dpi, so the text fits at every scale.
  const SIZE text = TextMeter(form_.Font()).Box(Text(), wrapped ? form_.Scale(decl_.width) : 0,
                                                DT_NOCLIP | (wrapped ? DT_WORDBREAK : 0));
  RECT now;
  GetClientRect(hwnd_, &now);
  SetWindowPos(hwnd_, nullptr, 0, 0, autoWidth_ ? text.cx : now.right, autoHeight_ ? text.cy : now.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Label::Rescale(int oldDpi) {
  Control::Rescale(oldDpi);
  FitText();
}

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
  DWORD style = WS_TABSTOP | ES_AUTOHSCROLL | ((decl_.options & opt::ReadOnly) ? ES_READONLY : 0) |
                ((decl_.options & opt::Password) ? ES_PASSWORD : 0);
  hwnd_ = MakeWindow("EDIT", style, WS_EX_CLIENTEDGE, parent, decl_.text ? decl_.text : "");
}

void Edit::HandleCommand(WORD code) {
  if (code == EN_CHANGE) Fire(onChange);
}

void Edit::SelectAll() { SendMessageW(hwnd_, EM_SETSEL, 0, -1); }


void Edit::SetMaxLength(int chars) { SendMessageW(hwnd_, EM_LIMITTEXT, chars > 0 ? chars : 0, 0); }

void Memo::CreateWindows(HWND parent) {
  // No scroll bars, as a memo has by default (the shortcut box is a one-line memo).
  DWORD style = WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN |
                ((decl_.options & opt::ReadOnly) ? ES_READONLY : 0) |
                ((decl_.options & opt::WordWrap) ? 0 : ES_AUTOHSCROLL);
  hwnd_ = MakeWindow("EDIT", style, WS_EX_CLIENTEDGE, parent, decl_.text ? decl_.text : "");
}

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
  if (decl_.options & opt::Checked) SetChecked(true);
}

void RadioButton::CreateWindows(HWND parent) {
  hwnd_ = MakeWindow("BUTTON", BS_AUTORADIOBUTTON, 0, parent, Translated(decl_.text));
  if (decl_.options & opt::Checked) SetChecked(true);
}

void CheckBox::HandleCommand(WORD code) {
  if (code == BN_CLICKED) Fire(onClick);
}

bool CheckBox::Checked() const { return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED; }

void CheckBox::SetChecked(bool on) {
  if (on && kind_ == ControlKind::RadioButton) {
    // Like a radio button clicked: the others of its parent are unchecked.
    for (HWND w = GetWindow(GetParent(hwnd_), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      if (w == hwnd_) continue;
      wchar_t cls[16] = {};
      GetClassNameW(w, cls, 16);
      if (!lstrcmpiW(cls, L"BUTTON") && (GetWindowLongPtrW(w, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        SendMessageW(w, BM_SETCHECK, BST_UNCHECKED, 0);
    }
  }
  SendMessageW(hwnd_, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

// ---- Bevel ----

namespace {

const char kBevelClass[] = "LyraneBevel";

// An etched box or line drawn within the declared rectangle (a static control's etched styles
// would resize the control to the line).
LRESULT CALLBACK BevelProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT) {
    const PaintDc paint(wnd);
    HDC dc = paint.get();
    RECT r;
    GetClientRect(wnd, &r);
    UINT sides = static_cast<UINT>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    DrawEdge(dc, &r, EDGE_ETCHED, sides);
    return 0;
  }
  if (msg == WM_NCHITTEST) return HTTRANSPARENT;
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

}  // namespace

void Bevel::CreateWindows(HWND parent) {
  RegisterUiClass(kBevelClass, BevelProc, CS_HREDRAW | CS_VREDRAW,
                  reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
  hwnd_ = MakeWindow(kBevelClass, 0, 0, parent, "");
  UINT sides = (decl_.options & opt::Vertical) ? BF_LEFT : (decl_.options & opt::Horizontal) ? BF_TOP : BF_RECT;
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, sides);
  InvalidateRect(hwnd_, nullptr, TRUE);
}

// ---- TrackBar ----

void TrackBar::CreateWindows(HWND parent) {
  DWORD style = WS_TABSTOP | TBS_AUTOTICKS | ((decl_.options & opt::Vertical) ? TBS_VERT : TBS_HORZ) |
                ((decl_.options & opt::TicksBelow) ? TBS_BOTTOM : TBS_TOP);
  hwnd_ = MakeWindow("msctls_trackbar32", style, 0, parent, "");
  last_ = Position();
}

void TrackBar::HandleScroll() {
  int pos = Position();
  if (pos == last_) return;
  last_ = pos;
  Fire(onChange);
}

void TrackBar::SetRange(int min, int max) {
  SendMessageW(hwnd_, TBM_SETRANGEMIN, FALSE, min);
  SendMessageW(hwnd_, TBM_SETRANGEMAX, TRUE, max);
  HandleScroll();
}
void TrackBar::SetPageSize(int n) { SendMessageW(hwnd_, TBM_SETPAGESIZE, 0, n); }
void TrackBar::SetFrequency(int n) { SendMessageW(hwnd_, TBM_SETTICFREQ, n, 0); }
int TrackBar::Position() const { return static_cast<int>(SendMessageW(hwnd_, TBM_GETPOS, 0, 0)); }
void TrackBar::SetPosition(int pos) {
  SendMessageW(hwnd_, TBM_SETPOS, TRUE, pos);
  HandleScroll();  // a change made by code is reported as well
}

// ---- SpinEdit ----

void SpinEdit::CreateWindows(HWND parent) {
  // The up-down takes its room from the right of the edit (UDS_ALIGNRIGHT), so both together
  // fill the declared width.
  const int arrows = form_.Scale(16);
  const ControlDecl& d = decl_;
  const RECT place = DeclaredPlace();
  hwnd_ = MakeWindow("EDIT", WS_TABSTOP | ES_AUTOHSCROLL | ((d.options & opt::ReadOnly) ? ES_READONLY : 0),
                     WS_EX_CLIENTEDGE, parent, d.text && *d.text ? d.text : "0");
  DWORD style = WS_CHILD | UDS_SETBUDDYINT | UDS_ARROWKEYS | UDS_NOTHOUSANDS | UDS_ALIGNRIGHT;
  if (!(d.options & opt::Hidden)) style |= WS_VISIBLE;
  if (d.options & opt::Disabled) style |= WS_DISABLED;
  updown_ = CreateWindowExW(0, UPDOWN_CLASSW, L"", style, 0, 0, arrows, place.bottom - place.top, parent, nullptr,
                            ThisModule(), nullptr);
  LYRANE_THROW_LAST_ERROR_IF(!updown_, "CreateWindowExW", "Cannot create the control " + name_);
  SendMessageW(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd_), 0);
  FitToDeclaredWidth();
  SendMessageW(updown_, UDM_SETRANGE32, static_cast<WPARAM>(INT_MIN), INT_MAX);
  extraWindows.push_back(updown_);
  SetValue(std::atoi(d.text ? d.text : "0"));
}

void SpinEdit::Rebuddy() {
  SendMessageW(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(hwnd_), 0);
  FitToDeclaredWidth();
}

RECT SpinEdit::DesignBounds() const { return DeclaredPlace(); }

void SpinEdit::Rescale(int oldDpi) {
  // The edit takes the whole row again and the up-down, at its new width, its right end.
  Control::Rescale(oldDpi);
  const RECT place = DeclaredPlace();
  SetWindowPos(updown_, nullptr, 0, 0, form_.Scale(16), place.bottom - place.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Rebuddy();
}

void SpinEdit::Relayout(const RECT& place) {
  RECT now = Bounds(), ud;
  GetWindowRect(updown_, &ud);
  now.right += ud.right - ud.left;
  if (MoveTo(place, now)) Rebuddy();
}

void SpinEdit::FitToDeclaredWidth() {
  // The up-down overlaps the edit's border; widen the edit so that the pair ends where the row says.
  RECT ud, ed;
  GetWindowRect(updown_, &ud);
  GetWindowRect(hwnd_, &ed);
  HWND parent = GetParent(hwnd_);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&ud), 2);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&ed), 2);
  const RECT design = Bounds(), declared = DeclaredPlace();
  int right = design.left + (declared.right - declared.left);
  int delta = right - ud.right;
  if (!decl_.width || delta == 0) return;
  SetWindowPos(hwnd_, nullptr, 0, 0, ed.right - ed.left + delta, ed.bottom - ed.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(updown_, nullptr, ud.left + delta, ud.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SpinEdit::HandleCommand(WORD code) {
  if (code == EN_CHANGE) Fire(onChange);
}

void SpinEdit::SetEnabled(bool on) {
  Control::SetEnabled(on);
  EnableWindow(updown_, on ? TRUE : FALSE);
}

void SpinEdit::SetVisible(bool on) {
  Control::SetVisible(on);
  ShowWindow(updown_, on ? SW_SHOWNA : SW_HIDE);
}

int SpinEdit::Value() const {
  std::string text = Text();
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text.c_str(), &end, 10);
  // Text that is not a whole number (or none at all) counts as 0.
  while (end && *end == ' ') ++end;
  if (text.empty() || !end || *end || errno == ERANGE || v < INT_MIN || v > INT_MAX) return 0;
  return static_cast<int>(v);
}

void SpinEdit::SetValue(int v) {
  SendMessageW(updown_, UDM_SETPOS32, 0, v);
  SetText(std::to_string(v));
}

void SpinEdit::SetRange(int min, int max) { SendMessageW(updown_, UDM_SETRANGE32, min, max); }

// ---- ProgressBar ----

void ProgressBar::CreateWindows(HWND parent) { hwnd_ = MakeWindow("msctls_progress32", 0, 0, parent, ""); }
void ProgressBar::SetRange(int min, int max) { SendMessageW(hwnd_, PBM_SETRANGE32, min, max); }
int ProgressBar::Position() const { return static_cast<int>(SendMessageW(hwnd_, PBM_GETPOS, 0, 0)); }
void ProgressBar::SetPosition(int pos) { SendMessageW(hwnd_, PBM_SETPOS, pos, 0); }

}  // namespace lyrane
