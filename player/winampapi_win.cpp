#include "player/winampapi_win.h"

#include <cstring>
#include <utility>

#include "api/winamp.h"
#include "base/widetext_win.h"

namespace lyrane {

using namespace winamp;

HWND WinampWnd = nullptr;
HWND PlaylistWnd = nullptr;
std::string WinampDir;

LRESULT IpcRequest(WPARAM argument, LPARAM ipc) { return SendMessageW(WinampWnd, WM_WA_IPC, argument, ipc); }

bool SendCommand(WPARAM id) { return SendMessageW(WinampWnd, WM_COMMAND, id, 0) == 0; }

namespace {

// What was learnt of the wide requests, and of which Winamp window.
struct HostFacts {
  HWND wnd = nullptr;
  WideCalls wide = WideCalls::Unknown;
};
HostFacts gHostFacts;

// Where that window's Winamp keeps its playlist files.
struct PlaylistFolderFact {
  HWND wnd = nullptr;
  std::string folder;
};
PlaylistFolderFact gPlaylistFolder;

WideCalls Known() { return gHostFacts.wnd == WinampWnd ? gHostFacts.wide : WideCalls::Unknown; }
void Learn(WideCalls wide) { gHostFacts = {WinampWnd, wide}; }

// The answers 0 and 1 (and anything in the first 64 KB, which no process maps) are no text.
bool IsPointer(LRESULT answer) { return static_cast<ULONG_PTR>(answer) >= 0x10000; }

// Texts returned by pointer belong to Winamp: copy them at once.
std::string CopyAnsiText(LRESULT answer) {
  return IsPointer(answer) ? AnsiToUtf8(reinterpret_cast<const char*>(answer)) : std::string();
}

// A wide request for entry `index`: its text, or null when the host has no wide requests or no
// such entry. Learns which it is from the first entry that exists.
const wchar_t* AskWide(int index, LPARAM ipc) {
  const WideCalls known = Known();
  if (known == WideCalls::No) return nullptr;
  const LRESULT answer = IpcRequest(static_cast<WPARAM>(index), ipc);
  if (IsPointer(answer)) {
    if (known == WideCalls::Unknown) Learn(WideCalls::Yes);
    return reinterpret_cast<const wchar_t*>(answer);
  }
  if (known == WideCalls::Unknown && index >= 0 && index < GetListLength()) Learn(WideCalls::No);
  return nullptr;
}

std::string PlaylistText(int index, LPARAM wideIpc, LPARAM ansiIpc) {
  if (const wchar_t* text = AskWide(index, wideIpc)) return Narrow(text);
  if (Known() == WideCalls::Yes) return {};  // Winamp 5 has no such entry
  return CopyAnsiText(IpcRequest(static_cast<WPARAM>(index), ansiIpc));
}

// What Winamp answers a hand-over says nothing reliable: whether it took the file is seen in
// the playlist.
void HandOver(ULONG_PTR kind, const void* data, size_t bytes) {
  COPYDATASTRUCT cds;
  cds.dwData = kind;
  cds.cbData = static_cast<DWORD>(bytes);
  cds.lpData = const_cast<void*>(data);
  SendMessageW(WinampWnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
}

void HandOverAnsi(const std::string& path) {
  const std::string ansi = Utf8ToAnsi(path);
  HandOver(IPC_PLAYFILE, ansi.c_str(), ansi.size() + 1);
}

}  // namespace

WideCalls HostWideCalls() {
  if (Known() == WideCalls::Unknown && GetListLength() > 0) AskWide(0, IPC_GETPLAYLISTTITLEW);
  return Known();
}

void ForgetHostWideCalls() {
  gHostFacts = {};
  gPlaylistFolder = {};
}

namespace {

std::string WithBackslash(std::string folder) {
  if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
  return folder;
}

// A folder the host names through a request, or "" where it answers none (0 from Winamp 2, 1
// from a Winamp 5 that does not know the request).
std::string NamedFolder(LPARAM ipc, bool wide) {
  const LRESULT answer = IpcRequest(0, ipc);
  if (!IsPointer(answer)) return {};
  return wide ? Narrow(reinterpret_cast<const wchar_t*>(answer)) : CopyAnsiText(answer);
}

}  // namespace

const std::string& PlaylistFolder() {
  if (gPlaylistFolder.wnd != WinampWnd || gPlaylistFolder.folder.empty()) {
    std::string folder;
    const std::pair<LPARAM, bool> asks[] = {{IPC_GETM3UDIRECTORYW, true},
                                            {IPC_GETM3UDIRECTORY, false},
                                            {IPC_GETINIDIRECTORYW, true},
                                            {IPC_GETINIDIRECTORY, false}};
    for (const auto& [ipc, wide] : asks)
      if (folder.empty() && WinampWnd) folder = NamedFolder(ipc, wide);
    gPlaylistFolder = {WinampWnd, folder.empty() ? WinampDir : WithBackslash(folder)};
  }
  return gPlaylistFolder.folder;
}

HWND FindPlaylistEditor() {
  // A window handle may be any value: 0 (Winamp 2) and 1 (a Winamp 5 that does not know the
  // request) are told apart from it by asking the system.
  const LRESULT answer = IpcRequest(IPC_GETWND_PE, IPC_GETWND);
  const auto named = reinterpret_cast<HWND>(answer);
  if (answer > 1 && IsWindow(named)) return named;
  return FindWindowA(kPlaylistClass, nullptr);
}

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

// The skin's name is no playlist entry, so whether the host answers the wide requests is taken
// from the playlist; while that is unknown, the ANSI request, which every Winamp answers.
std::string GetSkinName() {
  if (HostWideCalls() == WideCalls::Yes) {
    wchar_t buf[MAX_PATH] = {};
    IpcRequest(reinterpret_cast<WPARAM>(buf), IPC_GETSKINW);
    return Narrow(std::wstring_view(buf, wcsnlen(buf, MAX_PATH)));
  }
  char buf[MAX_PATH] = {};
  IpcRequest(reinterpret_cast<WPARAM>(buf), IPC_GETSKIN);
  return AnsiToUtf8(std::string_view(buf, strnlen(buf, sizeof buf)));
}

// A name in the code page goes the ANSI way even to Winamp 5: it is what Winamp has always been
// sent, and what the plug-in's own watch on skin changes sees.
void SetSkin(const std::string& path) {
  if (!FitsAnsiCodePage(path) && HostWideCalls() == WideCalls::Yes) {
    const std::wstring wide = Widen(path);
    IpcRequest(reinterpret_cast<WPARAM>(wide.c_str()), IPC_SETSKINW);
    return;
  }
  const std::string ansi = Utf8ToAnsi(path);
  IpcRequest(reinterpret_cast<WPARAM>(ansi.c_str()), IPC_SETSKIN);
}

std::string GetPlaylistFile(int index) { return PlaylistText(index, IPC_GETPLAYLISTFILEW, IPC_GETPLAYLISTFILE); }
std::string GetPlaylistTitle(int index) { return PlaylistText(index, IPC_GETPLAYLISTTITLEW, IPC_GETPLAYLISTTITLE); }

bool EnqueueFileWide(const std::string& path) {
  const WideCalls wide = HostWideCalls();
  if (wide == WideCalls::No) return false;
  const int before = wide == WideCalls::Unknown ? GetListLength() : 0;
  const std::wstring name = Widen(path);
  HandOver(IPC_PLAYFILEW, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
  return wide == WideCalls::Yes || GetListLength() > before;
}

void EnqueueFile(const std::string& path) {
  const WideCalls wide = HostWideCalls();
  if (wide == WideCalls::No || (wide == WideCalls::Unknown && FitsAnsiCodePage(path))) return HandOverAnsi(path);
  if (!EnqueueFileWide(path)) HandOverAnsi(path);
}

bool ButtonPrev() { return SendCommand(WINAMP_BUTTON1); }
bool ButtonPlay() { return SendCommand(WINAMP_BUTTON2); }
bool ButtonPause() { return SendCommand(WINAMP_BUTTON3); }
bool ButtonStop() { return SendCommand(WINAMP_BUTTON4); }
bool ButtonNext() { return SendCommand(WINAMP_BUTTON5); }

}  // namespace lyrane
