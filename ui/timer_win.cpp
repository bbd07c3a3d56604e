#include "ui/timer_win.h"

#include <map>

#include "ui/app_win.h"

namespace lyrane {

namespace {

std::map<UINT_PTR, Timer*>& Timers() {
  static std::map<UINT_PTR, Timer*> timers;
  return timers;
}

UINT_PTR NextTimerId() {
  static UINT_PTR next = 1;
  return next++;
}

}  // namespace

Timer::Timer(unsigned interval, bool enabled) : interval_(interval), id_(NextTimerId()) {
  Timers()[id_] = this;
  SetEnabled(enabled);
}

Timer::~Timer() {
  Stop();
  Timers().erase(id_);
}

void Timer::SetInterval(unsigned ms) {
  interval_ = ms;
  if (enabled_) Start();
}

void Timer::SetEnabled(bool on) {
  enabled_ = on;
  if (on)
    Start();
  else
    Stop();
}

void Timer::Start() {
  // An interval of 0 keeps the timer switched on but silent, as a VCL timer does.
  Stop();
  if (interval_ > 0) SetTimer(UtilityWindow(), id_, interval_, nullptr);
}

// Without a utility window no timer of ours runs. Creating one here would leave a window behind
// when a timer goes after the plug-in's shut-down, with its procedure in a library about to unload.
void Timer::Stop() {
  if (HWND wnd = ExistingUtilityWindow()) KillTimer(wnd, id_);
}

void Timer::Dispatch(UINT_PTR id) {
  auto it = Timers().find(id);
  if (it == Timers().end()) return;
  Timer* t = it->second;
  if (!t->enabled_ || t->running_ || !t->onTimer) return;
  t->running_ = true;
  // The handler may destroy its timer: the flag is reset only while the timer still exists.
  RunHandler([&] { t->onTimer(*t); });
  auto again = Timers().find(id);
  if (again != Timers().end() && again->second == t) t->running_ = false;
}

}  // namespace lyrane
