// winamp.exe: the Winamp stand-in as a program. Loads Plugins\gen_*.dll like Winamp and runs
// until its main window is closed, or for --exit-after SECONDS and then closes itself.
// --open-menu opens Winamp's main menu (right click on the main window) and, inside it, the
// plug-in's submenu, for a screenshot; --open-config opens the plug-in's configuration dialog, as
// Winamp's configure button does. --playlist FILE (.m3u or .pls) is the playlist at start, handed
// over as Winamp's own copy-data message does; it plays at once.
// --demo DIR shows one view after another, each as a user reaches it: the track information bar
// (it pops up as playback starts) with the tag tooltip of the pointer resting on it, Winamp's
// jump-to-file command, the configuration dialog. When a view is on the screen, DIR\NAME.ready
// says so ("shown: ..." or "failed: ..."); the next view comes once DIR\NAME.taken exists (the
// screenshot is taken). After the last one the stand-in closes itself.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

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

// The pointer moved as a user moves it: SetCursorPos moves the X server's pointer too, and the
// input reaches the window under it as a mouse move.
void PlacePointer(int x, int y) {
  SetCursorPos(x, y);
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dx = MulDiv(x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1);
  in.mi.dy = MulDiv(y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1);
  in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
  SendInput(1, &in, sizeof in);
}

// --- the demo ---

struct Found {
  bool captioned;  // a dialog of the plug-in; else its bar (a form without a caption, always on top)
  const char* cls;
  HWND wnd;
};

BOOL CALLBACK FindShown(HWND w, LPARAM arg) {
  auto* f = reinterpret_cast<Found*>(arg);
  char cls[16] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (strcmp(cls, f->cls) != 0 || !IsWindowVisible(w)) return TRUE;
  if (!strcmp(f->cls, "LyraneForm")) {
    const LONG_PTR style = GetWindowLongPtrA(w, GWL_STYLE), ex = GetWindowLongPtrA(w, GWL_EXSTYLE);
    const bool captioned = (style & WS_CAPTION) == WS_CAPTION;
    if (captioned != f->captioned || (!captioned && !(ex & WS_EX_TOPMOST))) return TRUE;
  }
  f->wnd = w;
  return FALSE;
}

HWND Shown(const char* cls, bool captioned) {
  Found f{captioned, cls, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindShown, reinterpret_cast<LPARAM>(&f));
  return f.wnd;
}

HWND ShownDialog() { return Shown("LyraneForm", true); }
HWND ShownBar() { return Shown("LyraneForm", false); }
HWND ShownHint() { return Shown("LyraneHint", false); }

std::string CaptionOf(HWND w) {
  char text[256] = {};
  GetWindowTextA(w, text, sizeof text);
  return text;
}

// One view of the demo: how it is opened as a user would, and the window that shows it.
struct View {
  const char* name;
  void (*open)();
  HWND (*window)();
  const char* failure;  // what the marker says when the window does not show
};

const View kViews[] = {
    {"trackinfo", [] {}, ShownBar,
     "the track information bar did not pop up as playback started (is its pop-up option off?)"},
    {"jump-to-file", [] { PostMessageA(theSim->main(), WM_COMMAND, winamp::WINAMP_JUMPFILE, 0); }, ShownDialog,
     "Winamp's jump-to-file command opened no dialog of the plug-in (is the plug-in disabled?)"},
    {"config", [] { SetTimer(nullptr, 0, 10, ConfigTimer); }, ShownDialog, "the configuration dialog did not open"},
};

// A view counts as on the screen once its window was found on this many ticks in a row: by then
// its paint messages, which come before timer messages, have been handled.
constexpr int kSteadyTicks = 3;
constexpr DWORD kTickMs = 100, kShowLimitMs = 30000, kHintLimitMs = 6000, kTakenLimitMs = 60000,
                kCloseLimitMs = 10000;

enum class Phase { Open, WaitShown, WaitHint, WaitTaken, WaitClosed };

struct Demo {
  std::string dir;
  size_t view = 0;
  Phase phase = Phase::Open;
  DWORD since = 0;
  int steady = 0;
  POINT pointer = {};  // where the pointer rests for the bar's tooltip
  HWND wnd = nullptr;
} demo;

std::string Marker(const char* suffix) { return demo.dir + "\\" + kViews[demo.view].name + suffix; }

// Written whole under another name first: whoever waits for the marker never reads half of it.
void WriteMarker(const std::string& path, const std::string& text) {
  const std::string part = path + ".part";
  FILE* f = fopen(part.c_str(), "wb");
  if (!f) return;
  fprintf(f, "%s\n", text.c_str());
  fclose(f);
  MoveFileExA(part.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

void Enter(Phase p) {
  demo.phase = p;
  demo.since = GetTickCount();
  demo.steady = 0;
}

void Ready(const std::string& text) {
  WriteMarker(Marker(".ready"), text);
  Enter(Phase::WaitTaken);
}

// Driven by a timer with a routine of its own, so it runs inside the dialogs' modal loops too; it
// never enters one itself.
void CALLBACK DemoTimer(HWND, UINT, UINT_PTR id, DWORD) {
  const DWORD waited = GetTickCount() - demo.since;
  const View& v = kViews[demo.view];
  POINT p;
  switch (demo.phase) {
    case Phase::Open:
      v.open();
      Enter(Phase::WaitShown);
      break;
    case Phase::WaitShown:
      if (HWND w = v.window()) {
        if (++demo.steady < kSteadyTicks) break;
        demo.wnd = w;
        if (v.window != ShownBar) {
          Ready("shown: " + CaptionOf(w));
          break;
        }
        // The pointer rests on the bar: its tooltip shows the current file's tags.
        RECT r;
        GetWindowRect(w, &r);
        demo.pointer = {r.left + 60, r.top + 6};
        PlacePointer(demo.pointer.x, demo.pointer.y);
        Enter(Phase::WaitHint);
      } else {
        demo.steady = 0;
        if (waited > kShowLimitMs) Ready(std::string("failed: ") + v.failure);
      }
      break;
    case Phase::WaitHint:
      // Wine asks the X server where the pointer is 100 ms after a move, and the server may not
      // have it there yet: placed again until it stays, the pointer starts the hint's pause.
      if (GetCursorPos(&p) && (p.x != demo.pointer.x || p.y != demo.pointer.y))
        PlacePointer(demo.pointer.x, demo.pointer.y);
      if (ShownHint()) {
        if (++demo.steady >= kSteadyTicks) Ready("shown: the bar with its tag tooltip");
      } else if (waited > kHintLimitMs) {
        Ready("shown: the bar (its tag tooltip did not show)");
      }
      break;
    case Phase::WaitTaken:
      if (GetFileAttributesA(Marker(".taken").c_str()) == INVALID_FILE_ATTRIBUTES && waited < kTakenLimitMs) break;
      if (v.window == ShownBar) PlacePointer(1000, 700);
      else if (HWND w = v.window()) PostMessageA(w, WM_CLOSE, 0, 0);
      Enter(Phase::WaitClosed);
      break;
    case Phase::WaitClosed:
      if (v.window != ShownBar && ShownDialog() && waited < kCloseLimitMs) break;
      if (++demo.view < sizeof kViews / sizeof kViews[0]) {
        Enter(Phase::Open);
        break;
      }
      KillTimer(nullptr, id);
      PostMessageA(theSim->main(), WM_CLOSE, 0, 0);
      break;
  }
}

}  // namespace

int main(int argc, char** argv) {
  testhost::MakeProcessDpiAware();  // before any window, as Winamp's manifest has it
  int exitAfter = 0;
  bool openMenu = false, openConfig = false;
  std::string playlist;
  for (int i = 1; i < argc; ++i) {
    if (!strcmp(argv[i], "--exit-after") && i + 1 < argc) exitAfter = atoi(argv[++i]);
    if (!strcmp(argv[i], "--open-menu")) openMenu = true;
    if (!strcmp(argv[i], "--open-config")) openConfig = true;
    if (!strcmp(argv[i], "--playlist") && i + 1 < argc) playlist = argv[++i];
    if (!strcmp(argv[i], "--demo") && i + 1 < argc) demo.dir = argv[++i];
  }
  if (!playlist.empty() && GetFileAttributesA(playlist.c_str()) == INVALID_FILE_ATTRIBUTES) {
    fprintf(stderr, "winamp: no playlist file %s\n", playlist.c_str());
    return 2;
  }
  const DWORD dirAttributes = demo.dir.empty() ? 0 : GetFileAttributesA(demo.dir.c_str());
  if (!demo.dir.empty() && (dirAttributes == INVALID_FILE_ATTRIBUTES || !(dirAttributes & FILE_ATTRIBUTE_DIRECTORY))) {
    fprintf(stderr, "winamp: no folder %s for the demo's markers\n", demo.dir.c_str());
    return 2;
  }

  testhost::WinampSim sim;
  theSim = &sim;
  if (!playlist.empty()) {
    COPYDATASTRUCT cds = {winamp::IPC_PLAYFILE, static_cast<DWORD>(playlist.size() + 1),
                          const_cast<char*>(playlist.c_str())};
    SendMessageA(sim.main(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
  }
  sim.LoadPlugins();
  // Play with nothing in the list would open Winamp's Open dialog.
  if (!playlist.empty()) SendMessageA(sim.main(), WM_COMMAND, winamp::WINAMP_BUTTON2, 0);

  if (exitAfter > 0) SetTimer(nullptr, 0, static_cast<UINT>(exitAfter) * 1000, ExitTimer);
  if (openMenu) {
    PostMessageA(sim.main(), WM_RBUTTONUP, 0, MAKELPARAM(120, 40));
    SetTimer(nullptr, 0, 1500, MenuKeysTimer);
  }
  if (openConfig) SetTimer(nullptr, 0, 1000, ConfigTimer);
  if (!demo.dir.empty()) {
    Enter(Phase::Open);
    SetTimer(nullptr, 0, kTickMs, DemoTimer);
  }
  // Winamp 5's loop is a wide one, Winamp 2's an ANSI one. It ends once the main window is gone
  // (Winamp 5) or was asked to close (Winamp 2); the plug-ins quit after it.
  const bool ansi = sim.answersLikeWinamp2();
  MSG m;
  while (!sim.closed() && !sim.closing() &&
         (ansi ? GetMessageA(&m, nullptr, 0, 0) : GetMessageW(&m, nullptr, 0, 0)) > 0) {
    TranslateMessage(&m);
    if (ansi) DispatchMessageA(&m);
    else DispatchMessageW(&m);
  }
  sim.Shutdown();
  return 0;
}
