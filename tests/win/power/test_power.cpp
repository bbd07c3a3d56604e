// The power control in the Winamp stand-in. A recorder stands in for every system power call;
// a second thread plays the user with real keystrokes while the modal windows run.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <commctrl.h>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "api/sharedblock.h"
#include "base/info_win.h"
#include "base/tr.h"
#include "commands/commands_win.h"
#include "host/context_win.h"
#include "host/globals_win.h"
#include "host/subclass_win.h"
#include "menu/lyranemenu_win.h"
#include "player/winampapi_win.h"
#include "power/poweractions_win.h"
#include "power/powercontrol_win.h"
#include "power/powersystem_win.h"
#include "power/shutdownwnd_win.h"
#include "settings/config_win.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "tests/support/settingsfiles.h"
#include "tests/support/uitest.h"
#include "ui/hint_win.h"

namespace {

using namespace lyrane;

using uitest::WaitFor;

// The plug-in's settings, data module, notice hint and subclass of Winamp's windows, made as its
// start-up makes them.
std::unique_ptr<Settings> settings;
std::unique_ptr<DataModule> dm;
std::unique_ptr<HintWindow> notice;
std::unique_ptr<Subclass> subclass;
void SubclassWinamp() { subclass = std::make_unique<Subclass>(WinampWnd, PlaylistWnd, *settings, *dm, SubclassLinks{}); }
void UnsubclassWinamp() { subclass.reset(); }

class Recorder : public PowerSystem {
 public:
  bool ReadPowerButtons(PowerButtonPolicies& out) override {
    if (!readOk) return false;
    out = buttons;
    return true;
  }
  bool GetPowerStatus(SYSTEM_POWER_STATUS& out) override {
    out = {};
    out.ACLineStatus = acLine;
    return statusOk;
  }
  bool IsShutdownAllowed() override { return true; }
  bool IsHibernateAllowed() override { return false; }
  bool IsSuspendAllowed() override { return true; }
  bool IsNtPlatform() override { return true; }
  bool EnableShutdownPrivilege() override {
    calls.push_back("EnableShutdownPrivilege");
    return privilegeOk;
  }
  bool SetSystemPowerState(bool suspend, bool force) override {
    NoteWindow();
    InterlockedIncrement(&actions);
    calls.push_back(std::string("SetSystemPowerState ") + (suspend ? "1" : "0") + (force ? " 1" : " 0"));
    return actionOk;
  }
  bool ExitSession(UINT flags, DWORD reason) override {
    NoteWindow();
    InterlockedIncrement(&actions);
    calls.push_back("ExitWindowsEx " + std::to_string(flags) + " " + std::to_string(reason));
    return actionOk;
  }
  DWORD LastError() override { return error; }
  void NoteWindow() {
    HWND w = GetActiveWindow();
    captionAtAction = w ? uitest::TextOf(w) : "";
  }

  // The power button: on mains it shuts down (which switches off), on battery it asks the user.
  PowerButtonPolicies buttons{{0, 0, kPowerUserNotifyShutdown}, {0, 0, kPowerUserNotifyButton}};
  BYTE acLine = 1;
  bool readOk = true, statusOk = true, privilegeOk = true, actionOk = true;
  DWORD error = 0;
  std::vector<std::string> calls;
  std::string captionAtAction;  // of the active window when the action was performed
  LONG actions = 0;  // counted for a driving thread, which must not read `calls`
};

const std::vector<std::string> kSuspended = {"EnableShutdownPrivilege", "SetSystemPowerState 1 0"};

class Power : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPowerSystem(&rec);
    WinampWnd = sim.main();
    PlaylistWnd = sim.playlistEditor();
    WinampDir = sim.folder();
    MakeParts();
    notice = std::make_unique<HintWindow>();
  }
  void TearDown() override {
    UnsubclassWinamp();
    notice.reset();
    dm.reset();
    settings.reset();
    SetPowerSystem(nullptr);
    WinampWnd = PlaylistWnd = nullptr;
  }
  static void MakeParts() {
    settings = CreateSettings();
    settings->SetPowerInfo(std::make_unique<SystemPowerInfo>());
    settings->PowerAction = LyranePowerAction::lpaSuspend;
    settings->PowerActionDelay = 15;
    dm = std::make_unique<DataModule>(*settings);
  }
  static std::string CountdownCaption(const std::string& action) { return info().ProductTitle + ": " + action; }
  static HWND Countdown() { return uitest::FindTopWindow("LyraneForm", CountdownCaption("Suspend")); }
  static HWND Prompt() { return uitest::FindTopWindow("LyraneForm", "Shutdown timer"); }
  // Runs `modal` on this thread while `user` acts on the window `find` shows; true when the user
  // saw the window and got to the end.
  static bool Drive(const std::function<HWND()>& find, const std::function<void(HWND)>& user,
                    const std::function<void()>& modal) {
    bool done = false;
    std::thread t([&] {
      HWND w = nullptr;
      if (!WaitFor([&] { return (w = find()) != nullptr; }, 10000)) return;
      WaitFor([&] { return GetForegroundWindow() == w; }, 2000);
      uitest::LetWineTakeKeyState();
      user(w);
      done = true;
    });
    modal();
    t.join();
    return done;
  }
  void PlayOneShortTrack(int seconds) {
    sim.AddFile("C:\\Music\\short.mp3");
    sim.playlist.back().lengthSeconds = seconds;
    SendMessageA(sim.main(), WM_COMMAND, winamp::WINAMP_BUTTON2, 0);  // Play, through the subclass
  }

  testhost::WinampSim sim;
  Recorder rec;
};

TEST_F(Power, EachChoicePerformsItsOwnSystemCall) {
  struct Case {
    LyranePowerAction choice;
    BYTE acLine;
    std::vector<std::string> calls;
    const char* name;
  } cases[] = {
      {LyranePowerAction::lpaSuspend, 1, kSuspended, "Suspend"},
      {LyranePowerAction::lpaHibernate, 1, {"EnableShutdownPrivilege", "SetSystemPowerState 0 0"}, "Hibernate"},
      {LyranePowerAction::lpaShutdown, 1, {"EnableShutdownPrivilege", "ExitWindowsEx 1 1"}, "Shutdown"},
      {LyranePowerAction::lpaShutdownReset, 1, {"EnableShutdownPrivilege", "ExitWindowsEx 2 1"}, "Reboot"},
      {LyranePowerAction::lpaPowerOff, 1, {"EnableShutdownPrivilege", "ExitWindowsEx 9 1"}, "Power Off"},
      // The power button set to shut down switches off; set to ask, nothing is performed.
      {LyranePowerAction::lpaPowerButtonAction, 1, {"EnableShutdownPrivilege", "ExitWindowsEx 9 1"}, "Power Off"},
      {LyranePowerAction::lpaPowerButtonAction, 0, {}, "Warm Eject"},
      {LyranePowerAction::lpaPowerButtonAction, 255, {}, "Warm Eject"},
  };
  for (const Case& c : cases) {
    rec.calls.clear();
    rec.acLine = c.acLine;
    settings->PowerAction = c.choice;
    const int code = settings->EffectivePowerAction();
    ExecutePowerAction(code);
    EXPECT_EQ(rec.calls, c.calls) << static_cast<int>(c.choice) << " on line status " << int{c.acLine};
    dm->UpdateMenu();
    EXPECT_EQ(dm->lmm["OnStop1"].Caption(), std::string(c.name) + " on stop");
  }
  const PowerCapabilities caps = CurrentPowerCapabilities(*settings);
  EXPECT_TRUE(caps.CanShutdown);
  EXPECT_FALSE(caps.CanHibernate);
  EXPECT_TRUE(caps.CanSuspend);
}

TEST_F(Power, WithNoDelayTheCountdownActsAtOnceAndCancellingNeverActs) {
  settings->PowerActionDelay = 0;
  ShowShutdownWnd(*settings);
  EXPECT_EQ(rec.calls, kSuspended);
  EXPECT_EQ(rec.captionAtAction, CountdownCaption("Suspend")) << "performed from the open countdown window";

  settings->PowerActionDelay = 15;
  const std::vector<std::function<void(HWND)>> cancels = {
      [](HWND) { uitest::PressKeys({VK_ESCAPE}); },
      [](HWND) { uitest::PressKeys({VK_RETURN}); },
      [](HWND w) { uitest::ClickAt(uitest::CentreOf(uitest::FindChild(w, "Button", "&Cancel"))); },
  };
  for (size_t i = 0; i < cancels.size(); ++i) {
    rec.calls.clear();
    EXPECT_TRUE(Drive(Countdown, cancels[i], [] { ShowShutdownWnd(*settings); })) << i;
    EXPECT_TRUE(rec.calls.empty()) << "cancel way " << i;
  }
  // Ok acts at once.
  rec.calls.clear();
  EXPECT_TRUE(Drive(Countdown, [](HWND w) { uitest::ClickAt(uitest::CentreOf(uitest::FindChild(w, "Button", "&Ok"))); },
                    [] { ShowShutdownWnd(*settings); }));
  EXPECT_EQ(rec.calls, kSuspended);
}

// The countdown of a delay of billions of seconds: worked out in 64 bits it never wraps round
// to an action that starts at once.
TEST_F(Power, AHugeDelayDoesNotActAtOnce) {
  settings->PowerActionDelay = 2147483647;
  int position = -1;
  EXPECT_TRUE(Drive(Countdown,
                    [&](HWND w) {
                      Sleep(500);  // several ticks of the countdown, which must not move meanwhile
                      position = static_cast<int>(SendMessageA(uitest::FindChild(w, "msctls_progress32"), PBM_GETPOS, 0, 0));
                      uitest::PressKeys({VK_ESCAPE});
                    },
                    [] { ShowShutdownWnd(*settings); }));
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_EQ(position, 0);
}

TEST_F(Power, FailuresAreReportedWhereTheyHappenAndNothingElseChanges) {
  settings->PowerActionDelay = 0;
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::vector<std::pair<std::string, std::string>> boxes;  // place, text
  } cases[] = {
      {"an unreadable power policy",
       [&] {
         settings->PowerAction = LyranePowerAction::lpaPowerButtonAction;
         rec.readOk = false;
       },
       {{"TShutdownWnd.FormCreate", "Can't get current power policies"},
        {"TShutdownWnd.bOkClick", "Can't get current power policies"}}},
      {"an unsupported power-button action",
       [&] {
         settings->PowerAction = LyranePowerAction::lpaPowerButtonAction;
         rec.buttons.ac = {1, 2, 3};
       },
       {{"TShutdownWnd.FormCreate", "Unsupported power action. Action = 1, flags = 2, eventcode = 3)"},
        {"TShutdownWnd.bOkClick", "Unsupported power action. Action = 1, flags = 2, eventcode = 3)"}}},
      {"a refused privilege",
       [&] {
         settings->PowerAction = LyranePowerAction::lpaPowerOff;
         rec.privilegeOk = rec.actionOk = false;
         rec.error = ERROR_PRIVILEGE_NOT_HELD;
       },
       {{"TShutdownWnd.bOkClick", "Can't shutdown your system (error code: 1314)"}}},
  };
  for (Case& c : cases) {
    rec = Recorder();
    c.arrange();
    testhost::BoxWatcher boxes;
    ShowShutdownWnd(*settings);
    ASSERT_TRUE(WaitFor([&] { return boxes.boxes().size() >= c.boxes.size(); })) << c.what;
    const auto seen = boxes.boxes();
    ASSERT_EQ(seen.size(), c.boxes.size()) << c.what << "\n" << boxes.Describe();
    for (size_t i = 0; i < seen.size(); ++i) {
      EXPECT_EQ(seen[i].caption, info().ProductTitle + ": " + c.boxes[i].first) << c.what;
      EXPECT_EQ(seen[i].text, c.boxes[i].second) << c.what;
    }
  }
}

// Every failure's text is looked up in the language's "Strings", filled after the lookup.
TEST_F(Power, EveryFailureTextGoesThroughTheLookup) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::function<void()> act;
    std::string message;
  } cases[] = {
      {"an unreadable power policy", [&] { rec.readOk = false; }, [] { SystemPowerInfo().GetPowerButtonAction(); },
       "Can't get current power policies"},
      {"an unreadable power status", [&] { rec.statusOk = false; }, [] { SystemPowerInfo().GetPowerButtonAction(); },
       "Can't get system power status"},
      {"suspend", [&] { rec.actionOk = false; }, [] { ExecutePowerAction(lyrane::PowerActionSleep); },
       "Can't suspend your system (error code: 5)"},
      {"hibernate", [&] { rec.actionOk = false; }, [] { ExecutePowerAction(lyrane::PowerActionHibernate); },
       "Can't hibernate your system (error code: 5)"},
      {"shut down", [&] { rec.actionOk = false; }, [] { ExecutePowerAction(lyrane::PowerActionShutdown); },
       "Can't shutdown your system (error code: 5)"},
      {"restart", [&] { rec.actionOk = false; }, [] { ExecutePowerAction(lyrane::PowerActionShutdownReset); },
       "Can't reboot your system (error code: 5)"},
      {"power off", [&] { rec.actionOk = false; }, [] { ExecutePowerAction(lyrane::PowerActionShutdownOff); },
       "Can't shutdown your system (error code: 5)"},
  };
  // A translation that shows it was used; the number goes in after it.
  SetTranslator([](const std::string& context, const std::string& key) {
    return context == "Strings" ? "[de] " + key : std::string();
  });
  for (Case& c : cases) {
    rec = Recorder();
    rec.error = ERROR_ACCESS_DENIED;
    c.arrange();
    std::string message = "(nothing thrown)";
    try {
      c.act();
    } catch (const EPower& e) {
      message = e.what();
    }
    EXPECT_EQ(message, "[de] " + c.message) << c.what;
  }
  SetTranslator(nullptr);
}

// A power action that cannot be worked out never shows a box when the menu opens (that happens
// on every opening): the items lose the action's name, and the timer prompt reports it instead.
TEST_F(Power, AnUnknownActionIsReportedWhenTheTimerStartsNotWhenTheMenuOpens) {
  settings->PowerAction = LyranePowerAction::lpaPowerButtonAction;
  dm->UpdateMenu();
  EXPECT_EQ(dm->lmm["OnStop1"].Caption(), "Power Off on stop");
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string message;
  } cases[] = {
      {"an unreadable power policy", [&] { rec.readOk = false; }, "Can't get current power policies"},
      {"an unsupported power-button action", [&] { rec.buttons.ac = {1, 0, 0}; },
       "Unsupported power action. Action = 1, flags = 0, eventcode = 0)"},
  };
  for (Case& c : cases) {
    rec = Recorder();
    c.arrange();
    testhost::BoxWatcher boxes;
    dm->UpdateMenu();
    dm->UpdateMenu();
    uitest::PumpUntil([] { return true; });  // what the updates posted; a box they show is modal
    EXPECT_TRUE(boxes.boxes().empty()) << c.what << "\n" << boxes.Describe();
    EXPECT_EQ(dm->lmm["OnStop1"].Caption(), "&On stop") << c.what;
    EXPECT_EQ(dm->lmm["Sleep1"].Caption(), "&Timer") << c.what;

    EXPECT_TRUE(Drive(Prompt,
                      [](HWND) {
                        uitest::PressKeys({'5'});
                        uitest::PressKeys({VK_RETURN});
                      },
                      [] { dm->lmm["Sleep1"].Click(); }))
        << c.what;
    ASSERT_TRUE(WaitFor([&] { return boxes.boxes().size() >= 1; })) << c.what;
    const auto seen = boxes.boxes();
    ASSERT_EQ(seen.size(), 1u) << c.what << "\n" << boxes.Describe();
    EXPECT_EQ(seen[0].caption, info().ProductTitle + ": Tdm.Sleep1Click") << c.what;
    EXPECT_EQ(seen[0].text, c.message) << c.what;
    EXPECT_FALSE(dm->sdTimer.Enabled()) << c.what << ": a timer that can only end in an error";
    EXPECT_FALSE(dm->lmm["Sleep1"].Checked()) << c.what;
  }
  // A running timer keeps its minutes in the caption without the name.
  rec = Recorder();
  dm->sdTimer.tag = 4;
  dm->sdTimer.SetEnabled(true);
  rec.readOk = false;
  dm->UpdateMenu();
  EXPECT_EQ(dm->lmm["Sleep1"].Caption(), "&Timer (minutes left: 4)");
  dm->sdTimer.SetEnabled(false);
}

TEST_F(Power, TheTimerPromptTakesOnlyAPositiveNumberOfMinutes) {
  struct Case {
    const char* what;
    std::vector<WORD> keys;  // typed over the selected "0", then Enter (none: Escape)
    bool wrongInterval, on;
  } cases[] = {
      {"0", {'0'}, false, false},
      {"Cancel", {}, false, false},
      {"letters", {'A', 'B'}, true, false},
      {"-3", {VK_OEM_MINUS, '3'}, true, false},
      {"empty", {VK_DELETE}, true, false},
      {"5", {'5'}, false, true},
  };
  for (const Case& c : cases) {
    testhost::BoxWatcher boxes;
    EXPECT_TRUE(Drive(Prompt,
                      [&](HWND) {
                        for (WORD k : c.keys) uitest::PressKeys({k});
                        uitest::PressKeys({c.keys.empty() ? WORD{VK_ESCAPE} : WORD{VK_RETURN}});
                      },
                      [] { dm->lmm["Sleep1"].Click(); }))
        << c.what;
    EXPECT_EQ(dm->sdTimer.Enabled(), c.on) << c.what;
    EXPECT_EQ(dm->lmm["Sleep1"].Checked(), c.on) << c.what;
    const auto seen = boxes.boxes();
    ASSERT_EQ(seen.size(), c.wrongInterval ? 1u : 0u) << c.what << "\n" << boxes.Describe();
    if (c.wrongInterval) {
      EXPECT_EQ(seen[0].caption, "Error");
      EXPECT_EQ(seen[0].text, "Wrong interval");
      EXPECT_EQ(seen[0].owner, sim.main());
    }
  }
  EXPECT_EQ(dm->sdTimer.tag, 5);
  dm->UpdateMenu();
  EXPECT_EQ(dm->lmm["Sleep1"].Caption(), "Suspend Timer (minutes left: 5)");

  // The Timer command stops the running timer with a notice; while it is off, it asks again
  // and a cancelled prompt gives no notice.
  Command_Timer(dm->powerControl(), notice.get());
  EXPECT_FALSE(dm->sdTimer.Enabled());
  EXPECT_EQ(notice->Text(), "The Power Control timer is turned off");
  notice->CancelHint();
  EXPECT_TRUE(Drive(Prompt, [](HWND) { uitest::PressKeys({VK_ESCAPE}); }, [] { Command_Timer(dm->powerControl(), notice.get()); }));
  EXPECT_EQ(notice->Text(), "");
}

// The Timer and On Stop commands work the power control and the notice hint start-up hands them;
// without them they do nothing, and a stopped control (the plug-in quitting) takes no command.
TEST_F(Power, TheCommandsWorkThePowerControlTheyAreHanded) {
  RunCommand(WinampCommand::wacOnStop, "", CommandTargets{});
  EXPECT_FALSE(dm->powerControl()->OnStopArmed()) << "without a power control";

  CommandTargets targets;
  targets.power = dm->powerControl();
  targets.notice = notice.get();
  RunCommand(WinampCommand::wacOnStop, "", targets);
  EXPECT_TRUE(dm->powerControl()->OnStopArmed());
  EXPECT_TRUE(dm->lmm["OnStop1"].Checked());
  EXPECT_EQ(notice->Text(), "The Power Contol On Stop is turned on");
  dm->sdTimer.tag = 5;
  dm->sdTimer.SetEnabled(true);
  dm->lmm["Sleep1"].SetChecked(true);
  RunCommand(WinampCommand::wacTimer, "", targets);
  EXPECT_FALSE(dm->sdTimer.Enabled());
  EXPECT_EQ(notice->Text(), "The Power Control timer is turned off");

  // Stopped: the watch's timer is off, and neither command acts, prompts or gives a notice.
  notice->CancelHint();
  dm->powerControl()->Stop();
  EXPECT_FALSE(dm->sdOnStop.Enabled());
  EXPECT_FALSE(dm->powerControl()->OnStopArmed());
  bool prompted = false;
  Timer closePrompt(100, true);  // closes a prompt that should not have opened
  closePrompt.onTimer = [&](Timer&) {
    if (HWND p = Prompt()) {
      prompted = true;
      PostMessageA(p, WM_CLOSE, 0, 0);
    }
  };
  RunCommand(WinampCommand::wacOnStop, "", targets);
  RunCommand(WinampCommand::wacTimer, "", targets);
  EXPECT_FALSE(prompted);
  EXPECT_FALSE(dm->powerControl()->OnStopArmed());
  EXPECT_FALSE(dm->sdTimer.Enabled());
  EXPECT_EQ(notice->Text(), "");
}

// A timer started at the prompt while the last minute's countdown is open keeps its minutes.
TEST_F(Power, ATimerStartedDuringTheCountdownKeepsItsMinutes) {
  dm->sdTimer.tag = 1;
  dm->sdTimer.SetEnabled(true);
  Timer startAgain(400, true);
  startAgain.onTimer = [](Timer& t) {
    t.SetEnabled(false);
    dm->powerControl()->Sleep1Click();
  };
  EXPECT_TRUE(Drive(Countdown,
                    [](HWND countdown) {
                      HWND prompt = nullptr;
                      if (!WaitFor([&] { return (prompt = Prompt()) != nullptr; })) return;
                      WaitFor([&] { return GetForegroundWindow() == prompt; }, 2000);
                      uitest::LetWineTakeKeyState();
                      uitest::PressKeys({'7'});
                      uitest::PressKeys({VK_RETURN});
                      WaitFor([] { return Prompt() == nullptr; });
                      uitest::FocusWindow(countdown, uitest::FindChild(countdown, "Button", "&Cancel"));
                      uitest::LetWineTakeKeyState();
                      uitest::PressKeys({VK_ESCAPE});
                    },
                    [] { dm->powerControl()->sdTimerTimer(); }));
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_TRUE(dm->sdTimer.Enabled());
  EXPECT_EQ(dm->sdTimer.tag, 7);
  EXPECT_TRUE(dm->lmm["Sleep1"].Checked());
}

struct CountdownCount {
  std::wstring caption;
  int n = 0;
};

BOOL CALLBACK CountCountdown(HWND w, LPARAM lp) {
  auto* c = reinterpret_cast<CountdownCount*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  wchar_t text[256] = {};
  InternalGetWindowText(w, text, 256);
  if (pid == GetCurrentProcessId() && IsWindowVisible(w) && c->caption == text) ++c->n;
  return TRUE;
}

// Visible countdown windows of this process. The caption is read without a message, so a
// driving thread may count while this thread waits for it.
int CountdownsOpen() {
  CountdownCount c;
  for (char ch : info().ProductTitle + ": Suspend") c.caption += static_cast<wchar_t>(static_cast<unsigned char>(ch));
  EnumWindows(CountCountdown, reinterpret_cast<LPARAM>(&c));
  return c.n;
}

// A second trigger while a countdown is open (the stop watch ending within the sleep timer's
// delay, say) adds no hidden countdown under it: cancelling the one the user sees cancels all.
TEST_F(Power, ASecondRequestDuringACountdownOpensNoSecondOne) {
  settings->PowerActionDelay = 4;
  std::atomic<bool> requested{false}, returned{false};
  Timer second(200, true);
  second.onTimer = [&](Timer& t) {
    if (!Countdown()) return;
    t.SetEnabled(false);
    requested = true;
    ShowShutdownWnd(*settings);
    returned = true;
  };
  std::atomic<int> open{-1};
  std::thread user([&] {
    if (!WaitFor([&] { return static_cast<bool>(requested); }, 10000)) return;
    // The second request returns at once unless it opened a countdown of its own.
    WaitFor([&] { return static_cast<bool>(returned); }, 2000);
    uitest::LetWineTakeKeyState();
    open = CountdownsOpen();
    uitest::PressKeys({VK_ESCAPE});  // to the countdown in front
  });
  ShowShutdownWnd(*settings);
  user.join();
  EXPECT_EQ(open, 1);
  EXPECT_TRUE(returned);
  EXPECT_TRUE(rec.calls.empty()) << "acted after the user cancelled the countdown in front";
  EXPECT_EQ(CountdownsOpen(), 0);
}

// A modal window of ours over the countdown (the Timer command's prompt) holds it: it never acts
// unseen, and counts on once the window has gone.
TEST_F(Power, ACountdownUnderAPromptDoesNotAct) {
  settings->PowerActionDelay = 1;
  Timer prompt(200, true);
  prompt.onTimer = [](Timer& t) {
    if (!Countdown()) return;
    t.SetEnabled(false);
    Command_Timer(dm->powerControl(), notice.get());
  };
  int actionsUnderPrompt = -1;
  EXPECT_TRUE(Drive(Prompt,
                    [&](HWND) {
                      Sleep(2500);  // well past the delay, in which the covered countdown must not act
                      actionsUnderPrompt = InterlockedCompareExchange(&rec.actions, 0, 0);
                      uitest::PressKeys({VK_ESCAPE});
                    },
                    [] { ShowShutdownWnd(*settings); }));
  EXPECT_EQ(actionsUnderPrompt, 0) << "acted while the prompt covered it";
  EXPECT_EQ(rec.calls, kSuspended) << "counted on after the prompt closed";
}

TEST_F(Power, TheStopWatchActsWhenThePlaylistEndsByItselfOnly) {
  settings->PowerActionDelay = 0;
  SubclassWinamp();
  // Played to its end: the countdown opens (and, with no delay, acts) within about a second.
  PlayOneShortTrack(1);
  Command_OnStop(dm->powerControl(), notice.get());
  EXPECT_EQ(notice->Text(), "The Power Contol On Stop is turned on");
  EXPECT_TRUE(uitest::PumpUntil([&] { return !rec.calls.empty(); }, 6000));
  EXPECT_EQ(rec.calls, kSuspended);
  EXPECT_TRUE(dm->powerControl()->OnStopArmed()) << "the watch stays armed after its countdown";
  EXPECT_TRUE(dm->sdOnStop.Enabled());

  // A Stop command to Winamp's window, and a pause followed by a stop, start nothing. Fixed times:
  // the watch polls once a second; 1.5 s lets a tick see the new state, 2.5 s lets two ticks pass
  // in which nothing may start.
  rec.calls.clear();
  PlayOneShortTrack(30);
  uitest::Pump(1500);
  SendMessageA(sim.main(), WM_COMMAND, winamp::WINAMP_BUTTON4, 0);
  uitest::Pump(2500);
  EXPECT_TRUE(rec.calls.empty()) << "after a Stop command";
  SendMessageA(sim.main(), WM_COMMAND, winamp::WINAMP_BUTTON2, 0);
  uitest::Pump(1500);
  SendMessageA(sim.main(), WM_COMMAND, winamp::WINAMP_BUTTON3, 0);  // pause
  uitest::Pump(1500);
  sim.state = 0;  // stopped from the pause, not by a command
  uitest::Pump(2500);
  EXPECT_TRUE(rec.calls.empty()) << "after a pause";

  Command_OnStop(dm->powerControl(), notice.get());
  EXPECT_EQ(notice->Text(), "The Power Contol On Stop is turned off");
  EXPECT_FALSE(dm->sdOnStop.Enabled());
}

// The On Stop command during the watch's own countdown disarms the watch (its timer is off then,
// but the watch is still armed) and says so; the watch is not re-armed after the countdown.
TEST_F(Power, TheOnStopCommandDuringItsCountdownDisarms) {
  SubclassWinamp();
  PlayOneShortTrack(1);
  Command_OnStop(dm->powerControl(), notice.get());
  bool sawArmed = false;
  std::atomic<bool> disarmed{false};
  // Runs on this thread inside the countdown's modal loop, as a shortcut's command would.
  Timer disarm(200, true);
  disarm.onTimer = [&](Timer& t) {
    if (!Countdown()) return;
    t.SetEnabled(false);
    sawArmed = dm->powerControl()->OnStopArmed();
    Command_OnStop(dm->powerControl(), notice.get());
    disarmed = true;
  };
  std::thread user([&] {
    HWND w = nullptr;
    if (!WaitFor([&] { return disarmed && (w = Countdown()) != nullptr; }, 10000)) return;
    uitest::FocusWindow(w, uitest::FindChild(w, "Button", "&Cancel"));
    uitest::LetWineTakeKeyState();
    uitest::PressKeys({VK_ESCAPE});
  });
  EXPECT_TRUE(uitest::PumpUntil([&] { return disarmed && !Countdown(); }, 12000));
  user.join();
  uitest::Pump(1500);  // a fixed time: a tick of the 1 s watch, which a re-armed watch would take
  EXPECT_TRUE(sawArmed);
  EXPECT_EQ(notice->Text(), "The Power Contol On Stop is turned off");
  EXPECT_FALSE(dm->powerControl()->OnStopArmed());
  EXPECT_FALSE(dm->sdOnStop.Enabled()) << "re-armed after its countdown";
  EXPECT_FALSE(dm->lmm["OnStop1"].Checked());
  EXPECT_TRUE(rec.calls.empty());
}

// Should the plug-in quit while the countdown is open (the session ends), the power control is
// stopped before its parts and the settings go: the countdown closes without acting, and the
// sleep timer's handler, still running under it, touches nothing of what went. The plug-in's
// shut-down stops it first; a data module going by itself stops it too.
TEST_F(Power, QuittingDuringTheCountdownLeavesNothingRunning) {
  for (const bool stopFirst : {true, false}) {
    SCOPED_TRACE(stopFirst ? "stopped, then freed" : "freed");
    if (!dm) MakeParts();
    const std::weak_ptr<PowerControl> power = dm->powerControl();
    // The sleep timer's last minute, through the data module's own timer and handler.
    dm->sdTimer.tag = 1;
    dm->sdTimer.SetInterval(50);
    dm->sdTimer.SetEnabled(true);
    bool quit = false;
    Timer quitting(100, true);
    quitting.onTimer = [&](Timer& t) {
      if (!Countdown()) return;
      t.SetEnabled(false);
      if (stopFirst) dm->powerControl()->Stop();
      dm.reset();
      settings.reset();
      quit = true;
    };
    EXPECT_TRUE(uitest::PumpUntil([&] { return quit && !Countdown() && power.expired(); }, 10000))
        << "quit " << quit << ", countdown " << Countdown() << ", control left " << !power.expired();
    EXPECT_TRUE(rec.calls.empty());
  }
}

// The plug-in's own start-up and shut-down, run in this program with the recorder in place of the
// system: the On Stop binding, through the command window, arms the stop watch; a track plays to
// its end; the session ends (quit) while the countdown is open. The context stops the power
// control before anything goes: the countdown closes without acting, and the stop watch's
// handler, still under it, returns without touching what went.
TEST(PluginShutdown, TheSessionEndingUnderTheCountdownClosesItWithoutActing) {
  Recorder rec;
  SetPowerSystem(&rec);
  lyrane_test::RemoveSettingsFiles();
  {
    auto start = CreateSettings();
    start->PowerAction = LyranePowerAction::lpaSuspend;
    start->PowerActionDelay = 15;
    // Earlier test programs leave My Playlist's copy of their playlist in the user's folder: it
    // would be put back at start, and its long first entry would play instead of the short one.
    start->myPlaylistOptions.Enabled = false;
    lyrane_test::Bind(*start, "[91, 39]", WinampCommand::wacOnStop);
    SaveSettings(*start, nullptr);
  }
  testhost::BoxWatcher boxes;
  testhost::WinampSim sim;
  Plugin.hwndParent = sim.main();
  auto context = std::make_unique<PluginContext>();
  ASSERT_TRUE(context->Build());
  context->Run();
  const HWND commandWnd = FindWindowA("LyraneWin", "LyraneWin");
  ASSERT_NE(commandWnd, nullptr);

  // The watch is armed before the track starts, so the one-second track cannot end unwatched.
  EXPECT_EQ(SendMessageA(commandWnd, kRunBinding, 0, 0), 0);  // On Stop
  sim.AddFile("C:\\Music\\short.mp3", 1);
  SendMessageA(sim.main(), WM_COMMAND, winamp::WINAMP_BUTTON2, 0);  // Play, through the subclass
  const auto countdown = [] { return uitest::FindTopWindow("LyraneForm", info().ProductTitle + ": Suspend"); };
  bool quit = false;
  Timer sessionEnds(100, true);
  sessionEnds.onTimer = [&](Timer& t) {
    if (!countdown()) return;
    t.SetEnabled(false);
    context->Quit();  // Winamp's quit, as the plug-in's library runs it
    context.reset();
    quit = true;
  };
  EXPECT_TRUE(uitest::PumpUntil([&] { return quit && !countdown(); }, 20000))
      << "quit " << quit << ", player state " << sim.state << " at entry " << sim.pos << " of "
      << sim.playlist.size() << ", boxes: " << boxes.Describe();
  EXPECT_TRUE(rec.calls.empty()) << "acted after the plug-in quit";
  EXPECT_EQ(FindWindowA("LyraneWin", "LyraneWin"), nullptr);
  EXPECT_EQ(FindWindowA("LyraneUtilWnd", nullptr), nullptr) << "a window was made again after the shut-down";
  // This program lacks the library's resources and playlist folder, which the bar and My Playlist
  // report; nothing of the power control may.
  EXPECT_EQ(boxes.Describe().find("TShutdownWnd"), std::string::npos) << boxes.Describe();
  EXPECT_EQ(boxes.Describe().find("Sleep1Click"), std::string::npos) << boxes.Describe();

  if (context) context->Teardown();
  Plugin.hwndParent = nullptr;
  WinampWnd = PlaylistWnd = nullptr;
  SetPowerSystem(nullptr);
  lyrane_test::RemoveSettingsFiles();
}

}  // namespace
