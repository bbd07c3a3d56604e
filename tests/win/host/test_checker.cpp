// The checker thread and its match rule over the published signatures.
#include <cstring>

#include "api/sharedblock.h"
#include "host/checker_win.h"
#include "host/hooklib_win.h"
#include "tests/support/settingsfiles.h"
#include "tests/win/commands/fixture.h"

namespace {

using namespace lyrane;
using lyrane_test::StandIn;

class CheckerTest : public StandIn {
 protected:
  void TearDown() override {
    checker.reset();
    StandIn::TearDown();
  }
  // The command plays no part in matching.
  void Bind(const char* shortcut, MouseWheel wheel = MouseWheel::mhNone) {
    lyrane_test::Bind(settings->Hotkeys, shortcut, WinampCommand::wacPrev, wheel);
  }
  std::unique_ptr<lyrane::Checker> checker;
  static std::vector<unsigned char> State(std::initializer_list<int> down, unsigned char wheel = 0,
                                          unsigned char bits = 0x80) {
    std::vector<unsigned char> t(256, 0);
    for (int k : down) t[k] = bits;
    t[0] = wheel;
    return t;
  }
};

TEST_F(CheckerTest, MatchRule) {
  const int liveBefore = Checker::LiveSnapshots();
  checker = std::make_unique<lyrane::Checker>(*settings);
  Bind("[17, 18, 80, 162, 164]");           // 0: Left Ctrl + Left Alt + P
  Bind("[91, 39]");                         // 1: Left Windows + Right
  Bind("[91, 39]");                         // 2: the same again
  Bind("[17, 162]", MouseWheel::mhForward); // 3: Left Ctrl + wheel forward
  checker->PublishBindings(settings->Hotkeys);
  struct Case {
    const char* name;
    std::vector<unsigned char> state;
    LRESULT want;
  };
  const Case cases[] = {
      {"exact keys", State({17, 18, 80, 162, 164}), 0},
      {"an extra key prevents it", State({16, 17, 18, 80, 160, 162, 164}), -1},
      {"first of two equal bindings", State({91, 39}), 1},
      {"wheel in its direction", State({17, 162}, 1), 3},
      {"wheel the other way", State({17, 162}, 2), -1},
      {"no wheel", State({17, 162}, 0), -1},
      {"wheel byte above 2: keys decide", State({17, 162}, 3), 3},
      {"only low bits count as released", State({91, 39, 20}, 0, 0x80), -1},
      {"nothing down", State({}), -1},
  };
  for (const auto& c : cases) EXPECT_EQ(checker->MatchKeyState(c.state.data()), c.want) << c.name;
  auto toggled = State({91, 39});
  toggled[20] = 0x01;  // Caps Lock's toggle bit alone: released
  EXPECT_EQ(checker->MatchKeyState(toggled.data()), 1);

  settings->Enabled = false;
  EXPECT_EQ(checker->MatchKeyState(State({91, 39}).data()), -1);
  settings->Enabled = true;

  // The checker reads what was published, not the list itself.
  settings->Hotkeys.Clear();
  EXPECT_EQ(checker->MatchKeyState(State({91, 39}).data()), 1);
  checker->PublishBindings(settings->Hotkeys);
  EXPECT_EQ(checker->MatchKeyState(State({91, 39}).data()), -1);
  EXPECT_EQ(Checker::LiveSnapshots(), liveBefore + 1) << "without a thread the replaced snapshot goes at once";
  checker->Stop();  // frees the snapshot
  EXPECT_EQ(checker->MatchKeyState(State({91, 39}).data()), -1);
  EXPECT_EQ(Checker::LiveSnapshots(), liveBefore);
}

TEST_F(CheckerTest, ThreadAnswersMatchRequestsFromTheSharedBlock) {
  Bind("[91, 39]");
  ASSERT_TRUE(MapSharedBlock());
  checker = std::make_unique<lyrane::Checker>(*settings);
  ASSERT_TRUE(checker->Start());
  const HWND CheckerWnd = checker->window();
  ASSERT_NE(CheckerWnd, nullptr);
  EXPECT_EQ(FindWindowA("Hotkey Checker", "Hotkey Checker"), CheckerWnd);
  DWORD tid = GetWindowThreadProcessId(CheckerWnd, nullptr);
  EXPECT_NE(tid, GetCurrentThreadId());
  HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION | SYNCHRONIZE, FALSE, tid);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_TIME_CRITICAL);

  SharedBlock* block = TheSharedBlock();
  std::memset(block->KeyState, 0, sizeof block->KeyState);
  EXPECT_EQ(SendMessageA(CheckerWnd, kMatchRequest, 0, 0), -1);
  block->KeyState[91] = block->KeyState[39] = 0x80;
  EXPECT_EQ(SendMessageA(CheckerWnd, kMatchRequest, 0, 0), 0);

  HWND wnd = CheckerWnd;
  checker->Stop();
  EXPECT_EQ(checker->window(), nullptr);
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "the thread has ended";
  CloseHandle(thread);
  UnmapSharedBlock();
}

// Each Ok of the configuration dialog publishes again while the thread runs: the checker matches
// the new list at once, and the snapshots it replaced are freed, however often it happens.
TEST_F(CheckerTest, PublishingAgainAndAgainKeepsOneSnapshotAndMatchesTheNewOne) {
  ASSERT_TRUE(MapSharedBlock());
  const int liveBefore = Checker::LiveSnapshots();
  checker = std::make_unique<lyrane::Checker>(*settings);
  ASSERT_TRUE(checker->Start());
  SharedBlock* block = TheSharedBlock();
  ASSERT_NE(block, nullptr);
  std::memset(block->KeyState, 0, sizeof block->KeyState);
  block->KeyState[91] = block->KeyState[39] = 0x80;  // Left Windows + Right held
  for (int round = 0; round < 300; ++round) {
    // Left Windows + Right moves between index 0, index 1 and nowhere.
    settings->Hotkeys.Clear();
    if (round % 3 == 1) Bind("[17, 162]");
    if (round % 3 != 2) Bind("[91, 39]");
    checker->PublishBindings(settings->Hotkeys);
    const LRESULT want = round % 3 == 2 ? -1 : round % 3;
    ASSERT_EQ(SendMessageA(checker->window(), kMatchRequest, 0, 0), want) << "round " << round;
    ASSERT_EQ(Checker::LiveSnapshots(), liveBefore + 1) << "round " << round;
  }
  checker->Stop();
  EXPECT_EQ(Checker::LiveSnapshots(), liveBefore);
  UnmapSharedBlock();
}

// The block as the checker sees it: handed over when mapped, gone once withdrawn, while the
// mapping itself lives until it is unmapped.
TEST_F(CheckerTest, AWithdrawnBlockIsNoLongerReadByTheChecker) {
  Bind("[91, 39]");
  ASSERT_TRUE(MapSharedBlock());
  SharedBlock* block = TheSharedBlock();
  ASSERT_NE(block, nullptr);
  checker = std::make_unique<lyrane::Checker>(*settings);
  ASSERT_TRUE(checker->Start());
  std::memset(block->KeyState, 0, sizeof block->KeyState);
  block->KeyState[91] = block->KeyState[39] = 0x80;
  EXPECT_EQ(SendMessageA(checker->window(), kMatchRequest, 0, 0), 0);
  WithdrawSharedBlock();
  EXPECT_EQ(TheSharedBlock(), nullptr);
  EXPECT_TRUE(checker->Sync());
  EXPECT_EQ(SendMessageA(checker->window(), kMatchRequest, 0, 0), -1);
  EXPECT_EQ(block->KeyState[91], 0x80) << "the mapping is still there";
  ASSERT_TRUE(MapSharedBlock());  // handed back
  EXPECT_EQ(SendMessageA(checker->window(), kMatchRequest, 0, 0), 0);
  checker->Stop();
  EXPECT_TRUE(checker->Sync()) << "no thread: nothing can be reading";
  UnmapSharedBlock();
  HANDLE m = OpenFileMappingA(FILE_MAP_READ, FALSE, kSharedBlockName);
  EXPECT_EQ(m, nullptr) << "the block is unmapped";
  if (m) CloseHandle(m);
}

}  // namespace
