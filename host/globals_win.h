// Process-wide objects of the plug-in, created by init and freed by quit.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "api/winamp.h"
#include "player/winampapi_win.h"
#include "settings/config.h"

namespace lyrane {

// Winamp's windows and folder are the player's (player/winampapi_win.h); the current settings
// are TheSettings (settings/config.h); the notice hint is the window layer's (ui/hint_win.h).
extern winamp::GeneralPurposePlugin Plugin;  // the record Winamp reads
extern HWND CommandWnd;                      // hidden "LyraneWin" window
extern HWND CheckerWnd;                      // "Hotkey Checker" window of the checker thread

inline constexpr const char* kCommandWndClass = "LyraneWin";

}  // namespace lyrane
