// Shortcut texts, tab order, label colours and the layer's shut-down.
#include <gtest/gtest.h>

#include <stdexcept>

#include "ui/app_win.h"
#include "ui/form_win.h"
#include "ui/shortcut.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;

// Checks shortcut parsing and formatting, then the behaviour of real forms, then the shut-down of
// the window classes. The form tests create actual windows and query them or send them messages
// directly, so they need no user input and no painting. The shut-down test depends on order: its
// first form must be gone before ShutdownUi, and a second form then has to bring the class back.
TEST(Shortcuts, TextsBothWays) {
  struct Row {
    const char* text;
    // The values after the key are Shift, Ctrl and Alt, in that order: {VK_F12, true, false,
    // false} is Shift+F12.
    Shortcut s;
    const char* canonical;  // what ShortcutToText gives back
  };
  // Parsing accepts any letter case, another modifier order and long key names, while formatting
  // gives one spelling: "alt+ctrl+a" comes back as "Ctrl+Alt+A" and "Escape" as "Esc". An empty
  // text is a valid, empty shortcut and not an error.
  const Row rows[] = {
      {"Ctrl+N", {'N', false, true, false}, "Ctrl+N"},
      {"Del", {VK_DELETE, false, false, false}, "Del"},
      {"Ctrl+Alt+A", {'A', false, true, true}, "Ctrl+Alt+A"},
      {"alt+ctrl+a", {'A', false, true, true}, "Ctrl+Alt+A"},
      {"F1", {VK_F1, false, false, false}, "F1"},
      {"Shift+F12", {VK_F12, true, false, false}, "Shift+F12"},
      {"F24", {VK_F24, false, false, false}, "F24"},
      {"Ctrl+PgDn", {VK_NEXT, false, true, false}, "Ctrl+PgDn"},
      {"Esc", {VK_ESCAPE, false, false, false}, "Esc"},
      {"Escape", {VK_ESCAPE, false, false, false}, "Esc"},
      {"Delete", {VK_DELETE, false, false, false}, "Del"},
      {"Shift+Ctrl+Alt+7", {'7', true, true, true}, "Shift+Ctrl+Alt+7"},
      {"Ins", {VK_INSERT, false, false, false}, "Ins"},
      {"Space", {VK_SPACE, false, false, false}, "Space"},
      {"", {}, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    Shortcut s = TextToShortcut(r.text);
    EXPECT_TRUE(s == r.s);
    EXPECT_EQ(ShortcutToText(s), r.canonical);
  }
  // These cover a missing key, an unknown modifier, function keys just outside F1 to F24, an
  // unknown key name and two letters without a separator.
  for (const char* bad : {"Ctrl+", "Hyper+A", "F0", "F25", "Ctrl+Nothing", "AB", "+"})
    EXPECT_THROW(TextToShortcut(bad), std::invalid_argument) << bad;
}

TEST(Forms, TabOrderFollowsTheRowsOrTheirTabOrder) {
  // The edits are declared as third, first, second, and their last value (2, 0, 1) puts them in
  // order. The other controls give no such value and follow in the order of their rows.
  Form f({"TabForm", "", 300, 200},
         {
             {"ebThird", ControlKind::Edit, "", 8, 8, 100, 21, "", "", anchor::Default, Role::None, mrNone, "", 0, 2},
             {"ebFirst", ControlKind::Edit, "", 8, 40, 100, 21, "", "", anchor::Default, Role::None, mrNone, "", 0, 0},
             {"ebSecond", ControlKind::Edit, "", 8, 72, 100, 21, "", "", anchor::Default, Role::None, mrNone, "", 0, 1},
             {"lNote", ControlKind::Label, "", 120, 8, 0, 0, "Not a stop"},
             {"rbOne", ControlKind::RadioButton, "", 120, 40, 100, 17, "One"},
             {"rbTwo", ControlKind::RadioButton, "", 120, 60, 100, 17, "Two"},
         });
  f.Create();
  HWND first = f["ebFirst"].hwnd();
  std::vector<std::string> order;
  HWND w = first;
  // Five steps for four stops, so the last one shows that the order wraps round to ebFirst.
  for (int i = 0; i < 5; ++i) {
    // Turns the window handle back into a control name; a handle that belongs to no control would
    // leave the list short and fail the comparison.
    for (auto& c : f.controls())
      if (c->hwnd() == w) order.push_back(c->name());
    w = GetNextDlgTabItem(f.hwnd(), w, FALSE);
  }
  // The radio buttons are one stop; the label is none.
  EXPECT_EQ(order, (std::vector<std::string>{"ebFirst", "ebSecond", "ebThird", "rbOne", "ebFirst"}));
  // WS_GROUP opens a group that runs until the next control with that style, so rbTwo must lack it
  // to share a group with rbOne.
  EXPECT_TRUE(GetWindowLongPtrA(f["rbOne"].hwnd(), GWL_STYLE) & WS_GROUP);
  EXPECT_FALSE(GetWindowLongPtrA(f["rbTwo"].hwnd(), GWL_STYLE) & WS_GROUP);
  // Clicking one radio button of the group unchecks the other.
  SendMessageA(f["rbOne"].hwnd(), BM_CLICK, 0, 0);
  SendMessageA(f["rbTwo"].hwnd(), BM_CLICK, 0, 0);
  EXPECT_FALSE(f.Get<RadioButton>("rbOne").Checked());
  EXPECT_TRUE(f.Get<RadioButton>("rbTwo").Checked());
}

TEST(Forms, LabelsTakeTheirColourAndCursor) {
  Form f({"LinkForm", "", 300, 100}, {{"lWebsite", ControlKind::Label, "", 39, 64, 178, 13, "http://example.org", "",
                                       anchor::Default, Role::None, mrNone, "", opt::AlignRight}});
  f.Create();
  Control& link = f["lWebsite"];
  link.textColor = RGB(0, 0, 255);
  link.cursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_HAND));
  // A memory DC is enough here, as the colour is set on whatever DC the message carries.
  HDC dc = CreateCompatibleDC(nullptr);
  // A static control asks its parent for colours, so the message goes to the form, which must find
  // the label from the handle, set the text colour and return a brush.
  LRESULT brush = SendMessageA(f.hwnd(), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(link.hwnd()));
  EXPECT_NE(brush, 0);
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 255));
  DeleteDC(dc);
  // TRUE tells Windows that the cursor has been set; otherwise default handling could replace it
  // with the class cursor.
  EXPECT_EQ(SendMessageA(link.hwnd(), WM_SETCURSOR, reinterpret_cast<WPARAM>(link.hwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), TRUE);
  EXPECT_EQ(GetCursor(), link.cursor);
  EXPECT_TRUE(GetWindowLongPtrA(link.hwnd(), GWL_STYLE) & SS_RIGHT);
  int clicks = 0;
  link.onClick = [&](Control&) { ++clicks; };
  // Imitates the notification a static control sends to its parent when clicked; the form has to
  // pass it on to the label's onClick.
  SendMessageA(f.hwnd(), WM_COMMAND, MAKEWPARAM(link.id(), STN_CLICKED), reinterpret_cast<LPARAM>(link.hwnd()));
  EXPECT_EQ(clicks, 1);
}

TEST(Ui, ShutDownUnregistersTheClassesAndALaterFormRegistersAgain) {
  {
    // The block destroys this form's window before ShutdownUi runs, because Windows refuses to
    // unregister a class that still has a window.
    Form f({"Before", "", 100, 100}, {{"b", ControlKind::Button, "", 0, 0, 10, 10}});
    f.Create();
  }
  ShutdownUi();
  WNDCLASSA wc;
  EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "LyraneForm", &wc));
  EXPECT_FALSE(GetClassInfoA(GetModuleHandleA(nullptr), "LyranePanel", &wc));
  Form again({"After", "", 100, 100}, {{"b", ControlKind::Button, "", 0, 0, 10, 10}});
  // Creating a form has to register the class again on demand, since nothing here sets the layer
  // up a second time.
  again.Create();
  EXPECT_TRUE(IsWindow(again.hwnd()));
  EXPECT_TRUE(GetClassInfoA(GetModuleHandleA(nullptr), "LyraneForm", &wc));
  // Version 6 of the common controls where the system offers it (reported, not required).
  RecordProperty("VisualStyles", VisualStylesAvailable() ? "yes" : "no");
}

}  // namespace
