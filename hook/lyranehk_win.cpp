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
// again when it sees some on the user's own desktop, once per episode and at most once a minute
// (see WatchHooks).
#include <windows.h>

#include <wtsapi32.h>

#include <cstring>
#include <utility>

#include "api/sharedblock.h"
#include "base/faultpoint.h"
#include "base/handles_win.h"
#include "hook/hooklog_win.h"
#include "hook/keytracker.h"

namespace {

using lyrane::KeyTracker;
using lyrane::SharedBlock;
using lyrane::UniqueHook;

HINSTANCE module = nullptr;
// Removed at SetHooks(FALSE) on their own thread; the owners only matter for a library unloaded
// with its hooks still in, which would otherwise leave the system calling into freed code.
UniqueHook keyboardHook;
UniqueHook mouseHook;
// The block is the library's one tie to the plug-in, opened by the first SetHooks and closed by
// the last: it lives as long as the library, so it is a global.
lyrane::SharedBlockView block;
KeyTracker keys;

// The checker answers from a time-critical thread; it must never hold up the system's input
// path, which drops a hook that takes longer than its own limit (about 300 ms and up).
constexpr UINT kCheckerTimeoutMs = 150;
// Marks the key press this library injects itself (see ReleaseWindowsKeyMasked).
constexpr ULONG_PTR kOwnInput = 0x4C59524E;  // "LYRN"
constexpr WORD kMaskKey = 0xE8;               // a virtual-key code no keyboard sends
// Set when a shortcut swallowed its key while a Windows key was down; the release of that
// Windows key then carries the mask (see ReleaseWindowsKeyMasked).
bool maskOnRelease = false;

// The watch over the hooks: every kWatchPeriodMs it asks the system when the last input arrived.
// Input that came more than kMissedInputMs after the hooks' last call was never shown to them:
// they may be gone. Later hooks in the chain may hold an event a while, and the system counts the
// input when the chain has let it pass, so the time of a call is taken when it returns. The
// watch runs on the hooks' thread, never while one of their calls is under way.
//
// Missed input is not always a lost hook: input on another desktop (Ctrl+Alt+Del, a UAC prompt,
// the lock screen) never reaches our hooks, and an earlier program's hook may swallow an event.
// Installing again puts our hooks in front of every other program's, so it is done only on the
// user's own desktop, once per episode (missed input without a seen call in between), and at
// most once every kEpisodeGapMs, each time with one line in the hook's log.
constexpr UINT kWatchPeriodMs = 250;
constexpr DWORD kMissedInputMs = 100;
constexpr DWORD kEpisodeGapMs = 60 * 1000;
UINT_PTR watchTimer = 0;
DWORD lastHookCall = 0;  // GetTickCount when a hook call last returned

struct WatchState {
  DWORD writtenOff = 0;    // input up to here happened where our hooks could not see it
  bool away = false;       // the last look found another desktop or a locked session
  bool inEpisode = false;  // missed input seen, and nothing seen by the hooks since
  bool installedOnce = false;
  DWORD lastInstall = 0;   // GetTickCount of the watch's last install
  wchar_t desktop[64] = {};  // the name of the hooks' thread's desktop ("Default")
  bool lockFlagsValid = false;  // the session's lock flag reads the right way round (Windows 8 on)
};
WatchState watch;

// A hook call counts as seen when it returns; the test build can make one go unseen.
struct CallSeen {
  bool counts = true;
  ~CallSeen() {
    if (counts) lastHookCall = GetTickCount();
  }
};

bool Later(DWORD a, DWORD b, DWORD by) { return static_cast<LONG>(a - b) > static_cast<LONG>(by); }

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

// Windows opens the Start menu when a Windows key goes up with no other key seen since it went
// down. When a shortcut with a Windows key swallowed its key, the Windows key's release is held
// back and sent again behind a press of an unused key, so the shell sees that something else was
// pressed. Doing it at the release keeps the injection off the shortcut's own path. False when
// the system took none of it: the release then goes on as it came.
bool ReleaseWindowsKeyMasked(const KBDLLHOOKSTRUCT& k) {
  INPUT in[3] = {};
  for (auto& i : in) {
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = kMaskKey;
    i.ki.dwExtraInfo = kOwnInput;
  }
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  in[2].ki.wVk = static_cast<WORD>(k.vkCode);
  in[2].ki.wScan = static_cast<WORD>(k.scanCode);
  in[2].ki.dwFlags = KEYEVENTF_KEYUP | ((k.flags & LLKHF_EXTENDED) ? KEYEVENTF_EXTENDEDKEY : 0);
  return SendInput(3, in, sizeof(INPUT)) == 3;
}

// A key-down or button-down the hook did not swallow reaches the system, unless a later hook
// swallows it (a nonzero answer from the rest of the chain).
LRESULT PassKeyDown(int vk, LRESULT rest) {
  if (rest == 0) keys.Passed(vk);
  return rest;
}

// The test build's fault point "Hook.DropOnF24": a press of F24 removes both hooks behind the
// library's back, as the system does with a hook that answered too late.
// The owners keep the dead handles, as they do when the system removes a hook.
void DropHooksBehindOurBack() {
  UnhookWindowsHookEx(keyboardHook.get());
  UnhookWindowsHookEx(mouseHook.get());
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  CallSeen seen;
  if (code == HC_ACTION) {
    const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (k->dwExtraInfo != kOwnInput && k->vkCode < 256) {
      const int vk = static_cast<int>(k->vkCode);
      // The test build's "Hook.BlindToF23": F23 goes by as input the hooks never saw.
      if (vk == VK_F23 && LYRANE_FAULT_ARMED("Hook.BlindToF23")) {
        seen.counts = false;
        return CallNextHookEx(keyboardHook.get(), code, wParam, lParam);
      }
      if (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN) {
        if (vk == VK_F24 && LYRANE_FAULT_ARMED("Hook.DropOnF24")) DropHooksBehindOurBack();
        keys.Press(vk);
        if (MatchAndRun(0)) {
          if (keys.IsDown(VK_LWIN) || keys.IsDown(VK_RWIN)) maskOnRelease = true;
          return 1;
        }
        return PassKeyDown(vk, CallNextHookEx(keyboardHook.get(), code, wParam, lParam));
      }
      keys.Release(vk);
      if ((vk == VK_LWIN || vk == VK_RWIN) && maskOnRelease) {
        if (!keys.IsDown(VK_LWIN) && !keys.IsDown(VK_RWIN)) maskOnRelease = false;
        if (ReleaseWindowsKeyMasked(*k)) return 1;
      }
    }
  }
  return CallNextHookEx(keyboardHook.get(), code, wParam, lParam);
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
        return PassKeyDown(button, CallNextHookEx(mouseHook.get(), code, wParam, lParam));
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
  return CallNextHookEx(mouseHook.get(), code, wParam, lParam);
}

// Opens the block the plug-in created.
bool OpenBlock() { return block || block.Open(); }

void CloseBlock() { block.Close(); }

// Installs both hooks afresh on this thread, then removes the old ones (which may already be
// gone). No message is handled in between, so no event reaches both.
bool InstallHooks() {
  UniqueHook keyboard(SetWindowsHookExA(WH_KEYBOARD_LL, KeyboardProc, module, 0));
  UniqueHook mouse(SetWindowsHookExA(WH_MOUSE_LL, MouseProc, module, 0));
  const bool both = keyboard && mouse;
  if (keyboard) keyboardHook = std::move(keyboard);
  if (mouse) mouseHook = std::move(mouse);
  lastHookCall = GetTickCount();
  return both;
}

// WTSINFOEXW with its level-1 record, as far as the session's flags (the union holds 64-bit
// times, so it starts 8 bytes in).
struct SessionInfoEx {
  DWORD Level;
  alignas(8) ULONG SessionId;
  int SessionState;
  LONG SessionFlags;
};
constexpr WTS_INFO_CLASS kWtsSessionInfoEx = static_cast<WTS_INFO_CLASS>(25);
constexpr LONG kWtsSessionLocked = 0;  // WTS_SESSIONSTATE_LOCK

// Windows 7 reports the lock flag the wrong way round: it is trusted from Windows 8 on only,
// where the input desktop also tells.
bool LockFlagsValid() {
  OSVERSIONINFOEXW v = {};
  v.dwOSVersionInfoSize = sizeof v;
  v.dwMajorVersion = 6;
  v.dwMinorVersion = 2;
  const DWORDLONG mask =
      VerSetConditionMask(VerSetConditionMask(0, VER_MAJORVERSION, VER_GREATER_EQUAL), VER_MINORVERSION, VER_GREATER_EQUAL);
  return VerifyVersionInfoW(&v, VER_MAJORVERSION | VER_MINORVERSION, mask) != FALSE;
}

bool SessionLocked() {
  if (LYRANE_FAULT_ARMED("Hook.SessionLocked")) return true;
  if (!watch.lockFlagsValid) return false;
  LPWSTR data = nullptr;
  DWORD size = 0;
  if (!WTSQuerySessionInformationW(WTS_CURRENT_SERVER_HANDLE, WTS_CURRENT_SESSION, kWtsSessionInfoEx, &data, &size) ||
      !data)
    return false;
  const auto* info = reinterpret_cast<const SessionInfoEx*>(data);
  const bool locked = size >= sizeof(SessionInfoEx) && info->Level == 1 && info->SessionFlags == kWtsSessionLocked;
  WTSFreeMemory(data);
  return locked;
}

// Whether input now goes to the desktop our hooks' thread belongs to. The secure desktop
// (Winlogon, where Ctrl+Alt+Del, UAC prompts and the lock screen live) cannot even be opened.
bool OnUsersDesktop() {
  if (LYRANE_FAULT_ARMED("Hook.OtherDesktop")) return false;
  HDESK input = OpenInputDesktop(0, FALSE, DESKTOP_READOBJECTS);
  if (!input) return false;
  wchar_t name[64] = {};
  DWORD needed = 0;
  const BOOL named = GetUserObjectInformationW(input, UOI_NAME, name, sizeof name - sizeof(wchar_t), &needed);
  CloseDesktop(input);
  return named && lstrcmpiW(name, watch.desktop) == 0;
}

// The system gives no notice when it removes a hook, so the watch looks for its trace: input
// the hooks never saw. A single lost hook among busy mouse moves is found at the next moment the
// mouse rests, as when a shortcut is typed.
void CALLBACK WatchHooks(HWND, UINT, UINT_PTR, DWORD) {
  if (!keyboardHook && !mouseHook) return;
  LASTINPUTINFO last = {sizeof last, 0};
  if (!GetLastInputInfo(&last)) return;
  // Input on another desktop is written off, and so is input of the moment of coming back.
  if (!OnUsersDesktop()) {
    watch.away = true;
    watch.writtenOff = last.dwTime;
    return;
  }
  if (std::exchange(watch.away, false)) watch.writtenOff = last.dwTime;
  if (!Later(last.dwTime, lastHookCall, kMissedInputMs) || !Later(last.dwTime, watch.writtenOff, 0)) {
    watch.inEpisode = false;
    return;
  }
  if (watch.inEpisode) return;  // installed once for this episode already
  if (SessionLocked()) {
    watch.away = true;
    watch.writtenOff = last.dwTime;
    return;
  }
  const DWORD now = GetTickCount();
  // Back off: a neighbour that swallows keys, or installs its hook again and again, gets at most
  // one install of ours a minute. The episode waits until then.
  if (watch.installedOnce && !Later(now, watch.lastInstall, kEpisodeGapMs - 1)) return;
  watch.inEpisode = true;
  watch.installedOnce = true;
  watch.lastInstall = now;
  if (InstallHooks())
    lyrane::HookLog("input arrived that the keyboard and mouse hooks never saw; they are installed again");
  else
    lyrane::HookLog("input arrived that the keyboard and mouse hooks never saw, and they cannot be installed again");
}

// A fresh watch for hooks installed afresh: what an earlier SetHooks saw does not hold now.
void StartWatch() {
  watch = WatchState{};
  watch.writtenOff = GetTickCount();  // input before the hooks went in is none of the watch's business
  watch.lockFlagsValid = LockFlagsValid();
  DWORD needed = 0;
  if (!GetUserObjectInformationW(GetThreadDesktop(GetCurrentThreadId()), UOI_NAME, watch.desktop,
                                 sizeof watch.desktop - sizeof(wchar_t), &needed))
    lstrcpyW(watch.desktop, L"Default");
  watchTimer = SetTimer(nullptr, 0, kWatchPeriodMs, WatchHooks);
}

}  // namespace

extern "C" __declspec(dllexport) BOOL WINAPI SetHooks(BOOL install) {
  if (install) {
    if (keyboardHook || mouseHook) return TRUE;
    OpenBlock();  // without it the hooks run but never ask: nothing to report to
    keys.ReleaseAll();
    maskOnRelease = false;
    const bool installed = InstallHooks();
    if (keyboardHook || mouseHook) StartWatch();
    return installed;
  }
  // Called on the thread that installed the hooks: its timer goes with them.
  if (watchTimer) KillTimer(nullptr, watchTimer);
  watchTimer = 0;
  // By hand here, as the answer is whether the system still had them.
  BOOL removed = FALSE;
  if (keyboardHook) removed |= UnhookWindowsHookEx(keyboardHook.release());
  if (mouseHook) removed |= UnhookWindowsHookEx(mouseHook.release());
  keys.ReleaseAll();
  maskOnRelease = false;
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
