#include "player/winampapi_win.h"

#include <cstring>

#include "api/winamp.h"

namespace lyrane {

using namespace winamp;

HWND WinampWnd = nullptr;
HWND PlaylistWnd = nullptr;
std::string WinampDir;

LRESULT IpcRequest(WPARAM argument, LPARAM ipc) { return SendMessageA(WinampWnd, WM_WA_IPC, argument, ipc); }

bool SendCommand(WPARAM id) { return SendMessageA(WinampWnd, WM_COMMAND, id, 0) == 0; }

namespace {
// Texts returned by pointer belong to Winamp: copy them at once.
std::string CopyText(LRESULT pointer) {
  const char* p = reinterpret_cast<const char*>(pointer);
  return p ? std::string(p) : std::string();
}
}  // namespace

void ClearPlaylist() { IpcRequest(0, IPC_DELETE); }
PlayingStatus PlayState() { return PlayingStatusFromAnswer(IpcRequest(0, IPC_ISPLAYING)); }
int GetTrackPosition() { return static_cast<int>(IpcRequest(0, IPC_GETOUTPUTTIME)); }
int GetTrackLength() { return static_cast<int>(IpcRequest(1, IPC_GETOUTPUTTIME)); }
bool JumpToTime(int milliseconds) {
  return static_cast<int>(IpcRequest(static_cast<WPARAM>(milliseconds), IPC_JUMPTOTIME)) != -1;
}
bool SetPlaylistPos(int index) { return IpcRequest(static_cast<WPARAM>(index), IPC_SETPLAYLISTPOS) == 0; }
int GetListLength() { return static_cast<int>(IpcRequest(0, IPC_GETLISTLENGTH)); }
int GetListPos() { return static_cast<int>(IpcRequest(0, IPC_GETLISTPOS)); }

std::string GetSkinName() {
  char buf[260] = {};
  IpcRequest(reinterpret_cast<WPARAM>(buf), IPC_GETSKIN);
  return std::string(buf, strnlen(buf, sizeof buf));
}

std::string GetPlaylistFile(int index) { return CopyText(IpcRequest(static_cast<WPARAM>(index), IPC_GETPLAYLISTFILE)); }
std::string GetPlaylistTitle(int index) { return CopyText(IpcRequest(static_cast<WPARAM>(index), IPC_GETPLAYLISTTITLE)); }

void EnqueueFile(const std::string& path) {
  COPYDATASTRUCT cds;
  cds.dwData = IPC_PLAYFILE;
  cds.cbData = static_cast<DWORD>(path.size() + 1);
  cds.lpData = const_cast<char*>(path.c_str());
  SendMessageA(WinampWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
}

bool ButtonPrev() { return SendCommand(WINAMP_BUTTON1); }
bool ButtonPlay() { return SendCommand(WINAMP_BUTTON2); }
bool ButtonPause() { return SendCommand(WINAMP_BUTTON3); }
bool ButtonStop() { return SendCommand(WINAMP_BUTTON4); }
bool ButtonNext() { return SendCommand(WINAMP_BUTTON5); }

}  // namespace lyrane
