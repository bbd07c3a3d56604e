// bench_keypress: the global shortcuts' input path inside the Winamp stand-in, in two parts.
//
// Key press to command: time from SendInput of a bound key press to the WM_COMMAND that reaches
// the stand-in's main window, for a single key (F9) and for two chords, Left Windows + Right and
// Left Ctrl + Right (the modifier goes down before the time starts), through the shipped path (lyranehk.dll's hooks on the plug-in's
// checker thread, the match there, the run request posted to the command window) against a bare
// low-level hook that posts the command itself, and against the protocol's floor: a bare hook
// that asks a window of another thread, then posts. The paths alternate press by press (ABBA),
// so machine noise falls on all alike.
//
// Desktop while Winamp is busy: the stand-in's main thread sleeps for a few seconds while keys
// are typed and the pointer moved into a window of another thread; how late each arrives there,
// with no hook, with the shipped hooks, and with the same hooks on Winamp's main thread (where
// they lived before they moved to the checker thread).
//
// Times come from QueryPerformanceCounter.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "bench/host/benchfiles_win.h"
#include "testhost/winampsim.h"
#include "tests/support/benchstats.h"
#include "tests/support/uitest.h"

namespace {

// The kinds of shortcut pressed; each is bound to Next.
enum Chord : int { kSingleKey, kWindowsChord, kCtrlChord, kChordCount };
struct ChordKeys {
  const char* name;
  WORD modifier;  // held before the timed press, 0 for none
  WORD key;       // the timed press
};
const ChordKeys kChords[kChordCount] = {
    {.name = "F9", .modifier = 0, .key = VK_F9},
    {.name = "Left Windows + Right", .modifier = VK_LWIN, .key = VK_RIGHT},
    {.name = "Left Ctrl + Right", .modifier = VK_LCONTROL, .key = VK_RIGHT},
};
std::atomic<WORD> gBoundKey{VK_F9};  // the key the bare hooks act on
constexpr WPARAM kCommand = winamp::WINAMP_BUTTON5;  // Next
constexpr DWORD kPressTimeoutMs = 1000;
// The shipped hook asks its checker with these; the bare paths that ask do the same.
constexpr UINT kAskFlags = SMTO_ABORTIFHUNG | SMTO_NORMAL;
constexpr UINT kAskTimeoutMs = 150;
constexpr UINT kSetPath = WM_APP + 1;       // to the hook thread's window: wParam = Path
constexpr UINT kAsk = WM_APP + 2;           // to a helper window: answers a binding index
constexpr UINT kRelay = WM_APP + 3;         // to the stand-in's control window: WM_COMMAND to Winamp
constexpr UINT kShippedHooks = WM_APP + 4;  // to the checker's or the stand-in's window: SetHooks(wParam)
constexpr UINT kStall = WM_APP + 5;         // to the stand-in's control window: sleep wParam ms
constexpr UINT kTakeFocus = WM_APP + 6;     // to the other program's window

enum Path : int {
  kPlugin,     // lyranehk.dll + gen_lyrane.dll, as shipped
  kBare,       // bare hook: PostMessage(WM_COMMAND) to Winamp's main window
  kProtocol,   // bare hook: SendMessageTimeout to a time-critical thread's window, then post
  kAskRelay,   // as kProtocol, but posts to a relay window that sends WM_COMMAND (the old shipped shape)
  kAskSame,    // bare hook: SendMessageTimeout to a window of the hook's own thread, then post
  kPathCount,
};
const char* const kPathNames[kPathCount] = {"plug-in", "bare", "protocol", "ask+relay", "ask-same"};
const char* const kPathWhat[kPathCount] = {
    "lyranehk hooks on the checker thread -> match there -> command window -> WM_COMMAND",
    "bare hook -> PostMessage(WM_COMMAND)",
    "the protocol's floor: bare hook -> SendMessageTimeout to a time-critical thread -> "
    "PostMessage(WM_COMMAND)",
    "bare hook -> SendMessageTimeout to a time-critical thread -> PostMessage to a relay "
    "window -> SendMessage(WM_COMMAND)",
    "bare hook -> SendMessageTimeout to a window of its own thread -> PostMessage(WM_COMMAND)",
};

// --- what the threads run ---

HWND gMain = nullptr;        // Winamp's main window (the stand-in's thread)
HWND gStandInCtl = nullptr;  // the stand-in's thread: relay, stall, hooks on Winamp's thread
HWND gHookCtl = nullptr;     // the bare hooks' own time-critical thread
HWND gHelperWnd = nullptr;   // another time-critical thread, asked by the protocol path
HWND gChecker = nullptr;     // the plug-in's checker window, subclassed
WNDPROC gNextMainProc = nullptr;
WNDPROC gNextCheckerProc = nullptr;
HHOOK gBareHook = nullptr;
Path gBarePath = kBare;
using SetHooksFn = BOOL(WINAPI*)(BOOL);
SetHooksFn gSetHooks = nullptr;

std::atomic<long> gArrivals{0};
std::atomic<long long> gArrivedAt{0};
HANDLE gArrived = nullptr;
HANDLE gStalling = nullptr;  // set when the stand-in's thread begins a stall

long long Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}
double gTicksPerUs = 1;
double Us(long long ticks) { return static_cast<double>(ticks) / gTicksPerUs; }

// Outermost procedure of Winamp's main window: the moment the command reaches it.
LRESULT CALLBACK StampProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && LOWORD(wParam) == kCommand) {
    gArrivedAt.store(Now(), std::memory_order_relaxed);
    gArrivals.fetch_add(1, std::memory_order_release);
    SetEvent(gArrived);
  }
  return CallWindowProcA(gNextMainProc, wnd, msg, wParam, lParam);
}

// The checker window with one more message: SetHooks on the checker thread, as the plug-in calls it.
LRESULT CALLBACK CheckerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kShippedHooks) return gSetHooks(static_cast<BOOL>(wParam));
  return CallWindowProcA(gNextCheckerProc, wnd, msg, wParam, lParam);
}

LRESULT CALLBACK BareKeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN) &&
      reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)->vkCode == gBoundKey.load(std::memory_order_relaxed)) {
    HWND target = gMain;
    UINT msg = WM_COMMAND;
    if (gBarePath != kBare) {
      DWORD_PTR answer = static_cast<DWORD_PTR>(-1);
      HWND asked = gBarePath == kAskSame ? gHookCtl : gHelperWnd;
      if (!SendMessageTimeoutA(asked, kAsk, 0, 0, kAskFlags, kAskTimeoutMs, &answer) ||
          static_cast<LONG_PTR>(answer) < 0)
        return CallNextHookEx(gBareHook, code, wParam, lParam);
      if (gBarePath == kAskRelay) {
        target = gStandInCtl;
        msg = kRelay;
      }
    }
    PostMessageA(target, msg, kCommand, 0);
    return 1;  // swallowed, as a matched shortcut is
  }
  return CallNextHookEx(gBareHook, code, wParam, lParam);
}

void UseBareHook(bool on) {
  if (on && !gBareHook) gBareHook = SetWindowsHookExA(WH_KEYBOARD_LL, BareKeyboardProc, GetModuleHandleA(nullptr), 0);
  if (!on && gBareHook) {
    UnhookWindowsHookEx(gBareHook);
    gBareHook = nullptr;
  }
}

// The windows of the stand-in's thread, the hook thread and the helper thread share one procedure.
LRESULT CALLBACK ControlProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kSetPath:  // on the hook thread: wParam a bare path, or kPlugin for none
      UseBareHook(false);
      if (static_cast<Path>(wParam) == kPlugin) return 1;
      gBarePath = static_cast<Path>(wParam);
      UseBareHook(true);
      return gBareHook ? 1 : 0;
    case kAsk:
      return 0;
    case kRelay:
      return SendMessageA(gMain, WM_COMMAND, wParam, 0);
    case kShippedHooks:  // on the stand-in's thread: the hooks where they lived before
      return gSetHooks(static_cast<BOOL>(wParam));
    case kStall:
      SetEvent(gStalling);
      Sleep(static_cast<DWORD>(wParam));  // the stall itself: Winamp's thread busy
      return 0;
    default:
      return DefWindowProcA(wnd, msg, wParam, lParam);
  }
}

HWND CreateControlWindow(const char* name) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ControlProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "LyraneBenchControl";
  RegisterClassA(&wc);  // a second call finds the class registered
  return CreateWindowExA(0, wc.lpszClassName, name, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance, nullptr);
}

// A thread at the checker's priority with a control window, pumping messages until WM_QUIT.
struct ControlThread {
  HWND* wnd;
  HANDLE ready;
};
DWORD WINAPI ControlThreadProc(LPVOID param) {
  auto* t = static_cast<ControlThread*>(param);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  *t->wnd = CreateControlWindow("control");
  SetEvent(t->ready);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  DestroyWindow(*t->wnd);
  return 0;
}

// --- the other program: a focused window on a thread of its own ---

struct Arrival {
  int kind;   // 0 key-down (value: virtual key), 1 pointer move (value: screen x)
  int value;
  long long at;
};
CRITICAL_SECTION gArrivalLock;
std::vector<Arrival> gOtherArrivals;
HWND gOther = nullptr;
constexpr int kOtherX = 100, kOtherY = 100, kOtherW = 700, kOtherH = 300;

LRESULT CALLBACK OtherProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const long long at = Now();
  if (msg == WM_KEYDOWN || msg == WM_MOUSEMOVE) {
    Arrival a{0, static_cast<int>(wParam), at};
    if (msg == WM_MOUSEMOVE) {
      POINT p = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ClientToScreen(wnd, &p);
      a = {1, p.x, at};
    }
    EnterCriticalSection(&gArrivalLock);
    gOtherArrivals.push_back(a);
    LeaveCriticalSection(&gArrivalLock);
    return 0;
  }
  if (msg == kTakeFocus) {
    SetForegroundWindow(wnd);
    SetFocus(wnd);
    return GetFocus() == wnd;
  }
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

DWORD WINAPI OtherThreadProc(LPVOID ready) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = OtherProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = "LyraneBenchOtherProgram";
  RegisterClassA(&wc);
  gOther = CreateWindowExA(WS_EX_TOPMOST, wc.lpszClassName, "another program", WS_POPUP | WS_VISIBLE, kOtherX, kOtherY,
                           kOtherW, kOtherH, nullptr, nullptr, wc.hInstance, nullptr);
  SetEvent(static_cast<HANDLE>(ready));
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  return 0;
}

// --- what the pressing thread runs ---

struct Options {
  int presses = 200;
  int warmup = 20;
  DWORD gapMs = 10;
  bool breakdown = false;
  DWORD stallMs = 3000;  // 0: no stall part
  int stallEvents = 10;  // keys, and as many pointer moves, per stall
  std::string samples;   // file for every sample, empty: none
};

struct Sample {
  int round;
  Chord chord;
  Path path;
  double totalUs;   // SendInput called -> WM_COMMAND at Winamp's main window
  double returnUs;  // SendInput called -> SendInput returned
};

// Where the shipped hooks are: removed, on the checker thread, or on the stand-in's thread.
enum class Hooks { kNone, kChecker, kWinampThread };
const char* const kHooksNames[] = {"no hook", "plug-in's hooks (checker thread)",
                                   "the same hooks on Winamp's thread"};

struct StallFigures {
  Hooks hooks;
  int keys = 0, moves = 0, lostKeys = 0, lostMoves = 0;
  double keyWorstMs = 0, keyMeanMs = 0, moveWorstMs = 0, moveMeanMs = 0;
};

struct Run {
  Options options;
  std::vector<Sample> samples;
  std::vector<StallFigures> stalls;
  int timeouts[kPathCount] = {};
  int failures = 0;
  Hooks shipped = Hooks::kChecker;  // the plug-in installed them at init
};

bool Send(HWND wnd, UINT msg, WPARAM wParam) {
  DWORD_PTR ok = 0;
  return SendMessageTimeoutA(wnd, msg, wParam, 0, SMTO_NORMAL, 5000, &ok) && ok;
}

bool MoveShippedHooks(Run& run, Hooks to) {
  if (run.shipped == to) return true;
  if (run.shipped != Hooks::kNone) {
    // SetHooks(FALSE) answers whether hooks were removed; either way they are gone now.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutA(run.shipped == Hooks::kChecker ? gChecker : gStandInCtl, kShippedHooks, FALSE, 0, SMTO_NORMAL,
                        5000, &ignored);
    run.shipped = Hooks::kNone;
  }
  if (to == Hooks::kNone) return true;
  if (!Send(to == Hooks::kChecker ? gChecker : gStandInCtl, kShippedHooks, TRUE)) return false;
  run.shipped = to;
  return true;
}

bool UsePath(Run& run, Path p) {
  if (p == kPlugin) return Send(gHookCtl, kSetPath, kPlugin) && MoveShippedHooks(run, Hooks::kChecker);
  return MoveShippedHooks(run, Hooks::kNone) && Send(gHookCtl, kSetPath, p);
}

using uitest::SendKey;

// Until the hooks' threads have answered after everything sent so far.
void SyncHooks() {
  SendMessageTimeoutA(gHookCtl, WM_NULL, 0, 0, SMTO_NORMAL, kPressTimeoutMs, nullptr);
  SendMessageTimeoutA(gChecker, WM_NULL, 0, 0, SMTO_NORMAL, kPressTimeoutMs, nullptr);
}

// One press: true with the sample filled when the command arrived in time.
bool Press(Run& run, Sample& s) {
  const ChordKeys& c = kChords[s.chord];
  if (c.modifier) {
    SendKey(c.modifier, false);
    SyncHooks();
  }
  ResetEvent(gArrived);
  const long before = gArrivals.load(std::memory_order_acquire);
  const long long t0 = Now();
  SendKey(c.key, false);
  const long long returned = Now();
  bool arrived = false;
  const DWORD deadline = GetTickCount() + kPressTimeoutMs;
  for (;;) {
    if (gArrivals.load(std::memory_order_acquire) != before) {
      arrived = true;
      break;
    }
    const LONG left = static_cast<LONG>(deadline - GetTickCount());
    if (left <= 0) break;
    WaitForSingleObject(gArrived, static_cast<DWORD>(left));
  }
  const long long t1 = gArrivedAt.load(std::memory_order_relaxed);
  SendKey(c.key, true);
  if (c.modifier) SendKey(c.modifier, true);
  // The key-ups have been through the hooks once their threads answer after them; the Windows
  // key's release may bring the Start-menu mask, which goes through them once more.
  SyncHooks();
  SyncHooks();
  if (gArrivals.load(std::memory_order_acquire) - before > 1) {
    // Two commands for one press: the other path's hook was still installed.
    ++run.failures;
    fprintf(stderr, "bench_keypress: one press of %s on the %s path brought two commands\n", kChords[s.chord].name,
            kPathNames[s.path]);
    return false;
  }
  if (!arrived) {
    // A late command must not be taken for the next press's.
    Sleep(kPressTimeoutMs / 2);
    return false;
  }
  s.totalUs = Us(t1 - t0);
  s.returnUs = Us(returned - t0);
  return true;
}

void PressRounds(Run& run) {
  std::vector<Path> paths = {kPlugin, kBare, kProtocol};
  if (run.options.breakdown) paths.insert(paths.end(), {kAskRelay, kAskSame});
  const int rounds = run.options.warmup + run.options.presses;
  for (int round = 0; round < rounds && !run.failures; ++round) {
    for (int chord = 0; chord < kChordCount && !run.failures; ++chord) {
      gBoundKey = kChords[chord].key;
      // Forward on even rounds, backward on odd ones: no path always goes first.
      std::vector<Path> order = paths;
      if (round % 2) std::reverse(order.begin(), order.end());
      for (Path p : order) {
        if (!UsePath(run, p)) {
          fprintf(stderr, "bench_keypress: cannot install the hook of the %s path\n", kPathNames[p]);
          ++run.failures;
          break;
        }
        Sleep(run.options.gapMs);
        Sample s{round, static_cast<Chord>(chord), p, 0, 0};
        if (!Press(run, s)) {
          if (run.failures) break;
          // A path that keeps missing is broken, not slow: stop rather than wait out every press.
          if (++run.timeouts[p] >= 10 && run.timeouts[p] > round / 10) {
            fprintf(stderr, "bench_keypress: %d of %d presses of the %s path brought no command\n", run.timeouts[p],
                    round + 1, kPathNames[p]);
            ++run.failures;
            break;
          }
          continue;
        }
        if (round >= run.options.warmup) run.samples.push_back(s);
      }
    }
  }
  gBoundKey = VK_F9;
  UsePath(run, kPlugin);
}

// Winamp's thread sleeps; meanwhile keys and pointer moves go to the other program, spread over
// the stall. Each event's delay runs from just before its SendInput to its arrival there.
StallFigures Stall(Run& run, Hooks hooks) {
  StallFigures f{hooks};
  Send(gHookCtl, kSetPath, kPlugin);  // no bare hook
  if (!MoveShippedHooks(run, hooks)) {
    fprintf(stderr, "bench_keypress: cannot place the hooks: %s\n", kHooksNames[static_cast<int>(hooks)]);
    ++run.failures;
    return f;
  }
  if (!Send(gOther, kTakeFocus, 0)) fprintf(stderr, "bench_keypress: the other program did not get the focus\n");
  const POINT inside = {kOtherX + 10, kOtherY + kOtherH / 2};
  SetCursorPos(inside.x, inside.y);
  uitest::WaitFor([&] {
    POINT at;
    return GetCursorPos(&at) && at.x == inside.x && at.y == inside.y;
  }, 2000);
  EnterCriticalSection(&gArrivalLock);
  gOtherArrivals.clear();
  LeaveCriticalSection(&gArrivalLock);

  const int n = run.options.stallEvents;
  const DWORD spacing = (run.options.stallMs - 400) / static_cast<DWORD>(n);
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  std::vector<long long> keySent(n), moveSent(n);
  std::vector<int> moveX(n);
  const DWORD stallStart = GetTickCount();
  ResetEvent(gStalling);
  PostMessageA(gStandInCtl, kStall, run.options.stallMs, 0);
  WaitForSingleObject(gStalling, 2000);
  for (int i = 0; i < n; ++i) {
    std::array<INPUT, 2> tap = uitest::TapInput(static_cast<WORD>('A' + i % 26));
    keySent[i] = Now();
    SendInput(2, tap.data(), sizeof(INPUT));
    Sleep(spacing / 2);
    moveX[i] = kOtherX + 30 + i * (kOtherW - 60) / n;
    INPUT m = {};
    m.type = INPUT_MOUSE;
    m.mi.dx = static_cast<LONG>((moveX[i] * 65536 + screenW / 2) / screenW);
    m.mi.dy = static_cast<LONG>(((kOtherY + kOtherH / 2) * 65536 + screenH / 2) / screenH);
    m.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    moveSent[i] = Now();
    SendInput(1, &m, sizeof m);
    Sleep(spacing - spacing / 2);
  }
  // Late events still come in after the stall; hooks that answer late are waited for up to 2 s.
  const DWORD waited = GetTickCount() - stallStart;
  uitest::WaitFor([&] {
    EnterCriticalSection(&gArrivalLock);
    const size_t arrived = gOtherArrivals.size();
    LeaveCriticalSection(&gArrivalLock);
    return arrived >= static_cast<size_t>(2 * n);
  }, (waited < run.options.stallMs ? run.options.stallMs - waited : 0) + 2500);

  EnterCriticalSection(&gArrivalLock);
  const std::vector<Arrival> arrivals = gOtherArrivals;
  LeaveCriticalSection(&gArrivalLock);
  std::vector<double> keyMs, moveMs;
  for (int i = 0; i < n; ++i) {
    const int vk = 'A' + i % 26;
    auto key = std::find_if(arrivals.begin(), arrivals.end(),
                            [&](const Arrival& a) { return a.kind == 0 && a.value == vk && a.at >= keySent[i]; });
    if (key == arrivals.end()) ++f.lostKeys;
    else keyMs.push_back(Us(key->at - keySent[i]) / 1000);
    auto move = std::find_if(arrivals.begin(), arrivals.end(), [&](const Arrival& a) {
      return a.kind == 1 && std::abs(a.value - moveX[i]) <= 2 && a.at >= moveSent[i];
    });
    if (move == arrivals.end()) ++f.lostMoves;
    else moveMs.push_back(Us(move->at - moveSent[i]) / 1000);
  }
  auto summarise = [](const std::vector<double>& v, int& count, double& worst, double& mean) {
    count = static_cast<int>(v.size());
    if (v.empty()) return;
    worst = *std::max_element(v.begin(), v.end());
    double sum = 0;
    for (double d : v) sum += d;
    mean = sum / static_cast<double>(v.size());
  };
  summarise(keyMs, f.keys, f.keyWorstMs, f.keyMeanMs);
  summarise(moveMs, f.moves, f.moveWorstMs, f.moveMeanMs);
  return f;
}

struct PressingThreadArgs {
  Run* run;
  DWORD standInThread;
};

DWORD WINAPI PressingThread(LPVOID param) {
  auto* args = static_cast<PressingThreadArgs*>(param);
  Run& run = *args->run;
  if (run.options.presses > 0) PressRounds(run);
  if (run.options.stallMs && !run.failures)
    for (Hooks h : {Hooks::kNone, Hooks::kChecker, Hooks::kWinampThread}) run.stalls.push_back(Stall(run, h));
  MoveShippedHooks(run, Hooks::kChecker);
  PostThreadMessageA(args->standInThread, WM_QUIT, 0, 0);
  return 0;
}

// --- figures ---

struct Figures {
  size_t n = 0;
  double median = 0, p90 = 0, min = 0, max = 0, returnMedian = 0;
};

Figures FiguresOf(const std::vector<Sample>& samples, Chord c, Path p) {
  std::vector<double> total, ret;
  for (const auto& s : samples)
    if (s.chord == c && s.path == p) {
      total.push_back(s.totalUs);
      ret.push_back(s.returnUs);
    }
  const lyrane_test::Spread t = lyrane_test::SpreadOf(total);
  Figures f;
  f.n = t.n;
  f.median = t.median;
  f.p90 = t.p90;
  f.min = t.min;
  f.max = t.max;
  f.returnMedian = lyrane_test::Median(ret);
  return f;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  const bool parsed = lyrane_test::Options()
                          .Int("--presses", o.presses)
                          .Int("--warmup", o.warmup)
                          .Count("--gap", o.gapMs)
                          .Count("--stall", o.stallMs)
                          .Int("--stall-events", o.stallEvents)
                          .Text("--samples", o.samples)
                          .Flag("--breakdown", o.breakdown)
                          .Parse(argc, argv);
  return parsed && o.presses >= 0 && o.warmup >= 0 && o.gapMs <= 10000 && (o.stallMs == 0 || o.stallMs >= 1000) &&
         o.stallMs <= 60000 && o.stallEvents > 0 && o.stallEvents <= 100 && (o.presses > 0 || o.stallMs > 0);
}

void PrintPresses(const Run& run) {
  printf("key press to WM_COMMAND at Winamp's main window (each shortcut bound to Next)\n");
  printf("%d measured presses per shortcut and path after %d discarded, paths alternating press by press\n",
         run.options.presses, run.options.warmup);
  const int shown = run.options.breakdown ? kPathCount : kProtocol + 1;
  for (int c = 0; c < kChordCount; ++c) {
    printf("\n%s\n%-10s %6s %10s %10s %10s %10s %14s\n", kChords[c].name, "path", "n", "median us", "p90 us",
           "min us", "max us", "SendInput back");
    for (int p = 0; p < shown; ++p) {
      const Figures f = FiguresOf(run.samples, static_cast<Chord>(c), static_cast<Path>(p));
      printf("%-10s %6zu %10.0f %10.0f %10.0f %10.0f %14.0f\n", kPathNames[p], f.n, f.median, f.p90, f.min, f.max,
             f.returnMedian);
    }
  }
  printf("\n");
  for (int p = 0; p < shown; ++p) printf("  %-10s %s\n", kPathNames[p], kPathWhat[p]);
  printf("  SendInput back: median time until SendInput returned to the pressing thread\n");
  for (int p = 0; p < shown; ++p)
    if (run.timeouts[p]) printf("%s: %d presses brought no command within %lu ms\n", kPathNames[p], run.timeouts[p],
                                static_cast<unsigned long>(kPressTimeoutMs));
  printf("\n");
  for (int c = 0; c < kChordCount; ++c) {
    const Figures plugin = FiguresOf(run.samples, static_cast<Chord>(c), kPlugin);
    const Figures bare = FiguresOf(run.samples, static_cast<Chord>(c), kBare);
    const Figures floor = FiguresOf(run.samples, static_cast<Chord>(c), kProtocol);
    if (!plugin.n || !bare.n || !floor.n) continue;
    const double ratio = plugin.median / bare.median;
    // The chords' target: as fast as a bare hook on a thread of its own, within 20%.
    const double target = c == kSingleKey ? 1.5 : 1.2;
    printf("%-22s median plug-in / bare hook: %.2f (target at most %.2f: %s); plug-in / protocol floor: %.2f\n",
           kChords[c].name, ratio, target, ratio <= target ? "met" : "not met", plugin.median / floor.median);
  }
}

void PrintStalls(const Run& run) {
  printf("\ndesktop while Winamp's main thread is busy for %lu ms: %d keys and %d pointer moves into a window\n"
         "of another thread; delay from SendInput to the window, in ms\n\n",
         static_cast<unsigned long>(run.options.stallMs), run.options.stallEvents, run.options.stallEvents);
  printf("%-36s %10s %10s %10s %10s %6s\n", "hooks", "key worst", "key mean", "move worst", "move mean", "lost");
  for (const auto& f : run.stalls)
    printf("%-36s %10.1f %10.1f %10.1f %10.1f %6d\n", kHooksNames[static_cast<int>(f.hooks)], f.keyWorstMs,
           f.keyMeanMs, f.moveWorstMs, f.moveMeanMs, f.lostKeys + f.lostMoves);
  for (const auto& f : run.stalls)
    if (f.hooks == Hooks::kChecker)
      printf("\nworst delay with the plug-in's hooks: %.1f ms (target at most 100: %s)\n",
             std::max(f.keyWorstMs, f.moveWorstMs),
             std::max(f.keyWorstMs, f.moveWorstMs) <= 100 && !f.lostKeys && !f.lostMoves ? "met" : "not met");
}

}  // namespace

int main(int argc, char** argv) {
  Run run;
  if (!ParseOptions(argc, argv, run.options)) {
    fprintf(stderr,
            "usage: bench_keypress [--presses N] [--warmup N] [--gap MS] [--breakdown] [--stall MS]\n"
            "                      [--stall-events N] [--samples FILE]\n"
            "  --presses      measured presses per shortcut and path (200; 0 for the stall part alone)\n"
            "  --warmup       presses per path discarded first (20)\n"
            "  --gap          pause before each press, in ms (10)\n"
            "  --breakdown    also time bare hooks built like the old shipped path, hop by hop\n"
            "  --stall        how long Winamp's thread is busy, in ms (3000; 0: no stall part)\n"
            "  --stall-events keys, and as many pointer moves, typed during each stall (10)\n"
            "  --samples      write every measured press to FILE (round, shortcut, path, total us, SendInput us)\n");
    return 2;
  }
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  gTicksPerUs = static_cast<double>(freq.QuadPart) / 1e6;
  InitializeCriticalSection(&gArrivalLock);

  // The plug-in writes its My Playlist backup at quit, so that file is kept too.
  lyrane_bench::KeptSettings kept;
  if (!kept.ok()) return 1;
  // My Playlist off: the stand-in quits here without Winamp writing its playlist first.
  lyrane_bench::WriteUserSettings(false);

  int rc = 0;
  {
    testhost::WinampSim sim;
    sim.AddFile("C:\\Music\\a.mp3");
    sim.AddFile("C:\\Music\\b.mp3");
    if (sim.LoadPlugins() != 1) {
      fprintf(stderr, "bench_keypress: gen_lyrane.dll did not start from %sPlugins\n", sim.folder().c_str());
      rc = 1;
    }
    HMODULE hookLib = GetModuleHandleA("lyranehk.dll");
    gSetHooks = hookLib ? reinterpret_cast<SetHooksFn>(reinterpret_cast<void*>(GetProcAddress(hookLib, "SetHooks"))) : nullptr;
    gChecker = FindWindowA("Hotkey Checker", "Hotkey Checker");
    if (!rc && (!gSetHooks || !gChecker)) {
      fprintf(stderr, "bench_keypress: the plug-in did not load lyranehk.dll with SetHooks, or has no checker\n");
      rc = 1;
    }
    if (!rc) {
      gMain = sim.main();
      gArrived = CreateEventA(nullptr, FALSE, FALSE, nullptr);
      gStalling = CreateEventA(nullptr, TRUE, FALSE, nullptr);
      gNextMainProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(gMain, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StampProc)));
      gNextCheckerProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(gChecker, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CheckerProc)));
      gStandInCtl = CreateControlWindow("stand-in");
      HANDLE ready[3] = {CreateEventA(nullptr, TRUE, FALSE, nullptr), CreateEventA(nullptr, TRUE, FALSE, nullptr),
                         CreateEventA(nullptr, TRUE, FALSE, nullptr)};
      ControlThread hookArgs{&gHookCtl, ready[0]}, helperArgs{&gHelperWnd, ready[1]};
      DWORD ids[3] = {};
      HANDLE threads[3] = {CreateThread(nullptr, 0, ControlThreadProc, &hookArgs, 0, &ids[0]),
                           CreateThread(nullptr, 0, ControlThreadProc, &helperArgs, 0, &ids[1]),
                           CreateThread(nullptr, 0, OtherThreadProc, ready[2], 0, &ids[2])};
      for (int i = 0; i < 3; ++i)
        if (threads[i]) WaitForSingleObject(ready[i], 5000);

      PressingThreadArgs args{&run, GetCurrentThreadId()};
      HANDLE presser = threads[0] && threads[1] && threads[2] && gHookCtl && gHelperWnd && gOther && gStandInCtl &&
                               gArrived
                           ? CreateThread(nullptr, 0, PressingThread, &args, 0, nullptr)
                           : nullptr;
      if (presser) {
        MSG m;
        while (GetMessageA(&m, nullptr, 0, 0) > 0) {
          TranslateMessage(&m);
          DispatchMessageA(&m);
        }
        WaitForSingleObject(presser, INFINITE);
        CloseHandle(presser);
      } else {
        fprintf(stderr, "bench_keypress: cannot start the pressing, hook, helper and other-program threads\n");
        rc = 1;
      }

      // Back to the shipped hooks on the checker (the pressing thread left them there), then the
      // plug-in's own shut-down.
      const DWORD threadIds[3] = {ids[0], ids[1], GetWindowThreadProcessId(gOther, nullptr)};
      for (int i = 0; i < 3; ++i) {
        if (!threads[i]) continue;
        PostThreadMessageA(threadIds[i], WM_QUIT, 0, 0);
        WaitForSingleObject(threads[i], 5000);
        CloseHandle(threads[i]);
        CloseHandle(ready[i]);
      }
      DestroyWindow(gStandInCtl);
      SetWindowLongPtrA(gChecker, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gNextCheckerProc));
      SetWindowLongPtrA(gMain, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gNextMainProc));
      CloseHandle(gArrived);
      CloseHandle(gStalling);
    }
    sim.QuitPlugins();
  }
  if (!kept.PutBack()) rc = 1;
  if (rc) return rc;

  using WineVersionFn = const char*(CDECL*)();
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  auto wineVersion = ntdll ? reinterpret_cast<WineVersionFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version"))) : nullptr;
  printf("%s%s\n\n", wineVersion ? "Wine " : "Windows", wineVersion ? wineVersion() : "");
  if (run.options.presses > 0) PrintPresses(run);
  if (!run.stalls.empty()) PrintStalls(run);
  if (run.failures) return 1;  // said above
  if (run.options.presses > 0 &&
      (!FiguresOf(run.samples, kSingleKey, kPlugin).n || !FiguresOf(run.samples, kSingleKey, kBare).n)) {
    fprintf(stderr, "bench_keypress: no press of a path brought its command\n");
    return 1;
  }
  if (!run.options.samples.empty()) {
    std::ofstream out(run.options.samples, std::ios::trunc);
    out << "round,shortcut,path,total_us,sendinput_us\n";
    for (const auto& s : run.samples)
      out << s.round << ',' << kChords[s.chord].name << ',' << kPathNames[s.path] << ',' << s.totalUs << ','
          << s.returnUs << '\n';
    out.close();
    if (!out) {
      fprintf(stderr, "bench_keypress: cannot write %s\n", run.options.samples.c_str());
      return 1;
    }
  }
  return 0;
}
