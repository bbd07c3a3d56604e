// winamp.exe: the Winamp stand-in as a program. Loads Plugins\gen_*.dll like Winamp and runs
// until its main window is closed, or for --exit-after SECONDS and then closes itself.
// --open-menu opens Winamp's main menu (right click on the main window) and, inside it, the
// plug-in's submenu, for a screenshot; --open-config opens the plug-in's configuration dialog, as
// Winamp's configure button does.
#include <cstdlib>
#include <cstring>

#include "testhost/winampsim.h"

namespace {

testhost::WinampSim* theSim = nullptr;

void Tap(WORD vk) {
  INPUT in[2] = {};
  in[0].type = in[1].type = INPUT_KEYBOARD;
  in[0].ki.wVk = in[1].ki.wVk = vk;
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

BOOL CALLBACK CloseDialog(HWND w, LPARAM) {
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (!strcmp(cls, "LyraneForm") && IsWindowVisible(w)) PostMessageA(w, WM_CLOSE, 0, 0);
  return TRUE;
}

// Timers with a routine of their own are dispatched inside a menu's or a dialog's loop as well.
// A dialog of the plug-in closes first, so that Winamp quits from its own loop.
void CALLBACK ExitTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  EndMenu();
  EnumThreadWindows(GetCurrentThreadId(), CloseDialog, 0);
  PostMessageA(theSim->main(), WM_CLOSE, 0, 0);
}

void CALLBACK ConfigTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  theSim->ConfigPlugin(0);
}

BOOL CALLBACK FindShownMenu(HWND w, LPARAM out) {
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (strcmp(cls, "#32768") != 0 || !IsWindowVisible(w)) return TRUE;
  *reinterpret_cast<HWND*>(out) = w;
  return FALSE;
}

// The shown popup-menu window of this thread; other processes (Wine's desktop among them) have
// menu windows of their own.
HWND OwnMenuWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindShownMenu, reinterpret_cast<LPARAM>(&found));
  return found;
}

void CALLBACK MenuKeysTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  // From the bottom: Exit, then (past the separator) the plug-in's submenu, opened.
  if (HWND menu = OwnMenuWindow()) {
    for (WORD vk : {VK_UP, VK_UP, VK_RIGHT}) PostMessageA(menu, WM_KEYDOWN, vk, 0);
  } else {
    for (WORD vk : {VK_UP, VK_UP, VK_RIGHT}) Tap(vk);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int exitAfter = 0;
  bool openMenu = false, openConfig = false;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--exit-after") && i + 1 < argc) exitAfter = atoi(argv[++i]);
    if (!strcmp(argv[i], "--open-menu")) openMenu = true;
    if (!strcmp(argv[i], "--open-config")) openConfig = true;
  }

  testhost::WinampSim sim;
  theSim = &sim;
  const char* demo[] = {"Nightfall Drive.ogg", "Harbour Lights.mp3", "Paper Satellites.ogg", "Slow Orbit.mp3",
                        "The Long Field.ogg"};
  int len = 200;
  for (const char* f : demo) sim.AddFile(sim.folder() + "Music\\" + f, len += 17);
  sim.LoadPlugins();
  SendMessageA(sim.main(), WM_COMMAND, winamp::WINAMP_BUTTON2, 0);

  if (exitAfter > 0) SetTimer(nullptr, 0, static_cast<UINT>(exitAfter) * 1000, ExitTimer);
  if (openMenu) {
    PostMessageA(sim.main(), WM_RBUTTONUP, 0, MAKELPARAM(120, 40));
    SetTimer(nullptr, 0, 1500, MenuKeysTimer);
  }
  if (openConfig) SetTimer(nullptr, 0, 1000, ConfigTimer);
  MSG m;
  while (!sim.closed() && GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
    sim.Shutdown();  // once the main window was asked to close
  }
  return 0;
}
