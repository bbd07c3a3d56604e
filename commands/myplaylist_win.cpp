#include "commands/myplaylist_win.h"

#include <shellapi.h>

#include "api/winamp.h"
#include "base/errors_win.h"
#include "base/info_win.h"
#include "base/widetext_win.h"
#include "commands/commands_win.h"
#include "player/winampapi_win.h"
#include "settings/config.h"

namespace lyrane {

namespace {

// The player as seen through one window (Winamp's main window).
class WindowQueries : public PlayerQueries {
 public:
  explicit WindowQueries(HWND wnd) : wnd_(wnd) {}
  int ListPos() override { return Ask(0, winamp::IPC_GETLISTPOS); }
  int IsPlaying() override { return Ask(0, winamp::IPC_ISPLAYING); }
  int OutputTime() override { return Ask(0, winamp::IPC_GETOUTPUTTIME); }

 private:
  int Ask(WPARAM w, LPARAM ipc) { return static_cast<int>(SendMessageW(wnd_, winamp::WM_WA_IPC, w, ipc)); }
  HWND wnd_;
};

bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesW(WidePath(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string PlaylistBackupPath() { return JoinPath(Info::UserProductFolder(), "playlist.m3u"); }

bool ProcessHasArguments() {
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (argv) LocalFree(argv);
  return argc > 1;
}

void CaptureFromPlayer(Settings& settings, HWND winamp) {
  WindowQueries player(winamp);
  settings.myPlaylistOptions.CaptureFromPlayer(player);
}

void LoadPlaylist(const Settings& settings) {
  const MyPlaylistOptions& o = settings.myPlaylistOptions;
  if (ProcessHasArguments() || !o.Enabled) return;
  const std::string backup = PlaylistBackupPath();
  if (FileExists(backup)) Command_HotPlaylist(backup);
  if (GetListLength() > 0) {
    SetPlaylistPos(o.PLPos);
    if (o.Mode != psStop) {
      ButtonPlay();
      JumpToTime(o.TrackPos);
      if (o.Mode == psPause) ButtonPause();
    }
  }
}

void SavePlaylist(const Settings& settings) {
  try {
    if (!settings.myPlaylistOptions.Enabled) return;
    const std::string backup = PlaylistBackupPath();
    const std::string temp = backup + ".tmp";
    const std::string source = JoinPath(WinampDir, "winamp.m3u");
    const std::wstring wideTemp = WidePath(temp);
    const bool copied = CopyFileW(WidePath(source).c_str(), wideTemp.c_str(), FALSE) &&
                        MoveFileExW(wideTemp.c_str(), WidePath(backup).c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!copied) {
      DeleteFileW(wideTemp.c_str());
      ReportError("Can not backup your current playlist", "SavePlaylist", nullptr);
    }
  } catch (...) {
    // Nothing here may hold up Winamp's shut-down.
  }
}

}  // namespace lyrane
