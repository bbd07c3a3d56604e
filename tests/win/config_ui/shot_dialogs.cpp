// Takes the documentation's pictures of the configuration dialogs: "shot_dialogs DIR" shows, one
// after the other, the new-command dialog, the configuration dialog on "Command Manager" and on
// "Options", copies each window (frame included) from the screen into a 24-bit BMP in DIR and
// closes it. scripts/shots runs it on Xvfb.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "config_ui/configwnd_win.h"
#include "config_ui/hotkeyedit_win.h"
#include "config_ui/newhotkeywnd_win.h"
#include "settings/commtypes.h"
#include "settings/config.h"
#include "settings/presets.h"
#include "settings/system_win.h"
#include "tests/support/uitest.h"
#include "ui/timer_win.h"

using namespace lyrane;

namespace {

// As a click on the row: the list's selection change reaches the dialog's handler.
void Select(ListBox& list, int row) {
  list.SetItemIndex(row);
  SendMessageA(GetParent(list.hwnd()), WM_COMMAND, MAKEWPARAM(list.id(), LBN_SELCHANGE),
               reinterpret_cast<LPARAM>(list.hwnd()));
}

bool SaveWindow(HWND wnd, const std::string& path) {
  RECT r;
  GetWindowRect(wnd, &r);
  return uitest::SaveScreenRect(r, path);
}

// Shows `form` modally and saves it to `path` once it is the active window, with the focus on
// `focus` (if any); the form then closes. True when the picture was written.
bool Shoot(Form& form, HWND focus, const std::string& path) {
  bool saved = false;
  int waits = 0;
  Timer shot(500, true);
  shot.onTimer = [&](Timer& t) {
    // The picture shows the dialog active, as the user sees it.
    if (GetForegroundWindow() != form.hwnd() && ++waits < 20) {
      SetForegroundWindow(form.hwnd());
      return;
    }
    if (focus && GetFocus() != focus && ++waits < 20) {
      SetFocus(focus);
      return;
    }
    t.SetEnabled(false);
    saved = SaveWindow(form.hwnd(), path);
    form.SetModalResult(mrCancel);
  };
  form.ShowModal();
  return saved;
}

bool ShootNewCommand(const std::string& path) {
  HotkeysInfo working;
  NewHotkeyWnd wnd(working, nullptr);
  wnd.Create();
  Select(wnd.Get<ListBox>("lbCategory"), kCategoryPlay);
  const auto commands = CommandsOfCategory(kCategoryPlay);
  for (size_t row = 0; row < commands.size(); ++row)
    if (commands[row] == WinampCommand::wacVolUp) Select(wnd.Get<ListBox>("lbCommandList"), static_cast<int>(row));
  HotkeyInfo shortcut;
  shortcut.SetShortcutString("[17, 18, 38, 162, 164]");  // Left Ctrl + Left Alt + Up
  wnd.Get<HotkeyEdit>("hkHotkey").ShowSignature(shortcut.GetSignature());
  return Shoot(wnd, nullptr, path);
}

// A set-up as a user keeps it: the base preset, one playlist on a shortcut of its own, and
// options changed here and there from their defaults.
void FillSettings(Settings& settings) {
  for (const PresetEntry& e : Presets().at(1).entries) {
    HotkeyInfo binding;
    MakePresetBinding(e, binding);
    settings.Hotkeys.AddCopy(binding);
  }
  HotkeyInfo playlist;
  playlist.SetShortcutString("[17, 18, 72, 162, 164]");  // Left Ctrl + Left Alt + H
  playlist.SetCommand(WinampCommand::wacHotPlaylist);
  playlist.SetProps("C:\\Music\\Lists\\Evening.m3u");
  settings.Hotkeys.AddCopy(playlist);
  // Columns that fill the list: a horizontal scroll bar would take a row of its height.
  settings.CfgWndCol1Width = 82;
  settings.CfgWndCol2Width = 122;
  settings.CfgWndCol3Width = 53;
  settings.PowerAction = LyranePowerAction::lpaSuspend;
  settings.PowerActionDelay = 30;
  settings.UseAltKey = true;
  settings.tiOptions.SmartBlending = false;
  settings.tiOptions.AlphaBlend = 215;
  settings.tiOptions.Delay = 5;
}

bool ShootCommands(const std::string& path) {
  Settings settings;
  FillSettings(settings);
  ConfigWnd wnd(settings);
  // The playlist's row: its shortcut shows in the box, "Addi&tional" is enabled.
  const int row = wnd.working().Count() - 1;
  wnd.list().SetSelected(row, true);
  return Shoot(wnd.form(), wnd.list().hwnd(), path);
}

bool ShootOptions(const std::string& path) {
  Settings settings;
  FillSettings(settings);
  ConfigWnd wnd(settings);
  wnd.form().Get<PageControl>("PageControl1").SetActivePageIndex(1);
  return Shoot(wnd.form(), nullptr, path);
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  std::string dir = cmdLine;
  if (dir.empty()) return 2;
  if (dir.back() != '\\') dir += '\\';
  InstallSystemTextConversions();
  // Hints and hot tracking stay out of the pictures.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);
  struct Picture {
    const char* file;
    bool (*take)(const std::string& path);
  };
  const Picture pictures[] = {
      {"new-command-dialog.bmp", ShootNewCommand},
      {"config-dialog-commands.bmp", ShootCommands},
      {"config-dialog-options.bmp", ShootOptions},
  };
  int failed = 0;
  for (const Picture& p : pictures) {
    if (p.take(dir + p.file)) continue;
    std::fprintf(stderr, "shot_dialogs: %s was not taken\n", p.file);
    ++failed;
  }
  return failed ? 1 : 0;
}
