// The configuration dialog: opened by Winamp's configure button and the menu's "&Configure...".
// It works on a copy of the bindings; nothing reaches the settings before "&Ok".
#pragma once
#include <windows.h>

#include <functional>
#include <memory>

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
  HotkeyEdit& box() const;
  ListView& list() const;

  // "&Ok": the working list and the options go to the settings.
  void Apply();
  // Texts looked up again; the column widths come back from the settings.
  void Retranslate();

  // The dialog currently open (ShowConfigWnd's), or null.
  static ConfigWnd* Current();

 private:
  void Build();
  void ShowSettingsTexts();  // the caption and the column widths of the settings
  void ShowRow(int row, const HotkeyInfo& binding);
  void AppendRow(const HotkeyInfo& binding);
  // The row (and binding) selected when exactly one is, else -1.
  int SingleSelectedRow() const;
  void SelectionChanged();
  void BoxChanged();
  void BuildScratch(int row);
  void Change();
  void Additional();
  void DeleteSelected();
  void UsePreset(size_t index);

  Settings& settings_;
  ConfigLinks links_;
  HotkeysInfo working_;
  HotkeyInfo scratch_;
  Form form_;
  bool selectionSuspended_ = false;
};

// Shows the dialog modally, one at a time, with the settings' Enabled held false while it is
// open; after "&Ok" the new bindings are published before matching resumes. Errors are reported
// in a box, never thrown. A dialog whose window is destroyed while open (the plug-in quits) does
// not touch `settings` again.
void ShowConfigWnd(Settings& settings, const ConfigLinks& links);

}  // namespace lyrane
