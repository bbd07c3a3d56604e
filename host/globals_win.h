// Process-wide objects of the plug-in, created by init and freed by quit.
#pragma once
#include <windows.h>

#include <string>

#include "host/winamp.h"

namespace lyrane {

extern winamp::GeneralPurposePlugin Plugin;  // the record Winamp reads
extern std::string WinampDir;                // Winamp's folder, ending with a backslash
extern HWND WinampWnd;                       // Winamp's main window
extern HWND PlaylistWnd;                     // the playlist editor, 0 when there is none
extern HWND CommandWnd;                      // hidden "LyraneWin" window
extern HWND CheckerWnd;                      // "Hotkey Checker" window of the checker thread

inline constexpr const char* kCommandWndClass = "LyraneWin";

}  // namespace lyrane
