// The hidden command window "LyraneWin": the single-copy marker, and the receiver of the
// key-hook library's run requests and of the shell's multimedia-key notifications.
#pragma once
#include <windows.h>

namespace lyrane {

// Registers the class (an existing registration counts as success) and creates the window as
// an owned window of WinampWnd. Shows the "LyraneWin" boxes and returns false on failure.
bool CreateCommandWnd();
// Destroys the window and unregisters its class, so a later load of the library starts afresh.
void DestroyCommandWnd();

// Registers the class of a never-shown window of the plug-in; an existing registration counts
// as success.
bool RegisterHiddenWindowClass(const char* name, WNDPROC proc);

LRESULT CALLBACK CommandWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Registers CommandWnd as a shell-hook window where the system offers RegisterShellHookWindow.
void RegisterShellHook();

}  // namespace lyrane
