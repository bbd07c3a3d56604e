// Forms built from a table: the controls exist with their classes, places and texts, the
// keyboard reaches default and cancel buttons and action shortcuts, actions drive their buttons
// and menu items, anchors follow a resize, texts pass the lookup point, handlers are guarded.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <stdexcept>

#include "testhost/boxwatch.h"
#include "ui/app_win.h"
#include "ui/form_win.h"
#include "ui/tr.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;
using uitest::Pump;

// Keeps a control's distance to the top and right edges: when the form gets wider by 100, a button
// at x 440 moves to 540 and its y stays.
const unsigned kTopRight = anchor::Top | anchor::Right;

// Positions are relative to the parent named in the third field, and an empty parent means the
// form itself. Parents are listed before their children. butAdd and butDelete have no text of
// their own and take it from the action named in their row. The tests below repeat these names,
// places and texts as literals, so a change here has to be carried over to them.
std::vector<ControlDecl> SampleControls() {
  return {
      {"butOk", ControlKind::Button, "", 440, 16, 75, 25, "&Ok", "", kTopRight, Role::Default, mrOk},
      {"butCancel", ControlKind::Button, "", 440, 64, 75, 25, "&Cancel", "", kTopRight, Role::Cancel, mrCancel},
      {"butAdd", ControlKind::Button, "", 440, 112, 75, 25, "", "", kTopRight, Role::None, mrNone, "aAdd"},
      {"butDelete", ControlKind::Button, "", 440, 152, 75, 25, "", "Deletes selected commands", kTopRight, Role::None,
       mrNone, "aDelete"},
      {"pbProgress", ControlKind::ProgressBar, "", 440, 360, 75, 17, "", "", anchor::Right | anchor::Bottom},
      {"PageControl1", ControlKind::PageControl, "", 8, 8, 417, 377, "", "", anchor::All},
      {"tsCommands", ControlKind::Page, "PageControl1", 0, 0, 0, 0, "Command Manager"},
      {"tsOptions", ControlKind::Page, "PageControl1", 0, 0, 0, 0, "Options"},
      {"GroupBox2", ControlKind::GroupBox, "tsCommands", 8, 16, 393, 313, "Command list", "", anchor::All},
      {"lvCommandList", ControlKind::ListView, "GroupBox2", 16, 24, 265, 209, "Command|Shortcut|Properties", "",
       anchor::All, Role::None, mrNone, "", opt::MultiSelect},
      {"hkHotkey", ControlKind::Memo, "GroupBox2", 16, 248, 249, 19, "abc"},
      {"lDelay", ControlKind::Label, "tsOptions", 24, 45, 0, 0, "&Delay (secs):"},
      {"seDelay", ControlKind::SpinEdit, "tsOptions", 104, 40, 65, 22, "30"},
      {"rbSuspend", ControlKind::RadioButton, "tsOptions", 40, 120, 145, 17, "&Suspend", "", anchor::Default,
       Role::None, mrNone, "", opt::Checked},
      {"rbHibernate", ControlKind::RadioButton, "tsOptions", 40, 144, 145, 17, "Hi&bernate"},
      {"cbMyPlaylist", ControlKind::CheckBox, "tsOptions", 8, 216, 177, 17, "My Playlist!",
       "This option saves your playlist when you close winamp,\r\nand loads it when winamp starts."},
      {"Bevel1", ControlKind::Bevel, "tsOptions", 192, 8, 9, 233, "", "", anchor::Default, Role::None, mrNone, "",
       opt::Vertical},
      {"tbBlend", ControlKind::TrackBar, "tsOptions", 288, 64, 97, 33, "", "100%", anchor::Default, Role::None, mrNone,
       "", opt::TicksBelow},
      {"lbFiltered", ControlKind::ListBox, "tsOptions", 208, 112, 193, 97, "", "", anchor::Default, Role::None, mrNone,
       "", opt::MultiSelect},
      {"ebFilter", ControlKind::Edit, "tsOptions", 208, 216, 193, 21, "text"},
  };
}

// aDelete is declared disabled, which the shortcut and menu tests rely on as their starting state.
// aNew has no button in the control table, so in these tests it is reached only through Ctrl+N.
std::vector<ActionDecl> SampleActions() {
  return {
      {"aAdd", "&Add", "Add new command", "Ctrl+Alt+A", "Command list"},
      {"aDelete", "&Delete", "Delete selected commands", "Del", "Command list", false},
      {"aNew", "&New", "New", "Ctrl+N"},
  };
}

// 526 by 402 is the client area, not the outer window, and AnchoredControlsFollowAResize computes
// its growth from these two numbers.
const FormDecl kSampleDecl{"TestForm", "Config dialog", 526, 402, BorderStyle::Dialog, FormPosition::DesktopCenter,
                           true};

// The buffer is zeroed, so a failed call gives an empty string, which matches no expected class.
std::string ClassOf(HWND wnd) {
  char cls[64] = {};
  GetClassNameA(wnd, cls, sizeof cls);
  return cls;
}

// GetWindowRect answers in screen coordinates, while the tables use the parent's client area. A
// RECT is laid out as two POINTs, hence the count of 2, and both corners are mapped in one call.
RECT RectInParent(HWND wnd) {
  RECT r;
  GetWindowRect(wnd, &r);
  MapWindowPoints(nullptr, GetParent(wnd), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Gives each test a newly built form, so changed texts, handlers and selections do not carry over.
// The form is created but not shown; tests that need visibility or keyboard focus call Show
// themselves.
class FormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<Form>(kSampleDecl, SampleControls(), SampleActions());
    form->Create();
  }
  void TearDown() override { form.reset(); }
  std::unique_ptr<Form> form;
};

TEST_F(FormTest, ControlsHaveTheirClassPlaceAndText) {
  struct Row {
    const char* name;
    const char* cls;
    RECT rect;  // in the parent's client area; right/bottom 0: not checked (sized by the layer)
    const char* text;
  };
  // Right and bottom are the declared position plus size: butOk is 440 + 75 = 515 and 16 + 25 =
  // 41. butAdd's "&Add" comes from its action. GroupBox2 has no text on its own window, because a
  // separate frame window carries the caption.
  const Row rows[] = {
      {"butOk", "Button", {440, 16, 515, 41}, "&Ok"},
      {"butCancel", "Button", {440, 64, 515, 89}, "&Cancel"},
      {"butAdd", "Button", {440, 112, 515, 137}, "&Add"},
      {"pbProgress", "msctls_progress32", {440, 360, 515, 377}, ""},
      {"PageControl1", "SysTabControl32", {8, 8, 425, 385}, ""},
      {"GroupBox2", "LyranePanel", {8, 16, 401, 329}, ""},
      {"lvCommandList", "SysListView32", {16, 24, 281, 233}, ""},
      {"hkHotkey", "Edit", {16, 248, 265, 267}, "abc"},
      {"lDelay", "Static", {24, 45, 0, 0}, "&Delay (secs):"},
      {"seDelay", "Edit", {104, 40, 0, 62}, "30"},
      {"rbSuspend", "Button", {40, 120, 185, 137}, "&Suspend"},
      {"cbMyPlaylist", "Button", {8, 216, 185, 233}, "My Playlist!"},
      {"Bevel1", "LyraneBevel", {192, 8, 201, 241}, ""},
      {"tbBlend", "msctls_trackbar32", {288, 64, 385, 97}, ""},
      {"lbFiltered", "ListBox", {208, 112, 401, 209}, ""},
      {"ebFilter", "Edit", {208, 216, 401, 237}, "text"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    HWND w = (*form)[row.name].hwnd();
    // Stops the test here, since the checks that follow mean nothing without a valid window.
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(ClassOf(w), row.cls);
    RECT r = RectInParent(w);
    EXPECT_EQ(r.left, row.rect.left);
    EXPECT_EQ(r.top, row.rect.top);
    if (row.rect.right) EXPECT_EQ(r.right, row.rect.right);
    if (row.rect.bottom) EXPECT_EQ(r.bottom, row.rect.bottom);
    EXPECT_EQ(uitest::TextOf(w), row.text);
    // Controls that show text use the dialog font (bars, bevels and containers keep none).
    const std::string cls = row.cls;
    if (cls == "Button" || cls == "Edit" || cls == "ListBox" || cls == "SysListView32" || cls == "SysTabControl32" ||
        (cls == "Static" && *row.text))
      EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0)), DialogFont());
  }
  // The group box's frame carries its caption; the spin edit's arrows fill the declared width.
  EXPECT_EQ(uitest::TextOf(form->Get<GroupBox>("GroupBox2").Frame()), "Command list");
  // The arrows are a window of their own beside the edit. The edit is therefore narrower than the
  // declared 65, and its row above leaves the right side unchecked; the arrows must end at 104 +
  // 65 = 169.
  HWND ud = form->Get<SpinEdit>("seDelay").UpDown();
  EXPECT_EQ(ClassOf(ud), "msctls_updown32");
  EXPECT_EQ(RectInParent(ud).right, 104 + 65);
  // Children of a group box or page are placed inside it.
  EXPECT_EQ(GetParent(form->Find("lvCommandList")->hwnd()), form->Find("GroupBox2")->hwnd());
  EXPECT_EQ(GetParent(form->Find("GroupBox2")->hwnd()), form->Find("tsCommands")->hwnd());
  // Styles the rows ask for.
  auto style = [&](const char* n) { return GetWindowLongPtrA((*form)[n].hwnd(), GWL_STYLE); };
  EXPECT_TRUE(style("butOk") & BS_DEFPUSHBUTTON);
  EXPECT_TRUE(style("hkHotkey") & ES_MULTILINE);
  EXPECT_TRUE(style("lbFiltered") & LBS_EXTENDEDSEL);
  EXPECT_FALSE(style("lvCommandList") & LVS_SINGLESEL);
  // The view type is a value spread over several style bits, so it is masked out and compared
  // whole instead of being tested as a single flag.
  EXPECT_EQ(style("lvCommandList") & LVS_TYPEMASK, LVS_REPORT);
  EXPECT_TRUE(style("lvCommandList") & LVS_SHOWSELALWAYS);
  EXPECT_FALSE(style("tbBlend") & (TBS_TOP | TBS_VERT));  // ticks below a horizontal bar
  EXPECT_EQ(GetWindowLongPtrA((*form)["Bevel1"].hwnd(), GWLP_USERDATA), BF_LEFT);  // a line at the left
  EXPECT_TRUE(form->Get<RadioButton>("rbSuspend").Checked());
  EXPECT_FALSE(form->Get<RadioButton>("rbHibernate").Checked());
  // The declared text "Command|Shortcut|Properties" is split at its bars into one column per part.
  EXPECT_EQ(form->Get<ListView>("lvCommandList").ColumnCount(), 3);
}

TEST_F(FormTest, FormHasItsCaptionSizeAndPlace) {
  EXPECT_EQ(form->Caption(), "Config dialog");
  EXPECT_EQ(form->ClientWidth(), 526);
  EXPECT_EQ(form->ClientHeight(), 402);
  RECT work, w;
  // The work area leaves out the taskbar, so centering is measured against it and not against the
  // full screen. One pixel of difference is allowed because halving an odd sum drops the
  // remainder.
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  GetWindowRect(form->hwnd(), &w);
  EXPECT_LE(std::abs((w.left + w.right) / 2 - (work.left + work.right) / 2), 1);
  EXPECT_LE(std::abs((w.top + w.bottom) / 2 - (work.top + work.bottom) / 2), 1);
  EXPECT_TRUE(GetWindowLongPtrA(form->hwnd(), GWL_EXSTYLE) & WS_EX_DLGMODALFRAME);
  EXPECT_FALSE(GetWindowLongPtrA(form->hwnd(), GWL_STYLE) & WS_THICKFRAME);
}

TEST_F(FormTest, PagesShowOneAtATimeAndReportTheChange) {
  auto& pc = form->Get<PageControl>("PageControl1");
  HWND commands = (*form)["tsCommands"].hwnd(), options = (*form)["tsOptions"].hwnd();
  // IsWindowVisible is true only if every ancestor is visible too, so without Show even the active
  // page would count as hidden.
  form->Show();
  EXPECT_EQ(pc.ActivePageIndex(), 0);
  EXPECT_TRUE(IsWindowVisible(commands));
  EXPECT_FALSE(IsWindowVisible(options));
  int changes = 0;
  pc.onChange = [&](Control&) { ++changes; };
  // As a click on the second tab: the tab control selects it and notifies its parent.
  SendMessageA(pc.hwnd(), TCM_SETCURSEL, 1, 0);
  NMHDR nm = {pc.hwnd(), static_cast<UINT_PTR>(pc.id()), static_cast<UINT>(TCN_SELCHANGE)};
  SendMessageA(form->hwnd(), WM_NOTIFY, pc.id(), reinterpret_cast<LPARAM>(&nm));
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(IsWindowVisible(commands));
  EXPECT_TRUE(IsWindowVisible(options));
}

TEST_F(FormTest, EnterClicksTheDefaultButtonAndEscapeTheCancelButton) {
  int ok = 0, cancel = 0;
  form->Get<Button>("butOk").onClick = [&](Control&) { ++ok; };
  form->Get<Button>("butCancel").onClick = [&](Control&) { ++cancel; };
  // ebFilter sits on the second page, which has to be showing before the edit can take the focus.
  form->Get<PageControl>("PageControl1").SetActivePageIndex(1);
  form->Show();
  HWND edit = (*form)["ebFilter"].hwnd();
  // The simulated keys go to whatever window has the focus, so the test stops here if the edit did
  // not get it.
  ASSERT_TRUE(uitest::FocusWindow(form->hwnd(), edit));
  // Puts the caret behind the four letters of "text", so the X pressed later is appended to them.
  SendMessageA(edit, EM_SETSEL, 4, 4);
  uitest::PressKeys({VK_RETURN});
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 0);
  uitest::PressKeys({VK_ESCAPE});
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 1);
  // Keys that are not the form's reach the focused control.
  uitest::PressKeys({'X'});
  // The key is pressed without Shift, so a small x arrives. The exact match also shows that Enter
  // and Escape left nothing in the edit.
  EXPECT_EQ(uitest::TextOf(edit), "textx");
}

TEST_F(FormTest, ShortcutsRunEnabledActionsBeforeTheFocusedControlSeesTheKey) {
  int added = 0, deleted = 0, made = 0;
  form->action("aAdd").onExecute = [&](Action&) { ++added; };
  form->action("aDelete").onExecute = [&](Action&) { ++deleted; };
  form->action("aNew").onExecute = [&](Action&) { ++made; };
  form->Show();
  HWND memo = (*form)["hkHotkey"].hwnd();
  ASSERT_TRUE(uitest::FocusWindow(form->hwnd(), memo));
  // With the caret at the start and nothing selected, Del removes the "a" of "abc", and "bc"
  // remains.
  SendMessageA(memo, EM_SETSEL, 0, 0);

  // Goes through the form's shortcut lookup while the memo has the focus; no button is involved.
  uitest::PressKeys({VK_CONTROL, 'N'});
  EXPECT_EQ(made, 1);
  uitest::PressKeys({VK_CONTROL, VK_MENU, 'A'});
  EXPECT_EQ(added, 1);
  // Del belongs to a disabled action: the memo gets it and deletes a character.
  uitest::PressKeys({VK_DELETE});
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(uitest::TextOf(memo), "bc");
  // Enabled, the action takes Del and the memo's text stays.
  form->action("aDelete").SetEnabled(true);
  // The caret is still before the "b", so the memo would shrink to "c" if the key reached it as
  // well.
  uitest::PressKeys({VK_DELETE});
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(uitest::TextOf(memo), "bc");
  // A shortcut with another modifier is not the action's.
  uitest::PressKeys({VK_SHIFT, 'N'});
  EXPECT_EQ(made, 1);
}

TEST_F(FormTest, ButtonsAndMenuItemsFollowTheirAction) {
  // The items leave their captions empty and name an action, which supplies text, shortcut,
  // enabled state and check mark.
  PopupMenu& pm = form->AddPopupMenu("pmCommandList", {{"miAdd", "", "", "aAdd"}, {"miDelete", "", "", "aDelete"}});
  HWND add = (*form)["butAdd"].hwnd(), del = (*form)["butDelete"].hwnd();
  MenuItem& miAdd = pm["miAdd"];
  MenuItem& miDelete = pm["miDelete"];
  // Looks the item up by its command id, not by its position, and returns the raw text including
  // the tab and the shortcut behind it.
  auto menuText = [&](MenuItem& m) {
    char buf[128] = {};
    GetMenuStringA(pm.Handle(), m.id(), buf, sizeof buf, MF_BYCOMMAND);
    return std::string(buf);
  };
  auto grayed = [&](MenuItem& m) { return (GetMenuState(pm.Handle(), m.id(), MF_BYCOMMAND) & MF_GRAYED) != 0; };
  // Declared state: aAdd enabled, aDelete disabled.
  EXPECT_TRUE(IsWindowEnabled(add));
  EXPECT_FALSE(IsWindowEnabled(del));
  EXPECT_FALSE(grayed(miAdd));
  EXPECT_TRUE(grayed(miDelete));
  // The part after the tab is the action's shortcut, which a menu draws in its right-hand column.
  EXPECT_EQ(menuText(miAdd), "&Add\tCtrl+Alt+A");
  EXPECT_EQ(menuText(miDelete), "&Delete\tDel");

  Action& a = form->action("aAdd");
  // Changes are made on the action alone. The button and the menu item must both follow at once,
  // without the form being shown or messages being pumped.
  a.SetEnabled(false);
  EXPECT_FALSE(IsWindowEnabled(add));
  EXPECT_TRUE(grayed(miAdd));
  a.SetEnabled(true);
  a.SetCaption("&Append");
  a.SetChecked(true);
  EXPECT_TRUE(IsWindowEnabled(add));
  EXPECT_EQ(uitest::TextOf(add), "&Append");
  // A new caption replaces only the part before the tab; the shortcut has to be appended again.
  EXPECT_EQ(menuText(miAdd), "&Append\tCtrl+Alt+A");
  EXPECT_TRUE(GetMenuState(pm.Handle(), miAdd.id(), MF_BYCOMMAND) & MF_CHECKED);

  // A click on either runs the action; a disabled action runs from neither.
  int runs = 0;
  a.onExecute = [&](Action&) { ++runs; };
  // One run comes from the button and one from the menu command, which makes the expected 2.
  SendMessageA(add, BM_CLICK, 0, 0);
  EXPECT_TRUE(ExecuteMenuCommand(miAdd.id()));
  EXPECT_EQ(runs, 2);
  a.SetEnabled(false);
  // The result is true although the action is disabled: it does not tell whether the action ran.
  // Only the unchanged run count shows that.
  EXPECT_TRUE(ExecuteMenuCommand(miAdd.id()));
  // Click is called on the control directly, so it is not the disabled window alone that keeps the
  // action from running.
  form->Get<Button>("butAdd").Click();
  EXPECT_EQ(runs, 2);
  // The button's own hint wins over the action's; without one it shows the action's.
  EXPECT_EQ((*form)["butDelete"].Hint(), "Deletes selected commands");
  EXPECT_EQ((*form)["butAdd"].Hint(), "Add new command");
}

TEST_F(FormTest, AnchoredControlsFollowAResize) {
  // Grows the client area by 100 to the right and 50 downward; each expected rectangle below is
  // the declared one changed by these amounts.
  form->SetClientSize(526 + 100, 402 + 50);
  struct Row {
    const char* name;
    RECT rect;
  };
  // Anchors work level by level. PageControl1's right edge goes from 425 to 525, its page grows
  // with it, GroupBox2 goes from 401 to 501, and lvCommandList from 281 to 381. The bottoms gain
  // 50 in the same way, for example 233 to 283. An error on an outer level therefore shows in the
  // inner rows too.
  const Row rows[] = {
      {"butOk", {540, 16, 615, 41}},              // top, right: moves right
      {"pbProgress", {540, 410, 615, 427}},       // right, bottom: moves right and down
      {"PageControl1", {8, 8, 525, 435}},         // all four: grows
      {"GroupBox2", {8, 16, 501, 379}},           // all four inside the grown page
      {"lvCommandList", {16, 24, 381, 283}},      // all four inside the grown group box
      {"hkHotkey", {16, 248, 265, 267}},          // left, top: stays
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    RECT r = RectInParent((*form)[row.name].hwnd());
    EXPECT_EQ(r.left, row.rect.left);
    EXPECT_EQ(r.top, row.rect.top);
    EXPECT_EQ(r.right, row.rect.right);
    EXPECT_EQ(r.bottom, row.rect.bottom);
  }
}

TEST(Forms, TextsPassTheLookupPoint) {
  // The translator gets the form's name as context together with the declared text. An empty
  // answer means there is no translation and the declared text is shown, as butCancel's "&Cancel"
  // proves below.
  SetTranslator([](const std::string& context, const std::string& text) -> std::string {
    if (context != "TestForm") return "";
    if (text == "&Ok") return "&Gut";
    if (text == "Command") return "Befehl";
    if (text == "Add new command") return "Neuen Befehl anlegen";
    if (text == "Config dialog") return "Einstellungen";
    return "";
  });
  {
    // The translator is already set when the form is built, so the first texts shown are the
    // translated ones.
    Form form(kSampleDecl, SampleControls(), SampleActions());
    form.Create();
    EXPECT_EQ(form.Caption(), "Einstellungen");
    EXPECT_EQ(uitest::TextOf(form["butOk"].hwnd()), "&Gut");
    EXPECT_EQ(uitest::TextOf(form["butCancel"].hwnd()), "&Cancel");
    // The hint belongs to the action, so this shows that action texts are looked up under the
    // form's name as well.
    EXPECT_EQ(form["butAdd"].Hint(), "Neuen Befehl anlegen");
    char col[64] = {};
    // The mask asks for the heading only, and the list view copies it into col, whose size has to
    // be given along with it.
    LVCOLUMNA c = {};
    c.mask = LVCF_TEXT;
    c.pszText = col;
    c.cchTextMax = sizeof col;
    SendMessageA(form["lvCommandList"].hwnd(), LVM_GETCOLUMNA, 0, reinterpret_cast<LPARAM>(&c));
    EXPECT_STREQ(col, "Befehl");

    // Another language: every declared text is looked up again.
    SetTranslator([](const std::string&, const std::string& text) -> std::string {
      // Answers for "&Ok", not for the "&Gut" now on the button, so Retranslate must start from
      // the declared text. If it looked up the shown text, nothing would match and the German
      // would stay.
      return text == "&Ok" ? "&D'accord" : "";
    });
    form.Retranslate();
    // The second translator has no answer for the caption, so the declared text returns in place
    // of the earlier translation.
    EXPECT_EQ(form.Caption(), "Config dialog");
    EXPECT_EQ(uitest::TextOf(form["butOk"].hwnd()), "&D'accord");
    EXPECT_EQ(form["butAdd"].Hint(), "Add new command");
  }
  // The translator is shared by the whole process, so it is cleared here and again at the end, or
  // later tests would see translated texts.
  SetTranslator(nullptr);
  // The container is built while no translator is set. The translated "Play" below shows that the
  // lookup happens when a string is read, not when the container is made.
  StringContainer types("scCommandTypes", {"Winamp", "Play", "Equalizer", "Playlist", "Lyrane"});
  SetTranslator([](const std::string& context, const std::string& text) -> std::string {
    return context == "scCommandTypes" && text == "Play" ? "Wiedergabe" : "";
  });
  EXPECT_EQ(types[1], "Wiedergabe");
  EXPECT_EQ(types.Strings(), (std::vector<std::string>{"Winamp", "Wiedergabe", "Equalizer", "Playlist", "Lyrane"}));
  // Original gives the declared strings whatever translator is set.
  EXPECT_EQ(types.Original()[1], "Play");
  SetTranslator(nullptr);
  EXPECT_EQ(types[1], "Play");
}

TEST_F(FormTest, HintsBecomeTooltipsOfTheControls) {
  HWND tip = nullptr;
  // The tooltip is a top-level window owned by the form, not a child of it, so it is found by
  // walking the desktop's children and comparing owner and class.
  for (HWND w = GetWindow(GetDesktopWindow(), GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT))
    if (GetWindow(w, GW_OWNER) == form->hwnd() && ClassOf(w) == "tooltips_class32") tip = w;
  ASSERT_NE(tip, nullptr);
  auto tipText = [&](HWND control) {
    // The wide request: the narrow one stops at 80 characters in older common controls.
    wchar_t buf[512] = {};
    // A tool is identified by the pair of hwnd and uId, and here uId is the control's window
    // handle. The size of the older structure is passed, which common controls accept with or
    // without a version 6 manifest.
    TOOLINFOW ti = {};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = form->hwnd();
    ti.uId = reinterpret_cast<UINT_PTR>(control);
    ti.lpszText = buf;
    SendMessageW(tip, TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&ti));
    char narrow[1024] = {};
    // Converts back to the ANSI code page so that the result compares with the narrow literals.
    // The length of -1 makes the call convert the terminating zero too.
    WideCharToMultiByte(CP_ACP, 0, buf, -1, narrow, sizeof narrow, nullptr, nullptr);
    return std::string(narrow);
  };
  EXPECT_EQ(tipText((*form)["cbMyPlaylist"].hwnd()),
            "This option saves your playlist when you close winamp,\r\nand loads it when winamp starts.");
  EXPECT_EQ(tipText((*form)["butAdd"].hwnd()), "Add new command");
  // A hint changed at run time (the alpha-blend track bar's percentage) reaches the tooltip.
  auto& tb = form->Get<TrackBar>("tbBlend");
  EXPECT_EQ(tipText(tb.hwnd()), "100%");
  tb.SetHint("21%");
  EXPECT_EQ(tipText(tb.hwnd()), "21%");
}

TEST_F(FormTest, ControlValues) {
  auto& se = form->Get<SpinEdit>("seDelay");
  EXPECT_EQ(se.Value(), 30);
  // Text that is not a whole number counts as 0.
  const std::pair<const char*, int> texts[] = {{"42", 42}, {"-7", -7}, {"", 0}, {"abc", 0}, {"12x", 0},
                                               {"99999999999", 0}};
  // The whole text has to be a number: "12x" gives 0 and not 12, and "99999999999" gives 0 because
  // it does not fit an int.
  for (auto& [text, value] : texts) {
    se.SetText(text);
    EXPECT_EQ(se.Value(), value) << text;
  }
  se.SetValue(5);
  EXPECT_EQ(se.Value(), 5);
  // The arrows keep a position of their own, which must follow SetValue, or the next step would
  // start from an old number.
  EXPECT_EQ(static_cast<int>(SendMessageA(se.UpDown(), UDM_GETPOS32, 0, 0)), 5);

  auto& tb = form->Get<TrackBar>("tbBlend");
  tb.SetRange(55, 255);
  int changes = 0;
  // Set after SetRange, so the move to 55 made there is not counted.
  tb.onChange = [&](Control&) { ++changes; };
  // 10 is raised to the lower limit 55, where the bar already stands. The position does not
  // change, so onChange stays silent.
  tb.SetPosition(10);
  EXPECT_EQ(tb.Position(), 55);  // kept within the range (where SetRange already put it)
  EXPECT_EQ(changes, 0);
  tb.SetPosition(200);
  EXPECT_EQ(tb.Position(), 200);
  EXPECT_EQ(changes, 1);

  auto& lv = form->Get<ListView>("lvCommandList");
  std::vector<std::pair<int, bool>> events;
  lv.onSelectItem = [&](ListView&, int row, bool on) { events.push_back({row, on}); };
  // Add returns the new row's index, which SetCell uses to fill the second column. "Stop" in row 1
  // becomes "Win+S" from its first letter.
  for (const char* c : {"Play", "Stop", "Next"}) lv.SetCell(lv.Add(c), 1, std::string("Win+") + c[0]);
  EXPECT_EQ(lv.Count(), 3);
  EXPECT_EQ(lv.Cell(2, 0), "Next");
  EXPECT_EQ(lv.Cell(1, 1), "Win+S");
  lv.SetSelected(0, true);
  // The list allows multiple selection, so selecting row 2 leaves row 0 selected and raises no
  // event for it.
  lv.SetSelected(2, true);
  EXPECT_EQ(lv.SelectedRows(), (std::vector<int>{0, 2}));
  // Compared before SelectAll and Delete, whose own selection changes could add further events.
  EXPECT_EQ(events, (std::vector<std::pair<int, bool>>{{0, true}, {2, true}}));
  lv.SelectAll();
  EXPECT_EQ(lv.SelCount(), 3);
  // The rows below move up, so "Next" goes from index 2 to index 1.
  lv.Delete(1);
  EXPECT_EQ(lv.Cell(1, 0), "Next");

  auto& lb = form->Get<ListBox>("lbFiltered");
  for (const char* t : {"one", "two", "three"}) lb.Add(t);
  lb.SetSelected(0, true);
  lb.SetSelected(2, true);
  EXPECT_EQ(lb.SelCount(), 2);
  EXPECT_TRUE(lb.Selected(2));
  EXPECT_EQ(lb.Item(1), "two");
  // The list has three items, so index 5 is outside it and must throw rather than give an empty
  // string.
  EXPECT_THROW(lb.Item(5), std::out_of_range);
  // Setting the item index replaces the selection: items 0 and 2 are dropped and only 1 is left,
  // even in a multi-select list.
  lb.SetItemIndex(1);
  EXPECT_EQ(lb.SelCount(), 1);
  EXPECT_EQ(lb.ItemIndex(), 1);

  auto& rb = form->Get<RadioButton>("rbHibernate");
  // Checking one radio button has to clear the other one on the same page, which the table
  // declares as checked.
  rb.SetChecked(true);
  EXPECT_FALSE(form->Get<RadioButton>("rbSuspend").Checked());
  // Get checks the control's real type as well as its name. A wrong type and an unknown name both
  // throw logic_error.
  EXPECT_THROW(form->Get<ListBox>("lvCommandList"), std::logic_error);
  EXPECT_THROW((*form)["nothing"], std::logic_error);
}

TEST_F(FormTest, AnExceptionInAHandlerIsLoggedAndShowsNoBox) {
  uitest::LogWatch log;
  testhost::BoxWatcher boxes;
  bool after = false;
  form->Get<Button>("butOk").onClick = [&](Control&) { throw std::runtime_error("handler failed"); };
  form->action("aAdd").onExecute = [&](Action&) { throw std::runtime_error("action failed"); };
  form->onResize = [&](Form&) { throw std::logic_error("resize failed"); };
  form->Show();
  SendMessageA((*form)["butOk"].hwnd(), BM_CLICK, 0, 0);
  EXPECT_TRUE(log.Logged());
  uitest::LogWatch log2;
  SendMessageA((*form)["butAdd"].hwnd(), BM_CLICK, 0, 0);
  EXPECT_TRUE(log2.Logged());
  uitest::LogWatch log3;
  form->SetClientSize(600, 450);
  EXPECT_TRUE(log3.Logged());
  after = IsWindowVisible(form->hwnd()) != FALSE;
  uitest::PumpUntil([] { return true; });  // what the handlers posted; a box they show is modal
  EXPECT_TRUE(after);                   // the form lives on
  EXPECT_EQ(form->modalResult(), mrNone);  // the failed OK handler closes nothing
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST(Forms, EdgeSnapping) {
  Form form({"SnapForm", "Bar", 200, 40, BorderStyle::None, FormPosition::Designed, false, true, 300, 300}, {});
  form.Create();
  form.snapToScreenEdges = true;
  form.snapDistance = 10;
  // The first member is the structure's size, which GetMonitorInfoA requires; the remaining
  // members are zeroed.
  MONITORINFO mi = {sizeof mi};
  GetMonitorInfoA(MonitorFromWindow(form.hwnd(), MONITOR_DEFAULTTONEAREST), &mi);
  const RECT work = mi.rcWork;
  struct Case {
    int dx, dy;        // proposed top-left relative to the work area's top-left
    // Working with offsets from the work area keeps the cases independent of the screen size and
    // of a taskbar at the left or top. The 300 used in many cases must stay farther than the snap
    // distance from the edges.
    int wantX, wantY;  // expected top-left, same reference
  };
  const int w = 200, h = 40;
  const int W = work.right - work.left, H = work.bottom - work.top;
  // A snap happens within 10 pixels on either side of an edge. The right edge case stands 4 short
  // of W - w and is moved onto it, and the bottom case lies 9 too low and is pulled up. An offset
  // of 11 is left alone. In the corner case both axes snap independently.
  const Case cases[] = {
      {5, 300, 0, 300},                  // near the left edge: sticks to it
      {-8, 300, 0, 300},                 // just beyond it: pulled back
      {300, 7, 300, 0},                  // near the top
      {W - w - 4, 300, W - w, 300},      // near the right edge
      {300, H - h + 9, 300, H - h},      // near the bottom
      {6, 6, 0, 0},                      // a corner
      {40, 300, 40, 300},                // far from every edge: unchanged
      {11, 300, 11, 300},                // just outside the distance
  };
  for (const Case& c : cases) {
    RECT r = {work.left + c.dx, work.top + c.dy, work.left + c.dx + w, work.top + c.dy + h};
    // WM_MOVING passes the proposed window rectangle in screen coordinates, and the handler
    // answers by changing it in place. The form itself does not move, so the cases do not affect
    // one another.
    SendMessageA(form.hwnd(), WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.left - work.left, c.wantX) << c.dx << "," << c.dy;
    EXPECT_EQ(r.top - work.top, c.wantY) << c.dx << "," << c.dy;
    // Snapping must shift both sides together; moving only the near edge would resize the window.
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, h);
  }
  form.snapToScreenEdges = false;
  // An offset of 3 would snap with the option on, so the unchanged left side shows that the option
  // is read on each move.
  RECT r = {work.left + 3, work.top + 300, work.left + 3 + w, work.top + 340};
  SendMessageA(form.hwnd(), WM_MOVING, WMSZ_LEFT, reinterpret_cast<LPARAM>(&r));
  EXPECT_EQ(r.left, work.left + 3);
  EXPECT_TRUE(GetWindowLongPtrA(form.hwnd(), GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST(Forms, TableMistakesAreReported) {
  // The constructor accepts a faulty control table, and the mistake is reported by Create. That is
  // why the forms are built outside the expectation. Here two controls share one name.
  Form twice({"Bad1", "", 100, 100}, {{"a", ControlKind::Button, "", 0, 0, 10, 10}, {"a", ControlKind::Label, "", 0, 0, 10, 10}});
  EXPECT_THROW(twice.Create(), std::logic_error);
  // The parent named here is in no row, so the button has no window to be placed in.
  Form orphan({"Bad2", "", 100, 100}, {{"b", ControlKind::Button, "GroupBox9", 0, 0, 10, 10}});
  EXPECT_THROW(orphan.Create(), std::logic_error);
  // The last field names an action, but the form is given no actions at all.
  Form badAction({"Bad3", "", 100, 100}, {{"c", ControlKind::Button, "", 0, 0, 10, 10, "", "", anchor::Default,
                                           Role::None, mrNone, "aMissing"}});
  EXPECT_THROW(badAction.Create(), std::logic_error);
  // Shortcuts are parsed when the form is constructed, so this case throws without Create, and
  // with invalid_argument instead of logic_error itself.
  EXPECT_THROW(Form({"Bad4", "", 10, 10}, {}, {{"aX", "X", "", "Ctrl+Nothing"}}), std::invalid_argument);
}

}  // namespace
