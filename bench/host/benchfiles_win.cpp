/*
 * Holds the user's settings, hotkeys and playlist files in memory while a benchmark writes its
 * own. KeptSettings must be made, and its ok() checked, before WriteUserSettings runs, or the
 * bytes kept would be the benchmark's. Its destructor puts the files back through PutBack.
 */
#include "bench/host/benchfiles_win.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "settings/config_win.h"
#include "tests/support/settingsfiles.h"

namespace lyrane_bench {

using namespace lyrane;

bool ReadWhole(const std::string& path, std::string& bytes) {
  // Binary mode keeps line ends as they are, so the bytes put back match those read.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

KeptSettings::KeptSettings() {
  const auto places = SettingsPlaces::OfThisModule();
  const std::string names[3] = {"config." + places.suffix, "hotkeys." + places.suffix, "playlist.m3u"};
  for (int i = 0; i < 3; ++i) {
    Kept& f = files_[i];
    f.path = places.userFolder + "\\" + names[i];
    f.existed = GetFileAttributesA(f.path.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (f.existed && !ReadWhole(f.path, f.bytes)) {
      fprintf(stderr, "bench: cannot read %s to put it back afterwards\n", f.path.c_str());
      // One unreadable file turns PutBack off for all three, as its kept bytes can't be relied on.
      ok_ = false;
    }
  }
}

KeptSettings::~KeptSettings() { PutBack(); }

bool KeptSettings::PutBack() {
  if (!ok_ || putBack_) return true;
  // Set before the work, so the destructor does nothing after an explicit call.
  putBack_ = true;
  bool all = true;
  for (const Kept& f : files_) {
    bool restored = false;
    try {
      // A file that wasn't there is deleted; one the run never wrote counts as restored.
      if (!f.existed) restored = DeleteFileA(f.path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
      else WriteFileReplacing(f.path, f.bytes), restored = true;
    } catch (const std::exception&) {
    }
    if (!restored) {
      fprintf(stderr, "bench: cannot put back %s\n", f.path.c_str());
      all = false;
    }
  }
  return all;
}

using lyrane_test::Bind;

void WriteUserSettings(bool myPlaylist) {
  auto s = CreateSettings();
  s->Enabled = true;
  s->myPlaylistOptions.Enabled = myPlaylist;
  Bind(*s, "[91, 37]", WinampCommand::wacPrev);                          // Left Windows + Left
  Bind(*s, "[91, 39]", WinampCommand::wacNext);                          // Left Windows + Right
  Bind(*s, "[91, 38]", WinampCommand::wacVolUp);                         // Left Windows + Up
  Bind(*s, "[91, 40]", WinampCommand::wacVolDown);                       // Left Windows + Down
  // Left Ctrl takes two virtual-key codes: 17 for either Ctrl, 162 for the left one.
  Bind(*s, "[17, 162]", WinampCommand::wacVolUp, MouseWheel::mhForward);  // Left Ctrl + wheel forward
  Bind(*s, "[17, 162, 39]", WinampCommand::wacNext);                     // Left Ctrl + Right
  Bind(*s, "[17, 162, 18, 164, 80]", WinampCommand::wacPlayPause);       // Left Ctrl + Left Alt + P
  Bind(*s, "[17, 162, 18, 164, 83]", WinampCommand::wacStop);            // Left Ctrl + Left Alt + S
  Bind(*s, "[120]", WinampCommand::wacNext);                             // F9
  SaveSettings(*s, nullptr);
}

}  // namespace lyrane_bench
