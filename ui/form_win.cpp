#include "ui/form_win.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "base/errors_win.h"
#include "base/info_win.h"
#include "ui/app_win.h"
#include "ui/snap.h"
#include "ui/tr.h"

namespace lyrane {

namespace {

const char kFormClass[] = "LyraneForm";
const int kFirstControlId = 100;

// The forms of this thread and the message hook that gives them their keyboard messages first.
// A hook rather than a message loop of our own: modeless forms live inside Winamp's loop.
struct ThreadForms {
  HHOOK hook = nullptr;
  std::vector<Form*> forms;
};
// Made on a thread's first form and freed with its last: a thread_local with a destructor would
// keep the plug-in's library loaded until the thread ends (the runtime pins the module for the
// destructor), and Winamp's main thread outlives the plug-in.
thread_local ThreadForms* t_formsOfThread = nullptr;
ThreadForms& ThisThreadForms() {
  if (!t_formsOfThread) t_formsOfThread = new ThreadForms;
  return *t_formsOfThread;
}
// True while the hook hands a key to a form. What the key sets off (an action, a button's click,
// a modal box they open) must not run inside the hook: it is posted and runs from the loop.
thread_local bool t_inKeyHook = false;
// Posted to a form: run the action in lParam.
constexpr UINT kRunAction = WM_APP + 0x4C52;

LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    MSG* msg = reinterpret_cast<MSG*>(lParam);
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && msg->hwnd) {
      if (Form* form = Form::FromWindow(GetAncestor(msg->hwnd, GA_ROOT))) {
        bool used = false;
        t_inKeyHook = true;
        WithExceptionLog([&]() -> LRESULT {
          used = form->PreTranslate(*msg);
          return 0;
        });
        t_inKeyHook = false;
        if (used) {
          msg->message = WM_NULL;
          msg->wParam = 0;
          msg->lParam = 0;
        }
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::unique_ptr<Control> MakeControl(Form& form, const ControlDecl& d, int id) {
  if (d.create) return d.create(form, d, id);
  switch (d.kind) {
    case ControlKind::Button: return std::make_unique<Button>(form, d, id);
    case ControlKind::Label: return std::make_unique<Label>(form, d, id);
    case ControlKind::Edit: return std::make_unique<Edit>(form, d, id);
    case ControlKind::Memo: return std::make_unique<Memo>(form, d, id);
    case ControlKind::CheckBox: return std::make_unique<CheckBox>(form, d, id);
    case ControlKind::RadioButton: return std::make_unique<RadioButton>(form, d, id);
    case ControlKind::ListBox: return std::make_unique<ListBox>(form, d, id);
    case ControlKind::ListView: return std::make_unique<ListView>(form, d, id);
    case ControlKind::PageControl: return std::make_unique<PageControl>(form, d, id);
    case ControlKind::Page: return std::make_unique<Page>(form, d, id);
    case ControlKind::GroupBox: return std::make_unique<GroupBox>(form, d, id);
    case ControlKind::Bevel: return std::make_unique<Bevel>(form, d, id);
    case ControlKind::TrackBar: return std::make_unique<TrackBar>(form, d, id);
    case ControlKind::SpinEdit: return std::make_unique<SpinEdit>(form, d, id);
    case ControlKind::ProgressBar: return std::make_unique<ProgressBar>(form, d, id);
  }
  throw std::logic_error(std::string("Unknown kind of control ") + d.name);
}

SIZE ClientSizeOf(HWND wnd) {
  RECT r;
  GetClientRect(wnd, &r);
  return {r.right - r.left, r.bottom - r.top};
}

// One axis of the anchor rule: both sides anchored stretch, one side keeps its distance to that
// side, neither keeps the control's centre in proportion.
void Anchor(bool low, bool high, int delta, int& pos, int& size) {
  if (low && high)
    size += delta;
  else if (high)
    pos += delta;
  else if (!low)
    pos += delta / 2;
}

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

Form* Form::FromWindow(HWND wnd) {
  if (!wnd || !t_formsOfThread) return nullptr;
  for (Form* f : t_formsOfThread->forms)
    if (f->hwnd_ == wnd) return f;
  return nullptr;
}

void Form::Create(HWND owner) {
  if (hwnd_) throw std::logic_error("Form " + name_ + " exists already");
  InitUi();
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
  RECT r = {0, 0, decl_.clientWidth, decl_.clientHeight};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  HWND wnd = CreateWindowExA(ex, kFormClass, Translated(caption_).c_str(), style, decl_.left, decl_.top,
                             r.right - r.left, r.bottom - r.top, owner, nullptr, ThisModule(), this);
  if (!wnd) throw std::runtime_error("Cannot create the window " + name_);
  ThreadForms& threadForms = ThisThreadForms();
  if (!threadForms.hook)
    threadForms.hook = SetWindowsHookExA(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());

  if (decl_.showHints) {
    tooltip_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                               0, 0, hwnd_, nullptr, ThisModule(), nullptr);
    if (tooltip_) {
      SendMessageA(tooltip_, TTM_SETMAXTIPWIDTH, 0, 500);  // lets hints break at their line ends
      SendMessageA(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, HintPause());
      SendMessageA(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, HintHidePause());
    }
  }

  for (size_t i = 0; i < decls_.size(); ++i) CreateControl(decls_[i], kFirstControlId + static_cast<int>(i));

  // Tab order: rows with a tab order go first among their siblings, in that order.
  std::map<HWND, std::vector<std::pair<int, Control*>>> siblings;
  for (size_t i = 0; i < controls_.size(); ++i) {
    Control* c = controls_[i].get();
    int key = c->decl().tabOrder >= 0 ? c->decl().tabOrder : 100000 + static_cast<int>(i);
    siblings[GetParent(c->hwnd())].push_back({key, c});
  }
  for (auto& [parent, list] : siblings) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    bool explicitOrder = std::any_of(list.begin(), list.end(), [](const auto& p) { return p.first < 100000; });
    HWND prev = nullptr;
    bool prevRadio = false;
    for (auto& [key, c] : list) {
      if (explicitOrder && c->kind() != ControlKind::Page)
        SetWindowPos(c->hwnd(), prev ? prev : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      // Consecutive radio buttons form one group: Tab enters it once, the arrows move within.
      bool radio = c->kind() == ControlKind::RadioButton;
      LONG_PTR s = GetWindowLongPtrA(c->hwnd(), GWL_STYLE);
      if (!radio || !prevRadio) s |= WS_GROUP;
      if (radio && !prevRadio) s |= WS_TABSTOP;
      if (c->decl().options & opt::NoTabStop) s &= ~WS_TABSTOP;
      SetWindowLongPtrA(c->hwnd(), GWL_STYLE, s);
      prevRadio = radio;
      prev = c->hwnd();
    }
  }
  for (auto& c : controls_)
    if (auto* g = dynamic_cast<GroupBox*>(c.get()))
      SetWindowPos(g->Frame(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

  // What anchored controls keep when the form is resized.
  for (auto& c : controls_) {
    Design d;
    if (c->kind() == ControlKind::SpinEdit) {
      const ControlDecl& cd = c->decl();
      d.rect = {cd.left, cd.top, cd.left + cd.width, cd.top + cd.height};
    } else {
      d.rect = c->Bounds();
    }
    d.parentSize = ClientSizeOf(GetParent(c->hwnd()));
    design_[c.get()] = d;
  }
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

void Form::PlaceWindow(HWND owner) {
  RECT w;
  GetWindowRect(hwnd_, &w);
  int width = w.right - w.left, height = w.bottom - w.top;
  RECT area;
  switch (decl_.position) {
    case FormPosition::Designed:
      return;
    case FormPosition::OwnerFormCenter:
      if (owner && IsWindow(owner)) {
        GetWindowRect(owner, &area);
        break;
      }
      [[fallthrough]];
    case FormPosition::DesktopCenter:
    case FormPosition::ScreenCenter:
      SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
      break;
  }
  // No larger than the work area and wholly on it: a size kept from a larger screen would
  // otherwise put the buttons out of reach.
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  const bool fits = width <= work.right - work.left && height <= work.bottom - work.top;
  width = std::min(width, static_cast<int>(work.right - work.left));
  height = std::min(height, static_cast<int>(work.bottom - work.top));
  int x = area.left + (area.right - area.left - width) / 2;
  int y = area.top + (area.bottom - area.top - height) / 2;
  x = std::clamp(x, static_cast<int>(work.left), static_cast<int>(work.right) - width);
  y = std::clamp(y, static_cast<int>(work.top), static_cast<int>(work.bottom) - height);
  SetWindowPos(hwnd_, nullptr, x, y, width, height, (fits ? SWP_NOSIZE : 0) | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::PlaceAsDeclared() { PlaceWindow(GetWindow(hwnd_, GW_OWNER)); }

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

std::string Form::Caption() const { return hwnd_ ? WindowText(hwnd_) : Translated(caption_); }
void Form::SetCaption(const std::string& caption) { SetWindowTextA(hwnd_, caption.c_str()); }
int Form::ClientWidth() const { return ClientSizeOf(hwnd_).cx; }
int Form::ClientHeight() const { return ClientSizeOf(hwnd_).cy; }

void Form::SetClientSize(int width, int height) {
  RECT r = {0, 0, width, height};
  AdjustWindowRectEx(&r, static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrA(hwnd_, GWL_EXSTYLE)));
  SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Form::SetAlphaBlend(int alpha) {
  LONG_PTR ex = GetWindowLongPtrA(hwnd_, GWL_EXSTYLE);
  if (alpha < 0) {
    SetWindowLongPtrA(hwnd_, GWL_EXSTYLE, ex & ~WS_EX_LAYERED);
    return;
  }
  SetWindowLongPtrA(hwnd_, GWL_EXSTYLE, ex | WS_EX_LAYERED);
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

bool Form::CloseQuery() {
  bool canClose = true;
  if (onCloseQuery && !RunHandler([&] { onCloseQuery(*this, canClose); })) return false;
  return canClose;
}

void Form::Close() {
  if (!hwnd_) return;
  if (modal_) {
    // The modal loop asks onCloseQuery and onClose before it ends.
    modalResult_ = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  CloseAction action = CloseAction::Hide;
  if (onClose) RunHandler([&] { onClose(*this, action); });
  switch (action) {
    case CloseAction::None: break;
    case CloseAction::Hide: Hide(); break;
    case CloseAction::Minimize: ShowWindow(hwnd_, SW_MINIMIZE); break;
    case CloseAction::Free: DestroyWindow(hwnd_); break;
  }
}

bool Form::CloseModal() {
  bool canClose = CloseQuery();
  if (canClose) {
    CloseAction action = CloseAction::Hide;
    if (onClose) RunHandler([&] { onClose(*this, action); });
    canClose = action != CloseAction::None;
  }
  if (!canClose) modalResult_ = mrNone;
  return canClose;
}

namespace {

struct DisableArgs {
  HWND except;
  std::vector<HWND> disabled;
};

BOOL CALLBACK DisableOne(HWND wnd, LPARAM lp) {
  auto* a = reinterpret_cast<DisableArgs*>(lp);
  if (wnd != a->except && IsWindowVisible(wnd) && IsWindowEnabled(wnd)) {
    EnableWindow(wnd, FALSE);
    a->disabled.push_back(wnd);
  }
  return TRUE;
}

}  // namespace

ModalResult Form::ShowModal() {
  if (modal_) throw std::logic_error("Form " + name_ + " is shown modally already");
  if (!hwnd_) Create();
  if (IsWindowVisible(hwnd_)) Hide();
  // Like a modal dialog of the application: the thread's other windows (the owner among them)
  // take no input while the form is open.
  DisableArgs args{hwnd_, {}};
  EnumThreadWindows(GetCurrentThreadId(), DisableOne, reinterpret_cast<LPARAM>(&args));
  HWND owner = GetWindow(hwnd_, GW_OWNER);
  if (owner && IsWindowEnabled(owner)) {
    EnableWindow(owner, FALSE);
    args.disabled.push_back(owner);
  }
  HWND wasActive = GetActiveWindow();
  modal_ = true;
  modalResult_ = mrNone;
  EnableWindow(hwnd_, TRUE);
  ShowWindow(hwnd_, SW_SHOW);
  SetForegroundWindow(hwnd_);

  bool quit = false;
  WPARAM quitCode = 0;
  HWND self = hwnd_;
  for (;;) {
    if (!IsWindow(self) || hwnd_ != self) break;  // destroyed while open
    if (modalResult_ != mrNone && CloseModal()) break;
    MSG msg;
    BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      quit = true;
      quitCode = msg.wParam;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  // Enabled again before the form hides, so that activation returns to the owner.
  for (auto it = args.disabled.rbegin(); it != args.disabled.rend(); ++it)
    if (IsWindow(*it)) EnableWindow(*it, TRUE);
  if (IsWindow(self) && hwnd_ == self) ShowWindow(hwnd_, SW_HIDE);
  if (wasActive && IsWindow(wasActive) && wasActive != self) SetActiveWindow(wasActive);
  modal_ = false;
  if (quit) PostQuitMessage(static_cast<int>(quitCode));
  ModalResult r = modalResult_ == mrNone ? mrCancel : modalResult_;
  modalResult_ = r;
  return r;
}

std::string Form::Translated(const std::string& text) const { return decl_.translated ? Tr(name_, text) : text; }

void EndModalForms() {
  if (!t_formsOfThread) return;
  // Windows rather than forms: a form's handlers run as its window goes, and may free another.
  std::vector<HWND> modal;
  for (Form* f : t_formsOfThread->forms)
    if (f->IsModal() && f->hwnd()) modal.push_back(f->hwnd());
  for (auto it = modal.rbegin(); it != modal.rend(); ++it)
    if (IsWindow(*it)) DestroyWindow(*it);
}

void RetranslateForms() {
  // A copy: retranslating runs no handler that makes or frees a form, but the list is not ours.
  if (!t_formsOfThread) return;
  const std::vector<Form*> forms = t_formsOfThread->forms;
  for (Form* f : forms) f->Retranslate();
}

void Form::Retranslate() {
  if (!hwnd_ || !decl_.translated) return;
  SetCaption(Translated(caption_));
  for (auto& c : controls_) {
    c->Retranslate();
    UpdateTooltip(*c);
  }
  for (auto& [name, menu] : menus_) menu->Retranslate();
  for (auto& a : actions_.actions()) a->Retranslate();
}

bool Form::PreTranslate(MSG& msg) {
  if (!hwnd_ || !IsWindowEnabled(hwnd_)) return false;  // a modal form is in front of it
  // The form's action shortcuts come first, whichever control has the focus: a dialog whose
  // actions have shortcuts keeps them even over a shortcut box.
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    Shortcut s;
    s.key = static_cast<uint8_t>(msg.wParam);
    s.shift = GetKeyState(VK_SHIFT) < 0;
    s.ctrl = GetKeyState(VK_CONTROL) < 0;
    s.alt = GetKeyState(VK_MENU) < 0;
    if (Action* a = actions_.FindShortcut(s); a && (!a->shortcutAppliesIn || a->shortcutAppliesIn(msg.hwnd))) {
      if (t_inKeyHook)
        PostMessageA(hwnd_, kRunAction, 0, reinterpret_cast<LPARAM>(a));
      else
        a->Execute();
      return true;
    }
  }
  // IsDialogMessage would take Alt+letter as a button's mnemonic even from a control that wants
  // all keys; a shortcut box must see them.
  if (Control* c = FindByWindow(msg.hwnd); c && c->KeepsEveryKey()) return false;
  if (!decl_.dialogKeys) return false;
  return IsDialogMessageA(hwnd_, &msg) != FALSE;
}

void Form::UpdateTooltip(Control& control) {
  if (!tooltip_ || !control.hwnd()) return;
  std::string text = control.Hint();
  TOOLINFOA ti = {};
  ti.cbSize = TTTOOLINFOA_V2_SIZE;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = hwnd_;
  ti.uId = reinterpret_cast<UINT_PTR>(control.hwnd());
  bool known = SendMessageA(tooltip_, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti)) != 0;
  ti.lpszText = &text[0];
  if (text.empty()) {
    if (known) SendMessageA(tooltip_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  } else {
    SendMessageA(tooltip_, known ? TTM_UPDATETIPTEXTA : TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void Form::Layout() {
  for (auto& c : controls_) {
    auto it = design_.find(c.get());
    if (it == design_.end() || c->kind() == ControlKind::Page) continue;
    const Design& d = it->second;
    SIZE now = ClientSizeOf(GetParent(c->hwnd()));
    int left = d.rect.left, top = d.rect.top, width = d.rect.right - d.rect.left, height = d.rect.bottom - d.rect.top;
    unsigned a = c->decl().anchors;
    Anchor(a & anchor::Left, a & anchor::Right, now.cx - d.parentSize.cx, left, width);
    Anchor(a & anchor::Top, a & anchor::Bottom, now.cy - d.parentSize.cy, top, height);
    RECT cur = c->Bounds();
    if (c->kind() == ControlKind::SpinEdit) {
      auto* se = static_cast<SpinEdit*>(c.get());
      RECT ud;
      GetWindowRect(se->UpDown(), &ud);
      cur.right += ud.right - ud.left;
    }
    if (cur.left == left && cur.top == top && cur.right - cur.left == width && cur.bottom - cur.top == height) continue;
    c->SetBounds(left, top, width, height);
    if (auto* se = dynamic_cast<SpinEdit*>(c.get())) se->Rebuddy();
    if (auto* pc = dynamic_cast<PageControl*>(c.get())) pc->LayoutPages();
    if (auto* g = dynamic_cast<GroupBox*>(c.get()))
      SetWindowPos(g->Frame(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT CALLBACK Form::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* self = static_cast<Form*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
    self->hwnd_ = wnd;
    ThisThreadForms().forms.push_back(self);
  }
  Form* self = FromWindow(wnd);
  if (!self) return DefWindowProcA(wnd, msg, wParam, lParam);
  if (msg == WM_NCDESTROY) {
    self->hwnd_ = nullptr;
    self->tooltip_ = nullptr;
    ThreadForms& threadForms = ThisThreadForms();
    auto& forms = threadForms.forms;
    forms.erase(std::remove(forms.begin(), forms.end(), self), forms.end());
    if (forms.empty()) {
      if (threadForms.hook) UnhookWindowsHookEx(threadForms.hook);
      delete t_formsOfThread;
      t_formsOfThread = nullptr;
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
  }
  return WithExceptionLog([&]() -> LRESULT { return self->Handle(msg, wParam, lParam); });
}

LRESULT Form::Handle(UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (onMessage && onMessage(*this, msg, wParam, lParam, result)) return result;
  switch (msg) {
    case kRunAction:
      for (const auto& a : actions_.actions())
        if (reinterpret_cast<LPARAM>(a.get()) == lParam) a->Execute();
      return 0;
    case WM_COMMAND: {
      if (t_inKeyHook) {
        // Enter, Escape or a mnemonic, seen by the dialog manager inside the hook.
        PostMessageA(hwnd_, WM_COMMAND, wParam, lParam);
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
      Layout();
      if (onResize) RunHandler([&] { onResize(*this); });
      break;
    case WM_GETMINMAXINFO: {
      auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
      if (decl_.minWidth) mm->ptMinTrackSize.x = decl_.minWidth;
      if (decl_.minHeight) mm->ptMinTrackSize.y = decl_.minHeight;
      return 0;
    }
    case WM_MOVING:
      if (snapToScreenEdges) {
        auto* r = reinterpret_cast<RECT*>(lParam);
        MONITORINFO mi = {};
        mi.cbSize = sizeof mi;
        GetMonitorInfoA(MonitorFromRect(r, MONITOR_DEFAULTTONEAREST), &mi);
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
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd_, &ps);
        RunHandler([&] { onPaint(*this, dc); });
        EndPaint(hwnd_, &ps);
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
  return DefWindowProcA(hwnd_, msg, wParam, lParam);
}

}  // namespace lyrane
