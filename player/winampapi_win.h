// The player interface: every request the plug-in makes of Winamp, each a synchronous
// SendMessage to WinampWnd from Winamp's main thread.
#pragma once
#include <windows.h>

#include <string>

#include "player/playstatus.h"

namespace lyrane {

// Winamp's facts, written once by the plug-in's start-up (host/context_win.cpp) before anything
// asks the player. They stay process-wide: every request to Winamp of every layer, the window
// layer's boxes and the Winamp stand-in's tests address this one player.
extern HWND WinampWnd;         // Winamp's main window
extern HWND PlaylistWnd;       // the playlist editor, 0 when there is none
extern std::string WinampDir;  // Winamp's folder, ending with a backslash

LRESULT IpcRequest(WPARAM argument, LPARAM ipc);
// A main-menu command; true when Winamp answers 0 ("done").
bool SendCommand(WPARAM id);

void ClearPlaylist();
PlayingStatus PlayState();
int GetTrackPosition();  // milliseconds into the current track (-1 while stopped)
int GetTrackLength();    // seconds
bool JumpToTime(int milliseconds);
bool SetPlaylistPos(int index);
int GetListLength();
int GetListPos();
std::string GetSkinName();
std::string GetPlaylistFile(int index);
std::string GetPlaylistTitle(int index);
void EnqueueFile(const std::string& path);

bool ButtonPrev();
bool ButtonPlay();
bool ButtonPause();
bool ButtonStop();
bool ButtonNext();

}  // namespace lyrane
