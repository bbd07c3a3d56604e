// The hint window: below the pointer after the hint pause, hidden when the pointer leaves the
// area or after the hint hide pause, and hidden and forgotten for an empty text or a cancel.
#include <gtest/gtest.h>

#include "ui/app_win.h"
#include "ui/hint_win.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;

// Moves the pointer and waits until it stays there: under Wine the X server can report a
// pointer position from before the move a little later, which would move it back.
bool PlacePointer(int x, int y) {
  int stable = 0;
  for (int i = 0; i < 40 && stable < 3; ++i) {
    POINT p;
    GetCursorPos(&p);
    if (p.x == x && p.y == y) {
      ++stable;
    } else {
      stable = 0;
      SetCursorPos(x, y);
    }
    uitest::Pump(30);
  }
  return stable >= 3;
}

class HintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHintPause(100);
    SetHintHidePause(60000);
    ASSERT_TRUE(PlacePointer(300, 200));
  }
  void TearDown() override {
    SetHintPause(500);
    SetHintHidePause(2500);
  }
  bool ShowsSoon() { return uitest::PumpUntil([&] { return hint.Showing(); }, 3000); }
  bool HidesSoon() { return uitest::PumpUntil([&] { return !hint.Showing(); }, 3000); }
  const RECT area{200, 100, 500, 400};
  HintWindow hint;
};

TEST_F(HintTest, ShowsBelowThePointerAfterTheHintPause) {
  hint.ActivateHint(area, "File name: song.ogg\r\nTitle: Song");
  EXPECT_FALSE(hint.Showing());  // not before the pause has passed
  ASSERT_TRUE(ShowsSoon());
  RECT r;
  GetWindowRect(hint.hwnd(), &r);
  EXPECT_EQ(r.left, 300);
  EXPECT_EQ(r.top, 220);
  EXPECT_GT(r.bottom - r.top, 20);  // two lines
  EXPECT_EQ(uitest::TextOf(hint.hwnd()), "File name: song.ogg\r\nTitle: Song");
  EXPECT_TRUE(GetWindowLongPtrA(hint.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_NE(GetForegroundWindow(), hint.hwnd());
}

TEST_F(HintTest, HidesWhenThePointerLeavesTheArea) {
  hint.ActivateHint(area, "Title: Song");
  ASSERT_TRUE(ShowsSoon());
  ASSERT_TRUE(PlacePointer(600, 200));
  EXPECT_TRUE(HidesSoon());
  EXPECT_EQ(hint.Text(), "Title: Song");  // hidden, not forgotten
  // Activated outside the area it stays hidden.
  hint.ActivateHint(area, "Title: Other");
  uitest::Pump(300);  // a fixed time: past the 100 ms hint pause, after which it would show
  EXPECT_FALSE(hint.Showing());
}

TEST_F(HintTest, HidesAfterTheHintHidePause) {
  SetHintHidePause(300);
  hint.ActivateHint(area, "The Power Control timer is turned off");
  ASSERT_TRUE(ShowsSoon());
  EXPECT_TRUE(HidesSoon());
  // A notice given again shows again (the old one is no longer on screen).
  hint.ActivateHint(area, "The Power Control timer is turned off");
  EXPECT_TRUE(ShowsSoon());
}

TEST_F(HintTest, TheSameTextAgainLeavesItAndANewTextShowsAfresh) {
  hint.ActivateHint(area, "one");
  ASSERT_TRUE(ShowsSoon());
  ASSERT_TRUE(PlacePointer(320, 240));
  hint.ActivateHint(area, "one");  // a mouse move over the same row
  uitest::Pump(200);  // a fixed time: past the 100 ms hint pause, after which a fresh showing would move it
  RECT r;
  GetWindowRect(hint.hwnd(), &r);
  EXPECT_EQ(r.left, 300);  // not moved: still the first showing
  hint.ActivateHint(area, "two");
  EXPECT_FALSE(hint.Showing());
  ASSERT_TRUE(ShowsSoon());
  GetWindowRect(hint.hwnd(), &r);
  EXPECT_EQ(r.left, 320);
  EXPECT_EQ(r.top, 260);
  EXPECT_EQ(uitest::TextOf(hint.hwnd()), "two");
}

TEST_F(HintTest, EmptyTextAndCancelHideAndForget) {
  for (bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancel" : "empty text");
    hint.ActivateHint(area, "Title: Song");
    ASSERT_TRUE(ShowsSoon());
    if (cancel)
      hint.CancelHint();
    else
      hint.ActivateHint(area, "");
    EXPECT_FALSE(hint.Showing());
    EXPECT_EQ(hint.Text(), "");
    uitest::Pump(300);  // a fixed time: past the 100 ms hint pause, after which it would show again
    EXPECT_FALSE(hint.Showing());
  }
  // Cancelled while waiting for the pause: it never shows.
  hint.ActivateHint(area, "late");
  hint.CancelHint();
  uitest::Pump(300);  // a fixed time: past the 100 ms hint pause
  EXPECT_FALSE(hint.Showing());
}

// The hint's font goes with the last hint window: a plug-in unloaded and loaded again leaves no
// font behind, and a hint made afterwards draws with a font of its own again.
TEST(HintFont, GoesWithTheLastHintWindow) {
  SetHintPause(100);
  ASSERT_TRUE(PlacePointer(300, 200));
  const RECT area{200, 100, 500, 400};
  HFONT fonts[2] = {};
  for (HFONT& font : fonts) {
    {
      HintWindow hint;
      hint.ActivateHint(area, "a hint");
      ASSERT_TRUE(uitest::PumpUntil([&] { return hint.Showing(); }, 3000));
      font = reinterpret_cast<HFONT>(SendMessageA(hint.hwnd(), WM_GETFONT, 0, 0));
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(GetObjectType(font), static_cast<DWORD>(OBJ_FONT));
    }
    EXPECT_EQ(GetObjectType(font), 0u) << "the font outlived every hint window";
  }
  SetHintPause(500);
}

}  // namespace
