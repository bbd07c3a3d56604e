#include "host/plugin_win.h"

#include "commands/errors_win.h"
#include "host/commandwnd_win.h"
#include "host/globals_win.h"
#include "host/hooklib_win.h"

namespace lyrane {

namespace {

std::string HostFolder() {
  char buf[4096] = {};
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf - 1);
  std::string path(buf, n);
  auto cut = path.find_last_of('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

}  // namespace

int __cdecl Init() {
  int result = 1;
  try {
    WinampDir = HostFolder();
    WinampWnd = Plugin.hwndParent;
    PlaylistWnd = FindWindowA(winamp::kPlaylistClass, nullptr);
    if (!CreateCommandWnd()) return 1;
    // Settings are created with their defaults and read from their files here; a failure to
    // read them ends start-up (the settings model).
    // The hotkey checker thread starts here (key-hook binding).
    RegisterShellHook();
    // Then the data module with the plug-in menu, the notice hint, the track-information window
    // and the plug-in manager with the tag readers.
    result = 0;  // from here on nothing can make start-up fail
    // Winamp's main and playlist windows are subclassed here, then My Playlist is restored.
    StartHookLibrary();
  } catch (...) {
    ReportCurrentException("InitP");
  }
  return result;
}

void ShowConfigWnd() {
  try {
    // The configuration dialog opens here, with Settings.Enabled held false while it shows.
  } catch (...) {
    ReportCurrentException("ShowConfigWnd");
  }
}

void __cdecl Config() { ShowConfigWnd(); }

void __cdecl Quit() {
  // Settings and My Playlist are saved first, then the subclassing of Winamp's windows is
  // removed (both arrive with their subsystems).
  StopHookLibrary();
  // The checker thread is stopped here, before anything it reads is freed.
  DestroyCommandWnd();
  // Last the track-information window, settings, notice hint, data module and plug-in manager.
}

}  // namespace lyrane
