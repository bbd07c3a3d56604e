// The sleep timer and the stop watch. Their timers and menu items belong to the plug-in menu's
// data module, which lends them here while it exists; the last playing state is shared with
// Winamp's main-window subclass.
#pragma once
#include <string>

#include "player/playstatus.h"
#include "ui/menu_win.h"
#include "ui/timer_win.h"

namespace lyrane {

struct PowerControlParts {
  Timer& sdTimer;    // once a minute while the sleep timer runs; tag: minutes left
  Timer& sdOnStop;   // once a second while the stop watch is armed (not during its countdown)
  MenuItem& Sleep1;  // "&Timer"
  MenuItem& OnStop1; // "&On stop"
};

// The data module lends its parts when it is made and takes them back (null) before it goes.
// Handlers that waited for a modal window check again afterwards: the plug-in may have quit.
void SetPowerControlParts(PowerControlParts* parts);
PowerControlParts* ThePowerControlParts();

// The player state after the last command that reached Winamp's main window, or the stop
// watch's last look: the watch acts only on a change from playing to stopped in between. It
// stays process-wide: a fact about the one player, written by Winamp's subclassed procedures and
// read by the stop watch, both on Winamp's thread, and it owns nothing.
extern PlayingStatus LastPlayingState;

// The stop watch is armed; its timer is off while its countdown window is open.
bool OnStopArmed();

// The "&Timer" item: stops a running sleep timer, or asks for minutes and starts one.
void Sleep1Click();
// The sleep timer's minute: at the last one the countdown window opens.
void sdTimerTimer();
// The "&On stop" item: arms or disarms the stop watch.
void OnStop1Click();
// The stop watch's second: playback that went from playing to stopped by itself opens the
// countdown window.
void sdOnStopTimer();

// The prompt's answer as minutes: false for anything but an integer of 0 or more.
bool ParseMinutes(const std::string& text, int& minutes);

}  // namespace lyrane
