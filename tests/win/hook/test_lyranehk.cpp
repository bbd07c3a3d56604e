// lyranehk.dll by itself: real key and mouse input (SendInput) through its hooks, installed on
// this thread, against a shared block, a checker window and a command window of the test's own.
// The checker runs on a thread of its own, as the plug-in's does; it records the keys down in
// every match request and answers from a list of bindings the test sets.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "api/sharedblock.h"
#include "tests/support/uitest.h"

namespace {

using lyrane::SharedBlock;
using Keys = std::set<int>;

Keys DownIn(const volatile uint8_t* table) {
  Keys out;
  for (int i = 1; i < 256; ++i)
    if (table[i] & 0x80) out.insert(i);
  return out;
}

// --- shared by the test thread (the hook thread) and the checker thread, under `lock` ---
CRITICAL_SECTION lock;
std::vector<Keys> requests;   // the keys down in each match request, as the checker found them
std::vector<Keys> bindings;   // binding i matches exactly these keys
SharedBlock* block = nullptr;
// The next match request holds on for up to 100 ms after setting `duringRequest`, watching the
// block's key state; `changedUnderRequest` records whether it changed while the request was read.
std::atomic<bool> probeNext{false};
std::atomic<bool> probeRan{false};
std::atomic<bool> changedUnderRequest{false};
HANDLE duringRequest = nullptr;

LRESULT CALLBACK CheckerProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == static_cast<UINT>(lyrane::kMatchRequest)) {
    const volatile uint8_t* state = block->KeyState;
    uint8_t first[256];
    for (int i = 0; i < 256; ++i) first[i] = state[i];
    if (probeNext.exchange(false)) {
      probeRan = true;
      SetEvent(duringRequest);
      const DWORD end = GetTickCount() + 100;
      bool changed = false;
      while (!changed && static_cast<LONG>(end - GetTickCount()) > 0) {
        Sleep(1);
        for (int i = 0; i < 256 && !changed; ++i) changed = state[i] != first[i];
      }
      if (changed) changedUnderRequest = true;
    }
    const Keys down = DownIn(first);
    EnterCriticalSection(&lock);
    requests.push_back(down);
    LRESULT answer = -1;
    for (size_t i = 0; i < bindings.size() && answer < 0; ++i)
      if (bindings[i] == down) answer = static_cast<LRESULT>(i);
    LeaveCriticalSection(&lock);
    return answer;
  }
  if (msg == WM_CLOSE) {
    DestroyWindow(wnd);
    return 0;
  }
  if (msg == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

size_t RequestCount() {
  EnterCriticalSection(&lock);
  const size_t n = requests.size();
  LeaveCriticalSection(&lock);
  return n;
}

// --- test thread only ---
std::vector<WPARAM> runs;  // kRunBinding requests that reached the command window

LRESULT CALLBACK CommandProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == static_cast<UINT>(lyrane::kRunBinding)) {
    runs.push_back(wParam);
    return 0;
  }
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

using uitest::Pump;
using uitest::SendKey;
using uitest::SendMouse;

bool SystemDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// Input made on the hook thread itself, which runs its messages until the hooks have taken it:
// a press makes a match request (and a run it posts is handled by then); a release has gone
// through the whole chain once the system has the key up. A release whose press was swallowed
// shows nothing, but the hooks take events in order, so the next press sees it.
void Key(WORD vk, bool up) {
  const size_t before = RequestCount();
  SendKey(vk, up);
  if (up)
    EXPECT_TRUE(uitest::PumpUntil([vk] { return !SystemDown(vk); })) << "the release never went through: " << vk;
  else
    EXPECT_TRUE(uitest::PumpUntil([before] { return RequestCount() > before; })) << "no request for " << vk;
}
// A button press, which makes a match request as a key press does.
void MouseDown(DWORD flags) {
  const size_t before = RequestCount();
  SendMouse(flags);
  EXPECT_TRUE(uitest::PumpUntil([before] { return RequestCount() > before; })) << "no request for the button";
}

// Runs `input` on another thread while this thread, the hooks' thread, answers nothing for
// longer than the system waits for a low-level hook (Wine: 2 s; Windows: LowLevelHooksTimeout):
// the system passes the event on without the hook, which never sees it, not even later.
void BehindAHungHook(LPTHREAD_START_ROUTINE input) {
  HANDLE t = CreateThread(nullptr, 0, input, nullptr, 0, nullptr);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(WaitForSingleObject(t, 15000), WAIT_OBJECT_0);  // does not pump: the hook is late
  CloseHandle(t);
}

// Thread routines for input from another thread, as the keyboard gives it while the hooks' thread
// is busy. Named, not lambdas: a thread routine is stdcall on 32-bit x86.
DWORD WINAPI PressKWhileTheCheckerReads(LPVOID) {
  if (WaitForSingleObject(duringRequest, 5000) == WAIT_OBJECT_0) SendKey('K', false);
  return 0;
}
DWORD WINAPI ReleaseJ(LPVOID) {
  SendKey('J', true);
  return 0;
}
DWORD WINAPI ReleaseMiddleButton(LPVOID) {
  SendMouse(MOUSEEVENTF_MIDDLEUP);
  return 0;
}

// What reaches the rest of the chain after the library's hooks, as the shell sees it: a hook on a
// thread of its own, installed before the library's, so the system calls it after theirs.
class ChainAfterUs {
 public:
  struct Event {
    DWORD vk;
    bool up;
  };
  ChainAfterUs() {
    ready_ = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    thread_ = CreateThread(nullptr, 0, Run, this, 0, &id_);
    WaitForSingleObject(ready_, 5000);
  }
  ~ChainAfterUs() {
    PostThreadMessageA(id_, WM_QUIT, 0, 0);
    WaitForSingleObject(thread_, 5000);
    CloseHandle(thread_);
    CloseHandle(ready_);
  }
  bool installed() const { return hook_ != nullptr; }
  std::vector<Event> Events() {
    EnterCriticalSection(&lock);
    auto out = events_;
    LeaveCriticalSection(&lock);
    return out;
  }

 private:
  static inline ChainAfterUs* self = nullptr;
  static LRESULT CALLBACK Proc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION) {
      const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
      EnterCriticalSection(&lock);
      self->events_.push_back({k->vkCode, wParam == WM_KEYUP || wParam == WM_SYSKEYUP});
      LeaveCriticalSection(&lock);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static DWORD WINAPI Run(LPVOID param) {
    self = static_cast<ChainAfterUs*>(param);
    MSG m;
    PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue, for WM_QUIT
    self->hook_ = SetWindowsHookExA(WH_KEYBOARD_LL, Proc, GetModuleHandleA(nullptr), 0);
    SetEvent(self->ready_);
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    if (self->hook_) UnhookWindowsHookEx(self->hook_);
    return 0;
  }
  HANDLE ready_ = nullptr, thread_ = nullptr;
  DWORD id_ = 0;
  HHOOK hook_ = nullptr;
  std::vector<Event> events_;
};

class Hook : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitializeCriticalSection(&lock); }

  void SetUp() override {
    requests.clear();
    bindings.clear();
    runs.clear();
    probeNext = probeRan = changedUnderRequest = false;
    duringRequest = CreateEventA(nullptr, FALSE, FALSE, nullptr);

    mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(SharedBlock),
                                  lyrane::kSharedBlockName);
    ASSERT_NE(mapping_, nullptr);
    block = static_cast<SharedBlock*>(MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(SharedBlock)));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0, sizeof(SharedBlock));

    WNDCLASSA wc = {};
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpfnWndProc = CommandProc;
    wc.lpszClassName = "LyranehkTestCommand";
    RegisterClassA(&wc);
    wc.lpfnWndProc = CheckerProc;
    wc.lpszClassName = "LyranehkTestChecker";
    RegisterClassA(&wc);
    command_ = CreateWindowExA(0, "LyranehkTestCommand", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(command_, nullptr);
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    checkerThread_ = CreateThread(nullptr, 0, CheckerThread, ready, 0, nullptr);
    ASSERT_NE(checkerThread_, nullptr);
    WaitForSingleObject(ready, 10000);
    CloseHandle(ready);
    ASSERT_NE(checker, nullptr);
    block->CommandWindow = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(command_));
    block->CheckerWindow = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(checker));

    char path[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string dll(path);
    dll = dll.substr(0, dll.find_last_of('\\') + 1) + "Plugins\\lyranehk.dll";
    library_ = LoadLibraryA(dll.c_str());
    ASSERT_NE(library_, nullptr) << dll;
    setHooks_ = reinterpret_cast<BOOL(WINAPI*)(BOOL)>(reinterpret_cast<void*>(GetProcAddress(library_, "SetHooks")));
    ASSERT_NE(setHooks_, nullptr);
    ASSERT_TRUE(setHooks_(TRUE));
    Pump(50);
  }

  void TearDown() override {
    if (setHooks_) setHooks_(FALSE);
    if (library_) FreeLibrary(library_);
    if (checker) PostMessageA(checker, WM_CLOSE, 0, 0);
    if (checkerThread_) {
      WaitForSingleObject(checkerThread_, 5000);
      CloseHandle(checkerThread_);
    }
    checker = nullptr;
    if (command_) DestroyWindow(command_);
    if (block) UnmapViewOfFile(block);
    block = nullptr;
    if (mapping_) CloseHandle(mapping_);
    CloseHandle(duringRequest);
  }

  static DWORD WINAPI CheckerThread(LPVOID ready) {
    checker = CreateWindowExA(0, "LyranehkTestChecker", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    SetEvent(static_cast<HANDLE>(ready));
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0) > 0) DispatchMessageA(&m);
    return 0;
  }

  static void Bind(Keys keys) {
    EnterCriticalSection(&lock);
    bindings.push_back(std::move(keys));
    LeaveCriticalSection(&lock);
  }
  static std::vector<Keys> Requests() {
    EnterCriticalSection(&lock);
    auto out = requests;
    LeaveCriticalSection(&lock);
    return out;
  }

  static inline HWND checker = nullptr;
  HANDLE mapping_ = nullptr;
  HWND command_ = nullptr;
  HANDLE checkerThread_ = nullptr;
  HMODULE library_ = nullptr;
  BOOL(WINAPI* setHooks_)(BOOL) = nullptr;
};

// While the hook thread waits for the checker's answer, a second key event arrives (another
// thread injects it, as the keyboard would). Its hook call must not run inside the wait and
// rewrite the key state the checker is reading; it runs afterwards, with a request of its own.
TEST_F(Hook, KeyStateStaysStableWhileTheCheckerReadsIt) {
  Bind({'J', 'K'});
  probeNext = true;
  HANDLE typist = CreateThread(nullptr, 0, PressKWhileTheCheckerReads, nullptr, 0, nullptr);
  ASSERT_NE(typist, nullptr);
  Key('J', false);
  // The hooks run on this thread: K's hook call, after the checker's answer, makes the second
  // request.
  uitest::PumpUntil([] { return Requests().size() >= 2; }, 3000);
  EXPECT_EQ(WaitForSingleObject(typist, 5000), WAIT_OBJECT_0);
  CloseHandle(typist);
  Key('K', true);
  Key('J', true);

  ASSERT_TRUE(probeRan);
  EXPECT_FALSE(changedUnderRequest) << "a nested hook call rewrote the key state during a match request";
  const auto seen = Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (Keys{'J'}));
  EXPECT_EQ(seen[1], (Keys{'J', 'K'})) << "the key that went down during the wait is not lost";
  EXPECT_EQ(runs, std::vector<WPARAM>{0});
  EXPECT_FALSE(SystemDown('K')) << "the swallowed key-down's key-up went through";
}

// A key-up the hook never sees (the system skipped the hook, as it does for one that answers
// late; a secure desktop is the other way): the key is up for the system, and the next key-down
// must not count it as held.
TEST_F(Hook, KeyUpTheHookMissedIsDroppedAtTheNextKeyDown) {
  Bind({'K'});
  Key('J', false);
  ASSERT_TRUE(SystemDown('J'));
  BehindAHungHook(ReleaseJ);
  uitest::PumpUntil([] { return !SystemDown('J'); }, 2000);
  ASSERT_FALSE(SystemDown('J'));

  Key('K', false);
  Key('K', true);
  const auto seen = Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (Keys{'J'}));
  EXPECT_EQ(seen[1], (Keys{'K'}));
  EXPECT_EQ(runs, std::vector<WPARAM>{0});
}

TEST_F(Hook, ButtonUpTheHookMissedIsDroppedAtTheNextKeyDown) {
  Bind({'K'});
  MouseDown(MOUSEEVENTF_MIDDLEDOWN);
  ASSERT_TRUE(SystemDown(VK_MBUTTON));
  BehindAHungHook(ReleaseMiddleButton);
  uitest::PumpUntil([] { return !SystemDown(VK_MBUTTON); }, 2000);
  ASSERT_FALSE(SystemDown(VK_MBUTTON));

  Key('K', false);
  Key('K', true);
  const auto seen = Requests();
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], (Keys{VK_MBUTTON}));
  EXPECT_EQ(seen[1], (Keys{'K'}));
  EXPECT_EQ(runs, std::vector<WPARAM>{0});
}

// A swallowed key-down never reaches the system, which then reports the key up; it is still held,
// so it stays in the tracked state until its own key-up.
TEST_F(Hook, SwallowedKeyStaysDownUntilItsKeyUp) {
  Bind({'J'});
  Bind({'J', 'K'});
  Key('J', false);
  ASSERT_EQ(runs, std::vector<WPARAM>{0});
  ASSERT_FALSE(SystemDown('J')) << "a swallowed key-down does not reach the system";
  Key('K', false);
  Key('K', true);
  Key('J', true);
  Key('K', false);  // J is up now
  Key('K', true);
  const auto seen = Requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], (Keys{'J', 'K'}));
  EXPECT_EQ(seen[2], (Keys{'K'}));
  EXPECT_EQ(runs, (std::vector<WPARAM>{0, 1}));
}

// The Start-menu mask: Windows opens the Start menu when a Windows key goes up with no other key
// seen since it went down. When a shortcut with a Windows key fired, an unused key (vkE8) must
// reach the shell between the Windows key's press and its release, and only then; and it is sent
// at the release, not on the shortcut's own path.
struct MaskCase {
  const char* name;
  std::vector<WORD> held;  // pressed in order, released in reverse around the taps of `key`
  WORD key;
  int taps;
  Keys binding;
  int masks;  // vkE8 presses the shell sees, each before the Windows key's release
};

const MaskCase kMaskCases[] = {
    {.name = "LeftWindowsShortcut", .held = {VK_LWIN}, .key = 'K', .taps = 1, .binding = {VK_LWIN, 'K'}, .masks = 1},
    {.name = "RightWindowsShortcut", .held = {VK_RWIN}, .key = 'K', .taps = 1, .binding = {VK_RWIN, 'K'}, .masks = 1},
    {.name = "ShortcutTwiceOneRelease", .held = {VK_LWIN}, .key = 'K', .taps = 2, .binding = {VK_LWIN, 'K'},
     .masks = 1},
    {.name = "WindowsKeyWithoutShortcut", .held = {VK_LWIN}, .key = 'J', .taps = 1, .binding = {VK_LWIN, 'K'},
     .masks = 0},
    {.name = "CtrlShortcut", .held = {VK_LCONTROL}, .key = 'K', .taps = 1,
     .binding = {VK_CONTROL, VK_LCONTROL, 'K'}, .masks = 0},
};

class StartMenuMask : public Hook, public ::testing::WithParamInterface<MaskCase> {};

TEST_P(StartMenuMask, ReachesTheShellBeforeTheWindowsKeyGoesUpOnlyAfterAShortcut) {
  const MaskCase& c = GetParam();
  Bind(c.binding);
  // The recorder goes in first, so the library's hooks come before it in the chain.
  ASSERT_TRUE(setHooks_(FALSE));
  ChainAfterUs shell;
  ASSERT_TRUE(shell.installed());
  ASSERT_TRUE(setHooks_(TRUE));
  Pump(50);

  for (WORD vk : c.held) Key(vk, false);
  size_t masksOnThePress = 0;
  for (int i = 0; i < c.taps; ++i) {
    Key(c.key, false);
    for (const auto& e : shell.Events()) masksOnThePress += e.vk == 0xE8;
    Key(c.key, true);
  }
  for (auto it = c.held.rbegin(); it != c.held.rend(); ++it) Key(*it, true);
  // The last release is the last event: once the shell has it, it has everything before it.
  uitest::PumpUntil([&] {
    const auto events = shell.Events();
    return !events.empty() && events.back().vk == c.held.front() && events.back().up;
  });

  const bool bound = c.binding.count(c.key) != 0;
  EXPECT_EQ(runs.size(), bound ? static_cast<size_t>(c.taps) : 0u);
  EXPECT_EQ(masksOnThePress, 0u) << "the mask is sent on the shortcut's own path";
  const auto seen = shell.Events();
  std::string order;
  for (const auto& e : seen) order += std::to_string(e.vk) + (e.up ? "^ " : "v ");
  int masks = 0;
  size_t lastMaskUp = 0, windowsDown = seen.size(), windowsUp = seen.size();
  for (size_t i = 0; i < seen.size(); ++i) {
    const bool windows = seen[i].vk == VK_LWIN || seen[i].vk == VK_RWIN;
    if (windows && !seen[i].up && windowsDown == seen.size()) windowsDown = i;
    if (windows && seen[i].up) windowsUp = i;
    if (seen[i].vk == 0xE8 && !seen[i].up) ++masks;
    if (seen[i].vk == 0xE8 && seen[i].up) lastMaskUp = i;
  }
  EXPECT_EQ(masks, c.masks) << order;
  if (c.masks) {
    ASSERT_LT(windowsDown, seen.size()) << order;
    ASSERT_LT(windowsUp, seen.size()) << "the Windows key's release never reached the shell: " << order;
    EXPECT_GT(lastMaskUp, windowsDown) << order;
    EXPECT_LT(lastMaskUp, windowsUp) << "the mask came after the Windows key went up: " << order;
  }
  for (const auto& e : seen) EXPECT_FALSE(bound && e.vk == c.key && !e.up) << "a swallowed key-down passed: " << order;
  for (WORD vk : c.held) EXPECT_FALSE(SystemDown(vk)) << vk;
  EXPECT_FALSE(SystemDown(0xE8));

  // The next shortcut after the release asks with no Windows key left in the state.
  Key('K', false);
  Key('K', true);
  ASSERT_FALSE(Requests().empty());
  EXPECT_EQ(Requests().back(), (Keys{'K'}));
}

INSTANTIATE_TEST_SUITE_P(Chords, StartMenuMask, ::testing::ValuesIn(kMaskCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
