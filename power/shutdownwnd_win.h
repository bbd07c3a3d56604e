// The countdown window: it counts down the power action's delay with a progress bar and then
// performs the action, unless the user cancels. Enter and Escape both cancel.
#pragma once
#include <cstdint>

#include "settings/config.h"
#include "ui/form_win.h"
#include "ui/timer_win.h"

namespace lyrane {

class ShutdownWnd {
 public:
  // The caption names the action; a failure to work it out is reported under
  // "TShutdownWnd.FormCreate" and the window opens anyway.
  ShutdownWnd();
  ShutdownWnd(const ShutdownWnd&) = delete;
  ShutdownWnd& operator=(const ShutdownWnd&) = delete;

  ModalResult ShowModal();
  Form& form() { return form_; }

 private:
  void TimerTick();
  void OkClick();
  void CancelClick();

  Form form_;
  Timer sdTimer_;  // 100 ms ticks; its tag would overflow, so the elapsed time is kept here
  std::int64_t elapsed_ = 0;
};

// Shows the countdown modally without an owner; returns when it has closed. While one is open,
// another request returns at once and shows nothing.
void ShowShutdownWnd();

}  // namespace lyrane
