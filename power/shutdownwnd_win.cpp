#include "power/shutdownwnd_win.h"

#include "base/errors_win.h"
#include "base/info_win.h"
#include "power/poweractions_win.h"
#include "power/powernames.h"

namespace lyrane {

namespace {

// One countdown at a time: a second one would sit hidden under the first, identical, and act
// after the user cancelled the one on top.
bool gCountdownOpen = false;

FormDecl WindowDecl() {
  FormDecl d{"TShutdownWnd", "", 324, 85, BorderStyle::Dialog, FormPosition::DesktopCenter};
  d.stayOnTop = true;
  d.translated = false;  // the countdown speaks the built-in language
  return d;
}

std::vector<ControlDecl> Controls() {
  return {
      {"pb", ControlKind::ProgressBar, "", 8, 16, 305, 16},
      {"bOk", ControlKind::Button, "", 16, 48, 75, 25, "&Ok", "", anchor::Default, Role::None, mrOk},
      {"bCancel", ControlKind::Button, "", 232, 48, 75, 25, "&Cancel", "", anchor::Default, Role::DefaultCancel,
       mrCancel},
  };
}

}  // namespace

ShutdownWnd::ShutdownWnd(const Settings& settings)
    : settings_(settings), form_(WindowDecl(), Controls()), sdTimer_(100, false) {
  form_.onCreate = [this](Form& f) {
    f.SetCaption(info().ProductTitle + ": ");
    f.SetCaption(f.Caption() + PowerActionName(settings_.EffectivePowerAction()));
  };
  // Enter and Escape both reach the cancel button, which has the focus from the start.
  form_.onShow = [this](Form& f) { f["bCancel"].SetFocus(); };
  form_.Create(nullptr);
  form_.Get<ProgressBar>("pb").SetRange(0, 100);
  form_["bOk"].onClick = [this](Control&) { OkClick(); };
  form_["bCancel"].onClick = [this](Control&) { CancelClick(); };
  sdTimer_.onTimer = [this](Timer&) { TimerTick(); };
  sdTimer_.SetEnabled(true);
}

ModalResult ShutdownWnd::ShowModal() { return form_.ShowModal(); }

void ShutdownWnd::Abandon() {
  abandoned_ = true;
  sdTimer_.SetEnabled(false);
  form_.SetModalResult(mrCancel);  // the modal loop ends as soon as it runs again
}

void ShutdownWnd::TimerTick() {
  if (abandoned_) return;
  // Another modal window of ours covers the countdown (the timer's prompt, say): it waits until
  // the user can see it again rather than act unseen.
  if (!IsWindowEnabled(form_.hwnd())) return;
  elapsed_ += sdTimer_.Interval();
  // 64 bits and the timer's bound: a delay of billions of seconds must not wrap round to an
  // action that starts at once.
  const std::int64_t total = DelayMilliseconds(settings_.PowerActionDelay);
  if (elapsed_ < total) {
    form_.Get<ProgressBar>("pb").SetPosition(static_cast<int>(static_cast<double>(elapsed_) / total * 100));
    return;
  }
  sdTimer_.SetEnabled(false);
  form_.Get<Button>("bOk").Click();
}

void ShutdownWnd::OkClick() {
  sdTimer_.SetEnabled(false);
  if (abandoned_) return;
  try {
    ExecutePowerAction(settings_.EffectivePowerAction());  // worked out again, not read off the caption
  } catch (...) {
    ReportCurrentException("TShutdownWnd.bOkClick");
  }
}

void ShutdownWnd::CancelClick() { sdTimer_.SetEnabled(false); }

void ShowShutdownWnd(const Settings& settings, ShutdownWnd** open) {
  // A request while a countdown is open is dropped: that countdown already performs the same
  // action (worked out when it acts), and the user's Cancel on it must cancel everything.
  if (gCountdownOpen) return;
  gCountdownOpen = true;
  struct Reset {
    ShutdownWnd** open;
    ~Reset() {
      gCountdownOpen = false;
      if (open) *open = nullptr;
    }
  } reset{open};
  ShutdownWnd wnd(settings);
  if (open) *open = &wnd;
  wnd.ShowModal();
}

}  // namespace lyrane
