// The data module: the plug-in menu shown inside Winamp's main menu, the sort menu, the two
// power-control timers, the catalogue's text lists and the languages on offer.
#pragma once
#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>

#include "menu/translations_win.h"
#include "power/powercontrol_win.h"
#include "ui/menu_win.h"
#include "ui/timer_win.h"
#include "ui/tr.h"

namespace lyrane {

class Settings;

class DataModule {
  Settings& settings_;
  std::function<void()> configure_;

 public:
  // The module's creation: check marks, enabling, the language submenu, over `settings`, which
  // must outlive it. `configure` is what "&Configure..." opens (the configuration dialog, handed
  // over by start-up).
  explicit DataModule(Settings& settings, std::function<void()> configure = {});
  ~DataModule();
  DataModule(const DataModule&) = delete;
  DataModule& operator=(const DataModule&) = delete;

  PopupMenu lmm;
  Timer sdTimer;   // tag: minutes left of the sleep timer
  Timer sdOnStop;
  StringContainer scCommandNames;
  TranslationManager PolyglotManager;
  StringContainer scCommandHints;
  StringContainer scCommandTypes;
  PopupMenu lmSort;

  // Runs the lmm item with this identifier; true when one exists (a separator or submenu header
  // is swallowed without effect).
  bool ExecuteMenuCommand(uint16_t id);
  // Before every popup: the power captions and the language check marks.
  void UpdateMenu();

  void Enable1Click(MenuItem& sender);
  void Configure1Click(MenuItem& sender);
  void Help1Click(MenuItem& sender);   // the help index; a failure is reported, never thrown
  void About1Click(MenuItem& sender);
  void LanguageItemClick(MenuItem& sender);
  // The power control, window guard, help and about items run their subsystems' actions.

  // The sleep timer and the stop watch over this module's timers and items: start-up hands it to
  // the commands, and stops it before the settings go. A caller holds a copy for its call.
  const std::shared_ptr<PowerControl>& powerControl() const { return powerControl_; }

 private:
  void SetUpLanguages();
  // The current language's texts into the menus, the command texts and every open window.
  void LanguageChanged();
  std::shared_ptr<PowerControl> powerControl_;
};


// The languages folder: Winamp's Plugins\Lyrane\Languages\.
std::string LanguagesFolder();

}  // namespace lyrane
