// bench_keypress: time from SendInput of a bound key press to the WM_COMMAND that reaches the
// Winamp stand-in's main window, through the shipped path (lyranehk.dll's hook, the plug-in's
// checker thread and command window) against a bare low-level hook that posts the command itself.
//
// Both hooks live on the stand-in's thread, which only pumps messages; a second thread presses
// the key, waits for the command, releases the key. The paths alternate press by press (ABBA),
// so machine noise falls on both alike. Times come from QueryPerformanceCounter.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/config_win.h"
#include "testhost/winampsim.h"

namespace {

using namespace lyrane;

constexpr WORD kBoundKey = VK_F9;
constexpr WPARAM kCommand = winamp::WINAMP_BUTTON5;  // Next
constexpr DWORD kPressTimeoutMs = 1000;
// The shipped hook asks its checker with these; the breakdown paths ask the same way.
constexpr UINT kAskFlags = SMTO_ABORTIFHUNG | SMTO_NORMAL;
constexpr UINT kAskTimeoutMs = 150;
constexpr UINT kSetPath = WM_APP + 1;  // to the control window: wParam = Path
constexpr UINT kAsk = WM_APP + 2;      // to a helper window: answers a binding index
constexpr UINT kRelay = WM_APP + 3;    // to the relay window: send the command to Winamp

enum Path : int {
  kPlugin,       // lyranehk.dll + gen_lyrane.dll, as shipped
  kFloor,        // bare hook: PostMessage(WM_COMMAND) to Winamp's main window
  kAskThread,    // bare hook: SendMessageTimeout to a time-critical thread's window, then post
  kAskRelay,     // as kAskThread, but posts to a relay window that sends WM_COMMAND (the shipped shape)
  kAskSame,      // bare hook: SendMessageTimeout to a window of the hook's own thread, then post
  kPathCount,
};
const char* const kPathNames[kPathCount] = {"plug-in", "floor", "ask-thread", "ask+relay", "ask-same"};
const char* const kPathWhat[kPathCount] = {
    "lyranehk hook -> checker thread -> command window -> WM_COMMAND",
    "bare hook -> PostMessage(WM_COMMAND)",
    "bare hook -> SendMessageTimeout to a time-critical thread -> PostMessage(WM_COMMAND)",
    "bare hook -> SendMessageTimeout to a time-critical thread -> PostMessage to a relay "
    "window -> SendMessage(WM_COMMAND)",
    "bare hook -> SendMessageTimeout to a window of its own thread -> PostMessage(WM_COMMAND)",
};

// --- what the stand-in's thread runs ---

HWND gMain = nullptr;
HWND gRelayWnd = nullptr;   // on the stand-in's thread
HWND gSameWnd = nullptr;    // on the stand-in's thread
HWND gHelperWnd = nullptr;  // on the time-critical helper thread
WNDPROC gNextMainProc = nullptr;
HHOOK gBareHook = nullptr;
Path gBarePath = kFloor;
using SetHooksFn = BOOL(WINAPI*)(BOOL);
SetHooksFn gSetHooks = nullptr;
bool gShippedHooksOn = true;  // the plug-in installed them at init

std::atomic<long> gArrivals{0};
std::atomic<long long> gArrivedAt{0};
HANDLE gArrived = nullptr;

long long Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

// Outermost procedure of Winamp's main window: the moment the command reaches it.
LRESULT CALLBACK StampProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_COMMAND && LOWORD(wParam) == kCommand) {
    gArrivedAt.store(Now(), std::memory_order_relaxed);
    gArrivals.fetch_add(1, std::memory_order_release);
    SetEvent(gArrived);
  }
  return CallWindowProcA(gNextMainProc, wnd, msg, wParam, lParam);
}

LRESULT CALLBACK BareKeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN) &&
      reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)->vkCode == kBoundKey) {
    HWND target = gMain;
    UINT msg = WM_COMMAND;
    if (gBarePath == kAskThread || gBarePath == kAskRelay || gBarePath == kAskSame) {
      DWORD_PTR answer = static_cast<DWORD_PTR>(-1);
      HWND asked = gBarePath == kAskSame ? gSameWnd : gHelperWnd;
      if (!SendMessageTimeoutA(asked, kAsk, 0, 0, kAskFlags, kAskTimeoutMs, &answer) ||
          static_cast<LONG_PTR>(answer) < 0)
        return CallNextHookEx(gBareHook, code, wParam, lParam);
      if (gBarePath == kAskRelay) {
        target = gRelayWnd;
        msg = kRelay;
      }
    }
    PostMessageA(target, msg, kCommand, 0);
    return 1;  // swallowed, as a matched shortcut is
  }
  return CallNextHookEx(gBareHook, code, wParam, lParam);
}

void UseShippedHooks(bool on) {
  if (on == gShippedHooksOn) return;
  const bool installed = gSetHooks(on ? TRUE : FALSE) != FALSE;
  gShippedHooksOn = on && installed;
}

void UseBareHook(bool on) {
  if (on && !gBareHook) gBareHook = SetWindowsHookExA(WH_KEYBOARD_LL, BareKeyboardProc, GetModuleHandleA(nullptr), 0);
  if (!on && gBareHook) {
    UnhookWindowsHookEx(gBareHook);
    gBareHook = nullptr;
  }
}

// The control window on the stand-in's thread: switches hooks, answers as a same-thread checker
// and relays as the command window does.
LRESULT CALLBACK ControlProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kSetPath: {
      const auto path = static_cast<Path>(wParam);
      if (path == kPlugin) {
        UseBareHook(false);
        UseShippedHooks(true);
        return gShippedHooksOn ? 1 : 0;
      }
      UseShippedHooks(false);
      gBarePath = path;
      UseBareHook(true);
      return gBareHook ? 1 : 0;
    }
    case kAsk:
      return 0;
    case kRelay:
      return SendMessageA(gMain, WM_COMMAND, wParam, 0);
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

// The helper stands for the checker: its own thread at the checker's priority, answering at once.
DWORD WINAPI HelperThread(LPVOID ready) {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  gHelperWnd = CreateControlWindow("helper");
  SetEvent(ready);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
  DestroyWindow(gHelperWnd);
  return 0;
}

// --- what the pressing thread runs ---

struct Options {
  int presses = 200;
  int warmup = 20;
  DWORD gapMs = 10;
  bool breakdown = false;
  std::string samples;  // file for every sample, empty: none
};

struct Sample {
  int round;
  Path path;
  double totalUs;   // SendInput called -> WM_COMMAND at Winamp's main window
  double returnUs;  // SendInput called -> SendInput returned
};

struct Run {
  Options options;
  HWND control = nullptr;
  DWORD standInThread = 0;
  std::vector<Sample> samples;
  int timeouts[kPathCount] = {};
  int failures = 0;
};

double gTicksPerUs = 1;

void Key(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &in, sizeof in);
}

// One press: true with the sample filled when the command arrived in time.
bool Press(Run& run, Sample& s) {
  ResetEvent(gArrived);
  const long before = gArrivals.load(std::memory_order_acquire);
  const long long t0 = Now();
  Key(kBoundKey, false);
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
  Key(kBoundKey, true);
  // The key-up has been through the hook once the stand-in's thread answers after it.
  SendMessageTimeoutA(run.control, WM_NULL, 0, 0, SMTO_NORMAL, kPressTimeoutMs, nullptr);
  if (gArrivals.load(std::memory_order_acquire) - before > 1) {
    // Two commands for one press: the other path's hook was still installed.
    ++run.failures;
    fprintf(stderr, "bench_keypress: one press of the %s path brought two commands\n", kPathNames[s.path]);
    return false;
  }
  if (!arrived) {
    // A late command must not be taken for the next press's.
    Sleep(kPressTimeoutMs / 2);
    return false;
  }
  s.totalUs = static_cast<double>(t1 - t0) / gTicksPerUs;
  s.returnUs = static_cast<double>(returned - t0) / gTicksPerUs;
  return true;
}

DWORD WINAPI PressingThread(LPVOID param) {
  auto& run = *static_cast<Run*>(param);
  std::vector<Path> paths = {kPlugin, kFloor};
  if (run.options.breakdown) paths.insert(paths.end(), {kAskThread, kAskRelay, kAskSame});
  const int rounds = run.options.warmup + run.options.presses;
  for (int round = 0; round < rounds && !run.failures; ++round) {
    // Forward on even rounds, backward on odd ones: no path always goes first.
    std::vector<Path> order = paths;
    if (round % 2) std::reverse(order.begin(), order.end());
    for (Path p : order) {
      DWORD_PTR ok = 0;
      if (!SendMessageTimeoutA(run.control, kSetPath, p, 0, SMTO_NORMAL, 5000, &ok) || !ok) {
        fprintf(stderr, "bench_keypress: cannot install the hook of the %s path\n", kPathNames[p]);
        ++run.failures;
        break;
      }
      Sleep(run.options.gapMs);
      Sample s{round, p, 0, 0};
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
  PostThreadMessageA(run.standInThread, WM_QUIT, 0, 0);
  return 0;
}

// --- the plug-in's files: the user's own are put back afterwards ---

struct SavedFile {
  std::string path;
  bool existed = false;
  bool read = false;
  std::string bytes;
};

SavedFile Keep(const std::string& path) {
  SavedFile f{path, GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES, false, {}};
  if (!f.existed) return f;
  std::ifstream in(path, std::ios::binary);
  if (!in) return f;
  f.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  f.read = !in.bad();
  return f;
}

// Puts the file back as it was; false (with a message) when that failed.
bool PutBack(const SavedFile& f) {
  if (!f.existed) return DeleteFileA(f.path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
  WriteFileReplacing(f.path, f.bytes);
  return true;
}

void Bind(Settings& s, const char* keys, WinampCommand c, MouseWheel w = MouseWheel::mhNone) {
  HotkeyInfo h;
  h.SetShortcutString(keys);
  h.SetMouseWheel(w);
  h.SetCommand(c);
  s.Hotkeys.AddCopy(h);
}

// A set like a user's, the measured key last so that the checker walks every binding.
void WriteSettings() {
  auto s = CreateSettings();
  s->Enabled = true;
  Bind(*s, "[91, 37]", WinampCommand::wacPrev);                          // Left Windows + Left
  Bind(*s, "[91, 39]", WinampCommand::wacNext);                          // Left Windows + Right
  Bind(*s, "[91, 38]", WinampCommand::wacVolUp);                         // Left Windows + Up
  Bind(*s, "[91, 40]", WinampCommand::wacVolDown);                       // Left Windows + Down
  Bind(*s, "[17, 162]", WinampCommand::wacVolUp, MouseWheel::mhForward);  // Left Ctrl + wheel forward
  Bind(*s, "[17, 162, 18, 164, 80]", WinampCommand::wacPlayPause);       // Left Ctrl + Left Alt + P
  Bind(*s, "[17, 162, 18, 164, 83]", WinampCommand::wacStop);            // Left Ctrl + Left Alt + S
  Bind(*s, "[120]", WinampCommand::wacNext);                             // F9
  SaveSettings(*s, nullptr);
}

// --- figures ---

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i = static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(i, v.size() - 1)];
}

struct Figures {
  size_t n = 0;
  double median = 0, p90 = 0, min = 0, max = 0, returnMedian = 0;
};

Figures FiguresOf(const std::vector<Sample>& samples, Path p) {
  std::vector<double> total, ret;
  for (const auto& s : samples)
    if (s.path == p) {
      total.push_back(s.totalUs);
      ret.push_back(s.returnUs);
    }
  Figures f;
  f.n = total.size();
  if (!f.n) return f;
  f.median = Percentile(total, 0.5);
  f.p90 = Percentile(total, 0.9);
  f.min = *std::min_element(total.begin(), total.end());
  f.max = *std::max_element(total.begin(), total.end());
  f.returnMedian = Percentile(ret, 0.5);
  return f;
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--presses" && hasValue) o.presses = atoi(argv[++i]);
    else if (a == "--warmup" && hasValue) o.warmup = atoi(argv[++i]);
    else if (a == "--gap" && hasValue) o.gapMs = static_cast<DWORD>(atoi(argv[++i]));
    else if (a == "--samples" && hasValue) o.samples = argv[++i];
    else if (a == "--breakdown") o.breakdown = true;
    else return false;
  }
  return o.presses > 0 && o.warmup >= 0 && o.gapMs <= 10000;
}

}  // namespace

int main(int argc, char** argv) {
  Run run;
  if (!ParseOptions(argc, argv, run.options)) {
    fprintf(stderr,
            "usage: bench_keypress [--presses N] [--warmup N] [--gap MS] [--breakdown] [--samples FILE]\n"
            "  --presses   measured presses per path (200)\n"
            "  --warmup    presses per path discarded first (20)\n"
            "  --gap       pause before each press, in ms (10)\n"
            "  --breakdown also time bare hooks built like the shipped path, hop by hop\n"
            "  --samples   write every measured press to FILE (round, path, total us, SendInput us)\n");
    return 2;
  }
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  gTicksPerUs = static_cast<double>(freq.QuadPart) / 1e6;

  const auto places = SettingsPlaces::OfThisModule();
  // The plug-in writes its My Playlist backup there at quit.
  const SavedFile kept[] = {Keep(places.userFolder + "\\config." + places.suffix),
                            Keep(places.userFolder + "\\hotkeys." + places.suffix),
                            Keep(places.userFolder + "\\playlist.m3u")};
  for (const auto& f : kept)
    if (f.existed && !f.read) {
      fprintf(stderr, "bench_keypress: cannot read %s to put it back afterwards\n", f.path.c_str());
      return 1;
    }
  WriteSettings();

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
    gSetHooks = hookLib ? reinterpret_cast<SetHooksFn>(GetProcAddress(hookLib, "SetHooks")) : nullptr;
    if (!rc && !gSetHooks) {
      fprintf(stderr, "bench_keypress: the plug-in did not load lyranehk.dll with SetHooks\n");
      rc = 1;
    }
    if (!rc) {
      gMain = sim.main();
      gArrived = CreateEventA(nullptr, FALSE, FALSE, nullptr);
      gNextMainProc = reinterpret_cast<WNDPROC>(
          SetWindowLongPtrA(gMain, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&StampProc)));
      run.control = CreateControlWindow("control");
      gRelayWnd = gSameWnd = run.control;
      HANDLE helperReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
      DWORD helperId = 0;
      HANDLE helper = CreateThread(nullptr, 0, HelperThread, helperReady, 0, &helperId);
      if (helper) WaitForSingleObject(helperReady, 5000);
      run.standInThread = GetCurrentThreadId();

      HANDLE presser = helper && gHelperWnd && run.control && gArrived
                           ? CreateThread(nullptr, 0, PressingThread, &run, 0, nullptr)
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
        fprintf(stderr, "bench_keypress: cannot start the pressing and helper threads\n");
        rc = 1;
      }

      // Back to the shipped hooks, then the plug-in's own shut-down.
      UseBareHook(false);
      UseShippedHooks(true);
      if (helper) {
        PostThreadMessageA(helperId, WM_QUIT, 0, 0);
        WaitForSingleObject(helper, 5000);
        CloseHandle(helper);
      }
      CloseHandle(helperReady);
      DestroyWindow(run.control);
      SetWindowLongPtrA(gMain, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gNextMainProc));
      CloseHandle(gArrived);
    }
    sim.QuitPlugins();
  }
  for (const auto& f : kept) {
    bool restored = false;
    try {
      restored = PutBack(f);
    } catch (const std::exception&) {
    }
    if (!restored) {
      fprintf(stderr, "bench_keypress: cannot put back %s\n", f.path.c_str());
      rc = 1;
    }
  }
  if (rc) return rc;

  using WineVersionFn = const char*(CDECL*)();
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  auto wineVersion = ntdll ? reinterpret_cast<WineVersionFn>(GetProcAddress(ntdll, "wine_get_version")) : nullptr;
  printf("key press (F9, bound to Next) to WM_COMMAND at Winamp's main window, %s%s\n",
         wineVersion ? "Wine " : "Windows", wineVersion ? wineVersion() : "");
  printf("%d measured presses per path after %d discarded, paths alternating press by press\n\n",
         run.options.presses, run.options.warmup);
  printf("%-11s %6s %10s %10s %10s %10s %14s\n", "path", "n", "median us", "p90 us", "min us", "max us",
         "SendInput back");
  const int shown = run.options.breakdown ? kPathCount : 2;
  Figures fig[kPathCount];
  for (int p = 0; p < shown; ++p) {
    fig[p] = FiguresOf(run.samples, static_cast<Path>(p));
    printf("%-11s %6zu %10.0f %10.0f %10.0f %10.0f %14.0f\n", kPathNames[p], fig[p].n, fig[p].median, fig[p].p90,
           fig[p].min, fig[p].max, fig[p].returnMedian);
  }
  printf("\n");
  for (int p = 0; p < shown; ++p) printf("  %-11s %s\n", kPathNames[p], kPathWhat[p]);
  printf("  SendInput back: median time until SendInput returned to the pressing thread\n");
  for (int p = 0; p < shown; ++p)
    if (run.timeouts[p]) printf("%s: %d presses brought no command within %lu ms\n", kPathNames[p], run.timeouts[p],
                                static_cast<unsigned long>(kPressTimeoutMs));
  if (run.failures) return 1;  // said above
  if (!fig[kPlugin].n || !fig[kFloor].n) {
    fprintf(stderr, "bench_keypress: no press of a path brought its command\n");
    return 1;
  }
  const double ratio = fig[kPlugin].median / fig[kFloor].median;
  printf("\nmedian plug-in / floor: %.2f (target at most 1.50: %s)\n", ratio, ratio <= 1.5 ? "met" : "not met");
  if (!run.options.samples.empty()) {
    std::ofstream out(run.options.samples, std::ios::trunc);
    out << "round,path,total_us,sendinput_us\n";
    for (const auto& s : run.samples)
      out << s.round << ',' << kPathNames[s.path] << ',' << s.totalUs << ',' << s.returnUs << '\n';
    out.close();
    if (!out) {
      fprintf(stderr, "bench_keypress: cannot write %s\n", run.options.samples.c_str());
      return 1;
    }
  }
  return 0;
}
