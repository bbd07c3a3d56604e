// lyranehk.dll: global keyboard and mouse hooks for Lyrane's shortcuts.
//
// SetHooks(TRUE) installs low-level keyboard and mouse hooks on the calling thread, and the
// system calls them on that thread. The plug-in calls it on its checker thread, which serves
// nothing but the hooks and the match requests: the desktop's input never waits for Winamp's
// main thread, and the match request (1224) to the checker window becomes a call on the same
// thread. On every key-down, button-down and wheel turn the hook writes the current key state
// into the shared block, asks the checker window which binding matches, and posts the run request
// (1225) to the command window for an index of 0 or more. Posting lets the hook return at once:
// the command runs on Winamp's main thread whenever that thread is free.
//
// A matched key-down, button-down or wheel turn is swallowed, so the focused program and the
// shell do not also act on it; every key-up and button-up passes, so no key ever stays down.
//
// When the checker lives on another thread, the hook waits for its answer without handling any
// other sent message (SMTO_BLOCK): the system's next hook call waits until then, so the key state
// in the block stays as written until its request is answered. Before each request, keys whose
// key-up the hook never saw are dropped from the tracked state (KeyTracker::Resync).
//
// Windows removes a low-level hook that answers too late, without a word. A thread timer beside
// the hooks watches for input that arrived while neither hook was called, and installs the hooks
// again when it sees some (see WatchHooks).
#include <windows.h>

#include <cstring>

#include "api/sharedblock.h"
#include "base/exclog_win.h"
#include "base/faultpoint.h"
#include "base/handles_win.h"
#include "hook/keytracker.h"

namespace {

using lyrane::KeyTracker;
using lyrane::SharedBlock;

HINSTANCE module = nullptr;
HHOOK keyboardHook = nullptr;
HHOOK mouseHook = nullptr;
// The block is the library's one tie to the plug-in, opened by the first SetHooks and closed by
// the last: it lives as long as the library, so it is a global.
lyrane::SharedBlockView block;
KeyTracker keys;

// The checker answers from a time-critical thread; it must never hold up the system's input
// path, which drops a hook that takes longer than its own limit (about 300 ms and up).
constexpr UINT kCheckerTimeoutMs = 150;
// Marks the key press this library injects itself (see MaskWindowsKey).
constexpr ULONG_PTR kOwnInput = 0x4C59524E;  // "LYRN"
constexpr WORD kMaskKey = 0xE8;               // a virtual-key code no keyboard sends

// The watch over the hooks: every kWatchPeriodMs it asks the system when the last input arrived.
// Input that came more than kMissedInputMs after the hooks' last call was never shown to them:
// they are gone. Later hooks in the chain may hold an event a while, and the system counts the
// input when the chain has let it pass, so the time of a call is taken when it returns. The
// watch runs on the hooks' thread, never while one of their calls is under way.
constexpr UINT kWatchPeriodMs = 250;
constexpr DWORD kMissedInputMs = 100;
UINT_PTR watchTimer = 0;
DWORD lastHookCall = 0;  // GetTickCount when a hook call last returned

struct CallSeen {
  ~CallSeen() { lastHookCall = GetTickCount(); }
};

// Only windows of this process are ever sent to: the handles come from shared memory.
bool OwnWindow(HWND wnd) {
  if (!wnd || !IsWindow(wnd)) return false;
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  return pid == GetCurrentProcessId();
}

HWND ToHandle(uint32_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

// Whether the system holds the key or button down. GetAsyncKeyState reports physical buttons,
// the hook's messages logical ones. Inside the hook the system has not yet applied the current
// event; the tracker keeps that key itself (it is not yet Passed).
bool SystemKeyDown(int code) {
  return (GetAsyncKeyState(lyrane::PhysicalCode(code, GetSystemMetrics(SM_SWAPBUTTON) != 0)) & 0x8000) != 0;
}

// True while a match request waits for its answer: the block's key state belongs to it.
bool asking = false;

// Asks the checker about the current key state; true when a binding ran.
bool MatchAndRun(uint8_t wheel) {
  // A hook call nested in a request's wait (SMTO_BLOCK keeps the system from making one) leaves
  // the block to the request in flight: its event is in the tracker, it is not matched itself.
  if (asking || !block) return false;
  HWND checker = ToHandle(block->CheckerWindow);
  HWND command = ToHandle(block->CommandWindow);
  if (!OwnWindow(checker) || !OwnWindow(command)) return false;
  keys.Resync(SystemKeyDown);
  keys.Fill(block->KeyState, wheel);
  DWORD_PTR answer = static_cast<DWORD_PTR>(-1);
  asking = true;
  const LRESULT sent = SendMessageTimeoutA(checker, lyrane::kMatchRequest, 0, 0, SMTO_BLOCK | SMTO_ABORTIFHUNG,
                                           kCheckerTimeoutMs, &answer);
  asking = false;
  if (!sent) return false;
  auto index = static_cast<LONG_PTR>(answer);
  if (index < 0) return false;
  return PostMessageA(command, lyrane::kRunBinding, static_cast<WPARAM>(index), 0) != FALSE;
}

// Windows opens the Start menu when a Windows key goes up with no other key seen in between.
// When a shortcut with a Windows key swallowed its key, a press of an unused key is injected
// so the shell sees that something else was pressed.
void MaskWindowsKey() {
  if (!keys.IsDown(VK_LWIN) && !keys.IsDown(VK_RWIN)) return;
  INPUT in[2] = {};
  for (auto& i : in) {
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = kMaskKey;
    i.ki.dwExtraInfo = kOwnInput;
  }
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

// A key-down or button-down the hook did not swallow reaches the system, unless a later hook
// swallows it (a nonzero answer from the rest of the chain).
LRESULT PassKeyDown(int vk, LRESULT rest) {
  if (rest == 0) keys.Passed(vk);
  return rest;
}

// Appends a line to the plug-in's log (c:\lyrane.log), with the local time.
void Log(const char* text) {
  const lyrane::UniqueFile f(CreateFileW(lyrane::kExceptionLogPathW, FILE_APPEND_DATA,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!f) return;
  SYSTEMTIME t;
  GetLocalTime(&t);
  char line[512];
  const int n = wsprintfA(line, "%04u-%02u-%02u %02u:%02u:%02u lyranehk: %s\r\n", t.wYear, t.wMonth, t.wDay, t.wHour,
                          t.wMinute, t.wSecond, text);
  DWORD written = 0;
  WriteFile(f.get(), line, static_cast<DWORD>(n), &written, nullptr);
}

// The test build's fault point "Hook.DropOnF24": a press of F24 removes both hooks behind the
// library's back, as the system does with a hook that answered too late.
void DropHooksBehindOurBack() {
  UnhookWindowsHookEx(keyboardHook);
  UnhookWindowsHookEx(mouseHook);
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  CallSeen seen;
  if (code == HC_ACTION) {
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (k->dwExtraInfo != kOwnInput && k->vkCode < 256) {
      const int vk = static_cast<int>(k->vkCode);
      if (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN) {
        if (vk == VK_F24 && LYRANE_FAULT_ARMED("Hook.DropOnF24")) DropHooksBehindOurBack();
        keys.Press(vk);
        if (MatchAndRun(0)) {
          MaskWindowsKey();
          return 1;
        }
        return PassKeyDown(vk, CallNextHookEx(keyboardHook, code, wParam, lParam));
      }
      keys.Release(vk);
    }
  }
  return CallNextHookEx(keyboardHook, code, wParam, lParam);
}

int ButtonCode(WPARAM msg, const MSLLHOOKSTRUCT* m) {
  switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: return VK_LBUTTON;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: return VK_RBUTTON;
    case WM_MBUTTONDOWN: case WM_MBUTTONUP: return VK_MBUTTON;
    case WM_XBUTTONDOWN: case WM_XBUTTONUP: return HIWORD(m->mouseData) == XBUTTON2 ? VK_XBUTTON2 : VK_XBUTTON1;
    default: return 0;
  }
}

LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam) {
  CallSeen seen;
  if (code == HC_ACTION) {
    const auto* m = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    switch (wParam) {
      case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN: case WM_XBUTTONDOWN: {
        const int button = ButtonCode(wParam, m);
        keys.Press(button);
        if (MatchAndRun(0)) return 1;
        return PassKeyDown(button, CallNextHookEx(mouseHook, code, wParam, lParam));
      }
      case WM_LBUTTONUP: case WM_RBUTTONUP: case WM_MBUTTONUP: case WM_XBUTTONUP:
        keys.Release(ButtonCode(wParam, m));
        break;
      case WM_MOUSEWHEEL: {
        uint8_t wheel = lyrane::WheelDirection(static_cast<short>(HIWORD(m->mouseData)));
        if (wheel && MatchAndRun(wheel)) return 1;
        break;
      }
      default:
        break;
    }
  }
  return CallNextHookEx(mouseHook, code, wParam, lParam);
}

// Opens the block the plug-in created.
bool OpenBlock() { return block || block.Open(); }

void CloseBlock() { block.Close(); }

// Installs both hooks afresh on this thread, then removes the old ones (which may already be
// gone). No message is handled in between, so no event reaches both.
bool InstallHooks() {
  HHOOK keyboard = SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardProc, module, 0);
  HHOOK mouse = SetWindowsHookExA(WH_MOUSE_LL, MouseProc, module, 0);
  if (keyboard) {
    if (keyboardHook) UnhookWindowsHookEx(keyboardHook);
    keyboardHook = keyboard;
  }
  if (mouse) {
    if (mouseHook) UnhookWindowsHookEx(mouseHook);
    mouseHook = mouse;
  }
  lastHookCall = GetTickCount();
  return keyboard && mouse;
}

// The system gives no notice when it removes a hook, so the watch looks for its trace: input
// the hooks never saw. A single lost hook among busy mouse moves is found at the next moment the
// mouse rests, as when a shortcut is typed. A watch that finds input missed although the hooks
// are there (an event swallowed by an earlier hook) installs them once more, which costs nothing.
void CALLBACK WatchHooks(HWND, UINT, UINT_PTR, DWORD) {
  if (!keyboardHook && !mouseHook) return;
  LASTINPUTINFO last = {sizeof last, 0};
  if (!GetLastInputInfo(&last)) return;
  if (static_cast<LONG>(last.dwTime - lastHookCall) <= static_cast<LONG>(kMissedInputMs)) return;
  if (InstallHooks())
    Log("input arrived that the keyboard and mouse hooks never saw; they are installed again");
  else
    Log("input arrived that the keyboard and mouse hooks never saw, and they cannot be installed again");
}

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI SetHooks(BOOL install) {
  if (install) {
    if (keyboardHook || mouseHook) return TRUE;
    OpenBlock();  // without it the hooks run but never ask: nothing to report to
    keys.ReleaseAll();
    const bool installed = InstallHooks();
    if (keyboardHook || mouseHook) watchTimer = SetTimer(nullptr, 0, kWatchPeriodMs, WatchHooks);
    return installed;
  }
  // Called on the thread that installed the hooks: its timer goes with them.
  if (watchTimer) KillTimer(nullptr, watchTimer);
  watchTimer = 0;
  BOOL removed = FALSE;
  if (keyboardHook) removed |= UnhookWindowsHookEx(keyboardHook);
  if (mouseHook) removed |= UnhookWindowsHookEx(mouseHook);
  keyboardHook = mouseHook = nullptr;
  keys.ReleaseAll();
  CloseBlock();
  return removed;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}
