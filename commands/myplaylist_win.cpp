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
std::string PlaylistBackupPathUtf8() { return JoinPath(Info::UserProductFolder(), "playlist.m3u8"); }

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

ResumePosition::ResumePosition(int trackPos, bool pause)
    : trackPos_(trackPos), pause_(pause), started_(GetTickCount()) {
  retry_.onTimer = [this](Timer&) { Try(); };
  Try();
  if (!done_) retry_.SetEnabled(true);
}

void ResumePosition::Try() {
  if (done_) return;
  if (PlayState() != psPlay) return Finish(false);  // stopped or paused by the user meanwhile: theirs
  if (trackPos_ <= 0 || JumpToTime(trackPos_) || GetTickCount() - started_ >= kGiveUpMs) Finish(pause_);
}

void ResumePosition::Finish(bool pause) {
  done_ = true;
  retry_.SetEnabled(false);
  if (pause) ButtonPause();
}

std::unique_ptr<ResumePosition> LoadPlaylist(const Settings& settings) {
  const MyPlaylistOptions& o = settings.myPlaylistOptions;
  if (ProcessHasArguments() || !o.Enabled) return nullptr;
  const std::string utf8 = PlaylistBackupPathUtf8(), ansi = PlaylistBackupPath();
  if (FileExists(utf8)) Command_HotPlaylist(utf8);
  else if (FileExists(ansi)) Command_HotPlaylist(ansi);
  if (GetListLength() <= 0) return nullptr;
  SetPlaylistPos(o.PLPos);
  if (o.Mode == psStop) return nullptr;
  ButtonPlay();
  auto resume = std::make_unique<ResumePosition>(o.TrackPos, o.Mode == psPause);
  if (resume->Done()) return nullptr;
  return resume;
}

namespace {

// Copies `source` over `backup` through a temporary file beside it; false when it failed, and the
// old backup is as it was.
bool CopyOver(const std::string& source, const std::string& backup) {
  const std::wstring temp = WidePath(backup + ".tmp");
  if (CopyFileW(WidePath(source).c_str(), temp.c_str(), FALSE) &&
      MoveFileExW(temp.c_str(), WidePath(backup).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(temp.c_str());
  return false;
}

}  // namespace

void SavePlaylist(const Settings& settings) {
  try {
    if (!settings.myPlaylistOptions.Enabled) return;
    const std::string folder = PlaylistFolder();
    const std::string m3u8 = JoinPath(folder, "winamp.m3u8"), m3u = JoinPath(folder, "winamp.m3u");
    // One backup is current: the other kind, left from another Winamp, would be restored instead.
    const bool utf8 = FileExists(m3u8);
    // Winamp 5.64 and later write their playlist files only once the playlist has changed: a
    // Winamp that never had one leaves none, and there is nothing to back up.
    if (!utf8 && !FileExists(m3u)) return;
    const std::string backup = utf8 ? PlaylistBackupPathUtf8() : PlaylistBackupPath();
    if (CopyOver(utf8 ? m3u8 : m3u, backup)) {
      DeleteFileW(WidePath(utf8 ? PlaylistBackupPath() : PlaylistBackupPathUtf8()).c_str());
    } else {
      ReportError("Can not backup your current playlist", "SavePlaylist", nullptr);
    }
  } catch (...) {
    // Nothing here may hold up Winamp's shut-down.
  }
}

}  // namespace lyrane
