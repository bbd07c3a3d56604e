// The settings and bindings files: where they are looked for at start, how they are read, and
// how they are written at quit.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "base/files_win.h"  // WriteFileReplacing, which the settings files are written with
#include "settings/config.h"

namespace lyrane {

// The folders and suffixes the files are looked for under.
struct SettingsPlaces {
  std::string userFolder;    // per-user folder: written at quit, searched first
  std::string commonFolder;  // all-users folder, searched second
  std::string suffix;        // the version suffix, "1.22"
  std::string lastVersion;   // the previously installed version's suffix, possibly empty

  // The places of this module (install information).
  static SettingsPlaces OfThisModule();
};

// The file with base name `base` in `folder`: base.suffix, then base.lastVersion, then base.dat,
// whichever exists first; empty when none does.
std::string FindSettingsFile(const std::string& folder, const std::string& base,
                             const SettingsPlaces& places);

// A new settings object with its initial values (the installed language, the default options).
std::unique_ptr<Settings> CreateSettings();

// Finds and reads both files, replacing `current` by what they hold. False when a file exists
// but cannot be read or holds anything malformed; `current` is then left as it was.
bool LoadSettings(std::unique_ptr<Settings>& current, const SettingsPlaces& places);
bool LoadSettings(std::unique_ptr<Settings>& current);

// Writes both files into the per-user folder under the current suffix, creating the folder as
// needed. Failures are reported in an error box under "SaveSettings"; `owner` owns the box
// about the folder.
void SaveSettings(const Settings& settings, HWND owner, const SettingsPlaces& places);
void SaveSettings(const Settings& settings, HWND owner);

// Creates a folder and every missing folder above it; false when that fails.
bool ForceDirectories(const std::string& folder);

}  // namespace lyrane
