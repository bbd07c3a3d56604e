// The player interface: every request the plug-in makes of Winamp, each a synchronous
// SendMessage to WinampWnd from Winamp's main thread. Texts are UTF-8: Winamp 5's wide requests
// where the host answers them, Winamp 2's ANSI ones (converted from the code page) otherwise.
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
// Whether Winamp answers the wide requests (Winamp 5) or only the ANSI ones (Winamp 2). Neither
// answers a request it does not know with a pointer (Winamp 5 with 1, Winamp 2 with 0), and both
// answer null for an entry that is not there; so it is learnt once per Winamp window, from the
// first wide request for an entry that exists, and is Unknown while the playlist is empty.
enum class WideCalls { Unknown, Yes, No };
WideCalls HostWideCalls();
// Forgets what was learnt of the host, its wide requests and its playlist folder (a new Winamp
// behind the same window).
void ForgetHostWideCalls();

// The folder of Winamp's own playlist files (winamp.m3u, and winamp.m3u8 from Winamp 5), ending
// with a backslash: the per-user folder Winamp 5 names (IPC 338, 337, then its settings folder,
// 1335/335), or WinampDir where Winamp names none (before 2.90). Asked once per Winamp window,
// the first time it is needed (start-up asks while Winamp's window is alive).
const std::string& PlaylistFolder();
// The playlist editor: the window Winamp names (IPC_GETWND), else the top-level "Winamp PE".
HWND FindPlaylistEditor();

std::string GetSkinName();  // the skin's folder; empty for the base skin
void SetSkin(const std::string& path);
std::string GetPlaylistFile(int index);
std::string GetPlaylistTitle(int index);
// Appends a file (or the entries of a playlist file) to the playlist: the wide hand-over where the
// host answers the wide requests, the ANSI one otherwise. While that is unknown (an empty
// playlist), a name that fits the code page goes the ANSI way, which every Winamp takes; another
// goes the wide way, and the ANSI way after it when the playlist did not grow (Winamp 2).
void EnqueueFile(const std::string& path);
// The wide hand-over alone: false when the host is known not to take it or the playlist did not
// grow while that was unknown.
bool EnqueueFileWide(const std::string& path);

bool ButtonPrev();
bool ButtonPlay();
bool ButtonPause();
bool ButtonStop();
bool ButtonNext();

}  // namespace lyrane
