// The sleep timer and the stop watch. Their timers and menu items belong to the plug-in menu's
// data module, which makes the control over them and the settings it was handed; the last
// playing state is shared with Winamp's main-window subclass.
#pragma once
#include <string>

#include "player/playstatus.h"
#include "ui/menu_win.h"
#include "ui/timer_win.h"

namespace lyrane {

class Settings;
class ShutdownWnd;

struct PowerControlParts {
  Timer& sdTimer;    // once a minute while the sleep timer runs; tag: minutes left
  Timer& sdOnStop;   // once a second while the stop watch is armed (not during its countdown)
  MenuItem& Sleep1;  // "&Timer"
  MenuItem& OnStop1; // "&On stop"
};

// The player state after the last command that reached Winamp's main window, or the stop
// watch's last look: the watch acts only on a change from playing to stopped in between. It
// stays process-wide: a fact about the one player, written by Winamp's subclassed procedures and
// read by the stop watch, both on Winamp's thread, and it owns nothing.
extern PlayingStatus LastPlayingState;

// The two triggers over `settings` and the parts lent to them, both of which must outlive it or
// see Stop first. The handlers may open a modal window (the prompt, a box, the countdown) inside
// which the plug-in can quit: the control is held by a shared_ptr, whoever calls a handler holds
// one for the call, and after Stop no handler touches the settings or the parts again.
class PowerControl {
 public:
  PowerControl(Settings& settings, PowerControlParts parts);
  PowerControl(const PowerControl&) = delete;
  PowerControl& operator=(const PowerControl&) = delete;

  // The plug-in quits: the timers stop, an open countdown closes without acting, and nothing
  // here reads the settings or the parts any more, so they may go once this returns.
  void Stop();
  bool Stopped() const { return stopped_; }

  // The sleep timer runs (its menu item is checked).
  bool TimerOn() const;
  // The stop watch is armed; its timer is off while its countdown window is open.
  bool OnStopArmed() const;

  // The "&Timer" item: stops a running sleep timer, or asks for minutes and starts one.
  void Sleep1Click();
  // The sleep timer's minute: at the last one the countdown window opens.
  void sdTimerTimer();
  // The "&On stop" item: arms or disarms the stop watch.
  void OnStop1Click();
  // The stop watch's second: playback that went from playing to stopped by itself opens the
  // countdown window.
  void sdOnStopTimer();

 private:
  bool PowerActionKnown() const;
  void ShowCountdown();

  Settings& settings_;
  PowerControlParts parts_;
  // Kept apart from the watch's timer, which is off while its countdown is open: a click then
  // still knows whether it disarms.
  bool armed_ = false;
  bool stopped_ = false;
  ShutdownWnd* countdown_ = nullptr;  // the countdown this control opened, while it is open
};

// The prompt's answer as minutes: false for anything but an integer of 0 or more.
bool ParseMinutes(const std::string& text, int& minutes);

}  // namespace lyrane
