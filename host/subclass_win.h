// The plug-in's procedures in front of Winamp's main and playlist-editor windows.
#pragma once
#include <windows.h>

#include "player/playstatus.h"
#include "power/powercontrol_win.h"

namespace lyrane {

// Start-up: saves Winamp's procedures and installs ours (the playlist editor only when there is
// one). Shut-down: puts Winamp's procedures back.
void SubclassWinamp();
void UnsubclassWinamp();

LRESULT CALLBACK WinampWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PlaylistWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// After every command that reaches Winamp the subclass writes the power control's
// LastPlayingState (power/powercontrol_win.h), so a stop by command never starts the stop watch.

// Points where other subsystems join in, each left empty until its subsystem is built:
// the window guard sees every message first (true: consumed, with `result` as the answer);
using WindowFilter = bool (*)(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
extern WindowFilter MainWndFilter;
extern WindowFilter PlaylistWndFilter;
// Winamp's jump-to-file command opens the plug-in's dialog instead (while enabled);
extern void (*JumpToFileHook)();
// the track-information window reloads the skin after Winamp's refresh-skin command, and is
// told after a skin is set by request.
extern void (*SkinRefreshedHook)();
extern void (*SkinSetHook)();

}  // namespace lyrane
