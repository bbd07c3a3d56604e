#include "host/globals_win.h"

#include "ui/hint_win.h"

namespace lyrane {

winamp::GeneralPurposePlugin Plugin{};
HWND CommandWnd = nullptr;
HWND CheckerWnd = nullptr;

}  // namespace lyrane
