// Window timers (TTimer): an interval, an enabled switch and an onTimer handler, run on the
// thread's message loop by the hidden utility window. A form keeps its timers as members, so
// they end with it.
#pragma once
#include <windows.h>

#include <functional>

namespace lyrane {

class Timer {
 public:
  explicit Timer(unsigned interval = 1000, bool enabled = false);
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);  // restarts a running timer with the new interval
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);

  int tag = 0;  // free for the owner (the sleep timer keeps its minutes left here)
  std::function<void(Timer&)> onTimer;

  // Runs the handler of the timer with this id (from WM_TIMER of the utility window). A handler
  // still running (it opened a modal dialog, say) is not entered again.
  static void Dispatch(UINT_PTR id);

 private:
  void Start();
  void Stop();
  unsigned interval_;
  bool enabled_ = false;
  bool running_ = false;
  UINT_PTR id_ = 0;
};

}  // namespace lyrane
