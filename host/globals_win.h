// Process-wide objects of the plug-in, created by init and freed by quit.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "host/winamp.h"
#include "settings/config.h"

namespace lyrane {

extern winamp::GeneralPurposePlugin Plugin;  // the record Winamp reads
extern std::string WinampDir;                // Winamp's folder, ending with a backslash
extern HWND WinampWnd;                       // Winamp's main window
extern HWND PlaylistWnd;                     // the playlist editor, 0 when there is none
extern HWND CommandWnd;                      // hidden "LyraneWin" window
extern HWND CheckerWnd;                      // "Hotkey Checker" window of the checker thread
// The current settings; null before start-up reads them and after quit (counts as disabled).
extern std::unique_ptr<Settings> TheSettings;

class HintWindow;
// The hint that shows the commands' notices beside the mouse pointer.
extern std::unique_ptr<HintWindow> NoticeHint;

inline constexpr const char* kCommandWndClass = "LyraneWin";

}  // namespace lyrane
