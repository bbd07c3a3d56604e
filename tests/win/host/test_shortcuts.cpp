// A binding loaded from the hotkeys file, a real key press made with SendInput, and the command
// that reaches Winamp. The same program, built with the test copy of lyranehk.dll, runs the
// HookWatch cases (hooks removed behind the library's back).
#include <windows.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/exclog_win.h"
#include "base/files_win.h"
#include "base/info_win.h"
#include "hook/hooklog_win.h"
#include "settings/config_win.h"
#include "tests/support/settingsfiles.h"
#include "tests/support/uitest.h"
#include "testhost/winampsim.h"

namespace {

using namespace lyrane;
using lyrane_test::Bind;

// Each event through the system: once the barrier's marker has followed it through the hooks,
// the checker has matched it and the command it posted has reached Winamp.
void Settle() { ASSERT_TRUE(uitest::Barrier().Settle()) << "the input never went through the hooks"; }
void Key(WORD vk, bool up) {
  uitest::SendKey(vk, up);
  Settle();
}
void Mouse(DWORD flags, DWORD data = 0) {
  uitest::SendMouse(flags, data);
  Settle();
}
// Presses the keys in order, then releases them in reverse order.
void Chord(std::initializer_list<WORD> keys) {
  for (WORD k : keys) Key(k, false);
  for (auto it = std::rbegin(keys); it != std::rend(keys); ++it) Key(*it, true);
}

class Shortcuts : public ::testing::Test {
 protected:
  // The barrier's hook comes before the plug-in's, so it is called after them.
  Shortcuts() { EXPECT_TRUE(uitest::Barrier().installed()); }
  // Writes the settings and hotkeys files the plug-in reads at start.
  void WriteSettings(bool enabled) {
    auto s = CreateSettings();
    s->Enabled = enabled;
    // My Playlist off: the stand-in quits here without Winamp writing its playlist first.
    s->myPlaylistOptions.Enabled = false;
    Bind(*s, "[91, 39]", WinampCommand::wacNext);                         // Left Windows + Right
    Bind(*s, "[17, 162]", WinampCommand::wacVolUp, MouseWheel::mhForward);  // Left Ctrl + wheel forward
    Bind(*s, "[17, 162, 4]", WinampCommand::wacStop);                     // Left Ctrl + Middle Button
    Bind(*s, "[120]", WinampCommand::wacNext);                            // F9
    SaveSettings(*s, nullptr);
  }
  static void Bind(Settings& s, const char* keys, WinampCommand c, MouseWheel w = MouseWheel::mhNone) {
    HotkeyInfo h;
    h.SetShortcutString(keys);
    h.SetMouseWheel(w);
    h.SetCommand(c);
    s.Hotkeys.AddCopy(h);
  }
  void TearDown() override {
    sim.QuitPlugins();
    const auto places = SettingsPlaces::OfThisModule();
    DeleteFileA((places.userFolder + "\\config." + places.suffix).c_str());
    DeleteFileA((places.userFolder + "\\hotkeys." + places.suffix).c_str());
  }
  // The menu commands that reached Winamp's main window.
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (const auto& r : sim.ReceivedOf(WM_COMMAND, sim.main())) out.push_back(r.wParam);
    return out;
  }
  testhost::WinampSim sim;
};

double Ms(LONGLONG ticks) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return static_cast<double>(ticks) * 1000.0 / static_cast<double>(f.QuadPart);
}

LONGLONG Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

// A focused window on a thread of its own, as another program's would be: it notes when each
// key-down reaches it.
class OtherThreadWindow {
 public:
  struct Arrival {
    WPARAM vk;
    LONGLONG at;
  };
  OtherThreadWindow() {
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, ready] {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "LyraneTestOtherThread";
      RegisterClassA(&wc);
      wnd_ = CreateWindowExA(0, wc.lpszClassName, "other program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400,
                             300, nullptr, nullptr, wc.hInstance, nullptr);
      SetWindowLongPtrA(wnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
      SetForegroundWindow(wnd_);
      SetFocus(wnd_);
      SetEvent(ready);
      MSG m;
      while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    });
    WaitForSingleObject(ready, 5000);
    CloseHandle(ready);
  }
  ~OtherThreadWindow() {
    PostMessageA(wnd_, WM_CLOSE, 0, 0);
    thread_.join();
    // The activation moves on with the window gone: keys sent in the moment after it are undone.
    uitest::LetWineTakeKeyState();
  }
  HWND wnd() const { return wnd_; }
  bool Focused() const {
    GUITHREADINFO gui = {sizeof gui};
    return GetGUIThreadInfo(GetWindowThreadProcessId(wnd_, nullptr), &gui) && gui.hwndFocus == wnd_;
  }
  std::vector<Arrival> Arrivals() {
    std::lock_guard<std::mutex> hold(lock_);
    return arrivals_;
  }

 private:
  static LRESULT CALLBACK Proc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<OtherThreadWindow*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
    if (msg == WM_KEYDOWN && self) {
      std::lock_guard<std::mutex> hold(self->lock_);
      self->arrivals_.push_back({wParam, Now()});
    }
    if (msg == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(wnd, msg, wParam, lParam);
  }
  std::thread thread_;
  HWND wnd_ = nullptr;
  std::mutex lock_;
  std::vector<Arrival> arrivals_;
};

// Winamp's main thread busy for 3 s (a slow stream opening, a long playlist loading) while the user
// types into another program and presses a shortcut. The hooks do not run on Winamp's thread, so
// the keys reach the other program at once; the shortcut is matched and swallowed at once, and
// its command runs once, when Winamp's thread is free again.
TEST_F(Shortcuts, BusyWinampHoldsUpNoKeyAndRunsTheShortcutAfterwards) {
  WriteSettings(true);
  ASSERT_EQ(sim.LoadPlugins(), 1);
  sim.AddFile("C:\\m\\a.mp3");
  sim.AddFile("C:\\m\\b.mp3");
  OtherThreadWindow other;
  ASSERT_TRUE(other.Focused());
  sim.ClearRecord();

  const WORD typed[] = {'A', 'B', 'C', VK_F9, 'D', 'E', 'F', 'G'};
  std::vector<LONGLONG> sentAt(std::size(typed));
  HANDLE stalled = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  std::thread typist([&] {
    WaitForSingleObject(stalled, 5000);
    for (size_t i = 0; i < std::size(typed); ++i) {
      Sleep(150);  // typing spread over the stall
      std::array<INPUT, 2> tap = uitest::TapInput(typed[i]);
      sentAt[i] = Now();
      SendInput(2, tap.data(), sizeof(INPUT));
    }
  });
  SetEvent(stalled);
  Sleep(3000);  // Winamp's main thread answers nothing meanwhile
  const LONGLONG stallEnd = Now();
  typist.join();
  CloseHandle(stalled);
  EXPECT_TRUE(Commands().empty()) << "nothing ran while Winamp's thread was busy";
  Settle();

  const auto arrivals = other.Arrivals();
  double worstMs = 0;
  for (size_t i = 0; i < std::size(typed); ++i) {
    const WORD vk = typed[i];
    auto it = std::find_if(arrivals.begin(), arrivals.end(), [vk](const auto& a) { return a.vk == vk; });
    if (vk == VK_F9) {
      EXPECT_EQ(it, arrivals.end()) << "the shortcut's key-down was swallowed, not handed to the focused program";
      continue;
    }
    ASSERT_NE(it, arrivals.end()) << "key " << static_cast<char>(vk) << " never reached the focused program";
    EXPECT_LT(it->at, stallEnd) << "key " << static_cast<char>(vk) << " waited for Winamp's thread";
    worstMs = std::max(worstMs, Ms(it->at - sentAt[i]));
  }
  // A key takes a few ms here (tens under the emulated 32-bit Wine); a hook on the busy thread
  // costs 2 s. The benchmark measures the delay itself.
  EXPECT_LE(worstMs, 100.0);
  std::printf("worst delay of a key while Winamp's thread was busy: %.1f ms\n", worstMs);
  EXPECT_EQ(Commands(), std::vector<WPARAM>{40048}) << "the shortcut ran once, after the stall";
  EXPECT_EQ(sim.pos, 1);
  EXPECT_FALSE(GetAsyncKeyState(VK_F9) & 0x8000);
}

// Start addresses of the threads of this process that run code of the given modules.
std::vector<DWORD> ThreadsRunningIn(const std::vector<std::pair<uintptr_t, uintptr_t>>& ranges) {
  using QueryFn = NTSTATUS(NTAPI*)(HANDLE, THREADINFOCLASS, PVOID, ULONG, PULONG);
  auto query = reinterpret_cast<QueryFn>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread"));
  std::vector<DWORD> out;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE || !query) return out;
  THREADENTRY32 te = {sizeof te};
  for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te)) {
    if (te.th32OwnerProcessID != GetCurrentProcessId()) continue;
    HANDLE t = OpenThread(THREAD_QUERY_INFORMATION, FALSE, te.th32ThreadID);
    if (!t) continue;
    uintptr_t start = 0;
    constexpr auto kStartAddress = static_cast<THREADINFOCLASS>(9);  // ThreadQuerySetWin32StartAddress
    if (query(t, kStartAddress, &start, sizeof start, nullptr) == 0)
      for (const auto& r : ranges)
        if (start >= r.first && start < r.second) out.push_back(te.th32ThreadID);
    CloseHandle(t);
  }
  CloseHandle(snap);
  return out;
}

std::pair<uintptr_t, uintptr_t> RangeOf(HMODULE m) {
  const auto base = reinterpret_cast<uintptr_t>(m);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(m);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return {base, base + nt->OptionalHeader.SizeOfImage};
}

// Quit while keys are held, one of them a shortcut's (its key-down swallowed), another one a
// key that no binding holds and that goes through: the hooks go with the checker thread, no
// thread of the plug-in or the key-hook library lives on, and no key stays down.
TEST_F(Shortcuts, QuitWhileKeysAreHeldLeavesNoKeyDownAndNoThread) {
  WriteSettings(true);
  ASSERT_EQ(sim.LoadPlugins(), 1);
  HMODULE plugin = GetModuleHandleA("gen_lyrane.dll");
  HMODULE hooks = GetModuleHandleA("lyranehk.dll");
  ASSERT_TRUE(plugin && hooks);
  const std::vector<std::pair<uintptr_t, uintptr_t>> ours = {RangeOf(plugin), RangeOf(hooks)};
  HWND checker = FindWindowA("Hotkey Checker", "Hotkey Checker");
  ASSERT_NE(checker, nullptr);
  const DWORD checkerId = GetWindowThreadProcessId(checker, nullptr);
  ASSERT_EQ(ThreadsRunningIn(ours), std::vector<DWORD>{checkerId}) << "the checker thread is found by its start";
  sim.ClearRecord();

  Key(VK_LWIN, false);
  Key(VK_RIGHT, false);  // swallowed: Left Windows + Right runs Next
  EXPECT_EQ(Commands(), std::vector<WPARAM>{40048});
  Key('A', false);  // held on top: matches nothing, reaches the system
  EXPECT_TRUE(GetAsyncKeyState('A') & 0x8000);
  sim.QuitPlugins();
  EXPECT_TRUE(ThreadsRunningIn(ours).empty()) << "a thread of ours outlived quit";
  Key(VK_RIGHT, true);
  Key(VK_LWIN, true);
  Key('A', true);
  for (int vk : {int{'A'}, VK_LWIN, VK_RIGHT}) EXPECT_FALSE(GetAsyncKeyState(vk) & 0x8000) << vk;
  EXPECT_EQ(Commands(), std::vector<WPARAM>{40048}) << "nothing ran after quit";
}

// --- the hook watch, with the test copy of lyranehk.dll ---

// Counts the key-hook library's installs of its keyboard hook: while this lives, the library's
// import of SetWindowsHookExA points at a counter that calls the real one.
class InstallCounter {
 public:
  explicit InstallCounter(HMODULE library) {
    installs = 0;
    real = reinterpret_cast<SetHookFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("user32.dll"), "SetWindowsHookExA")));
    if (!library || !real) return;
    auto* base = reinterpret_cast<BYTE*>(library);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); dir.VirtualAddress && d->Name; ++d)
      for (auto* t = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk); t->u1.Function; ++t)
        if (t->u1.Function == reinterpret_cast<ULONG_PTR>(real)) slot_ = &t->u1.Function;
    if (slot_) Write(reinterpret_cast<ULONG_PTR>(&Counting));
  }
  ~InstallCounter() {
    if (slot_) Write(reinterpret_cast<ULONG_PTR>(real));
  }
  InstallCounter(const InstallCounter&) = delete;
  InstallCounter& operator=(const InstallCounter&) = delete;
  bool patched() const { return slot_ != nullptr; }
  static int Installs() { return installs.load(); }

 private:
  using SetHookFn = HHOOK(WINAPI*)(int, HOOKPROC, HINSTANCE, DWORD);
  static HHOOK WINAPI Counting(int id, HOOKPROC proc, HINSTANCE module, DWORD thread) {
    if (id == WH_KEYBOARD_LL) ++installs;
    return real(id, proc, module, thread);
  }
  template <class T>
  void Write(T value) {
    DWORD was = 0;
    VirtualProtect(slot_, sizeof *slot_, PAGE_READWRITE, &was);
    *slot_ = value;
    VirtualProtect(slot_, sizeof *slot_, was, &was);
  }
  static inline SetHookFn real = nullptr;
  static inline std::atomic<int> installs{0};
  decltype(IMAGE_THUNK_DATA::u1.Function)* slot_ = nullptr;
};

std::string HookLogText() {
  try {
    return ReadWholeFile(HookLogPath(), 1 << 20, FILE_SHARE_READ | FILE_SHARE_WRITE);
  } catch (...) {
    return {};
  }
}

size_t LinesOf(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')); }

// Another program's keyboard hook on a thread of its own, installed after ours (so the system
// calls it first), that swallows every F23. A fighting neighbour installs itself again every
// 300 ms, each time in front of ours.
class ForeignHook {
 public:
  explicit ForeignHook(bool fighting) {
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, ready, fighting] {
      MSG m;
      PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);
      id_ = GetCurrentThreadId();
      hook_ = SetWindowsHookExA(WH_KEYBOARD_LL, Proc, GetModuleHandleA(nullptr), 0);
      if (fighting) SetTimer(nullptr, 0, 300, nullptr);
      SetEvent(ready);
      while (GetMessageA(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_TIMER) {
          HHOOK again = SetWindowsHookExA(WH_KEYBOARD_LL, Proc, GetModuleHandleA(nullptr), 0);
          if (again) UnhookWindowsHookEx(std::exchange(hook_, again));
        }
        DispatchMessageA(&m);
      }
      if (hook_) UnhookWindowsHookEx(hook_);
    });
    WaitForSingleObject(ready, 5000);
    CloseHandle(ready);
  }
  ~ForeignHook() {
    PostThreadMessageA(id_, WM_QUIT, 0, 0);
    thread_.join();
  }
  bool installed() const { return hook_ != nullptr; }
  static int Swallowed() { return swallowed.load(); }

 private:
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam)->vkCode == VK_F23) {
      ++swallowed;
      return 1;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline std::atomic<int> swallowed{0};
  std::thread thread_;
  std::atomic<DWORD> id_{0};
  HHOOK hook_ = nullptr;
};

class HookWatch : public Shortcuts {
 protected:
  void SetUp() override {
    DeleteFileA(HookLogPath().c_str());
    SetEnvironmentVariableA("LYRANE_FAULT", nullptr);
  }
  void TearDown() override {
    SetEnvironmentVariableA("LYRANE_FAULT", nullptr);
    Shortcuts::TearDown();
    DeleteFileA(HookLogPath().c_str());
  }
  // Starts the plug-in and checks that a shortcut runs; the counter then sees every install.
  void Start() {
    WriteSettings(true);
    ASSERT_EQ(sim.LoadPlugins(), 1);
    sim.ClearRecord();
    Chord({VK_F9});
    ASSERT_EQ(Commands().size(), 1u);
  }
  // Presses F9 until its command runs, for up to 3 s; the time it took, or -1.
  long PressUntilItRuns() {
    const size_t before = Commands().size();
    const DWORD first = GetTickCount();
    while (GetTickCount() - first < 3000) {
      Key(VK_F9, false);
      Key(VK_F9, true);
      uitest::Pump(20);  // a press every few tens of ms, as a user who tries again
      if (Commands().size() > before) return static_cast<long>(GetTickCount() - first);
    }
    return -1;
  }
};

// The test copy removes its hooks behind its own back at a press of F24, as the system removes a
// hook that answered too late. The library sees input its hooks never saw and installs them
// again, once, with one line in its own log (the exception log is not touched): a shortcut
// pressed afterwards runs within a second, even when its first press went by unseen.
TEST_F(HookWatch, HookWatchInstallsRemovedHooksAgain) {
  SetEnvironmentVariableA("LYRANE_FAULT", "Hook.DropOnF24");
  { std::ofstream(kExceptionLogPath, std::ios::trunc) << "the last stack\r\n"; }
  Start();
  InstallCounter counter(GetModuleHandleA("lyranehk.dll"));
  ASSERT_TRUE(counter.patched());

  Chord({VK_F24});  // the hooks are gone from here on
  const long ranAfter = PressUntilItRuns();
  SetEnvironmentVariableA("LYRANE_FAULT", nullptr);
  ASSERT_GE(ranAfter, 0) << "the shortcut never ran again";
  EXPECT_LE(ranAfter, 1000);
  EXPECT_EQ(InstallCounter::Installs(), 1);
  const std::string text = HookLogText();
  EXPECT_EQ(LinesOf(text), 1u) << text;
  EXPECT_NE(text.find("they are installed again"), std::string::npos) << text;
  std::ifstream log(kExceptionLogPath);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>()), "the last stack\r\n")
      << "the exception log holds the last stack only";
  log.close();
  DeleteFileA(kExceptionLogPath);

  // And the hooks work on as before.
  Chord({VK_F9});
  EXPECT_EQ(Commands().size(), 3u);
}

// Input that did not reach our hooks although they are there, again and again for two seconds:
// on the user's desktop that is one episode, one install and one line; on another desktop (the
// secure desktop, the lock screen) nothing at all, also once the desktop is back. Wine cannot
// switch the input desktop, so fault points stand in for it: F23 goes by unseen, and the desktop
// check or the session's lock flag answers as on the secure desktop.
struct BackOffCase {
  const char* name;
  const char* faults;  // LYRANE_FAULT while the keys are pressed
  int foreign;         // 0 none, 1 a foreign hook swallowing F23, 2 one that also installs itself again and again
  int installs;        // exactly, or at most when a foreign hook decides
};

const BackOffCase kBackOffCases[] = {
    {.name = "InputTheHooksNeverSee", .faults = "Hook.BlindToF23", .foreign = 0, .installs = 1},
    {.name = "OtherDesktop", .faults = "Hook.BlindToF23;Hook.OtherDesktop", .foreign = 0, .installs = 0},
    {.name = "LockedSession", .faults = "Hook.BlindToF23;Hook.SessionLocked", .foreign = 0, .installs = 0},
    {.name = "ForeignHookSwallowsKeys", .faults = "", .foreign = 1, .installs = 1},
    {.name = "ForeignHookInstallsItselfAgain", .faults = "", .foreign = 2, .installs = 1},
};

class HookWatchBackOff : public HookWatch, public ::testing::WithParamInterface<BackOffCase> {};

TEST_P(HookWatchBackOff, HookWatchInstallsOncePerEpisodeAndNotOnAnotherDesktop) {
  const BackOffCase& c = GetParam();
  Start();
  InstallCounter counter(GetModuleHandleA("lyranehk.dll"));
  ASSERT_TRUE(counter.patched());
  std::unique_ptr<ForeignHook> foreign;
  if (c.foreign) {
    foreign = std::make_unique<ForeignHook>(c.foreign == 2);
    ASSERT_TRUE(foreign->installed());
  }
  const int swallowedBefore = ForeignHook::Swallowed();
  SetEnvironmentVariableA("LYRANE_FAULT", c.faults);
  // F23 again and again for two seconds, eight looks of the watch, and no other input: the
  // barrier's marker would be input the hooks see.
  for (const DWORD start = GetTickCount(); GetTickCount() - start < 2000;) {
    uitest::SendTap(VK_F23);
    uitest::Pump(50);
  }
  testhost::WinampSim::Pump(400);  // the watch looks once more while the faults hold
  SetEnvironmentVariableA("LYRANE_FAULT", nullptr);
  testhost::WinampSim::Pump(400);  // and once after: the desktop is back
  if (c.foreign) EXPECT_GT(ForeignHook::Swallowed(), swallowedBefore) << "the foreign hook saw no F23";

  // Every case leaves a working shortcut behind.
  EXPECT_GE(PressUntilItRuns(), 0) << "the shortcut no longer runs";
  testhost::WinampSim::Pump(400);
  const std::string text = HookLogText();
  if (c.foreign) {
    // Whether the system counts a key another hook swallowed as input differs (Windows does).
    EXPECT_LE(InstallCounter::Installs(), c.installs);
  } else {
    EXPECT_EQ(InstallCounter::Installs(), c.installs);
  }
  EXPECT_EQ(LinesOf(text), static_cast<size_t>(InstallCounter::Installs())) << text;
  std::printf("%s: %d install(s), %zu log line(s)\n", c.name, InstallCounter::Installs(), LinesOf(text));
}

INSTANTIATE_TEST_SUITE_P(Cases, HookWatchBackOff, ::testing::ValuesIn(kBackOffCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The hook's log keeps only its tail: past its bound it is cut to its last whole lines, and the
// new line follows them.
TEST_F(HookWatch, HookWatchLogKeepsItsTail) {
  std::string old;
  for (int i = 0; old.size() <= kHookLogMaxBytes + 100; ++i) old += "old line " + std::to_string(100000 + i) + "\r\n";
  const std::string lastOld = old.substr(old.rfind("old line", old.size() - 3));
  CreateDirectoryA(Info::UserProductFolder().c_str(), nullptr);
  WriteFileReplacing(HookLogPath(), old);
  SetEnvironmentVariableA("LYRANE_FAULT", "Hook.DropOnF24");
  Start();
  Chord({VK_F24});
  ASSERT_GE(PressUntilItRuns(), 0);
  EXPECT_TRUE(uitest::PumpUntil([] { return HookLogText().find("they are installed again") != std::string::npos; }));

  const std::string text = HookLogText();
  EXPECT_LE(text.size(), kHookLogMaxBytes);
  EXPECT_GE(text.size(), kHookLogKeepBytes / 2);
  EXPECT_EQ(text.rfind("old line", 0), 0u) << "the tail starts with a whole line";
  EXPECT_NE(text.find(lastOld), std::string::npos) << "the newest old lines stay";
  const std::string tail = text.substr(text.find(lastOld) + lastOld.size());
  EXPECT_NE(tail.find("they are installed again"), std::string::npos) << tail;
  EXPECT_EQ(LinesOf(tail), 1u) << tail;
}

TEST_F(Shortcuts, KeyPressRunsTheBoundCommand) {
  WriteSettings(true);
  ASSERT_EQ(sim.LoadPlugins(), 1);
  sim.AddFile("C:\\m\\a.mp3");
  sim.AddFile("C:\\m\\b.mp3");
  sim.ClearRecord();

  Chord({VK_LWIN, VK_RIGHT});
  EXPECT_EQ(Commands(), std::vector<WPARAM>{40048});
  EXPECT_EQ(sim.pos, 1);

  // An extra key held prevents the match; so does a wrong order of nothing: Right alone.
  sim.ClearRecord();
  Chord({VK_LSHIFT, VK_LWIN, VK_RIGHT});
  Chord({VK_RIGHT});
  EXPECT_TRUE(Commands().empty());

  // No key stays down: the swallowed key-down's key-up went through.
  EXPECT_FALSE(GetAsyncKeyState(VK_RIGHT) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(VK_LWIN) & 0x8000);
}

TEST_F(Shortcuts, WheelAndMouseButtonBindings) {
  WriteSettings(true);
  ASSERT_EQ(sim.LoadPlugins(), 1);
  sim.ClearRecord();

  Key(VK_LCONTROL, false);
  Mouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA));  // backward: not bound
  EXPECT_TRUE(Commands().empty());
  Mouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA);  // forward
  EXPECT_EQ(Commands(), std::vector<WPARAM>{40058});
  Mouse(MOUSEEVENTF_MIDDLEDOWN);
  Mouse(MOUSEEVENTF_MIDDLEUP);
  Key(VK_LCONTROL, true);
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{40058, 40047}));
  EXPECT_FALSE(GetAsyncKeyState(VK_MBUTTON) & 0x8000);

  // The wheel alone, without Ctrl, matches nothing.
  Mouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA);
  EXPECT_EQ(Commands().size(), 2u);
}

TEST_F(Shortcuts, DisabledPluginRunsNothing) {
  WriteSettings(false);
  ASSERT_EQ(sim.LoadPlugins(), 1);
  sim.ClearRecord();
  Chord({VK_LWIN, VK_RIGHT});
  EXPECT_TRUE(Commands().empty());
}

TEST_F(Shortcuts, NothingArrivesAfterQuit) {
  WriteSettings(true);
  ASSERT_EQ(sim.LoadPlugins(), 1);
  sim.QuitPlugins();
  sim.ClearRecord();
  Chord({VK_LWIN, VK_RIGHT});
  EXPECT_TRUE(Commands().empty());
  EXPECT_FALSE(GetAsyncKeyState(VK_RIGHT) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(VK_LWIN) & 0x8000);
}

}  // namespace
