// The window guard's filters in front of Winamp's main and playlist windows: they swallow the
// presses and commands that would move, resize, show or hide them, by the options of the
// settings' guard, read afresh for every message.
#pragma once
#include <windows.h>

#include "settings/config.h"

namespace lyrane::guard {

// True when the message is swallowed (its answer, `result`, is then 0). Nothing is swallowed
// while the guard's own Enabled is false.
bool MainWndFilter(const WinampGuard& guard, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
bool PlaylistWndFilter(const WinampGuard& guard, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam,
                       LRESULT& result);

// Winamp's commands the filters know.
inline constexpr WORD kToggleDoubleSize = 40165, kTogglePlaylist = 40040, kClosePlaylist = 40224;

}  // namespace lyrane::guard
