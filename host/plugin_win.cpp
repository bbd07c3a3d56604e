#include "host/plugin_win.h"

#include "base/errors_win.h"
#include "base/exclog_win.h"
#include "base/faultpoint.h"
#include "base/info_win.h"
#include "commands/commands_win.h"
#include "commands/myplaylist_win.h"
#include "config_ui/configwnd_win.h"
#include "guard/filters_win.h"
#include "host/checker_win.h"
#include "host/commandwnd_win.h"
#include "host/globals_win.h"
#include "host/hooklib_win.h"
#include "host/subclass_win.h"
#include "jumptofile/jumptofilewnd_win.h"
#include "menu/lyranemenu_win.h"
#include "player/in_plugin_win.h"
#include "power/capabilities.h"
#include "power/poweractions_win.h"
#include "settings/config_win.h"
#include "trackinfo/plugman_win.h"
#include "trackinfo/plugmanwnd_win.h"
#include "trackinfo/trackinfowin_win.h"
#include "ui/app_win.h"
#include "ui/form_win.h"
#include "ui/hint_win.h"

namespace lyrane {

namespace {

std::string HostFolder() {
  char buf[4096] = {};
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf - 1);
  std::string path(buf, n);
  auto cut = path.find_last_of('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// One step of a shut-down: whatever it throws goes to the log, and the next step runs anyway.
// Nothing may cross back into Winamp, which would end it.
template <class F>
void Step(const char* name, F&& step) noexcept {
  try {
    LYRANE_FAULT_POINT(name);
    step();
  } catch (...) {
    ExceptionLog();
  }
}

// A start-up that fails part-way leaves nothing behind: Winamp unloads the library, and a
// window or thread of it that lived on would run code that is gone.
void AbandonStart() noexcept {
  Step("Abandon.StopChecker", [] { StopChecker(); });
  Step("Abandon.DestroyCommandWnd", [] { DestroyCommandWnd(); });
  Step("Abandon.TrackInfo", [] { frmTrackInfo.reset(); });
  Step("Abandon.NoticeHint", [] { NoticeHint.reset(); });
  Step("Abandon.DataModule", [] { dm.reset(); });
  Step("Abandon.PluginManager", [] { ThePluginManager.reset(); });
  Step("Abandon.Settings", [] {
    TheSettings.reset();
    InPlugins.reset();
  });
  Step("Abandon.ShutdownUi", [] { ShutdownUi(); });
  StopFaultLog();
}

}  // namespace

int __cdecl Init() {
  int result = 1;
  try {
    AddFaultLogModule(ThisModule());
    WinampDir = HostFolder();
    WinampWnd = Plugin.hwndParent;
    PlaylistWnd = FindWindowA(winamp::kPlaylistClass, nullptr);
    if (!CreateCommandWnd()) {
      StopFaultLog();
      return 1;
    }
    TheSettings = CreateSettings();
    // The menu and the configuration dialog ask the settings which power actions there are.
    TheSettings->SetPowerInfo(std::make_unique<SystemPowerInfo>());
    SetPowerCapabilitiesReader(CurrentPowerCapabilities);
    InPlugins = std::make_unique<InPluginList>();
    LoadInPlugins(*InPlugins, WinampDir + "Plugins");
    if (!LoadSettings(TheSettings)) {
      ReportError("Error Cannot read Lyrane settings", "InitP", WinampWnd);
      SendMessageA(CommandWnd, WM_CLOSE, 0, 0);  // the command window is destroyed
      CommandWnd = nullptr;
      UnregisterClassA(kCommandWndClass, ThisModule());
      TheSettings.reset();
      InPlugins.reset();
      StopFaultLog();
      return 1;
    }
    LYRANE_FAULT_POINT("Init");
    StartChecker();
    // The configuration dialog hands its new bindings to the checker before matching resumes.
    TheConfigHooks().publishBindings = PublishBindings;
    // The track information bar lies below the commands and the subclass: they reach it here.
    TheTrackInfoHooks().showWinamp = Command_Show;
    TheConfigHooks().setTrackInfoAutoPopup = [](bool on) {
      if (frmTrackInfo) frmTrackInfo->SetAutoPopup(on);
    };
    TheConfigHooks().setTrackInfoOpacity = [](int alpha) {
      if (frmTrackInfo) frmTrackInfo->SetOpacity(alpha);
    };
    TheConfigHooks().showPlugins = [](HWND owner) {
      if (ThePluginManager) ShowPlugManWnd(*ThePluginManager, owner);
    };
    // The window guard sees every message to Winamp's windows before the subclasses do.
    MainWndFilter = guard::MainWndFilter;
    PlaylistWndFilter = guard::PlaylistWndFilter;
    // Winamp's own jump-to-file command opens ours while the plug-in is enabled.
    JumpToFileHook = [] { ShowJumpToFileWnd(); };
    SkinRefreshedHook = [] {
      if (frmTrackInfo) frmTrackInfo->LoadSkin();
    };
    SkinSetHook = [] {
      if (frmTrackInfo) frmTrackInfo->Update();
    };
    RegisterShellHook();
    dm = std::make_unique<DataModule>();
    NoticeHint = std::make_unique<HintWindow>();
    frmTrackInfo = std::make_unique<TrackInfoWnd>(*TheSettings, ThisModule());
    ThePluginManager = std::make_unique<PluginManager>();
    ThePluginManager->LoadPlugins(info().PluginsFolder);
    result = 0;  // from here on nothing can make start-up fail
    SubclassWinamp();
    LYRANE_FAULT_POINT("Init.Started");
    LoadPlaylist();
    StartHookLibrary();
  } catch (...) {
    Step("Init.Report", [] { ReportCurrentException("InitP"); });
    if (result != 0) AbandonStart();
  }
  return result;
}

void __cdecl Config() { ShowConfigWnd(); }

void __cdecl Quit() {
  // Quit may come from inside one of our modal loops (the session ends while a dialog is open):
  // its dialog goes first, so that nothing is left pointing at what is freed below.
  Step("EndModalForms", [] { EndModalForms(); });
  Step("SaveSettings", [] {
    if (TheSettings) SaveSettings(*TheSettings, WinampWnd);
  });
  Step("SavePlaylist", [] { SavePlaylist(); });
  Step("UnsubclassWinamp", [] {
    UnsubclassWinamp();
    JumpToFileHook = nullptr;
    MainWndFilter = nullptr;
    PlaylistWndFilter = nullptr;
  });
  Step("StopHookLibrary", [] { StopHookLibrary(); });
  Step("StopChecker", [] { StopChecker(); });  // before anything it reads is freed
  Step("DestroyCommandWnd", [] { DestroyCommandWnd(); });
  // The track-information window goes first, then the settings (with the input plug-ins they
  // own), the notice hint, the data module and the plug-in manager.
  Step("FreeTrackInfo", [] { frmTrackInfo.reset(); });
  Step("FreeSettings", [] {
    TheSettings.reset();
    InPlugins.reset();
  });
  Step("FreeNoticeHint", [] { NoticeHint.reset(); });
  SetPowerCapabilitiesReader(nullptr);
  Step("FreeDataModule", [] { dm.reset(); });
  Step("FreePluginManager", [] { ThePluginManager.reset(); });
  // The window classes of the plug-in's windows go with the library, and so does the handler
  // that logs its faults.
  Step("ShutdownUi", [] { ShutdownUi(); });
  StopFaultLog();
}

}  // namespace lyrane
