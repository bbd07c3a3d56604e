// My Playlist: a per-user copy of Winamp's playlist, with the entry, position and play state,
// saved when Winamp closes and restored when it starts.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "ui/timer_win.h"

namespace lyrane {

class Settings;

// The backups in the per-user settings folder: playlist.m3u8 (UTF-8) of a Winamp that keeps
// winamp.m3u8 (Winamp 5), playlist.m3u (the code page) of one that keeps only winamp.m3u.
std::string PlaylistBackupPath();
std::string PlaylistBackupPathUtf8();
// Records entry, state and position from Winamp's main window into the settings.
void CaptureFromPlayer(Settings& settings, HWND winamp);

// The saved position and pause, applied once the restored track can seek: Winamp refuses a seek
// until its decoder runs, a moment after Play (Winamp 5's MP3 decoder). It tries again on a short
// timer for a few seconds, and gives up as soon as the track no longer plays (the user chose
// something else); the saved pause comes after the seek, or after giving up.
class ResumePosition {
 public:
  static constexpr unsigned kRetryMs = 50;
  static constexpr unsigned kGiveUpMs = 5000;
  ResumePosition(int trackPos, bool pause);
  ResumePosition(const ResumePosition&) = delete;
  ResumePosition& operator=(const ResumePosition&) = delete;
  bool Done() const { return done_; }

 private:
  void Try();
  void Finish(bool pause);
  int trackPos_;
  bool pause_;
  bool done_ = false;
  DWORD started_;
  Timer retry_{kRetryMs};
};

// Start-up: reloads the backup and the recorded state, unless Winamp was started with a
// command-line argument (a file to play) or the feature is off. What is left of resuming (the
// seek Winamp does not take yet) is the returned object's, which the caller keeps alive; null
// when nothing is left.
std::unique_ptr<ResumePosition> LoadPlaylist(const Settings& settings);
// Shut-down: copies Winamp's playlist file over the backup (through a temporary file, so a failed
// copy leaves the old backup intact): winamp.m3u8 where Winamp keeps one, so no name is lost,
// else winamp.m3u, from the folder Winamp keeps them in.
void SavePlaylist(const Settings& settings);
// True when the host process was started with at least one command-line argument.
bool ProcessHasArguments();

}  // namespace lyrane
