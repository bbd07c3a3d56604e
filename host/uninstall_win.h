// Uninstalling from Winamp's Preferences: the optional export Winamp 5 calls before it restarts
// and removes gen_lyrane.dll, which hands the rest of the package to the installed uninstaller.
#pragma once
#include <windows.h>

// Starts Plugins\Lyrane\Uninstall.exe silently, told to wait until this Winamp has exited, and
// answers that Winamp removes the plug-in after a restart: the plug-in subclasses Winamp's window,
// so it cannot be unloaded at once. Without the uninstaller (a copy installed by hand) a box says
// which files stay behind. An elevation the user declines answers neither, and nothing happens.
extern "C" int __cdecl winampUninstallPlugin(HINSTANCE module, HWND page, int param);
