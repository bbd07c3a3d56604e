#include "host/context_win.h"

#include <stdexcept>
#include <utility>

#include "base/errors_win.h"
#include "base/exclog_win.h"
#include "base/faultpoint.h"
#include "base/info_win.h"
#include "commands/myplaylist_win.h"
#include "guard/filters_win.h"
#include "host/globals_win.h"
#include "jumptofile/jumptofilewnd_win.h"
#include "player/winampapi_win.h"
#include "power/poweractions_win.h"
#include "settings/config_win.h"
#include "trackinfo/plugmanwnd_win.h"
#include "ui/app_win.h"
#include "ui/form_win.h"
#include "ui/hint_win.h"

namespace lyrane {

namespace {

constexpr const char* kCheckerRefused = "Cannot start the hotkey checker";

// One step of a shut-down: whatever it throws goes to the log, and the next step runs anyway.
// Nothing may cross back into Winamp, which would end it.
template <class F>
void Step(const char* name, F&& step) noexcept {
  CatchToLog([&] {
    LYRANE_FAULT_POINT(name);
    step();
  });
}

// Frees one part as a step. The part leaves its owner first, so it goes when the step ends
// whatever the step does: a later step never finds it half there.
template <class T>
void Free(const char* name, std::unique_ptr<T>& part) noexcept {
  std::unique_ptr<T> going = std::move(part);
  Step(name, [&going] { going.reset(); });
}

}  // namespace

bool PluginContext::Build() {
  // Winamp's windows and folder: the player's record of the host (player/winampapi_win.h).
  WinampDir = ModuleFolder(nullptr);  // wide: a portable Winamp may sit under any name
  WinampWnd = Plugin.hwndParent;
  PlaylistWnd = FindPlaylistEditor();
  // Each start learns its host afresh, while Winamp's window is alive: Winamp 5 has destroyed it
  // before the plug-ins quit.
  ForgetHostWideCalls();
  PlaylistFolder();
  settings_ = CreateSettings();
  LYRANE_FAULT_POINT("Init.Settings");
  // The command window is the single-copy marker: nothing else is made when it cannot be.
  try {
    commandWnd_ = std::make_unique<CommandWindow>(WinampWnd);
  } catch (const CommandWindow::StartRefused&) {
    return false;
  }
  LYRANE_FAULT_POINT("Init.CommandWnd");
  if (!LoadSettings(settings_)) {
    ReportError("Error Cannot read Lyrane settings", "InitP", WinampWnd);
    return false;
  }
  LYRANE_FAULT_POINT("Init");
  // From here on the settings object stays the same until Teardown frees it, and every part below
  // holds a reference to it. The checker thread reads two things of it while it runs: Enabled
  // (atomic) and the signatures published from Hotkeys (immutable snapshots swapped in atomically;
  // the main thread publishes again after every change, before matching resumes). Teardown ends the
  // thread before the settings go. A modal dialog holding the settings (configuration, jump to
  // file, the guard's prompts) is ended by Quit before anything is freed.
  checker_ = std::make_unique<Checker>(settings());
  // Its thread makes its window while the parts below are made; the end of Build waits for it.
  if (!checker_->Launch()) throw std::runtime_error(kCheckerRefused);
  LYRANE_FAULT_POINT("Init.Checker");
  // What the checker does not read is made meanwhile. The menu and the configuration dialog ask
  // the settings which power actions there are.
  settings_->SetPowerInfo(std::make_unique<SystemPowerInfo>());
  inPlugins_ = std::make_unique<InPluginList>();
  LoadInPlugins(*inPlugins_, WinampDir + "Plugins");
  LYRANE_FAULT_POINT("Init.InPlugins");
  commandWnd_->Attach(settings(), [this](int command, const std::string& props) {
    RunCommand(command, props, MakeCommandTargets());
  });
  commandWnd_->RegisterShellHook();
  dataModule_ = std::make_unique<DataModule>(settings(), [this] { Configure(); });
  LYRANE_FAULT_POINT("Init.DataModule");
  noticeHint_ = std::make_unique<HintWindow>();
  LYRANE_FAULT_POINT("Init.NoticeHint");
  pluginManager_ = std::make_unique<PluginManager>();
  pluginManager_->LoadPlugins(info().PluginsFolder);
  LYRANE_FAULT_POINT("Init.PluginManager");
  TrackInfoLinks trackInfoLinks;
  trackInfoLinks.showWinamp = Command_Show;
  trackInfoLinks.tagReaders = MakeTagReaderSource();
  trackInfo_ = std::make_unique<TrackInfoWnd>(settings(), ThisModule(), std::move(trackInfoLinks));
  LYRANE_FAULT_POINT("Init.TrackInfo");
  // Loading the key-hook library runs nothing of it: it is bound at the end of Run.
  hookModule_ = LoadHookLibrary(JoinPath(WinampDir, "Plugins\\lyranehk.dll"));
  // Without its window no shortcut could ever match, and hooks could not live off Winamp's thread.
  if (!checker_->WaitForWindow()) throw std::runtime_error(kCheckerRefused);
  return true;
}

void PluginContext::Run() {
  SubclassLinks links;
  // The window guard sees every message to Winamp's windows before the subclasses do.
  const WinampGuard& guard = settings().winampGuard;
  links.mainFilter = [&guard](HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return guard::MainWndFilter(guard, wnd, msg, wParam, lParam, result);
  };
  links.playlistFilter = [&guard](HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    return guard::PlaylistWndFilter(guard, wnd, msg, wParam, lParam, result);
  };
  // Winamp's own jump-to-file command opens ours while the plug-in is enabled.
  links.jumpToFile = [this] { ShowJumpToFileWnd(settings(), MakeTagReaderSource()); };
  links.skinRefreshed = [this] { trackInfo_->LoadSkin(); };
  links.skinSet = [this] { trackInfo_->Update(); };
  links.captureFromPlayer = [this] { CaptureFromPlayer(settings(), WinampWnd); };
  subclass_ = std::make_unique<Subclass>(WinampWnd, PlaylistWnd, settings(), *dataModule_, std::move(links));
  LYRANE_FAULT_POINT("Init.Started");
  resume_ = LoadPlaylist(settings());
  hookLibrary_ = std::make_unique<HookLibrary>(std::exchange(hookModule_, nullptr), commandWnd_->hwnd(), *checker_);
  LYRANE_FAULT_POINT("Init.HookLibrary");
}

ConfigLinks PluginContext::MakeConfigLinks() {
  ConfigLinks links;
  // The dialog hands its new bindings to the checker before matching resumes.
  links.publishBindings = [this](const HotkeysInfo& bindings) {
    if (checker_) checker_->PublishBindings(bindings);
  };
  links.setTrackInfoAutoPopup = [this](bool on) {
    if (trackInfo_) trackInfo_->SetAutoPopup(on);
  };
  links.setTrackInfoOpacity = [this](int alpha) {
    if (trackInfo_) trackInfo_->SetOpacity(alpha);
  };
  links.showPlugins = [this](HWND owner) {
    if (pluginManager_) ShowPlugManWnd(*pluginManager_, owner);
  };
  links.powerCapabilities = [this] { return CurrentPowerCapabilities(settings()); };
  return links;
}

TagReaderSource PluginContext::MakeTagReaderSource() {
  return [this] { return pluginManager_ ? pluginManager_->TagReaders() : std::vector<TagReader*>(); };
}

CommandTargets PluginContext::MakeCommandTargets() {
  CommandTargets targets;
  targets.inPlugins = inPlugins_.get();
  targets.trackInfo = trackInfo_.get();
  targets.jumpToFile = [this] { ShowJumpToFileWnd(settings(), MakeTagReaderSource()); };
  if (dataModule_) targets.power = dataModule_->powerControl();
  targets.notice = noticeHint_.get();
  return targets;
}

void PluginContext::Configure() {
  if (!dataModule_) throw std::runtime_error("The settings are not loaded");
  ShowConfigWnd(settings(), MakeConfigLinks());
}

void PluginContext::Quit() noexcept {
  // Quit may come from inside one of our modal loops (the session ends while a dialog is open):
  // its dialog goes first, so that nothing is left pointing at what is freed below.
  Step("EndModalForms", [] { EndModalForms(); });
  Step("SaveSettings", [this] {
    if (settings_) SaveSettings(*settings_, WinampWnd);
  });
  Step("SavePlaylist", [this] {
    if (settings_) SavePlaylist(*settings_);
  });
  Teardown();
}

void PluginContext::Teardown() noexcept {
  // The reverse of Build and Run. The hook library's hooks are removed on the checker's thread,
  // so it goes before the checker; the checker ends before the settings it reads; the command
  // window, which runs the settings' bindings, goes before them. The power control stops first:
  // a sleep timer or countdown still running (the session ends under the countdown) acts no
  // more and reads none of what goes below; the commands then show no notice either.
  Step("StopPowerControl", [this] {
    if (dataModule_) dataModule_->powerControl()->Stop();
  });
  Free("StopHookLibrary", hookLibrary_);
  // Loaded by a start that failed before binding it: nothing of it ran, so it goes again.
  Step("UnloadHookLibrary", [this] {
    if (HMODULE unbound = std::exchange(hookModule_, nullptr)) FreeLibrary(unbound);
  });
  Free("StopResume", resume_);
  Free("UnsubclassWinamp", subclass_);
  Free("FreeTrackInfo", trackInfo_);
  Free("FreePluginManager", pluginManager_);
  Free("FreeNoticeHint", noticeHint_);
  Free("FreeDataModule", dataModule_);
  Free("StopChecker", checker_);
  Free("FreeInPlugins", inPlugins_);
  Free("DestroyCommandWnd", commandWnd_);
  Free("FreeSettings", settings_);
  // The window classes of the plug-in's windows go with the library.
  Step("ShutdownUi", [] { ShutdownUi(); });
}

}  // namespace lyrane
