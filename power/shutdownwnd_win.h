// The countdown window: it counts down the power action's delay with a progress bar and then
// performs the action, unless the user cancels. Enter and Escape both cancel.
#pragma once
#include <cstdint>

#include "settings/config.h"
#include "ui/form_win.h"
#include "ui/timer_win.h"

namespace lyrane {

class ShutdownWnd : public Form {
 public:
  // The countdown of `settings`' power action and delay, read at each step. The caption names
  // the action; a failure to work it out is reported under "TShutdownWnd.FormCreate" and the
  // window opens anyway.
  explicit ShutdownWnd(const Settings& settings);

  // The plug-in quits under the open countdown (the session ends): it closes without acting and
  // reads the settings no more, since they go next.
  void Abandon();

 private:
  void FormCreate();
  void SdTimerTimer();
  void BOkClick();
  void BCancelClick();

  const Settings& settings_;
  bool abandoned_ = false;
  Timer sdTimer_;  // 100 ms ticks; its tag would overflow, so the elapsed time is kept here
  std::int64_t elapsed_ = 0;
  // Bound once the window exists.
  ProgressBar* pb_ = nullptr;
  Button* bOk_ = nullptr;
  Button* bCancel_ = nullptr;
};

// Shows the countdown of `settings` modally without an owner; returns when it has closed. While
// one is open, another request returns at once and shows nothing. `open`, when given, points at
// the window for as long as it is open (so that its opener can abandon it).
void ShowShutdownWnd(const Settings& settings, ShutdownWnd** open = nullptr);

}  // namespace lyrane
