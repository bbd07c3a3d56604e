// The new-command dialog under Wine, driven like a user: clicks on the lists' rows and the
// buttons, shortcuts pressed into its box through SendInput, the argument chooser answered from
// a second thread. What it shows, when it lets a binding be added, and what reaches the list.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/info_win.h"
#include "config_ui/hotkeyedit_win.h"
#include "config_ui/newhotkeywnd_win.h"
#include "settings/commtypes.h"
#include "settings/hotkeyinfo.h"
#include "settings/system_win.h"
#include "tests/support/uitest.h"
#include "ui/timer_win.h"
#include "ui/tr.h"

namespace {

using namespace lyrane;
using uitest::Chord;
using uitest::Key;
using uitest::Mouse;
using uitest::MouseAt;
using uitest::Pump;
using uitest::PumpUntil;

// The prompt lDescription shows while no command is chosen. The translation test spells the same
// sentence inside angle brackets as a literal, so a change of wording has to be made in both
// places.
const char kNoCommand[] = "Choose command type and command from the lists.";

// ---- real input ----

// A moment after the pointer enters a window, Wine takes the key state from the X server, which
// knows nothing of keys pressed through SendInput: no key is held across that moment.
void ClickAt(HWND wnd, POINT client) {
  // ClientToScreen writes the screen position back into the by-value parameter, so the caller's
  // point stays in client coordinates and the MouseAt calls below get screen ones.
  ClientToScreen(wnd, &client);
  // A move without a button comes first: the pointer is inside the window and the key state has
  // been taken before the press, so the press is not lost to that update.
  MouseAt(client, 0);
  uitest::LetWineTakeKeyState();
  MouseAt(client, MOUSEEVENTF_LEFTDOWN);
  // EXPECT rather than ASSERT here: when the press does not register, the release below is still
  // sent and the button is not left held for the next step.
  EXPECT_TRUE(uitest::KeyStateIs(VK_LBUTTON, true));
  MouseAt(client, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(uitest::KeyStateIs(VK_LBUTTON, false));
}

// A client rectangle starts at 0, 0, so half of right and bottom is the middle: an area of 75 by
// 25 is clicked at 37, 12.
void ClickCenter(HWND wnd) {
  RECT r;
  GetClientRect(wnd, &r);
  ClickAt(wnd, {r.right / 2, r.bottom / 2});
}

// Scrolls the row into view first, as a user would.
void ClickRow(HWND list, int row) {
  // The scroll has to come before the rectangle is asked for, since LB_GETITEMRECT answers for the
  // current scroll position. Near the end of a list the row may not reach the top, which is why
  // its place is read back and not assumed.
  SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
  RECT r = {};
  SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
  // Halfway down the row and 20 pixels in from its left edge: a row from 16 to 32 is clicked at y
  // = 24.
  ClickAt(list, {r.left + 20, (r.top + r.bottom) / 2});
}

// ---- what the dialog shows ----

std::vector<std::string> Rows(HWND list) {
  std::vector<std::string> rows;
  // A list box that fails answers LB_ERR, which is -1; the loop then does not run and the result
  // is empty.
  const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    // LB_GETTEXT takes no buffer size, so the row texts read here must stay within 255 characters
    // plus the terminator.
    char buf[256] = {};
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buf));
    rows.push_back(buf);
  }
  return rows;
}

// The rows expected in lbCommandList for a category. They follow the order of CommandsOfCategory,
// so comparing them with Rows() checks the order as well as the texts.
std::vector<std::string> CommandNames(int category) {
  std::vector<std::string> names;
  for (WinampCommand c : CommandsOfCategory(category)) names.push_back(CommandName(static_cast<int>(c)));
  return names;
}

// The command's position within its category, which is also its list row as long as the list shows
// CommandsOfCategory in order. A command of another category gives commands.size(), one past the
// last row, so callers pass a matching pair.
int RowOf(int category, WinampCommand command) {
  const auto commands = CommandsOfCategory(category);
  return static_cast<int>(std::find(commands.begin(), commands.end(), command) - commands.begin());
}

// Appends a binding of `command` with the keys of a shortcut string ("[17, 65, 162]").
void AddBinding(HotkeysInfo& list, WinampCommand command, const char* keys) {
  HotkeyInfo h;
  h.SetCommand(command);
  h.SetShortcutString(keys);
  list.AddCopy(h);
}

// What the dialog's callback reported, held as values and plain text so that it can be compared
// and printed after the call, without keeping a reference to the binding.
struct Added {
  WinampCommand command;
  std::string shortcut, props;
  // Lets EXPECT_EQ compare whole vectors of Added, so one check covers the number of bindings,
  // their order and their contents.
  bool operator==(const Added& o) const {
    return command == o.command && shortcut == o.shortcut && props == o.props;
  }
};

// gtest finds this through the type's namespace and uses it to print a mismatch. F7 without an
// argument prints as the command's number followed by [F7] ''.
std::ostream& operator<<(std::ostream& os, const Added& a) {
  return os << static_cast<int>(a.command) << " [" << a.shortcut << "] '" << a.props << "'";
}

// The dialog shown modelessly with a working list that already holds Left Ctrl + Left Alt + P.
class NewHotkeyWndTest : public ::testing::Test {
 protected:
  // Runs once, before the first test of the suite. ShowNewCommandWnd's test does not use this
  // fixture and therefore makes the same call itself.
  static void SetUpTestSuite() { InstallSystemTextConversions(); }

  void SetUp() override {
    // Five codes for three keys: each modifier is given by its general and its left-hand
    // virtual-key code, 17 with 162 for Ctrl and 18 with 164 for Alt, and 80 is P. Because of this
    // binding, counts of the working list start at 1.
    AddBinding(working, WinampCommand::wacPlay, "[17, 18, 80, 162, 164]");
    wnd = std::make_unique<NewHotkeyWnd>(working, [this](const HotkeyInfo& h) {
      // The binding is in the working list by the time its row is shown.
      EXPECT_TRUE(working.Count() > 0 && &working[working.Count() - 1] == &h);
      // Copies the details out while the reference is valid; the tests look at `added` long after
      // the callback has returned.
      added.push_back({h.Command(), ShortcutText(h.GetSignature()), h.GetProps()});
    });
    wnd->Create();
    wnd->Show();
    // Keys sent through SendInput go to whatever has the focus, so without it no test makes sense.
    // A fatal failure in SetUp makes gtest skip the test body.
    ASSERT_TRUE(uitest::FocusWindow(wnd->hwnd(), Wnd("lbCategory")));
    uitest::LetWineTakeKeyState();
  }

  // The dialog goes first, while the list it was given and the vector its callback fills still
  // exist. A test that has already reset the pointer loses nothing by this second reset.
  void TearDown() override { wnd.reset(); }

  HWND Wnd(const char* name) const { return (*wnd)[name].hwnd(); }
  bool On(const char* name) const { return IsWindowEnabled(Wnd(name)) != FALSE; }
  std::string Text(const char* name) const { return uitest::TextOf(Wnd(name)); }
  // Pumps messages until the text matches, because injected keys reach the box only through this
  // thread's message loop. It returns false at the time limit, so callers must check the result
  // before they look at the buttons.
  bool BoxShows(const std::string& text) const {
    return PumpUntil([&] { return Text("hkHotkey") == text; }, 2000);
  }

  // The command's category and the command clicked, then a click into the box, which only
  // focuses it.
  void Choose(WinampCommand command) {
    // The category number serves directly as the row in lbCategory; the layout test checks that
    // the rows stand in that order. A failed ASSERT in this helper ends the helper only, and the
    // calling test goes on.
    const int category = CommandCategory(static_cast<int>(command));
    ClickRow(Wnd("lbCategory"), category);
    ClickRow(Wnd("lbCommandList"), RowOf(category, command));
    ASSERT_EQ(Text("lDescription"), CommandHint(static_cast<int>(command)));
    ASSERT_TRUE(On("hkHotkey"));
    ClickCenter(Wnd("hkHotkey"));
    // Keys pressed before the focus has moved would go to the command list instead of the box, so
    // callers can start a Chord as soon as this returns.
    ASSERT_TRUE(PumpUntil([&] { return GetFocus() == Wnd("hkHotkey"); }));
  }

  // Members are destroyed in reverse order, so `wnd` stays last: the dialog has to go before the
  // list and the vector that it and its callback refer to.
  HotkeysInfo working;
  std::vector<Added> added;
  std::unique_ptr<NewHotkeyWnd> wnd;
};

TEST_F(NewHotkeyWndTest, OpensWithTheDesignedLayoutAndNothingToAdd) {
  EXPECT_EQ(wnd->name(), "TNewHotkeyWnd");
  EXPECT_EQ(wnd->Caption(), info().ProductTitle + " - New command");
  EXPECT_EQ(wnd->ClientWidth(), 526);
  EXPECT_EQ(wnd->ClientHeight(), 287);
  const LONG_PTR style = GetWindowLongPtrA(wnd->hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_FALSE(style & WS_THICKFRAME);  // a dialog border: not sizeable
  EXPECT_TRUE(GetWindowLongPtrA(wnd->hwnd(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);

  // Places are relative to the parent: the form, GroupBox1 or GroupBox4. A width of 0 is a
  // label that sizes itself.
  const struct {
    const char* name;
    const char* parent;
    int left, top, width, height;
    const char* text;
    bool enabled;
  } controls[] = {
      {"butOk", "", 440, 16, 75, 25, "&Ok", false},
      {"butAdd", "", 440, 64, 75, 25, "&Add", false},
      {"butCancel", "", 440, 112, 75, 25, "&Cancel", true},
      {"GroupBox1", "", 8, 8, 425, 265, "", true},
      {"Label1", "GroupBox1", 8, 16, 0, 0, "Category", true},
      {"lbCategory", "GroupBox1", 8, 32, 177, 161, "", true},
      {"Label2", "GroupBox1", 192, 16, 0, 0, "Command list", true},
      {"lbCommandList", "GroupBox1", 192, 32, 217, 161, "", true},
      {"lDescription", "GroupBox1", 8, 208, 177, 41, kNoCommand, true},
      {"GroupBox4", "GroupBox1", 192, 208, 217, 49, "", true},
      {"hkHotkey", "GroupBox4", 8, 16, 201, 19, "None", false},
  };
  // An empty parent stands for the form itself. Each row is traced by name, so a failure tells
  // which control it belongs to.
  for (const auto& c : controls) {
    SCOPED_TRACE(c.name);
    Control& control = (*wnd)[c.name];
    EXPECT_STREQ(control.decl().parent, c.parent);
    const RECT r = control.Bounds();
    EXPECT_EQ(r.left, c.left);
    EXPECT_EQ(r.top, c.top);
    if (c.width) {
      EXPECT_EQ(r.right - r.left, c.width);
      EXPECT_EQ(r.bottom - r.top, c.height);
    }
    // An empty text in the table means "not compared here". The group boxes are such rows: their
    // captions belong to the Frame() window and are checked after the loop.
    if (*c.text) EXPECT_EQ(uitest::TextOf(control.hwnd()), c.text);
    EXPECT_EQ(control.Enabled(), c.enabled);
  }
  EXPECT_EQ(uitest::TextOf(wnd->Get<GroupBox>("GroupBox1").Frame()), "Supported commands");
  EXPECT_EQ(uitest::TextOf(wnd->Get<GroupBox>("GroupBox4").Frame()), "Shortcut");
  EXPECT_EQ(wnd->defaultButton(), wnd->Find("butOk"));
  EXPECT_EQ(wnd->cancelButton(), wnd->Find("butCancel"));
  EXPECT_EQ(wnd->Get<Button>("butCancel").decl().modalResult, mrCancel);
  EXPECT_TRUE(GetWindowLongPtrA(Wnd("butOk"), GWL_STYLE) & BS_DEFPUSHBUTTON);
  // The description keeps its size and wraps its text.
  EXPECT_NE(GetWindowLongPtrA(Wnd("lDescription"), GWL_STYLE) & SS_TYPEMASK, SS_LEFTNOWORDWRAP);
  // 300 letters without a space would stretch a label that sizes itself; this one must still
  // measure 177 by 41.
  wnd->Get<Label>("lDescription").SetText(std::string(300, 'x'));
  RECT d = wnd->Get<Label>("lDescription").Bounds();
  EXPECT_EQ(d.right - d.left, 177);
  EXPECT_EQ(d.bottom - d.top, 41);

  std::vector<std::string> categories;
  for (int i = 0; i < kCategoryCount; ++i) categories.push_back(CategoryName(i));
  EXPECT_EQ(Rows(Wnd("lbCategory")), categories);
  EXPECT_TRUE(Rows(Wnd("lbCommandList")).empty());
  EXPECT_TRUE(wnd->actions().actions().empty());
}

TEST_F(NewHotkeyWndTest, ItsTextsAndTitleGoThroughTheTranslation) {
  // Closes the fixture's untranslated dialog, so that the one built below is the only one.
  wnd.reset();
  SetTranslator([](const std::string& context, const std::string& text) {
    // Marks only texts asked for under the form's own context, so the angle brackets prove both
    // that a text was translated and that the right context was used.
    return context == "TNewHotkeyWnd" ? "<" + text + ">" : std::string();
  });
  // No callback is needed because nothing is added in this test.
  NewHotkeyWnd translated(working, nullptr);
  translated.Create();
  // The translator is global, so it is taken away as soon as Create has used it. The checks below
  // read texts that are already in the windows.
  SetTranslator(nullptr);
  // The brackets enclose only "New command": the product title and the dash are put in front of
  // the translated part.
  EXPECT_EQ(translated.Caption(), info().ProductTitle + " - <New command>");
  const struct {
    const char* name;
    const char* shown;
  } texts[] = {{"butOk", "<&Ok>"}, {"butAdd", "<&Add>"}, {"butCancel", "<&Cancel>"}, {"Label1", "<Category>"},
               {"Label2", "<Command list>"}, {"lDescription", "<Choose command type and command from the lists.>"}};
  for (const auto& t : texts) EXPECT_EQ(uitest::TextOf(translated[t.name].hwnd()), t.shown) << t.name;
  EXPECT_EQ(uitest::TextOf(translated.Get<GroupBox>("GroupBox1").Frame()), "<Supported commands>");
  EXPECT_EQ(uitest::TextOf(translated.Get<GroupBox>("GroupBox4").Frame()), "<Shortcut>");
}

// A language change while the dialog is open: the form's own texts and the lists it fills take
// the new language, the title keeps the product title, and the choice made stays.
TEST_F(NewHotkeyWndTest, ALanguageChangeTranslatesTheListsAndKeepsTheChoice) {
  const WinampCommand chosen = WinampCommand::wacStop;
  const int category = CommandCategory(static_cast<int>(chosen)), row = RowOf(category, chosen);
  ClickRow(Wnd("lbCategory"), category);
  ClickRow(Wnd("lbCommandList"), row);
  // The last ASSERT before the global texts are changed; from here to their reset nothing can
  // leave the test early and carry the marks into another one.
  ASSERT_EQ(Text("lDescription"), CommandHint(static_cast<int>(chosen)));

  // A separate set of texts with every entry marked. It outlives ResetCommandTexts below, so the
  // expected rows can still be read from it.
  CommandTexts marked = BuiltInCommandTexts();
  for (auto& t : marked.names) t = "<" + t + ">";
  for (auto& t : marked.hints) t = "<" + t + ">";
  for (auto& t : marked.categories) t = "<" + t + ">";
  SetCommandTexts(marked);
  SetTranslator([](const std::string& context, const std::string& text) {
    return context == "TNewHotkeyWnd" ? "<" + text + ">" : std::string();
  });
  // Both sources must be in place before this call: the translator for the form's own texts, the
  // command texts for the two lists and the description.
  wnd->Retranslate();
  SetTranslator(nullptr);
  ResetCommandTexts();

  EXPECT_EQ(wnd->Caption(), info().ProductTitle + " - <New command>");
  EXPECT_EQ(Text("Label1"), "<Category>");
  std::vector<std::string> categories, commands;
  for (int i = 0; i < kCategoryCount; ++i) categories.push_back(marked.categories[i]);
  for (WinampCommand c : CommandsOfCategory(category)) commands.push_back(marked.names[static_cast<int>(c)]);
  EXPECT_EQ(Rows(Wnd("lbCategory")), categories);
  EXPECT_EQ(Rows(Wnd("lbCommandList")), commands);
  // Filling a list box again normally drops its selection, so these two checks show that the
  // category and the command were selected again.
  EXPECT_EQ(wnd->Get<ListBox>("lbCategory").ItemIndex(), category);
  EXPECT_EQ(wnd->Get<ListBox>("lbCommandList").ItemIndex(), row);
  EXPECT_EQ(Text("lDescription"), marked.hints[static_cast<int>(chosen)]);
  EXPECT_TRUE(On("hkHotkey"));
}

TEST_F(NewHotkeyWndTest, EachCategoryListsItsCommandsAndACommandShowsItsDescription) {
  for (int category = 0; category < kCategoryCount; ++category) {
    SCOPED_TRACE(CategoryName(category));
    ClickRow(Wnd("lbCategory"), category);
    EXPECT_EQ(Rows(Wnd("lbCommandList")), CommandNames(category));
    // From the second category on, the pass before left a command selected, so these lines check
    // that its description and the enabled box do not survive the change.
    EXPECT_EQ(Text("lDescription"), kNoCommand);
    EXPECT_FALSE(On("hkHotkey"));
    const auto commands = CommandsOfCategory(category);
    // The first and the last row stand for the whole category: with five commands, rows 0 and 4.
    // The last one also makes a long list scroll.
    for (int row : {0, static_cast<int>(commands.size()) - 1}) {
      ClickRow(Wnd("lbCommandList"), row);
      EXPECT_EQ(Text("lDescription"), CommandHint(static_cast<int>(commands[row])));
      EXPECT_TRUE(On("hkHotkey"));
      // A command alone is not enough; both buttons stay off until a shortcut has been entered as
      // well.
      EXPECT_FALSE(On("butOk"));
      EXPECT_FALSE(On("butAdd"));
    }
  }
  EXPECT_TRUE(added.empty());
  EXPECT_EQ(working.Count(), 1);
}

TEST_F(NewHotkeyWndTest, AnotherCategoryAfterAShortcutStartsTheChoiceAgain) {
  Choose(WinampCommand::wacStop);
  Chord({VK_LCONTROL, 'S'});
  ASSERT_TRUE(BoxShows("Left Ctrl + S"));
  ASSERT_TRUE(On("butOk") && On("butAdd"));
  // The binding being put together already carries the command before anything is added to the
  // working list.
  EXPECT_EQ(wnd->Scratch().Command(), WinampCommand::wacStop);

  ClickRow(Wnd("lbCategory"), kCategoryEqualizer);
  EXPECT_EQ(Rows(Wnd("lbCommandList")), CommandNames(kCategoryEqualizer));
  // LB_ERR from LB_GETCURSEL means that no row is selected.
  EXPECT_EQ(SendMessageA(Wnd("lbCommandList"), LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(Text("lDescription"), kNoCommand);
  EXPECT_FALSE(On("hkHotkey"));
  EXPECT_FALSE(On("butOk"));
  EXPECT_FALSE(On("butAdd"));
  // A click on the disabled "&Add" adds nothing.
  ClickCenter(Wnd("butAdd"));
  EXPECT_TRUE(added.empty());
  EXPECT_EQ(working.Count(), 1);
}

TEST_F(NewHotkeyWndTest, AShortcutOfTheWorkingListIsRefusedTheOnesAddedHereToo) {
  Choose(WinampCommand::wacPause);
  // The order of the steps matters. The second adds Left Ctrl + Left Alt + U, the third puts
  // another shortcut into the box, and only then does the fourth enter the first one again, so its
  // refusal comes from the working list and not from what the box still held.
  const struct {
    std::vector<WORD> keys;
    const char* shown;
    bool addable;
    bool add;  // then "&Add" is clicked
  } steps[] = {
      {{VK_LCONTROL, VK_LMENU, 'P'}, "Left Ctrl + Left Alt + P", false, false},  // wacPlay has it
      {{VK_LCONTROL, VK_LMENU, 'U'}, "Left Ctrl + Left Alt + U", true, true},
      {{VK_LSHIFT, 'U'}, "Left Shift + U", true, false},
      {{VK_LCONTROL, VK_LMENU, 'U'}, "Left Ctrl + Left Alt + U", false, false},  // added a moment ago
      {{VK_F7}, "F7", true, true},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.shown);
    ClickCenter(Wnd("hkHotkey"));  // the focus comes back from "&Add"; a click on the focused box is
    Chord(s.keys);                 // captured too, and the keys replace it
    ASSERT_TRUE(BoxShows(s.shown)) << Text("hkHotkey");
    EXPECT_EQ(On("butOk"), s.addable);
    EXPECT_EQ(On("butAdd"), s.addable);
    if (s.add) {
      ClickCenter(Wnd("butAdd"));
      // Once added, the shortcut still in the box is one of the working list, so both buttons go
      // off, while the dialog stays open for the next binding.
      EXPECT_FALSE(On("butOk"));
      EXPECT_FALSE(On("butAdd"));
      EXPECT_TRUE(wnd->Visible());
    }
  }
  const std::vector<Added> expected = {{WinampCommand::wacPause, "Left Ctrl + Left Alt + U", ""},
                                       {WinampCommand::wacPause, "F7", ""}};
  EXPECT_EQ(added, expected);
  // ASSERT, because the lines below index rows 1 and 2. Three is the fixture's binding plus the
  // two steps that click "&Add".
  ASSERT_EQ(working.Count(), 3);
  EXPECT_EQ(working[0].Command(), WinampCommand::wacPlay);
  EXPECT_EQ(ShortcutText(working[1].GetSignature()), "Left Ctrl + Left Alt + U");
  EXPECT_EQ(ShortcutText(working[2].GetSignature()), "F7");
}

TEST_F(NewHotkeyWndTest, AddTwiceNeedsANewShortcut) {
  Choose(WinampCommand::wacShowHide);
  Chord({VK_F9});
  ASSERT_TRUE(BoxShows("F9"));
  ClickCenter(Wnd("butAdd"));
  ASSERT_EQ(added.size(), 1u);
  // Pressed again, the same shortcut changes nothing shown, and "&Add" stays off.
  ClickCenter(Wnd("butAdd"));
  ClickCenter(Wnd("hkHotkey"));
  Chord({VK_F9});
  ASSERT_TRUE(BoxShows("F9"));
  EXPECT_FALSE(On("butAdd"));
  ClickCenter(Wnd("butAdd"));
  // Three clicks on "&Add" with F9 in the box have made one binding.
  EXPECT_EQ(added.size(), 1u);
  // Another command of the same category with a new shortcut.
  ClickRow(Wnd("lbCommandList"), RowOf(kCategoryWinamp, WinampCommand::wacClose));
  ClickCenter(Wnd("hkHotkey"));
  Chord({VK_F11});
  ASSERT_TRUE(BoxShows("F11"));
  EXPECT_TRUE(On("butAdd"));
  ClickCenter(Wnd("butAdd"));
  const std::vector<Added> expected = {{WinampCommand::wacShowHide, "F9", ""}, {WinampCommand::wacClose, "F11", ""}};
  EXPECT_EQ(added, expected);
  // The fixture's binding, F9 and F11.
  EXPECT_EQ(working.Count(), 3);
}

TEST_F(NewHotkeyWndTest, DeleteAndCtrlAltAAreShortcutsHere) {
  Choose(WinampCommand::wacJumpToFile);
  const struct {
    std::vector<WORD> keys;
    const char* shown;
  } cases[] = {{{VK_DELETE}, "Delete"}, {{VK_LCONTROL, VK_LMENU, 'A'}, "Left Ctrl + Left Alt + A"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // No click between the two cases: the box keeps the focus, and the second shortcut replaces
    // the first.
    Chord(c.keys);
    EXPECT_TRUE(BoxShows(c.shown)) << Text("hkHotkey");
    EXPECT_TRUE(On("butOk"));
    EXPECT_EQ(GetFocus(), Wnd("hkHotkey"));
  }
  // Neither key combination was taken as a command of the dialog: nothing was added, the existing
  // binding was not deleted and the window is still open.
  EXPECT_TRUE(added.empty());
  EXPECT_EQ(working.Count(), 1);
  EXPECT_TRUE(wnd->Visible());
}

TEST_F(NewHotkeyWndTest, AShortcutOfMouseButtonsOnlyIsAccepted) {
  Choose(WinampCommand::wacNext);
  // The pointer still rests on the box after the click in Choose, so bare button events suffice.
  // The right button goes down and up while the left is held, which makes the two one shortcut and
  // not two clicks.
  Mouse(MOUSEEVENTF_LEFTDOWN);
  Mouse(MOUSEEVENTF_RIGHTDOWN);
  Mouse(MOUSEEVENTF_RIGHTUP);
  Mouse(MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(BoxShows("Left Button + Right Button")) << Text("hkHotkey");
  EXPECT_TRUE(On("butAdd"));
  ClickAt(Wnd("butAdd"), {10, 10});
  ASSERT_EQ(working.Count(), 2);
  // Compared as a whole set, so a stray key or modifier in the binding would fail the test as well
  // as a missing button.
  KeySet buttons;
  buttons.set(VK_LBUTTON).set(VK_RBUTTON);
  EXPECT_EQ(working[1].Keys(), buttons);
  EXPECT_EQ(working[1].GetMouseWheel(), MouseWheel::mhNone);
  EXPECT_EQ(working[1].Command(), WinampCommand::wacNext);
}

TEST_F(NewHotkeyWndTest, TheArgumentIsChosenOverTheDialogBeforeTheBindingIsAdded) {
  const std::string playlist = uitest::TempFile("lyrane-newcmd.m3u", "x");
  const struct {
    WinampCommand command;
    WORD key;
    bool confirm;        // the chooser's answer
    std::string props;   // the added binding's argument
  } cases[] = {
      {WinampCommand::wacHotFolder, VK_F2, false, ""},  // cancelled: added all the same
      {WinampCommand::wacHotPlaylist, VK_F3, true, playlist},
      {WinampCommand::wacTimer, VK_F4, false, ""},      // no chooser
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command));
    Choose(c.command);
    Chord({c.key});
    ASSERT_TRUE(uitest::PumpUntil([&] { return On("butAdd"); }));
    HWND owner = nullptr;
    // wacTimer takes no argument, so in its case the driver must find no chooser; acted() is
    // compared with this value below.
    const bool chooses = CommandProps(c.command) != CommandPropsKind::None;
    {
      // The click on "&Add" does not return to the test while the chooser runs its modal loop on
      // this thread, so a second thread has to be waiting for the chooser before the click is
      // made.
      uitest::Driver driver([] { return uitest::FindTopWindow("#32770", ""); },
                            [&](HWND dlg) {
                              // The window can be found before it is ready. A confirming case also
                              // waits for the control that takes the path; a cancelling one only
                              // needs the dialog to answer.
                              uitest::WaitFor([&] {
                                return (!c.confirm || GetDlgItem(dlg, 0x47C)) && uitest::Answering(dlg);
                              });
                              owner = GetWindow(dlg, GW_OWNER);
                              if (c.confirm) {
                                HWND box = GetDlgItem(dlg, 0x47C);
                                // The path goes into the box's inner Edit when there is one, and
                                // otherwise into the control itself.
                                HWND edit = uitest::FindChild(box, "Edit");
                                SendMessageA(edit ? edit : box, WM_SETTEXT, 0,
                                             reinterpret_cast<LPARAM>(playlist.c_str()));
                              }
                              // Posted, not sent, so this thread does not wait inside the chooser
                              // while it closes.
                              PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(c.confirm ? IDOK : IDCANCEL, BN_CLICKED), 0);
                            });
      ClickCenter(Wnd("butAdd"));
      // Every case uses a different command, so a matching last entry must come from this click
      // and not from the case before. The longer limit leaves time for the chooser to open and be
      // answered.
      ASSERT_TRUE(PumpUntil([&] { return !added.empty() && added.back().command == c.command; }, 10000));
      EXPECT_EQ(driver.acted(), chooses);
    }
    // Read only after the driver has gone out of scope, since its thread is the one that writes
    // `owner`.
    if (chooses) EXPECT_EQ(owner, wnd->hwnd());
    // Windows paths ignore case, so the chooser may hand the path back in other letters than it
    // was given.
    EXPECT_EQ(_stricmp(added.back().props.c_str(), c.props.c_str()), 0) << added.back().props;
    EXPECT_EQ(working[working.Count() - 1].GetProps(), added.back().props);
    EXPECT_FALSE(On("butAdd"));
  }
  // The cancelled chooser counts too: its binding was added with an empty argument.
  EXPECT_EQ(added.size(), 3u);
  DeleteFileA(playlist.c_str());
}

// Shown modally over an owner, as the configuration dialog shows it: "&Ok" adds and closes. The
// clicks come from a timer inside the dialog's own modal loop, so the same helpers as above
// pump the dialog's messages while they wait.
TEST(ShowNewCommandWnd, OkAddsTheBindingAndClosesOverItsOwner) {
  InstallSystemTextConversions();
  Form owner(FormDecl{"OwnerForm", "Owner", 300, 200}, {});
  owner.Create();
  owner.Show();
  HotkeysInfo working;
  AddBinding(working, WinampCommand::wacPlay, "[90]");
  std::vector<Added> added;
  const std::string title = info().ProductTitle + " - New command";
  // The script only records what it sees, and the checks follow once the modal call has returned.
  // With `scripted` false from the start, a script that never ran to its end fails the test.
  bool ownerDisabled = false, startsInCategories = false, scripted = false, stillOpen = false;
  std::string description;
  // Set up before ShowNewCommandWnd, which does not return until the dialog is closed; nothing
  // after that call could drive it.
  Timer script(300, true);
  script.onTimer = [&](Timer& t) {
    // Stopped first, because the helpers below pump messages: another tick would run the script
    // again inside itself.
    t.SetEnabled(false);
    HWND dlg = uitest::FindTopWindow("LyraneForm", title);
    Form* form = Form::FromWindow(dlg);
    if (!form) return;
    // A disabled owner is what makes the dialog modal to it. The test checks after closing that
    // the owner is enabled again.
    ownerDisabled = !IsWindowEnabled(owner.hwnd());
    startsInCategories = GetFocus() == (*form)["lbCategory"].hwnd();
    ClickRow((*form)["lbCategory"].hwnd(), kCategoryPlay);
    ClickRow((*form)["lbCommandList"].hwnd(), RowOf(kCategoryPlay, WinampCommand::wacVolUp));
    description = uitest::TextOf((*form)["lDescription"].hwnd());
    ClickCenter((*form)["hkHotkey"].hwnd());
    Chord({VK_LMENU, VK_UP});
    // The result is not checked here: if "&Ok" stays disabled, the click on it has no effect and
    // `stillOpen` reports the failure.
    PumpUntil([&] { return (*form)["butOk"].Enabled(); }, 2000);
    ClickCenter((*form)["butOk"].hwnd());
    scripted = true;
    // Should "&Ok" not close it, the test fails instead of waiting for ever.
    stillOpen = form->modalResult() != mrOk;
    if (stillOpen) form->SetModalResult(mrCancel);
  };
  ShowNewCommandWnd(owner.hwnd(), working, [&](const HotkeyInfo& h) {
    added.push_back({h.Command(), ShortcutText(h.GetSignature()), h.GetProps()});
  });
  EXPECT_TRUE(scripted);
  EXPECT_FALSE(stillOpen);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(startsInCategories);
  EXPECT_TRUE(IsWindowEnabled(owner.hwnd()));
  EXPECT_EQ(description, CommandHint(static_cast<int>(WinampCommand::wacVolUp)));
  // The extra parentheses keep the preprocessor from splitting the braced list at its commas into
  // several macro arguments.
  EXPECT_EQ(added, (std::vector<Added>{{WinampCommand::wacVolUp, "Left Alt + Up", ""}}));
  ASSERT_EQ(working.Count(), 2);
  EXPECT_EQ(working[1].Command(), WinampCommand::wacVolUp);
  EXPECT_EQ(uitest::FindTopWindow("LyraneForm", title), nullptr);  // closed and destroyed
}

}  // namespace
