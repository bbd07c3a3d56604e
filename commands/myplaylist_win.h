// My Playlist: a per-user copy of Winamp's playlist, with the entry, position and play state,
// saved when Winamp closes and restored when it starts.
#pragma once
#include <windows.h>

#include <string>

namespace lyrane {

class Settings;

// playlist.m3u in the per-user settings folder.
std::string PlaylistBackupPath();
// Records entry, state and position from Winamp's main window into the settings.
void CaptureFromPlayer(Settings& settings, HWND winamp);
// Start-up: reloads the backup and the recorded state, unless Winamp was started with a
// command-line argument (a file to play) or the feature is off.
void LoadPlaylist(const Settings& settings);
// Shut-down: copies Winamp's winamp.m3u over the backup (through a temporary file, so a failed
// copy leaves the old backup intact).
void SavePlaylist(const Settings& settings);
// True when the host process was started with at least one command-line argument.
bool ProcessHasArguments();

}  // namespace lyrane
