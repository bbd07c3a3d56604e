// The configuration dialog: opened by Winamp's configure button and the menu's "&Configure...".
// It works on a copy of the bindings; nothing reaches the settings before "&Ok".
#pragma once
#include <windows.h>

#include <array>
#include <cstddef>
#include <functional>

#include "power/capabilities.h"
#include "settings/config.h"
#include "settings/hotkeyinfo.h"
#include "ui/form_win.h"

namespace lyrane {

class HotkeyEdit;

// What the dialog asks of the parts above it (the matching thread) or beside it (the track
// information window, its plug-in manager, the power system), handed in by whoever opens it. An
// empty function is skipped.
struct ConfigLinks {
  // The bindings changed: the matcher takes them before matching comes back on.
  std::function<void(const HotkeysInfo&)> publishBindings;
  // The track information window's automatic pop-up and its opacity (55-255), set at once on "&Ok".
  std::function<void(bool on)> setTrackInfoAutoPopup;
  std::function<void(int alpha)> setTrackInfoOpacity;
  // The "Plug-ins" button: the track information plug-ins dialog, owned by the configuration dialog.
  std::function<void(HWND owner)> showPlugins;
  // Which power actions the machine allows, read as the dialog opens; empty: every one.
  std::function<PowerCapabilities()> powerCapabilities;
};

class ConfigWnd {
 public:
  // Builds the dialog (not shown) over `settings`: the list holds a copy of its bindings.
  explicit ConfigWnd(Settings& settings, ConfigLinks links = {});
  ~ConfigWnd();
  ConfigWnd(const ConfigWnd&) = delete;
  ConfigWnd& operator=(const ConfigWnd&) = delete;

  Form& form() { return form_; }
  // The bindings as the dialog shows them, row i being binding i.
  HotkeysInfo& working() { return working_; }
  HotkeyEdit& box() const { return *hkHotkey_; }
  ListView& list() const { return *lvCommandList_; }

  // "&Ok": the working list and the options go to the settings.
  void Apply();

  // The dialog currently open (ShowConfigWnd's), or null.
  static ConfigWnd* Current();

 private:
  void FormCreate();
  void FormRetranslate();
  void LvCommandListSelectItem();
  void LvCommandListKeyUp(WORD key, unsigned state);
  void HkHotkeyChange();
  void TbBlendChange();
  void AAddExecute();
  void AChangeExecute();
  void AAdditionalExecute();
  void ADeleteExecute();
  void ADefaultExecute();
  void APresetExecute(size_t index);
  void ButPluginsClick();

  void ShowCaption();
  void ShowRow(int row, const HotkeyInfo& binding);
  void AppendRow(const HotkeyInfo& binding);
  // The row (and binding) selected when exactly one is, else -1.
  int SingleSelectedRow() const;
  void BuildScratch(int row);

  struct PowerRadio {
    RadioButton* button;
    LyranePowerAction action;
  };
  std::array<PowerRadio, 4> PowerRadios() const;

  Settings& settings_;
  ConfigLinks links_;
  HotkeysInfo working_;
  HotkeyInfo scratch_;
  Form form_;
  bool selectionSuspended_ = false;
  // Bound once the window exists.
  ListView* lvCommandList_ = nullptr;
  HotkeyEdit* hkHotkey_ = nullptr;
  Button* butOk_ = nullptr;
  Button* butPlugins_ = nullptr;
  Button* butDefault_ = nullptr;
  SpinEdit* seDelay_ = nullptr;
  SpinEdit* setiDelay_ = nullptr;
  RadioButton* rbPowerButtonAction_ = nullptr;
  RadioButton* rbSuspend_ = nullptr;
  RadioButton* rbHibernate_ = nullptr;
  RadioButton* rbPowerOff_ = nullptr;
  CheckBox* cbmkbSupport_ = nullptr;
  CheckBox* cbMyPlaylist_ = nullptr;
  CheckBox* cbtiTooltips_ = nullptr;
  CheckBox* cbtiSmartBlending_ = nullptr;
  CheckBox* cbtiAutoPopup_ = nullptr;
  CheckBox* cbTooltips_ = nullptr;
  CheckBox* cbUseAltKey_ = nullptr;
  TrackBar* tbBlend_ = nullptr;
  Action* aAdd_ = nullptr;
  Action* aChange_ = nullptr;
  Action* aAdditional_ = nullptr;
  Action* aDelete_ = nullptr;
  Action* aDefault_ = nullptr;
  PopupMenu* pmDefaultPresets_ = nullptr;
};

// Shows the dialog modally, one at a time, with the settings' Enabled held false while it is
// open; after "&Ok" the new bindings are published before matching resumes. Errors are reported
// in a box, never thrown. A dialog whose window is destroyed while open (the plug-in quits) does
// not touch `settings` again.
void ShowConfigWnd(Settings& settings, const ConfigLinks& links);

}  // namespace lyrane
