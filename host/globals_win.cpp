#include "host/globals_win.h"

#include "ui/hint_win.h"

namespace lyrane {

winamp::GeneralPurposePlugin Plugin{};
std::string WinampDir;
HWND WinampWnd = nullptr;
HWND PlaylistWnd = nullptr;
HWND CommandWnd = nullptr;
HWND CheckerWnd = nullptr;
std::unique_ptr<Settings> TheSettings;
std::unique_ptr<HintWindow> NoticeHint;

}  // namespace lyrane
