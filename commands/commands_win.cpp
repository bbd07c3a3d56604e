#include "commands/commands_win.h"

#include <type_traits>

#include "api/winamp.h"
#include "base/errors_win.h"
#include "base/handles_win.h"
#include "base/info.h"
#include "base/widetext_win.h"
#include "commands/cmdutil.h"
#include "jumptofile/playlistfile_win.h"
#include "player/in_plugin_win.h"
#include "player/winampapi_win.h"
#include "power/powercontrol_win.h"
#include "settings/config.h"
#include "settings/config_win.h"
#include "trackinfo/trackinfowin_win.h"
#include "ui/app_win.h"
#include "ui/hint_win.h"
#include "ui/tr.h"

namespace lyrane {

using namespace winamp;

namespace {

// Lower case by the system's rules, on the wide text: the ANSI call would take UTF-8's bytes for
// letters of the code page.
std::string Lower(const std::string& s) {
  std::wstring wide = Widen(s);
  if (!wide.empty()) CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
  return Narrow(wide);
}

bool Playable(const std::string& fileName, const InPluginList& inPlugins) {
  return FindInPlugin(inPlugins, Lower(FileExtNoDot(fileName))) != nullptr;
}

void ToggleEqualiserSwitch(int position) {
  LRESULT v = IpcRequest(static_cast<WPARAM>(position), IPC_GETEQDATA);
  IpcRequest(v == 0 ? 1 : 0, IPC_SETEQDATA);
}

}  // namespace

void Command_Prev() { ButtonPrev(); }
void Command_Play() { ButtonPlay(); }
void Command_Pause() { ButtonPause(); }
void Command_Stop() { ButtonStop(); }
void Command_Next() { ButtonNext(); }
void Command_VolUp() { SendCommand(WINAMP_VOLUMEUP); }
void Command_VolDown() { SendCommand(WINAMP_VOLUMEDOWN); }
void Command_Forward() { SendCommand(WINAMP_BUTTON5_SHIFT); }
void Command_Backward() { SendCommand(WINAMP_BUTTON1_SHIFT); }
void Command_EQToggle() { ToggleEqualiserSwitch(11); }
void Command_EQAuto() { ToggleEqualiserSwitch(12); }

void Command_EQBandUp(int position) {
  int v = static_cast<int>(IpcRequest(static_cast<WPARAM>(position), IPC_GETEQDATA));
  if (v > 0) IpcRequest(static_cast<WPARAM>(EqualiserStepUp(v)), IPC_SETEQDATA);
}

void Command_EQBandDown(int position) {
  int v = static_cast<int>(IpcRequest(static_cast<WPARAM>(position), IPC_GETEQDATA));
  if (v < 63) IpcRequest(static_cast<WPARAM>(EqualiserStepDown(v)), IPC_SETEQDATA);
}

void Command_Shuffle() { IpcRequest(static_cast<WPARAM>(ToggleOf(IpcRequest(0, IPC_GET_SHUFFLE), 1)), IPC_SET_SHUFFLE); }
void Command_Repeat() { IpcRequest(static_cast<WPARAM>(ToggleOf(IpcRequest(0, IPC_GET_REPEAT), 1)), IPC_SET_REPEAT); }

void Command_PlayPause() {
  if (PlayState() == psStop) ButtonPlay();
  else ButtonPause();  // pauses, or resumes while paused
}

void Command_Hide() {
  if (IsWindowVisible(WinampWnd)) ShowWindow(WinampWnd, SW_MINIMIZE);
}

void Command_Show() {
  if (IsIconic(WinampWnd)) OpenIcon(WinampWnd);
  ForceForeground(WinampWnd);
}

void Command_ShowHide() {
  HWND fg = GetForegroundWindow();
  DWORD fgPid = 0, winampPid = 0;
  GetWindowThreadProcessId(fg, &fgPid);
  GetWindowThreadProcessId(WinampWnd, &winampPid);
  if (fg && fgPid == winampPid && fg == WinampWnd) Command_Hide();
  else Command_Show();
}

void Command_Close() { SendMessageW(WinampWnd, WM_CLOSE, 0, 0); }

// An empty path would clear the user's playlist and load nothing: such a binding does nothing.
void Command_HotPlaylist(const std::string& path) {
  if (path.empty()) return;
  ClearPlaylist();
  EnqueueFile(path);
}

void Command_HotSkin(const std::string& path) {
  if (path.empty()) return;
  SetSkin(path);
}

namespace {

// A junction or symbolic link may lead back to a folder above it, so links are not entered.
// The depth bound stops a loop that shows no link (a share that contains itself); 64 levels
// is far beyond any music collection and keeps the recursion's stack use small.
void CollectFolderFilesAt(const std::string& folder, int depth, std::vector<std::string>& files,
                          const InPluginList& inPlugins) {
  // Wide and through WidePath: names outside the code page, and paths past MAX_PATH, are listed.
  WIN32_FIND_DATAW fd;
  const UniqueFind h(FindFirstFileW(WidePath(JoinPath(folder, "*.*")).c_str(), &fd));
  if (!h) return;
  do {
    std::string name = Narrow(fd.cFileName);
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      const bool enter = name != "." && name != ".." && !(fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
      if (enter && depth < kHotFolderDepth) CollectFolderFilesAt(JoinPath(folder, name), depth + 1, files, inPlugins);
    } else if (Playable(name, inPlugins)) {
      files.push_back(JoinPath(folder, name));
    }
  } while (FindNextFileW(h.get(), &fd));
}

}  // namespace

void CollectFolderFiles(const std::string& folder, std::vector<std::string>& files, const InPluginList& inPlugins) {
  if (folder.empty()) return;
  CollectFolderFilesAt(folder, 0, files, inPlugins);
}

void Command_HotFolder(const std::string& folder, const InPluginList* inPlugins) {
  if (folder.empty()) return;
  try {
    std::vector<std::string> files;
    if (inPlugins) CollectFolderFiles(folder, files, *inPlugins);
    const std::string m3u = JoinPath(PlaylistFolder(), "winamp.m3u");
    DWORD attrs = GetFileAttributesW(WidePath(m3u).c_str());
    if (attrs == INVALID_FILE_ATTRIBUTES || (attrs & FILE_ATTRIBUTE_DIRECTORY))
      throw std::runtime_error("Cannot open file \"" + m3u + "\". The system cannot find the file specified");
    ReplacePlaylist(files);
  } catch (...) {
    ReportCurrentException("Command_HotFolder");
  }
}

// The power-control items of the plug-in menu, clicked as the user would, with a notice of what
// came of it. The plug-in frees the notice hint after it stops the control: a control found
// stopped after the prompt means the plug-in quit inside it, and no notice.
void Command_Timer(std::shared_ptr<PowerControl> power, HintWindow* notice) {
  if (!power || power->Stopped()) return;
  const bool wasOn = power->TimerOn();
  power->Sleep1Click();
  if (!power->Stopped() && wasOn && !power->TimerOn())
    ShowNotice(notice, Tr("Strings", "The Power Control timer is turned off"));
}

void Command_OnStop(std::shared_ptr<PowerControl> power, HintWindow* notice) {
  if (!power || power->Stopped()) return;
  power->OnStop1Click();
  ShowNotice(notice, power->OnStopArmed() ? Tr("Strings", "The Power Contol On Stop is turned on")
                                          : Tr("Strings", "The Power Contol On Stop is turned off"));
}

void Command_TrackInfo(TrackInfoWnd* trackInfo) {
  if (!trackInfo) return;
  if (trackInfo->Visible())
    trackInfo->Close();
  else
    trackInfo->ShowNoActivate();
}

void Command_FileInfo(const InPluginList* inPlugins) {
  std::string file = GetPlaylistFile(GetListPos());
  if (file.empty() || !inPlugins) return;
  if (const InPlugin* p = FindInPlugin(*inPlugins, Lower(FileExtNoDot(file))))
    ShowInfoBox(*p, file, GetForegroundWindow());
}

void Command_JumpToFile(const std::function<void()>& jumpToFile) {
  if (jumpToFile) jumpToFile();
}

namespace {

// What a binding hands the procedure it runs.
struct CommandCall {
  WinampCommand command;
  const std::string& props;
  const CommandTargets& targets;
};

// A procedure is given what its parameters ask for, so a table row needs only its name: an int is
// the equaliser position, a text is the binding's Props, the rest are the targets of that type.
void Invoke(void (*p)(), const CommandCall&) { p(); }
void Invoke(void (*p)(int), const CommandCall& c) { p(EqualiserPosition(c.command)); }
void Invoke(void (*p)(const std::string&), const CommandCall& c) { p(c.props); }
void Invoke(void (*p)(const std::string&, const InPluginList*), const CommandCall& c) { p(c.props, c.targets.inPlugins); }
void Invoke(void (*p)(std::shared_ptr<PowerControl>, HintWindow*), const CommandCall& c) { p(c.targets.power, c.targets.notice); }
void Invoke(void (*p)(TrackInfoWnd*), const CommandCall& c) { p(c.targets.trackInfo); }
void Invoke(void (*p)(const InPluginList*), const CommandCall& c) { p(c.targets.inPlugins); }
void Invoke(void (*p)(const std::function<void()>&), const CommandCall& c) { p(c.targets.jumpToFile); }

// Whether a procedure reads the binding's Props: it must exactly when the table gives the command
// a Props kind, or a chosen file would be dropped unseen.
template <class... Args>
constexpr bool TakesProps(void (*)(Args...)) { return (std::is_same_v<Args, const std::string&> || ...); }

using Procedure = void (*)(const CommandCall&);

#define LYRANE_PROCEDURE(ID, CATEGORY, PROPS, APP_COMMAND, PROCEDURE, NAME, HINT)                        \
  [](const CommandCall& c) {                                                                             \
    static_assert(TakesProps(&Command_##PROCEDURE) == (CommandPropsKind::PROPS != CommandPropsKind::None), \
                  #ID ": its procedure and its Props kind disagree");                                    \
    Invoke(&Command_##PROCEDURE, c);                                                                     \
  },
constexpr Procedure kProcedures[kCommandCount] = {LYRANE_COMMANDS(LYRANE_PROCEDURE)};
#undef LYRANE_PROCEDURE

}  // namespace

void RunCommand(int command, const std::string& props, const CommandTargets& targets) {
  if (command < 0 || command >= kCommandCount) return;
  kProcedures[command]({.command = static_cast<WinampCommand>(command), .props = props, .targets = targets});
}

}  // namespace lyrane
