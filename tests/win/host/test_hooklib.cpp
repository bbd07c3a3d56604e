// The key-hook library binding: the shared block is filled before SetHooks(TRUE), SetHooks(FALSE)
// comes at quit, the broadcast follows a true answer only, and the block is unmapped only once the
// checker has shown that it reads it no more. Plugins\lyranehk.dll here is a recording test
// library; the SlowChecker cases run with the plug-in's test copy (test_hooklib_slowchecker).
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>
#include <set>
#include <vector>

#include "api/sharedblock.h"
#include "testhost/winampsim.h"
#include "tests/support/uitest.h"

namespace {

using uitest::ThreadsOfThisProcess;

// Whether some module of this process still holds the block (the test library maps it only
// during its calls).
bool BlockStillMapped() {
  HANDLE m = OpenFileMappingA(FILE_MAP_READ, FALSE, lyrane::kSharedBlockName);
  if (m) CloseHandle(m);
  return m != nullptr;
}

// One SetHooks call with what the library found in the block at that moment. A test can therefore
// still check the windows of a call after quit has cleared the block.
struct HookCall {
  BOOL install, keyStateZero, blockMapped;
  uint32_t commandWindow, checkerWindow;
};

class HookLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    lib_ = LoadLibraryA((sim_.folder() + "Plugins\\lyranehk.dll").c_str());
    ASSERT_NE(lib_, nullptr);
    reset_ = reinterpret_cast<void(WINAPI*)(BOOL)>(GetProcAddress(lib_, "TestHook_Reset"));
    count_ = reinterpret_cast<int(WINAPI*)()>(GetProcAddress(lib_, "TestHook_CallCount"));
    call_ = reinterpret_cast<BOOL(WINAPI*)(int, BOOL*, uint32_t*, uint32_t*, BOOL*, BOOL*)>(
        GetProcAddress(lib_, "TestHook_Call"));
    thread_ = reinterpret_cast<DWORD(WINAPI*)(int)>(GetProcAddress(lib_, "TestHook_Thread"));
    ASSERT_TRUE(reset_ && count_ && call_ && thread_);
  }
  void TearDown() override {
    sim_.QuitPlugins();
    FreeLibrary(lib_);
    SetEnvironmentVariableA("LYRANE_FAULT", nullptr);  // also after a case that stopped early
  }
  std::vector<HookCall> Calls() {
    std::vector<HookCall> out;
    for (int i = 0; i < count_(); ++i) {
      HookCall c{};
      call_(i, &c.install, &c.commandWindow, &c.checkerWindow, &c.keyStateZero, &c.blockMapped);
      out.push_back(c);
    }
    return out;
  }
  static uint32_t Handle32(HWND w) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(w)); }

  testhost::WinampSim sim_;
  HMODULE lib_ = nullptr;
  void(WINAPI* reset_)(BOOL) = nullptr;
  int(WINAPI* count_)() = nullptr;
  BOOL(WINAPI* call_)(int, BOOL*, uint32_t*, uint32_t*, BOOL*, BOOL*) = nullptr;
  DWORD(WINAPI* thread_)(int) = nullptr;
};

TEST_F(HookLibrary, SharedBlockFilledBeforeSetHooksTrueThenFalseAndBroadcastAtQuit) {
  reset_(TRUE);
  ASSERT_EQ(sim_.LoadPlugins(), 1);
  HWND cmd = FindWindowA("LyraneWin", "LyraneWin");
  ASSERT_NE(cmd, nullptr);

  auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].install);
  EXPECT_TRUE(calls[0].blockMapped);
  EXPECT_EQ(calls[0].commandWindow, Handle32(cmd));
  EXPECT_EQ(calls[0].checkerWindow, Handle32(FindWindowA("Hotkey Checker", "Hotkey Checker")));
  EXPECT_TRUE(calls[0].keyStateZero);
  // The hooks are installed on the checker's thread, so the system calls them there and never on
  // Winamp's main thread.
  HWND checker = FindWindowA("Hotkey Checker", "Hotkey Checker");
  ASSERT_NE(checker, nullptr);
  const DWORD checkerThread = GetWindowThreadProcessId(checker, nullptr);
  EXPECT_NE(thread_(0), GetCurrentThreadId()) << "SetHooks(TRUE) ran on Winamp's main thread";
  EXPECT_EQ(thread_(0), checkerThread);

  // Hold the block open across quit, to see what quit leaves in it.
  HANDLE m = OpenFileMappingA(FILE_MAP_READ, FALSE, lyrane::kSharedBlockName);
  ASSERT_NE(m, nullptr);
  auto* block = static_cast<const lyrane::SharedBlock*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, sizeof(lyrane::SharedBlock)));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->CommandWindow, Handle32(cmd));

  sim_.ClearRecord();
  sim_.QuitPlugins();
  calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[1].install);
  EXPECT_EQ(thread_(1), checkerThread) << "the hooks are removed on the thread that installed them";
  EXPECT_EQ(calls[1].commandWindow, Handle32(cmd)) << "SetHooks(FALSE) comes before the block is cleared";
  EXPECT_EQ(block->CommandWindow, 0u);
  EXPECT_EQ(sim_.ReceivedOf(WM_NULL, sim_.main()).size(), 1u) << "WM_NULL broadcast after a true answer";
  UnmapViewOfFile(block);
  CloseHandle(m);
  EXPECT_FALSE(BlockStillMapped()) << "the checker answered, so the block is unmapped";
}

// A false answer to the install does not cancel the removal: SetHooks(FALSE) still comes at quit,
// and only the broadcast is left out.
TEST_F(HookLibrary, NoBroadcastAfterFalseAnswer) {
  reset_(FALSE);
  ASSERT_EQ(sim_.LoadPlugins(), 1);
  sim_.ClearRecord();
  sim_.QuitPlugins();
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_TRUE(calls[0].install);
  EXPECT_FALSE(calls[1].install);
  EXPECT_TRUE(sim_.ReceivedOf(WM_NULL, sim_.main()).empty());
}

// Events and file mappings share one namespace, so the name cannot be mapped while the event
// exists. The plug-in must still start, with init result 0, and make both SetHooks calls.
TEST_F(HookLibrary, FailedMappingStillCallsSetHooks) {
  // An object of another kind holding the block's name makes the mapping fail.
  HANDLE squatter = CreateEventA(nullptr, TRUE, FALSE, lyrane::kSharedBlockName);
  ASSERT_NE(squatter, nullptr);
  reset_(TRUE);
  ASSERT_EQ(sim_.LoadPlugins(), 1);
  EXPECT_EQ(sim_.plugins[0].initResult, 0);
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].install);
  EXPECT_FALSE(calls[0].blockMapped);
  sim_.QuitPlugins();
  EXPECT_EQ(Calls().size(), 2u);
  // Closed only after quit, so the name stays taken for the whole life of the plug-in.
  CloseHandle(squatter);
}

// The test copy's slow checker: its SetHooks(FALSE) still reads the block after the main thread
// has given up waiting, and it ends late. The block must stay mapped under that read, the late
// call must not run, no broadcast follows an answer never given, and quit still waits for the
// thread's end.
TEST_F(HookLibrary, SlowCheckerKeepsTheBlockMappedAndQuitWaitsForItsEnd) {
  reset_(TRUE);
  const std::set<DWORD> threadsBefore = ThreadsOfThisProcess();
  SetEnvironmentVariableA("LYRANE_FAULT", "Checker.Slow");
  ASSERT_EQ(sim_.LoadPlugins(), 1);
  ASSERT_EQ(Calls().size(), 1u);
  sim_.ClearRecord();
  sim_.QuitPlugins();
  SetEnvironmentVariableA("LYRANE_FAULT", nullptr);

  EXPECT_EQ(Calls().size(), 1u) << "a SetHooks(FALSE) answered too late does not run";
  EXPECT_TRUE(sim_.ReceivedOf(WM_NULL, sim_.main()).empty()) << "no broadcast without an answer";
  ASSERT_TRUE(BlockStillMapped()) << "the checker did not answer, so the block stays mapped";
  HANDLE m = OpenFileMappingA(FILE_MAP_READ, FALSE, lyrane::kSharedBlockName);
  ASSERT_NE(m, nullptr);
  auto* block = static_cast<const lyrane::SharedBlock*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, sizeof(lyrane::SharedBlock)));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->CommandWindow, 0u) << "the block says the plug-in is gone";
  UnmapViewOfFile(block);
  CloseHandle(m);
  EXPECT_EQ(FindWindowA("Hotkey Checker", "Hotkey Checker"), nullptr);
  std::vector<DWORD> newThreads;
  for (DWORD id : ThreadsOfThisProcess())
    if (!threadsBefore.count(id)) newThreads.push_back(id);
  EXPECT_EQ(newThreads, std::vector<DWORD>{}) << "quit returned before the checker thread ended";
}

// The test copy's checker that is slow to end and nothing else: quit returns only once the
// checker thread has ended (the fault is armed when the thread starts, and cleared before quit).
TEST_F(HookLibrary, SlowCheckerToEndIsWaitedForAtQuit) {
  reset_(TRUE);
  SetEnvironmentVariableA("LYRANE_FAULT", "Checker.SlowEnd");
  ASSERT_EQ(sim_.LoadPlugins(), 1);
  SetEnvironmentVariableA("LYRANE_FAULT", nullptr);
  HWND checker = FindWindowA("Hotkey Checker", "Hotkey Checker");
  ASSERT_NE(checker, nullptr);
  HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, GetWindowThreadProcessId(checker, nullptr));
  ASSERT_NE(thread, nullptr);
  sim_.QuitPlugins();
  EXPECT_EQ(Calls().size(), 2u) << "the checker removed the hooks before it ended";
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "quit returned before the checker thread ended";
  CloseHandle(thread);
}

}  // namespace
