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

std::vector<ControlDecl> Rows() {
  const ControlKind button = ControlKind::Button;
  return {
      {.name = "pb", .kind = ControlKind::ProgressBar, .parent = "", .left = 8, .top = 16, .width = 305, .height = 16},
      {.name = "bOk", .kind = button, .parent = "", .left = 16, .top = 48, .width = 75, .height = 25, .text = "&Ok",
       .modalResult = mrOk},
      {.name = "bCancel", .kind = button, .parent = "", .left = 232, .top = 48, .width = 75, .height = 25,
       .text = "&Cancel", .role = Role::DefaultCancel, .modalResult = mrCancel},
  };
}

}  // namespace

ShutdownWnd::ShutdownWnd(const Settings& settings)
    : Form({.name = "TShutdownWnd", .caption = "", .clientWidth = 324, .clientHeight = 85,
            .border = BorderStyle::Dialog, .position = FormPosition::DesktopCenter, .stayOnTop = true,
            .translated = false},  // the countdown speaks the built-in language
           Rows()),
      settings_(settings),
      sdTimer_(100, false) {
  onCreate = [this](Form&) { FormCreate(); };
  // Enter and Escape both reach the cancel button, which has the focus from the start.
  onShow = [this](Form&) { bCancel_->SetFocus(); };
  Create(nullptr);
  sdTimer_.onTimer = [this](Timer&) { SdTimerTimer(); };
  sdTimer_.SetEnabled(true);
}

void ShutdownWnd::FormCreate() {
  pb_ = &Get<ProgressBar>("pb");
  bOk_ = &Get<Button>("bOk");
  bCancel_ = &Get<Button>("bCancel");

  pb_->SetRange(0, 100);
  bOk_->onClick = [this](Control&) { BOkClick(); };
  bCancel_->onClick = [this](Control&) { BCancelClick(); };
  // Last: working out the action may fail, and the window then opens with the title alone.
  SetCaption(info().ProductTitle + ": ");
  SetCaption(Caption() + PowerActionName(settings_.EffectivePowerAction()));
}

void ShutdownWnd::Abandon() {
  abandoned_ = true;
  sdTimer_.SetEnabled(false);
  SetModalResult(mrCancel);  // the modal loop ends as soon as it runs again
}

void ShutdownWnd::SdTimerTimer() {
  if (abandoned_) return;
  // Another modal window of ours covers the countdown (the timer's prompt, say): it waits until
  // the user can see it again rather than act unseen.
  if (!IsWindowEnabled(hwnd())) return;
  elapsed_ += sdTimer_.Interval();
  // 64 bits and the timer's bound: a delay of billions of seconds must not wrap round to an
  // action that starts at once.
  const std::int64_t total = DelayMilliseconds(settings_.PowerActionDelay);
  if (elapsed_ < total) {
    pb_->SetPosition(static_cast<int>(static_cast<double>(elapsed_) / total * 100));
    return;
  }
  sdTimer_.SetEnabled(false);
  bOk_->Click();
}

void ShutdownWnd::BOkClick() {
  sdTimer_.SetEnabled(false);
  if (abandoned_) return;
  try {
    ExecutePowerAction(settings_.EffectivePowerAction());  // worked out again, not read off the caption
  } catch (...) {
    ReportCurrentException("TShutdownWnd.bOkClick");
  }
}

void ShutdownWnd::BCancelClick() { sdTimer_.SetEnabled(false); }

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
