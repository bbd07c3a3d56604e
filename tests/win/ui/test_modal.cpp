// Modal show: the result, the owner disabled meanwhile and enabled after, nesting, the close box,
// a refusing onCloseQuery, WM_QUIT; and window timers.
#include <gtest/gtest.h>

#include "testhost/winampsim.h"
#include "ui/form_win.h"
#include "ui/timer_win.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;

// Runs modal dialogs and window timers through their real message loops and checks what they leave
// behind. ShowModal does not return until its loop ends, so each modal test first arms a timer,
// through Later or directly, whose handler then clicks, closes, quits or destroys from inside that
// loop. What holds only during the loop, such as a disabled owner, is copied into locals there and
// checked after the return. The timer tests pump messages themselves, because a timer fires only
// while messages are dispatched.
std::unique_ptr<Form> SmallDialog(const char* name) {
  auto f = std::make_unique<Form>(
      FormDecl{name, name, 240, 80},
      std::vector<ControlDecl>{
          {"butOk", ControlKind::Button, "", 40, 40, 75, 25, "&Ok", "", anchor::Default, Role::Default, mrOk},
          {"butCancel", ControlKind::Button, "", 125, 40, 75, 25, "&Cancel", "", anchor::Default, Role::Cancel, mrCancel},
          {"butRetry", ControlKind::Button, "", 125, 8, 75, 25, "&Retry", "", anchor::Default, Role::None, mrRetry},
          {"ebText", ControlKind::Edit, "", 8, 8, 100, 21},
      });
  return f;
}

// Runs `step` once, from a timer, after the modal loop has started.
struct Later {
  // Armed at construction, but its tick arrives only once messages are dispatched, so a Later
  // declared just before ShowModal runs its step inside that loop. The object must live until
  // then.
  Timer timer{100, true};
  explicit Later(std::function<void()> step) {
    timer.onTimer = [this, step](Timer& t) {
      // Stopped before the step runs, since the step may open a loop of its own and last longer
      // than 100 ms; a timer left on would run the step again.
      t.SetEnabled(false);
      step();
    };
  }
};

TEST(Modal, ButtonResultsEndTheLoopAndTheOwnerIsEnabledAgain) {
  testhost::WinampSim sim;
  HWND owner = sim.main();
  ShowWindow(owner, SW_SHOW);
  struct Case {
    const char* how;
    ModalResult want;
  };
  // "close", "escape" and "enter" are handled by name below; any other string is taken as the name
  // of the button to click. Escape is expected to act as the Role::Cancel button and Enter as the
  // Role::Default one.
  const Case cases[] = {{"butOk", mrOk}, {"butCancel", mrCancel}, {"butRetry", mrRetry}, {"close", mrCancel},
                        {"escape", mrCancel}, {"enter", mrOk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    auto dlg = SmallDialog("Modal1");
    dlg->Create(owner);
    bool ownerDisabled = false, dialogEnabled = false;
    std::string how = c.how;
    Later later([&] {
      // Sampled inside the loop, because the owner is enabled again by the time ShowModal returns.
      ownerDisabled = !IsWindowEnabled(owner);
      dialogEnabled = IsWindowEnabled(dlg->hwnd()) != FALSE;
      if (how == "close")
        SendMessageA(dlg->hwnd(), WM_CLOSE, 0, 0);
      else if (how == "escape" || how == "enter") {
        // The edit gets the focus first: with a button focused, Enter could press that button
        // instead of the default one.
        uitest::FocusWindow(dlg->hwnd(), (*dlg)["ebText"].hwnd());
        uitest::PressKeys({static_cast<WORD>(how == "escape" ? VK_ESCAPE : VK_RETURN)});
      } else
        SendMessageA((*dlg)[how].hwnd(), BM_CLICK, 0, 0);
    });
    EXPECT_EQ(dlg->ShowModal(), c.want);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(dialogEnabled);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(IsWindowVisible(dlg->hwnd()));
    EXPECT_FALSE(dlg->IsModal());
  }
}

TEST(Modal, CloseQueryAndCloseHandlersCanKeepTheFormOpen) {
  auto dlg = SmallDialog("Modal2");
  dlg->Create();
  int queries = 0, closes = 0;
  // Refuses the first query and allows the later ones.
  dlg->onCloseQuery = [&](Form&, bool& canClose) { canClose = ++queries > 1; };
  // Reached only when the query passed, so its first call belongs to the second click. The counts
  // for three clicks are therefore three queries and two closes.
  dlg->onClose = [&](Form&, CloseAction& a) {
    if (++closes == 1) a = CloseAction::None;
  };
  // One step per timer tick, so the modal loop looks at the result between the steps.
  std::vector<bool> openAfter;
  int step = 0;
  Timer steps(100, true);
  steps.onTimer = [&](Timer& t) {
    // Each tick looks at the outcome of the click before it. Ticks two and three add one entry
    // each, both true, as the first two clicks were refused.
    if (step > 0) openAfter.push_back(IsWindowVisible(dlg->hwnd()) && dlg->IsModal());
    const char* button = ++step < 3 ? "butOk" : "butRetry";  // refused by onCloseQuery, by onClose, taken
    if (step == 3) t.SetEnabled(false);
    SendMessageA((*dlg)[button].hwnd(), BM_CLICK, 0, 0);
  };
  // The refused clicks carried mrOk, so mrRetry also shows that a refused result is dropped and
  // does not come back later.
  EXPECT_EQ(dlg->ShowModal(), mrRetry);
  EXPECT_EQ(openAfter, (std::vector<bool>{true, true}));
  EXPECT_EQ(queries, 3);
  EXPECT_EQ(closes, 2);
}

TEST(Modal, NestedModalFormsEachDisableWhatIsBehind) {
  testhost::WinampSim sim;
  ShowWindow(sim.main(), SW_SHOW);
  auto outer = SmallDialog("Outer");
  outer->Create(sim.main());
  ModalResult innerResult = mrNone;
  bool outerDisabledWhileInner = false, ownerDisabledWhileInner = false, outerEnabledAfter = false;
  // Declared out here so that the inner form outlives the handler that creates it.
  std::unique_ptr<Form> inner;
  Later first([&] {
    inner = SmallDialog("Inner");
    inner->Create(outer->hwnd());
    // Armed before the inner ShowModal and local to this handler, which stays on the stack until
    // the inner loop has ended.
    Later second([&] {
      outerDisabledWhileInner = !IsWindowEnabled(outer->hwnd());
      ownerDisabledWhileInner = !IsWindowEnabled(sim.main());
      SendMessageA((*inner)["butOk"].hwnd(), BM_CLICK, 0, 0);
    });
    innerResult = inner->ShowModal();
    outerEnabledAfter = IsWindowEnabled(outer->hwnd()) != FALSE;
    // Still in the outer loop: its owner stays disabled until the outer form closes.
    EXPECT_FALSE(IsWindowEnabled(sim.main()));
    SendMessageA((*outer)["butRetry"].hwnd(), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(outer->ShowModal(), mrRetry);
  EXPECT_EQ(innerResult, mrOk);
  EXPECT_TRUE(outerDisabledWhileInner);
  EXPECT_TRUE(ownerDisabledWhileInner);
  EXPECT_TRUE(outerEnabledAfter);
  EXPECT_TRUE(IsWindowEnabled(sim.main()));
  // Showing a form modally while it already is modal is refused.
  bool refused = false;
  // The exception is caught here because SetModalResult must still run: this timer has already
  // stopped itself, so nothing else would end the outer loop.
  Later again([&] {
    try {
      outer->ShowModal();
    } catch (const std::logic_error&) {
      refused = true;
    }
    // Ends the loop without any button or close message.
    outer->SetModalResult(mrAbort);
  });
  EXPECT_EQ(outer->ShowModal(), mrAbort);
  EXPECT_TRUE(refused);
}

TEST(Modal, QuitEndsTheLoopAndIsPassedOn) {
  auto dlg = SmallDialog("Modal3");
  Later later([] { PostQuitMessage(7); });
  // The loop takes WM_QUIT off the queue to end itself, then has to post it again with the same
  // exit code so that the loop around it ends too.
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  MSG m;
  // Removing the message also keeps it from ending the message loops of later tests.
  ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 7u);
}

TEST(Modal, AFormDestroyedWhileOpenEndsItsLoop) {
  auto dlg = SmallDialog("Modal4");
  dlg->onClose = [](Form&, CloseAction& a) { a = CloseAction::Free; };
  // DestroyWindow sends no WM_CLOSE, so no result is set on the way; the loop has to notice that
  // its window is gone and report mrCancel.
  Later later([&] { DestroyWindow(dlg->hwnd()); });
  EXPECT_EQ(dlg->ShowModal(), mrCancel);
  EXPECT_FALSE(dlg->Created());
}

// Runs messages until a timer of `interval`, started now, has fired `n` times: a timer that is to
// stay silent has then had as many chances to fire, however slowly this machine runs.
void LetTicksPass(unsigned interval, int n) {
  Timer witness(interval, true);
  int fired = 0;
  witness.onTimer = [&](Timer&) { ++fired; };
  EXPECT_TRUE(uitest::PumpUntil([&] { return fired >= n; }));
}

TEST(Timers, FireWhileEnabledAndStopWhenDisabled) {
  Timer t(30, false);
  int ticks = 0;
  t.onTimer = [&](Timer&) { ++ticks; };
  LetTicksPass(30, 5);
  EXPECT_EQ(ticks, 0);  // created disabled
  t.SetEnabled(true);
  EXPECT_TRUE(uitest::PumpUntil([&] { return ticks >= 3; }));
  t.SetEnabled(false);
  int stopped = ticks;
  LetTicksPass(30, 5);
  EXPECT_EQ(ticks, stopped);
  // A new interval restarts it; a handler may stop its own timer.
  t.SetInterval(20);
  t.onTimer = [&](Timer& self) {
    if (++ticks == stopped + 2) self.SetEnabled(false);
  };
  t.SetEnabled(true);
  EXPECT_TRUE(uitest::PumpUntil([&] { return !t.Enabled(); }));
  LetTicksPass(20, 5);
  EXPECT_EQ(ticks, stopped + 2);
}

TEST(Timers, AHandlerStillRunningIsNotEnteredAgain) {
  Timer t(20, true);
  int depth = 0, maxDepth = 0, calls = 0;
  t.onTimer = [&](Timer&) {
    ++calls;
    maxDepth = std::max(maxDepth, ++depth);
    if (calls == 1) LetTicksPass(20, 10);  // as a handler that opens a modal dialog
    --depth;
  };
  EXPECT_TRUE(uitest::PumpUntil([&] { return calls >= 3; }));
  EXPECT_EQ(maxDepth, 1);
}

TEST(Timers, AnExceptionInTheHandlerIsLoggedAndTheTimerGoesOn) {
  uitest::LogWatch log;
  Timer t(20, true);
  int calls = 0;
  t.onTimer = [&](Timer&) {
    ++calls;
    throw std::runtime_error("timer failed");
  };
  // A second call proves that the first exception neither escaped into the message loop nor
  // stopped the timer.
  EXPECT_TRUE(uitest::PumpUntil([&] { return calls >= 2; }));
  EXPECT_TRUE(log.Logged());
}

TEST(Timers, FormTimersEndWithTheForm) {
  int ticks = 0;
  {
    Form f({"TimerForm", "", 50, 50}, {});
    f.Create();
    Timer& t = f.AddTimer(20, true);
    t.onTimer = [&](Timer&) { ++ticks; };
    EXPECT_TRUE(uitest::PumpUntil([&] { return ticks >= 1; }));
  }
  int after = ticks;
  LetTicksPass(20, 5);
  EXPECT_EQ(ticks, after);
}

}  // namespace
