// The plug-in's objects from start-up to shut-down, and the one order they are made and freed in.
#pragma once
#include <windows.h>

#include <memory>

#include "config_ui/configwnd_win.h"
#include "commands/commands_win.h"
#include "commands/myplaylist_win.h"
#include "host/checker_win.h"
#include "host/commandwnd_win.h"
#include "host/hooklib_win.h"
#include "host/subclass_win.h"
#include "menu/lyranemenu_win.h"
#include "player/in_plugin_win.h"
#include "settings/config.h"
#include "trackinfo/plugman_win.h"
#include "trackinfo/trackinfowin_win.h"
#include "ui/hint_win.h"

namespace lyrane {

// Owns everything the plug-in makes. Build makes it in dependency order, each part getting
// references to the parts made before it; Teardown frees it in reverse order. Every way out (a
// start that fails part-way, a refused start, Quit) runs the same Teardown, which frees only
// what was made. Everything here runs on Winamp's main thread, except what the checker thread
// reads (see Build).
class PluginContext {
 public:
  // Nothing is made yet. Whoever builds one runs Teardown before letting it go, so that the parts
  // go in their one order.
  PluginContext() = default;
  PluginContext(const PluginContext&) = delete;
  PluginContext& operator=(const PluginContext&) = delete;

  // The parts that may make start-up fail: false when it is refused and the user was told.
  // Throws on any other failure. Either way Teardown undoes what was made. (A test build fails
  // on purpose after each part: the fault points "Init.<part>", and "Init" after the settings
  // are read.)
  bool Build();
  // The rest of start-up, once nothing can make it fail any more: Winamp's windows subclassed,
  // My Playlist restored, the key-hook library bound.
  void Run();
  // Winamp's configure button.
  void Configure();
  // Shut-down: the modal forms end, the settings and My Playlist are saved, then Teardown.
  void Quit() noexcept;
  // Frees what was made, in reverse order. Each step is guarded: one that throws is logged and
  // the next runs; nothing crosses back into Winamp.
  void Teardown() noexcept;

 private:
  Settings& settings() { return *settings_; }
  ConfigLinks MakeConfigLinks();
  TagReaderSource MakeTagReaderSource();
  CommandTargets MakeCommandTargets();

  // In the order they are made.
  std::unique_ptr<Settings> settings_;
  std::unique_ptr<CommandWindow> commandWnd_;
  std::unique_ptr<InPluginList> inPlugins_;
  std::unique_ptr<Checker> checker_;
  std::unique_ptr<DataModule> dataModule_;
  std::unique_ptr<HintWindow> noticeHint_;  // the commands' notices
  std::unique_ptr<PluginManager> pluginManager_;
  std::unique_ptr<TrackInfoWnd> trackInfo_;
  std::unique_ptr<Subclass> subclass_;
  std::unique_ptr<ResumePosition> resume_;  // My Playlist's seek, until Winamp takes it
  HMODULE hookModule_ = nullptr;  // Winamp's Plugins\lyranehk.dll, loaded by Build until Run binds it
  std::unique_ptr<HookLibrary> hookLibrary_;
};

}  // namespace lyrane
