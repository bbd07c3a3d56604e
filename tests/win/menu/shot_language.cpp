// Takes the documentation's picture of the configuration dialog in a language: "shot_language DIR
// LANGUAGE" starts gen_lyrane.dll in the Winamp stand-in with LANGUAGE chosen (its .lng file
// copied from the package into Plugins\Lyrane\Languages\), opens the dialog as Winamp's configure
// button does, copies it from the screen into DIR\config-dialog-LANGUAGE.bmp and closes it.
// scripts/shots runs it under the default locale (ANSI code page 1252): the windows are Unicode
// and show the translation whole whatever the code page. The code page is written to stderr.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "settings/config.h"
#include "settings/config_win.h"
#include "settings/presets.h"
#include "testhost/winampsim.h"
#include "tests/support/uitest.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  std::string args = cmdLine;
  const size_t blank = args.rfind(' ');
  if (blank == std::string::npos) return 2;
  std::string dir = args.substr(0, blank);
  const std::string language = args.substr(blank + 1);
  if (dir.back() != '\\') dir += '\\';
  std::fprintf(stderr, "shot_language: ANSI code page %u\n", GetACP());
  // Hints and hot tracking stay out of the picture.
  SetCursorPos(GetSystemMetrics(SM_CXSCREEN) - 1, GetSystemMetrics(SM_CYSCREEN) - 1);

  testhost::WinampSim sim;
  const std::string languages = sim.folder() + "Plugins\\Lyrane\\Languages\\";
  CreateDirectoryA((sim.folder() + "Plugins\\Lyrane").c_str(), nullptr);
  CreateDirectoryA(languages.c_str(), nullptr);
  const std::string source = "Z:" LYRANE_SOURCE_DIR "/package/languages/" + language + ".lng";
  if (!CopyFileA(source.c_str(), (languages + language + ".lng").c_str(), FALSE)) {
    std::fprintf(stderr, "shot_language: cannot copy %s\n", source.c_str());
    return 1;
  }

  // The base preset's bindings, so that the list shows translated command names. The countdown
  // suspends: the default, the power button's action, makes every menu refresh ask a power
  // policy that this Wine cannot read.
  {
    auto settings = lyrane::CreateSettings();
    for (const lyrane::PresetEntry& e : lyrane::Presets().at(1).entries) {
      lyrane::HotkeyInfo binding;
      lyrane::MakePresetBinding(e, binding);
      settings->Hotkeys.AddCopy(binding);
    }
    settings->PowerAction = lyrane::LyranePowerAction::lpaSuspend;
    settings->Language = language;
    settings->CfgWndCol1Width = 82;
    settings->CfgWndCol2Width = 122;
    settings->CfgWndCol3Width = 53;
    lyrane::SaveSettings(*settings, nullptr);
  }
  if (sim.LoadPlugins() != 1) return 1;

  const std::string path = dir + "config-dialog-" + language + ".bmp";
  std::atomic<bool> saved{false};
  std::thread shooter([&] {
    HWND form = nullptr;
    if (!uitest::WaitFor([&] { return (form = uitest::FindTopWindow("LyraneForm", "")) != nullptr; }, 10000))
      return;
    SetForegroundWindow(form);
    uitest::WaitFor([&] { return GetForegroundWindow() == form; }, 3000);  // shown active
    uitest::Painted(form);
    RECT r;
    GetWindowRect(form, &r);
    saved = uitest::SaveScreenRect(r, path);
    PostMessageA(form, WM_CLOSE, 0, 0);
  });
  sim.ConfigPlugin(0);
  shooter.join();
  sim.QuitPlugins();
  if (!saved) std::fprintf(stderr, "shot_language: %s was not taken\n", path.c_str());
  return saved ? 0 : 1;
}
