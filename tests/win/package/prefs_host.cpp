// prefs_host.exe WINAMP-FOLDER SIGNAL ANSWER-FILE: a Winamp that loads the plug-ins of
// WINAMP-FOLDER\Plugins and uninstalls gen_lyrane.dll from its Preferences as Winamp 5 does: the
// plug-in's winampUninstallPlugin with the preferences page. It writes ANSWER-FILE (the answer,
// then one line per box the plug-in showed), sets the event SIGNAL.answered and runs on until the
// event SIGNAL.close is set; then it closes as Winamp does (the plug-ins' quit) and exits, with
// the plug-in's library still loaded up to the end, as Winamp never unloads it.
// Exit code: 0 done, 2 bad arguments, 3 no plug-in running, 4 no uninstall export, 5 never told
// to close.
#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "api/winamp.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: prefs_host WINAMP-FOLDER SIGNAL ANSWER-FILE\n");
    return 2;
  }
  const std::string signal = argv[2];
  HANDLE answered = CreateEventA(nullptr, TRUE, FALSE, (signal + ".answered").c_str());
  HANDLE close = CreateEventA(nullptr, TRUE, FALSE, (signal + ".close").c_str());
  if (!answered || !close) {
    std::fprintf(stderr, "prefs_host: cannot create the events %s.*: error %lu\n", signal.c_str(), GetLastError());
    return 2;
  }

  testhost::BoxWatcher boxes;
  testhost::SimOptions options;
  options.folder = std::string(argv[1]) + "\\";
  testhost::WinampSim sim(options);
  if (sim.LoadPlugins() != 1) {
    std::fprintf(stderr, "prefs_host: the plug-in does not run\n%s", boxes.Describe().c_str());
    return 3;
  }
  const HMODULE plugin = sim.plugins[0].module;
  auto uninstall =
      reinterpret_cast<winamp::UninstallPluginProc>(GetProcAddress(plugin, winamp::kUninstallEntryName));
  if (!uninstall) {
    std::fprintf(stderr, "prefs_host: no %s export\n", winamp::kUninstallEntryName);
    return 4;
  }
  // Winamp's preferences page: a child of a window of Winamp's.
  HWND page = CreateWindowExW(0, L"STATIC", L"Plug-ins", WS_CHILD, 0, 0, 100, 100, sim.main(), nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  const int answer = uninstall(plugin, page, 0);
  {
    std::ofstream out(argv[3], std::ios::binary);
    out << answer << "\n";
    for (const testhost::SeenBox& b : boxes.boxes()) out << b.caption << ": " << b.text << "\n";
  }
  SetEvent(answered);

  // Winamp holds its plug-ins up to its exit.
  char file[MAX_PATH] = {};
  GetModuleFileNameA(plugin, file, MAX_PATH);
  LoadLibraryA(file);
  const DWORD end = GetTickCount() + 600000;
  while (WaitForSingleObject(close, 0) != WAIT_OBJECT_0) {
    if (static_cast<LONG>(end - GetTickCount()) <= 0) return 5;
    testhost::WinampSim::Pump(50);
  }
  DestroyWindow(page);
  sim.Close();
  return 0;
}
