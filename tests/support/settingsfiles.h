// The settings files a test writes for the plug-in to read at start, and removes again.
#pragma once
#include "settings/config_win.h"

namespace lyrane_test {

// Adds a binding of `keys` (a shortcut string, "[91, 39]" for Left Windows + Right) with the wheel
// turn `wheel` to `command`.
void Bind(lyrane::HotkeysInfo& list, const char* keys, lyrane::WinampCommand command,
          lyrane::MouseWheel wheel = lyrane::MouseWheel::mhNone);
inline void Bind(lyrane::Settings& s, const char* keys, lyrane::WinampCommand command,
                 lyrane::MouseWheel wheel = lyrane::MouseWheel::mhNone) {
  Bind(s.Hotkeys, keys, command, wheel);
}

// Removes the settings and hotkeys files of this version from the user's folder, where the
// plug-in of this program reads them first and writes them at quit.
void RemoveSettingsFiles();

}  // namespace lyrane_test
