// The dots per inch a window is shown at, and the conversion of sizes declared at 96 dpi (the
// scale every form, column and bar is laid out at) to the pixels of that window and back.
#pragma once
#include <windows.h>

namespace lyrane {

inline constexpr int kDesignDpi = 96;

// The screen's LOGPIXELSY: the dpi of a system-aware process, and of every window on a system
// without per-window dpi.
int ScreenDpi();
// The dpi of the window's monitor as the window sees it: GetDpiForWindow where user32 has it
// (Windows 10 1607 on), else the screen's; a null window gets the screen's.
int WindowDpi(HWND wnd);

// A length declared at 96 dpi in pixels at `dpi`, and back; rounded to the nearest pixel.
int ScaleToDpi(int px96, int dpi);
int UnscaleFromDpi(int px, int dpi);
// Scales each edge, so that controls that touch at 96 dpi still touch.
RECT ScaleToDpi(const RECT& r96, int dpi);

// For a per-monitor (version 1) host: lets Windows scale the window's caption and frame with its
// dpi. Nothing where the system lacks the call or the host is not per-monitor aware.
void EnableNonClientDpiScaling(HWND wnd);

}  // namespace lyrane
