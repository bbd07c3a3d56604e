// Closing a form, and showing it modally: the loop, and the windows it disables meanwhile.
#include <stdexcept>
#include <vector>

#include "ui/app_win.h"
#include "ui/form_win.h"
#include "ui/formhook_win.h"

namespace lyrane {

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
    // The W forms: a typed character reaches the Unicode windows whole, not through the ANSI code page.
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
      quit = true;
      quitCode = msg.wParam;
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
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

void EndModalForms() {
  // Windows rather than forms: a form's handlers run as its window goes, and may free another.
  std::vector<HWND> modal;
  for (Form* f : formhook::FormsOfThisThread())
    if (f->IsModal() && f->hwnd()) modal.push_back(f->hwnd());
  for (auto it = modal.rbegin(); it != modal.rend(); ++it)
    if (IsWindow(*it)) DestroyWindow(*it);
}

}  // namespace lyrane
