/*
 * Fills a hotkey list one entry at a time, and deletes the two settings files whose paths are the
 * user folder, a base name and the suffix joined.
 */
#include "tests/support/settingsfiles.h"

#include <windows.h>

namespace lyrane_test {

void Bind(lyrane::HotkeysInfo& list, const char* keys, lyrane::WinampCommand command, lyrane::MouseWheel wheel) {
  lyrane::HotkeyInfo h;
  h.SetShortcutString(keys);
  h.SetMouseWheel(wheel);
  h.SetCommand(command);
  list.AddCopy(h);
}

void RemoveSettingsFiles() {
  const auto places = lyrane::SettingsPlaces::OfThisModule();
  for (const char* base : {"\\config.", "\\hotkeys."}) DeleteFileA((places.userFolder + base + places.suffix).c_str());
}

}  // namespace lyrane_test
