// The configuration dialog on the real controls under Wine: clicks on its rows and buttons and
// key presses into its shortcut box made with SendInput, its confirmation boxes answered by a
// second thread, and what "&Ok" and "&Cancel" leave in the settings.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors_win.h"
#include "base/info_win.h"
#include "config_ui/configwnd_win.h"
#include "config_ui/hotkeyedit_win.h"
#include "power/capabilities.h"
#include "settings/presets.h"
#include "settings/system_win.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;
using uitest::CentreOf;
using uitest::Chord;
using uitest::ClickAt;
using uitest::Key;
using uitest::Mouse;
using uitest::MouseAt;
using uitest::MoveTo;
using uitest::Pump;
using uitest::PumpUntil;

// A confirmation box of this process, answered with its Yes or No button.
HWND FindConfirm() { return uitest::FindTopWindow("#32770", "Confirm"); }
using uitest::Answer;

// One binding of the fixture's list. `keys` is the stored form of the shortcut, virtual-key codes
// in brackets, and `shown` is the text the dialog must give for it: 17 is Ctrl, 162 is Left Ctrl
// and 80 is P, which reads "Left Ctrl + P".
struct Row {
  const char* keys;
  WinampCommand command;
  const char* props;
  const char* shown;
};
// The order matters: tests address these rows by index and many expect a count of five. Row 2 is
// the one with an argument, so it is where "Addi&tional" can be enabled. None of the shortcuts
// uses Q or Shift, which leaves those free as new ones.
const Row kRows[] = {
    {"[17, 162, 80]", WinampCommand::wacPlay, "", "Left Ctrl + P"},
    {"[17, 162, 83]", WinampCommand::wacStop, "", "Left Ctrl + S"},
    {"[17, 162, 72]", WinampCommand::wacHotPlaylist, "C:\\lists\\a.m3u", "Left Ctrl + H"},
    {"[17, 162, 78]", WinampCommand::wacNext, "", "Left Ctrl + N"},
    {"[17, 162, 66]", WinampCommand::wacPrev, "", "Left Ctrl + B"},
};

// The shortcuts as the binding list holds them, in list order. Compared with ShortcutColumn, it
// shows whether the control and the working list still agree after a change.
std::vector<std::string> ShortcutsOf(const HotkeysInfo& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(ShortcutText(list[i].GetSignature()));
  return out;
}

std::vector<std::string> ShortcutColumn(const ListView& lv) {
  std::vector<std::string> out;
  for (int i = 0; i < lv.Count(); ++i) out.push_back(lv.Cell(i, 1));
  return out;
}

// Keeps the dialog on the test's own thread without a modal loop, so a test has to pump messages
// (PumpUntil, Shows) before sent input takes effect. A test first adjusts `settings` and `links`,
// then calls Open, then checks the controls, the working list and, after Apply, the settings.
class ConfigWndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstallSystemTextConversions(); }

  // Fills the settings but opens nothing: the dialog takes its contents when it is constructed, so
  // a test must make its own changes to `settings` and `links` between this and Open.
  void SetUp() override {
    settings = std::make_unique<Settings>();
    for (const Row& r : kRows) {
      HotkeyInfo h;
      h.SetShortcutString(r.keys);
      h.SetCommand(r.command);
      h.SetProps(r.props);
      settings->Hotkeys.AddCopy(h);
    }
  }

  // The dialog refers to the settings, so it goes first, while they still exist.
  void TearDown() override {
    wnd.reset();
  }

  // The dialog shown without its modal loop, with the list focused.
  void Open() {
    // The new dialog is constructed before the assignment destroys a previous one. A test that
    // opens several in turn therefore calls wnd.reset() between them, or two would exist for a
    // moment.
    wnd = std::make_unique<ConfigWnd>(*settings, links);
    wnd->form().Show();
    // A fatal assertion in a helper leaves the helper alone: the calling test goes on with the
    // failure recorded.
    ASSERT_TRUE(uitest::FocusWindow(wnd->form().hwnd(), wnd->list().hwnd()));
    // Several tests send a chord straight after Open, so the key state has to be settled by then.
    uitest::LetWineTakeKeyState();
  }

  Form& form() { return wnd->form(); }
  ListView& list() { return wnd->list(); }
  HotkeyEdit& box() { return wnd->box(); }
  bool Enabled(const char* action) { return form().action(action).Enabled(); }
  std::string Shown() { return uitest::TextOf(box().hwnd()); }
  // Sent input reaches the box through the message queue, so its text is polled while messages are
  // pumped, not read once.
  bool Shows(const std::string& text) {
    return PumpUntil([&] { return Shown() == text; }, 2000);
  }

  // LVM_GETITEMRECT reads the wanted part of the item from `left`, hence LVIR_LABEL in the
  // initialiser, and answers in client coordinates, while the mouse needs screen ones. A label
  // from x 4, y 20 to 36 gives the client point (14, 28). The row must be scrolled into view;
  // otherwise the point lies outside the list.
  POINT RowPoint(int row) {
    RECT r = {LVIR_LABEL};
    SendMessageA(list().hwnd(), LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
    POINT p = {r.left + 10, (r.top + r.bottom) / 2};
    ClientToScreen(list().hwnd(), &p);
    return p;
  }
  void ClickRow(int row, bool withCtrl = false) {
    if (!withCtrl) return ClickAt(RowPoint(row));
    // The pointer goes first: Wine takes the key state afresh as it enters a window.
    MoveTo(RowPoint(row));
    uitest::LetWineTakeKeyState();
    // The second argument of Key means release. Ctrl has to be down for both mouse messages, or
    // the click would replace the selection instead of adding the row to it.
    Key(VK_LCONTROL, false);
    MouseAt(RowPoint(row), MOUSEEVENTF_LEFTDOWN);
    MouseAt(RowPoint(row), MOUSEEVENTF_LEFTUP);
    Key(VK_LCONTROL, true);
    // The clicks are only queued input so far; settling here lets the caller look at the selection
    // or send the next click.
    ASSERT_TRUE(uitest::Barrier().Settle());
  }
  void ClickControl(const char* name) { ClickAt(CentreOf(form()[name].hwnd())); }

  // The dialog is built on a reference to the pointed-to settings, so this object must not be
  // replaced while `wnd` exists.
  std::unique_ptr<Settings> settings;
  ConfigLinks links;
  std::unique_ptr<ConfigWnd> wnd;
};

TEST_F(ConfigWndTest, OpensWithTheBindingsAndTheOptionsOfTheSettings) {
  // Row 4 is used because its argument is otherwise empty; the control must still open and list
  // the row.
  settings->Hotkeys[4].SetProps(std::string(5000, 'x'));  // an over-long argument from the file
  settings->CfgWndCol1Width = 120;
  settings->CfgWndCol2Width = 90;
  settings->CfgWndCol3Width = 60;
  settings->PowerActionDelay = 42;
  settings->tiOptions.Delay = 7;
  settings->tiOptions.AlphaBlend = 100;
  settings->mkbSupport = false;
  settings->jtfTooltips = true;
  settings->tiOptions.Tooltips = false;
  settings->myPlaylistOptions.Enabled = false;
  settings->tiOptions.SmartBlending = true;
  settings->tiOptions.AutoPopup = false;
  settings->UseAltKey = true;
  settings->PowerAction = LyranePowerAction::lpaHibernate;
  // The capabilities come through a link, so the result does not depend on what the machine
  // running the test can do.
  links.powerCapabilities = [] { return PowerCapabilities{true, false, true}; };  // no hibernation
  Open();

  EXPECT_EQ(form().Caption(), info().ProductTitle + ": Config dialog");
  EXPECT_EQ(form().ClientWidth(), 526);
  EXPECT_EQ(form().ClientHeight(), 402);
  ASSERT_EQ(list().Count(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(list().Cell(i, 0), CommandName(static_cast<int>(kRows[i].command)));
    EXPECT_EQ(list().Cell(i, 1), kRows[i].shown);
  }
  EXPECT_EQ(list().Cell(2, 2), "C:\\lists\\a.m3u");
  // Just the beginning is compared: how much of the 5000 characters a cell keeps or gives back is
  // left open.
  EXPECT_EQ(list().Cell(4, 2).substr(0, 10), "xxxxxxxxxx");
  EXPECT_EQ(list().ColumnWidth(0), 120);
  EXPECT_EQ(list().ColumnWidth(1), 90);
  EXPECT_EQ(list().ColumnWidth(2), 60);
  EXPECT_EQ(form().Get<PageControl>("PageControl1").ActivePageIndex(), 0);

  // Nothing selected: only "&Add" and "De&fault" work, the box is off and shows "None".
  EXPECT_TRUE(Enabled("aAdd"));
  EXPECT_TRUE(Enabled("aDefault"));
  EXPECT_FALSE(Enabled("aChange"));
  EXPECT_FALSE(Enabled("aAdditional"));
  EXPECT_FALSE(Enabled("aDelete"));
  EXPECT_FALSE(box().Enabled());
  EXPECT_EQ(Shown(), "None");
  EXPECT_EQ(form()["butAdd"].Text(), "&Add");
  EXPECT_EQ(form()["butChange"].Text(), "C&hange");
  EXPECT_EQ(form()["butDelete"].Hint(), "Deletes selected commands");

  EXPECT_EQ(form().Get<SpinEdit>("seDelay").Value(), 42);
  EXPECT_EQ(form().Get<SpinEdit>("setiDelay").Value(), 7);
  EXPECT_EQ(form().Get<TrackBar>("tbBlend").Position(), 100);
  // The hint is the position as a share of 255: 100 / 255 is 39.2 %, shown without the fraction.
  EXPECT_EQ(form()["tbBlend"].Hint(), "39%");
  const struct {
    const char* box;
    bool checked;
  } checks[] = {{"cbmkbSupport", false}, {"cbTooltips", true},        {"cbtiTooltips", false},
                {"cbMyPlaylist", false}, {"cbtiSmartBlending", true}, {"cbtiAutoPopup", false},
                {"cbUseAltKey", true}};
  for (const auto& c : checks) EXPECT_EQ(form().Get<CheckBox>(c.box).Checked(), c.checked) << c.box;
  // A stored action the machine cannot perform stays checked and its button is merely disabled.
  // The choice must not jump to another action, or "&Ok" would change a setting the user never
  // touched.
  EXPECT_TRUE(form().Get<RadioButton>("rbHibernate").Checked());
  EXPECT_FALSE(form().Get<RadioButton>("rbSuspend").Checked());
  EXPECT_FALSE(form()["rbHibernate"].Enabled());
  EXPECT_TRUE(form()["rbSuspend"].Enabled());
  EXPECT_TRUE(form()["rbPowerOff"].Enabled());
  EXPECT_TRUE(form()["rbPowerButtonAction"].Enabled());
}

// The opacity slider's tooltip says the stored opacity from the start, the lowest one included
// (the slider sits there before any change could be reported); a value below it shows as it.
TEST_F(ConfigWndTest, TheOpacityTooltipShowsTheStoredValue) {
  // The percentage is cut, not rounded: 55 / 255 is 21.57 % and 56 / 255 is 21.96 %, and both show
  // "21%". The stored 0 lies below the slider's lowest position, 55, so position and hint are
  // those of 55.
  const struct {
    std::uint8_t stored;
    int position;
    const char* hint;
  } cases[] = {{55, 55, "21%"}, {0, 55, "21%"}, {56, 56, "21%"}, {200, 200, "78%"}, {255, 255, "100%"}};
  for (const auto& c : cases) {
    settings->tiOptions.AlphaBlend = c.stored;
    Open();
    EXPECT_EQ(form().Get<TrackBar>("tbBlend").Position(), c.position) << int{c.stored};
    EXPECT_EQ(form()["tbBlend"].Hint(), c.hint) << int{c.stored};
    wnd.reset();
  }
}

TEST_F(ConfigWndTest, SeveralHundredBindingsStayUsable) {
  settings->Hotkeys.Clear();
  // 500 distinct shortcuts: two keys each, of F1-F24 and A-Z, over every command.
  std::vector<int> keys;
  // 24 function keys and 26 letters make 50 keys and 50 * 49 / 2 = 1225 pairs, more than the 500
  // needed. As `b` starts after `a`, no pair comes twice in reverse order. The first eleven keys
  // give 484 pairs, so the list fills up at the sixteenth pair of F12, which is F12 with D.
  for (int k = VK_F1; k <= VK_F24; ++k) keys.push_back(k);
  for (int k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
  for (size_t a = 0; a < keys.size() && settings->Hotkeys.Count() < 500; ++a)
    for (size_t b = a + 1; b < keys.size() && settings->Hotkeys.Count() < 500; ++b) {
      KeySet pair;
      pair.set(static_cast<size_t>(keys[a]));
      pair.set(static_cast<size_t>(keys[b]));
      HotkeyInfo h;
      h.SetKeySet(pair);
      // The count before the addition serves as the running number; the remainder walks through
      // the commands and starts again at the first one.
      h.SetCommand(static_cast<WinampCommand>(settings->Hotkeys.Count() % kCommandCount));
      settings->Hotkeys.AddCopy(h);
    }
  Open();
  ASSERT_EQ(list().Count(), 500);
  // End moves from the list's current row, so the list gets a row and the focus by a click first.
  ClickRow(0);
  Chord({VK_END});  // the last row, from the keyboard
  EXPECT_TRUE(PumpUntil([&] { return list().SelCount() == 1 && list().Selected(499); }));
  const std::string last = ShortcutText(settings->Hotkeys[499].GetSignature());
  EXPECT_TRUE(Shows(last)) << Shown();
  EXPECT_EQ(list().Cell(499, 1), last);
  // The box shows the selected row's own shortcut, which the list holds already, so there is
  // nothing new to apply.
  EXPECT_FALSE(Enabled("aChange"));
  Chord({VK_LCONTROL, 'A'});
  EXPECT_TRUE(PumpUntil([&] { return list().SelCount() == 500; }));
  EXPECT_FALSE(box().Enabled());
}

TEST_F(ConfigWndTest, AnActionTheDialogDoesNotOfferChecksNoRadioButton) {
  settings->PowerAction = LyranePowerAction::lpaShutdownReset;
  Open();
  for (const char* rb : {"rbPowerButtonAction", "rbSuspend", "rbHibernate", "rbPowerOff"})
    EXPECT_FALSE(form().Get<RadioButton>(rb).Checked()) << rb;
  // With no button checked there is no choice to store. Apply has to leave the setting as it is,
  // not fall back to one of the four offered actions.
  wnd->Apply();
  EXPECT_EQ(settings->PowerAction, LyranePowerAction::lpaShutdownReset);
}

TEST_F(ConfigWndTest, SelectionEnablesTheBoxAndChangeTakesOnlyANewShortcut) {
  Open();
  ClickRow(0);
  EXPECT_TRUE(PumpUntil([&] { return list().SelCount() == 1; }));
  EXPECT_TRUE(box().Enabled());
  EXPECT_TRUE(Shows("Left Ctrl + P")) << Shown();
  EXPECT_FALSE(Enabled("aChange"));      // the list holds that shortcut already
  EXPECT_FALSE(Enabled("aAdditional"));  // Play takes no argument
  EXPECT_TRUE(Enabled("aDelete"));

  // With two rows selected there is no single shortcut to edit and no single argument, so just the
  // deletion stays available.
  ClickRow(2, true);  // two rows
  EXPECT_TRUE(PumpUntil([&] { return list().SelCount() == 2; }));
  EXPECT_FALSE(box().Enabled());
  EXPECT_FALSE(Enabled("aChange"));
  EXPECT_FALSE(Enabled("aAdditional"));
  EXPECT_TRUE(Enabled("aDelete"));

  ClickRow(2);  // the hot playlist alone
  EXPECT_TRUE(PumpUntil([&] { return list().SelCount() == 1 && list().Selected(2); }));
  EXPECT_TRUE(Shows("Left Ctrl + H")) << Shown();
  EXPECT_TRUE(Enabled("aAdditional"));

  // The click that brings the focus must not itself be recorded as a mouse-button shortcut; the
  // text checked next is still the row's own.
  ClickAt(CentreOf(box().hwnd()));  // only focuses the box
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == box().hwnd(); }));
  EXPECT_EQ(Shown(), "Left Ctrl + H");
  Chord({VK_LCONTROL, 'Q'});  // used by no binding
  EXPECT_TRUE(Shows("Left Ctrl + Q")) << Shown();
  EXPECT_TRUE(Enabled("aChange"));
  Chord({VK_LCONTROL, 'S'});  // row 1's
  EXPECT_TRUE(Shows("Left Ctrl + S")) << Shown();
  EXPECT_FALSE(Enabled("aChange"));
  // The wheel has no release, so the shortcut is complete at the turn, with Alt still held.
  // Letting Alt go afterwards must not clear it.
  Key(VK_LMENU, false);
  Mouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA);
  Key(VK_LMENU, true);
  EXPECT_TRUE(Shows("Left Alt + MW Forward")) << Shown();
  EXPECT_TRUE(Enabled("aChange"));
  Chord({VK_LSHIFT, 'A'});
  EXPECT_TRUE(Shows("Left Shift + A")) << Shown();
  EXPECT_TRUE(Enabled("aChange"));

  ClickControl("butChange");
  EXPECT_TRUE(PumpUntil([&] { return list().Cell(2, 1) == "Left Shift + A"; })) << list().Cell(2, 1);
  EXPECT_FALSE(Enabled("aChange"));
  // A reference into the working list, good for the checks below because nothing adds or removes a
  // binding meanwhile. "C&hange" replaces the shortcut alone: command, argument and the row's
  // place stay.
  const HotkeyInfo& changed = wnd->working()[2];
  EXPECT_EQ(ShortcutText(changed.GetSignature()), "Left Shift + A");
  EXPECT_EQ(changed.Command(), WinampCommand::wacHotPlaylist);
  EXPECT_EQ(changed.GetProps(), "C:\\lists\\a.m3u");
  EXPECT_EQ(list().Cell(2, 2), "C:\\lists\\a.m3u");
  EXPECT_EQ(ShortcutColumn(list()), (std::vector<std::string>{"Left Ctrl + P", "Left Ctrl + S", "Left Shift + A",
                                                              "Left Ctrl + N", "Left Ctrl + B"}));
  // The settings keep their own list until "&Ok".
  EXPECT_EQ(ShortcutText(settings->Hotkeys[2].GetSignature()), "Left Ctrl + H");
}

TEST_F(ConfigWndTest, AShortcutOfMouseButtonsOnlyCanBeApplied) {
  Open();
  ClickRow(1);
  ClickAt(CentreOf(box().hwnd()));
  // Without the focus the first press would only focus the box, and the recorded shortcut would
  // lack a button.
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == box().hwnd(); }));
  Mouse(MOUSEEVENTF_LEFTDOWN);
  Mouse(MOUSEEVENTF_RIGHTDOWN);
  Mouse(MOUSEEVENTF_RIGHTUP);
  Mouse(MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(Shows("Left Button + Right Button")) << Shown();
  ASSERT_TRUE(Enabled("aChange"));
  // Run through the action, not by a click on the button, so no further mouse press follows the
  // recorded ones.
  form().action("aChange").Execute();
  EXPECT_EQ(list().Cell(1, 1), "Left Button + Right Button");
  EXPECT_EQ(wnd->working()[1].Command(), WinampCommand::wacStop);
}

TEST_F(ConfigWndTest, DeletingThreeOfFiveRowsLeavesTheOtherTwoInOrder) {
  Open();
  ClickRow(0);
  ClickRow(2, true);
  ClickRow(4, true);
  ASSERT_TRUE(PumpUntil([&] { return list().SelCount() == 3; }));
  {
    // No: nothing goes.
    uitest::Driver no(FindConfirm, [](HWND b) { Answer(b, IDNO); });
    // The key is handled while PumpUntil runs, and the question then pumps its own messages inside
    // that call; the driver answers it from its thread.
    Chord({VK_DELETE});  // the action's shortcut, in the list
    EXPECT_TRUE(PumpUntil([&] { return no.acted(); }));
  }
  ASSERT_TRUE(uitest::Barrier().Settle());  // the handler has come back from its question
  EXPECT_EQ(list().Count(), 5);
  EXPECT_EQ(wnd->working().Count(), 5);
  {
    uitest::Driver yes(FindConfirm, [](HWND b) { Answer(b, IDYES); });
    ClickControl("butDelete");
    // The answer alone is not enough to wait for: the rows go after the question has returned.
    EXPECT_TRUE(PumpUntil([&] { return yes.acted() && list().Count() == 2; }));
  }
  // Rows 0, 2 and 4 of P, S, H, N, B go, so S and N remain. Removing them by ascending index
  // without allowing for the shift would go wrong: once row 0 is out, index 2 is N, not H.
  const std::vector<std::string> left = {"Left Ctrl + S", "Left Ctrl + N"};
  EXPECT_EQ(ShortcutColumn(list()), left);
  EXPECT_EQ(ShortcutsOf(wnd->working()), left);
  EXPECT_EQ(wnd->working()[0].Command(), WinampCommand::wacStop);
  EXPECT_EQ(wnd->working()[1].Command(), WinampCommand::wacNext);
  EXPECT_EQ(list().SelCount(), 0);
  EXPECT_FALSE(Enabled("aDelete"));
  EXPECT_FALSE(box().Enabled());
  EXPECT_EQ(settings->Hotkeys.Count(), 5);
}

// Del is "&Delete"'s shortcut only where the bindings are: on the Options page it is the
// controls' own key (a delay box loses a character) and asks nothing.
TEST_F(ConfigWndTest, DelOnTheOptionsPageDeletesNoBinding) {
  Open();
  // With no row selected "&Delete" is disabled anyway; a selected one makes sure that it is the
  // page that keeps Del away from the bindings.
  ClickRow(1);
  ASSERT_TRUE(PumpUntil([&] { return list().SelCount() == 1; }));
  form().Get<PageControl>("PageControl1").SetActivePageIndex(1);
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(form()["cbMyPlaylist"].hwnd()) != FALSE; }));
  const struct {
    const char* control;
    bool edit;
  } cases[] = {{"seDelay", true}, {"setiDelay", true}, {"cbMyPlaylist", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.control);
    HWND target = form()[c.control].hwnd();  // a delay box's edit
    if (c.edit) {
      // With the caret before the first character Del turns "123" into "23", which proves that the
      // key reached the edit and was not just swallowed.
      SetWindowTextA(target, "123");
      SendMessageA(target, EM_SETSEL, 0, 0);
    }
    ASSERT_TRUE(uitest::FocusWindow(form().hwnd(), target));
    uitest::LetWineTakeKeyState();
    // Expected to stay idle. Were the question asked after all, the driver would answer No, so the
    // test would fail at once instead of hanging in a modal box.
    uitest::Driver asked(FindConfirm, [](HWND b) { Answer(b, IDNO); });
    Chord({VK_DELETE});
    // That nothing was asked can be told only after the key has been handled, hence the wait
    // before looking.
    ASSERT_TRUE(uitest::Barrier().Settle());
    EXPECT_FALSE(asked.acted()) << "asked to delete a binding that is not in sight";
    if (c.edit) EXPECT_EQ(uitest::TextOf(target), "23");
  }
  EXPECT_EQ(list().Count(), 5);
  EXPECT_EQ(wnd->working().Count(), 5);
}

TEST_F(ConfigWndTest, CtrlAOnTheListSelectsEveryRow) {
  Open();
  Chord({VK_LCONTROL, 'A'});
  EXPECT_TRUE(PumpUntil([&] { return list().SelCount() == 5; }));
  EXPECT_TRUE(Enabled("aDelete"));
  EXPECT_FALSE(box().Enabled());
  // Back to one selected row first, so that a wrongly accepted chord would show as five.
  ClickRow(3);
  ASSERT_TRUE(PumpUntil([&] { return list().SelCount() == 1; }));
  Chord({VK_LSHIFT, VK_LCONTROL, 'A'});  // not with Shift as well
  ASSERT_TRUE(uitest::Barrier().Settle());
  EXPECT_EQ(list().SelCount(), 1);
}

TEST_F(ConfigWndTest, APresetOverANonEmptyListAsksFirst) {
  Open();
  const Preset& mini = Presets()[0];
  {
    uitest::Driver no(FindConfirm, [](HWND b) { Answer(b, IDNO); });
    // Execute returns after the question is answered, so acted() can be read at once without
    // pumping.
    form().action("aMini").Execute();
    EXPECT_TRUE(no.acted());
  }
  EXPECT_EQ(list().Count(), 5);
  EXPECT_EQ(ShortcutsOf(wnd->working()), ShortcutsOf(settings->Hotkeys));
  {
    uitest::Driver yes(FindConfirm, [](HWND b) { Answer(b, IDYES); });
    form().action("aMini").Execute();
    EXPECT_TRUE(yes.acted());
  }
  // The expected list starts empty and gets the preset alone. Equality therefore also shows that
  // the preset replaced the five bindings and was not added to them.
  HotkeysInfo expected;
  ApplyPreset(mini, expected);
  ASSERT_EQ(list().Count(), expected.Count());
  EXPECT_EQ(ShortcutsOf(wnd->working()), ShortcutsOf(expected));
  EXPECT_EQ(ShortcutColumn(list()), ShortcutsOf(expected));
  for (int i = 0; i < expected.Count(); ++i) {
    EXPECT_EQ(wnd->working()[i].Command(), expected[i].Command());
    EXPECT_EQ(list().Cell(i, 0), CommandName(static_cast<int>(expected[i].Command())));
  }

  // Over an empty list nothing is asked.
  ClickRow(0);
  Chord({VK_LCONTROL, 'A'});
  {
    uitest::Driver yes(FindConfirm, [](HWND b) { Answer(b, IDYES); });
    form().action("aDelete").Execute();
  }
  ASSERT_EQ(wnd->working().Count(), 0);
  {
    uitest::Driver asked(FindConfirm, [](HWND b) { Answer(b, IDNO); });
    form().action("aWinampTip").Execute();
    PumpUntil([] { return true; });  // a question is modal within Execute: answered by now if asked
    EXPECT_FALSE(asked.acted());
  }
  EXPECT_EQ(wnd->working().Count(), static_cast<int>(Presets()[3].entries.size()));
  EXPECT_EQ(settings->Hotkeys.Count(), 5);
}

TEST_F(ConfigWndTest, DefaultPopsThePresetsUpAtTheCursorWithTheMiniPresetInBold) {
  Open();
  PopupMenu& presets = form().Menu("pmDefaultPresets");
  // FALSE asks for the default item's identifier and not its position, so it can be compared with
  // id().
  EXPECT_EQ(GetMenuDefaultItem(presets.Handle(), FALSE, 0), presets["miMini"].id());
  ASSERT_EQ(GetMenuItemCount(presets.Handle()), 4);
  EXPECT_EQ(presets["miWinampTip"].Caption(), "Winamp TIP 1.602");
  const POINT button = CentreOf(form()["butDefault"].hwnd());
  RECT menuRect = {};
  // "#32768" is the window class of popup menus. The menu runs its own loop inside the click's
  // handling, so it has to be found and closed from the driver's thread. Escape closes it without
  // a choice, which is why the five bindings remain.
  uitest::Driver driver([] { return uitest::FindTopWindow("#32768", ""); },
                        [&](HWND menu) {
                          // Placed once it has a size.
                          uitest::WaitFor([&] {
                            return GetWindowRect(menu, &menuRect) && menuRect.right > menuRect.left;
                          }, 2000);
                          keybd_event(VK_ESCAPE, 0, 0, 0);
                          keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
                        });
  ClickAt(button);
  EXPECT_TRUE(PumpUntil([&] { return driver.acted(); }));
  // The click left the cursor on the button's centre, and the menu's top left corner must be
  // there, give or take two pixels.
  EXPECT_LE(std::abs(menuRect.left - button.x), 2);
  EXPECT_LE(std::abs(menuRect.top - button.y), 2);
  EXPECT_EQ(wnd->working().Count(), 5);
}

TEST_F(ConfigWndTest, OkMapsEveryOption) {
  bool autoPopup = true;
  // No opacity is negative, so a link that was never called would show in the comparison with 55.
  int opacity = -1;
  links.setTrackInfoAutoPopup = [&](bool on) { autoPopup = on; };
  links.setTrackInfoOpacity = [&](int alpha) { opacity = alpha; };
  Open();
  // Each check box against its own setting: flipped in the dialog, flipped in the settings.
  struct Check {
    // Exactly one of the two member pointers is set in each entry; `value` reads through that one,
    // either in Settings or in its tiOptions.
    const char* box;
    bool Settings::*plain;
    bool TrackInfoOptions::*trackInfo;
  };
  const Check checks[] = {
      {"cbmkbSupport", &Settings::mkbSupport, nullptr},
      {"cbTooltips", &Settings::jtfTooltips, nullptr},
      {"cbtiTooltips", nullptr, &TrackInfoOptions::Tooltips},
      {"cbtiSmartBlending", nullptr, &TrackInfoOptions::SmartBlending},
      {"cbtiAutoPopup", nullptr, &TrackInfoOptions::AutoPopup},
      {"cbUseAltKey", &Settings::UseAltKey, nullptr},
  };
  auto value = [&](const Check& c) { return c.plain ? settings.get()->*c.plain : settings->tiOptions.*c.trackInfo; };
  for (const Check& c : checks) {
    SCOPED_TRACE(c.box);
    const bool before = value(c);
    form().Get<CheckBox>(c.box).SetChecked(!before);
    wnd->Apply();
    EXPECT_EQ(value(c), !before);
    // The flips stay in place from one round to the next, so the other settings are compared with
    // their own boxes, not with their first values. Two boxes wired to each other's settings would
    // fail here.
    for (const Check& other : checks)
      if (&other != &c) EXPECT_EQ(value(other), form().Get<CheckBox>(other.box).Checked()) << other.box;
  }
  form().Get<CheckBox>("cbMyPlaylist").SetChecked(false);
  wnd->Apply();
  EXPECT_FALSE(settings->myPlaylistOptions.Enabled);
  // The link must have been told the value finally stored, not merely have been called.
  EXPECT_EQ(autoPopup, settings->tiOptions.AutoPopup);

  form().Get<RadioButton>("rbPowerOff").SetChecked(true);
  auto& blend = form().Get<TrackBar>("tbBlend");
  blend.SetPosition(0);  // the bar stops at 55
  EXPECT_EQ(blend.Hint(), "21%");
  list().SetColumnWidth(0, 150);
  wnd->Apply();
  EXPECT_EQ(settings->PowerAction, LyranePowerAction::lpaPowerOff);
  EXPECT_EQ(settings->tiOptions.AlphaBlend, 55);
  EXPECT_EQ(opacity, 55);
  EXPECT_EQ(settings->CfgWndCol1Width, 150);
  blend.SetPosition(255);
  EXPECT_EQ(blend.Hint(), "100%");
}

// The texts the dialog sets itself survive a new lookup of the declared ones: the hint of the
// blend bar still tells its position, the caption keeps the product title, the widths stay.
TEST_F(ConfigWndTest, ARetranslationKeepsTheBlendHintTheTitleAndTheColumnWidths) {
  settings->tiOptions.AlphaBlend = 100;
  Open();
  // Changed after opening and not yet applied, so a retranslation that reloaded the widths from
  // the settings would lose it.
  list().SetColumnWidth(1, 140);
  const std::string caption = form().Caption();
  ASSERT_EQ(caption, info().ProductTitle + ": Config dialog");
  form().Retranslate();
  EXPECT_EQ(form()["tbBlend"].Hint(), "39%");
  EXPECT_EQ(form().Caption(), caption);
  EXPECT_EQ(list().ColumnWidth(1), 140);
  EXPECT_EQ(list().Cell(0, 0), CommandName(static_cast<int>(WinampCommand::wacPlay)));
}

TEST_F(ConfigWndTest, OkKeepsTheDelaysForZeroOrTextThatIsNoNumber) {
  settings->PowerActionDelay = 15;
  settings->tiOptions.Delay = 20;
  Open();
  // The cases share one dialog and build on each other. The fourth stores 30 and 5, so in the last
  // one "oops" keeps 5 and no longer the 20 from the start. "x9" and "-4" show that neither a
  // partly numeric text nor a negative number is taken.
  const struct {
    const char* power;
    const char* trackInfo;
    int powerAfter, trackInfoAfter;
  } cases[] = {
      {"0", "abc", 15, 20},
      {"x9", "-4", 15, 20},
      {"", "0", 15, 20},
      {"30", "5", 30, 5},
      {"2147483647", "oops", 2147483647, 5},  // unbounded; the clamp is where a timer takes it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.power);
    form().Get<SpinEdit>("seDelay").SetText(c.power);
    form().Get<SpinEdit>("setiDelay").SetText(c.trackInfo);
    wnd->Apply();
    EXPECT_EQ(settings->PowerActionDelay, c.powerAfter);
    EXPECT_EQ(settings->tiOptions.Delay, c.trackInfoAfter);
  }
}

TEST_F(ConfigWndTest, AFailingOkStepIsReportedAndTheStepsBeforeItStay) {
  // Stands for a failure in the middle of "&Ok": the bindings and the power action are stored
  // before this link is called, the delay after it.
  links.setTrackInfoAutoPopup = [](bool) { throw std::runtime_error("The window is gone"); };
  settings->PowerActionDelay = 15;
  Open();
  ClickRow(0);
  ClickRow(1, true);
  {
    uitest::Driver yes(FindConfirm, [](HWND b) { Answer(b, IDYES); });
    form().action("aDelete").Execute();
  }
  form().Get<RadioButton>("rbSuspend").SetChecked(true);
  form().Get<SpinEdit>("seDelay").SetText("99");
  std::string reported;
  {
    // Apply catches the exception and reports it in a message box, so it blocks until this driver
    // has read the text and pressed OK. 0xFFFF is the identifier of a message box's text.
    uitest::Driver box([] { return uitest::FindTopWindow("#32770", ErrorCaption("TConfigWnd.butOkClick")); },
                       [&](HWND b) {
                         uitest::WaitFor([&] { return GetDlgItem(b, IDOK) != nullptr; }, 2000);
                         if (HWND text = GetDlgItem(b, 0xFFFF)) reported = uitest::TextOf(text);
                         PostMessageA(b, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                       });
    wnd->Apply();
    EXPECT_TRUE(box.acted());
  }
  EXPECT_EQ(reported, "The window is gone");
  // Two of the five bindings were deleted. What earlier steps stored is not rolled back when a
  // later one fails.
  EXPECT_EQ(settings->Hotkeys.Count(), 3);  // step 1
  EXPECT_EQ(settings->PowerAction, LyranePowerAction::lpaSuspend);  // step 2
  EXPECT_EQ(settings->PowerActionDelay, 15);  // a later step
}

// The dialog as Winamp's configure button opens it: modal, one at a time, matching held off.
std::function<void()> secondRequest;  // opens it again, with the fixture's settings and links

// Opens the dialog through ShowConfigWnd, which returns only when it is closed, so the driver's
// thread does the clicking. `secondRequest` is a global because a timer callback receives no
// pointer to the test.
class ShowConfigWndTest : public ConfigWndTest {
 protected:
  void SetUp() override {
    ConfigWndTest::SetUp();
    secondRequest = [this] { ShowConfigWnd(*settings, links); };
  }
  void TearDown() override {
    // The function holds `this`, so it must not outlive the fixture.
    secondRequest = nullptr;
    ConfigWndTest::TearDown();
  }
  static HWND FindDialog() { return uitest::FindTopWindow("LyraneForm", info().ProductTitle + ": Config dialog"); }
};

// The thread's visible configuration dialogs, counted by a second request made while one is open.
int dialogsOnSecondRequest = -1;
BOOL CALLBACK CountDialogs(HWND w, LPARAM) {
  if (IsWindowVisible(w) && uitest::TextOf(w) == info().ProductTitle + ": Config dialog") ++dialogsOnSecondRequest;
  return TRUE;
}
// Runs on the dialog's thread, from its modal loop. The timer would repeat, so it is stopped
// first. If no dialog is open the counter keeps its -1, which differs from both "none" and "one".
void CALLBACK SecondRequest(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (!ConfigWnd::Current()) return;
  secondRequest();  // returns at once
  dialogsOnSecondRequest = 0;
  EnumThreadWindows(GetCurrentThreadId(), CountDialogs, 0);
}

TEST_F(ShowConfigWndTest, ModalKeysStayInTheBoxAndCancelAppliesNothing) {
  bool enabledWhileOpen = true;
  std::vector<std::string> seen;
  int shownRows = -1;
  uitest::Driver driver(FindDialog, [&](HWND dialog) {
    ConfigWnd* wnd = ConfigWnd::Current();
    const HWND lv = wnd->list().hwnd(), box = wnd->box().hwnd();
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    auto waitFor = [](const std::function<bool()>& done) { uitest::WaitFor(done, 3000); };
    // GetFocus tells of the calling thread only; the dialog belongs to another thread, so its
    // focus is asked for through GetGUIThreadInfo.
    auto focus = [&] {
      GUITHREADINFO gi = {sizeof gi};
      GetGUIThreadInfo(thread, &gi);
      return gi.hwndFocus;
    };
    auto boxText = [&] {
      char buf[128] = {};
      DWORD_PTR n = 0;
      // Alt+F4 might have closed the dialog. The visibility check and the timeout keep the driver
      // from waiting on a window that no longer answers.
      if (IsWindowVisible(dialog))
        SendMessageTimeoutA(box, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_NORMAL, 1000, &n);
      return std::string(buf);
    };
    auto count = [&] {
      DWORD_PTR n = 0;
      SendMessageTimeoutA(lv, LVM_GETITEMCOUNT, 0, 0, SMTO_NORMAL, 1000, &n);
      return static_cast<int>(n);
    };
    enabledWhileOpen = settings->Enabled.load();
    waitFor([&] { return GetForegroundWindow() == dialog; });
    uitest::LetWineTakeKeyState();
    RECT r = {LVIR_LABEL};
    SendMessageA(lv, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&r));
    POINT p = {r.left + 10, (r.top + r.bottom) / 2};
    ClientToScreen(lv, &p);
    ClickAt(p);
    waitFor([&] { return IsWindowEnabled(box) != FALSE; });  // the row is selected
    ClickAt(CentreOf(box));
    waitFor([&] { return focus() == box; });
    // Elsewhere in the dialog these chords would press "&Ok", press "&Add" and close the window.
    // With the focus in the box they must be recorded as shortcuts, and the wait ends on either
    // outcome.
    for (const auto& keys : std::vector<std::vector<WORD>>{{VK_LMENU, 'O'}, {VK_LMENU, 'A'}, {VK_LMENU, VK_F4}}) {
      const std::string before = boxText();
      Chord(keys);
      waitFor([&] { return boxText() != before || !IsWindowVisible(dialog); });
      seen.push_back(IsWindowVisible(dialog) ? boxText() : "closed");
    }
    // Del in the box runs "&Delete" on the selected row.
    {
      uitest::Driver yes(FindConfirm, [](HWND b) { Answer(b, IDYES); });
      Chord({VK_DELETE});
      waitFor([&] { return count() == 4; });
    }
    // The mini preset from "De&fault"'s menu, then "&Cancel".
    {
      uitest::Driver yes(FindConfirm, [](HWND b) { Answer(b, IDYES); });
      ClickAt(CentreOf(wnd->form()["butDefault"].hwnd()));
      waitFor([] { return uitest::FindTopWindow("#32768", "") != nullptr; });
      Chord({'M'});
      waitFor([&] { return yes.acted() && count() == static_cast<int>(Presets()[0].entries.size()); });
    }
    shownRows = count();
    // A menu still open would take the next click for itself, and "&Cancel" would not be pressed.
    waitFor([] { return uitest::FindTopWindow("#32768", "") == nullptr; });
    ClickAt(CentreOf(wnd->form()["butCancel"].hwnd()));
  });
  // The timer needs a message loop to fire, and the next one to run is the dialog's own, so the
  // second request comes while the first dialog is open.
  SetTimer(nullptr, 0, 300, SecondRequest);
  settings->Enabled = true;
  const auto before = ShortcutsOf(settings->Hotkeys);
  bool published = false;
  links.publishBindings = [&](const HotkeysInfo&) { published = true; };
  ShowConfigWnd(*settings, links);
  EXPECT_TRUE(PumpUntil([&] { return driver.acted(); }));
  EXPECT_FALSE(enabledWhileOpen);
  EXPECT_TRUE(settings->Enabled.load());
  EXPECT_EQ(seen, (std::vector<std::string>{"Left Alt + O", "Left Alt + A", "Left Alt + F4"}));
  EXPECT_EQ(shownRows, static_cast<int>(Presets()[0].entries.size()));
  EXPECT_EQ(dialogsOnSecondRequest, 1);
  // The deletion and the preset changed the working list only; "&Cancel" drops it and publishes
  // nothing.
  EXPECT_EQ(ShortcutsOf(settings->Hotkeys), before);
  EXPECT_FALSE(published);
  EXPECT_EQ(ConfigWnd::Current(), nullptr);
}

TEST_F(ShowConfigWndTest, OkPublishesTheNewBindingsBeforeMatchingResumes) {
  std::vector<std::string> publishedList;
  bool enabledWhenPublished = true;
  links.publishBindings = [&](const HotkeysInfo& list) {
    publishedList = ShortcutsOf(list);
    enabledWhenPublished = settings->Enabled.load();
  };
  // A second driver lives inside this one for the confirmation box: this thread is busy waiting
  // for the selection and cannot answer the question itself.
  uitest::Driver driver(FindDialog, [&](HWND dialog) {
    ConfigWnd* wnd = ConfigWnd::Current();
    uitest::Driver yes(FindConfirm, [](HWND b) { Answer(b, IDYES); });
    // Ctrl+A, Del and Enter, all from the keyboard with the list focused.
    uitest::WaitFor([&] { return GetForegroundWindow() == dialog; }, 2000);
    uitest::LetWineTakeKeyState();
    const HWND lv = wnd->list().hwnd();
    auto selected = [&] {
      DWORD_PTR n = 0;
      SendMessageTimeoutA(lv, LVM_GETSELECTEDCOUNT, 0, 0, SMTO_NORMAL, 1000, &n);
      return static_cast<int>(n);
    };
    ClickAt(CentreOf(lv));
    uitest::WaitFor([&] {
      GUITHREADINFO gi = {sizeof gi};
      return GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gi) && gi.hwndFocus == lv;
    }, 2000);
    uitest::LetWineTakeKeyState();  // the pointer entered the list
    Chord({VK_LCONTROL, 'A'});
    uitest::WaitFor([&] { return selected() == 5; }, 2000);
    Chord({VK_DELETE});
    uitest::WaitFor([&] { return yes.acted(); }, 3000);
    // The box gone, the dialog active again with its list emptied.
    uitest::WaitFor([&] { return !FindConfirm() && GetForegroundWindow() == dialog && selected() == 0; }, 2000);
    Chord({VK_RETURN});
  });
  settings->Enabled = true;
  ShowConfigWnd(*settings, links);
  EXPECT_TRUE(PumpUntil([&] { return driver.acted(); }));
  EXPECT_EQ(settings->Hotkeys.Count(), 0);
  EXPECT_TRUE(publishedList.empty());
  // This is what proves the call: publishedList is empty from the start, while this flag turns
  // false only inside the link, and only with matching still off. Publishing after it resumed
  // would leave a moment in which the old bindings match.
  EXPECT_FALSE(enabledWhenPublished);
  EXPECT_TRUE(settings->Enabled.load());
}

}  // namespace
