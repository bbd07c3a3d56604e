// Text outside the ANSI code page (1252 here) through the layer's windows: the controls take and
// give UTF-8, the windows are Unicode windows even once subclassed, menus, boxes and typed
// characters keep every letter. Read back through the wide API.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "base/widetext_win.h"
#include "tests/support/uitest.h"
#include "ui/app_win.h"
#include "ui/dialogs_win.h"
#include "ui/form_win.h"
#include "ui/textmetrics_win.h"

namespace {

using namespace lyrane;

// Cyrillic, Greek, CJK, a letter outside the basic plane (a surrogate pair in UTF-16), and one
// the code page holds.
const std::string kTexts[] = {"Настройка", "Ρυθμίσεις", "設定", "𝄞 clef", "Über"};

std::vector<ControlDecl> Controls() {
  return {
      {"lLabel", ControlKind::Label, "", 8, 8, 0, 0, "Label"},
      {"butButton", ControlKind::Button, "", 8, 30, 120, 25, "Button"},
      {"ebEdit", ControlKind::Edit, "", 8, 60, 200, 21},
      {"mMemo", ControlKind::Memo, "", 8, 90, 200, 40},
      {"cbCheck", ControlKind::CheckBox, "", 8, 140, 200, 17, "Check"},
      {"lbList", ControlKind::ListBox, "", 220, 8, 150, 80},
      {"lvView", ControlKind::ListView, "", 220, 100, 150, 80, "One|Two"},
  };
}

TEST(UnicodeText, EveryControlTakesAndGivesUtf8AndStaysAUnicodeWindow) {
  ASSERT_FALSE(FitsAnsiCodePage(kTexts[0])) << "the test needs a code page without Cyrillic";
  Form form({"UnicodeForm", "", 400, 200}, Controls());
  form.Create();
  EXPECT_TRUE(IsWindowUnicode(form.hwnd()));
  for (const auto& c : form.controls()) EXPECT_TRUE(IsWindowUnicode(c->hwnd())) << c->name() << ", subclassed";
  auto& list = form.Get<ListBox>("lbList");
  auto& view = form.Get<ListView>("lvView");
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text);
    form.SetCaption(text);
    EXPECT_EQ(form.Caption(), text);
    EXPECT_EQ(uitest::TextOf(form.hwnd()), text);
    for (const char* name : {"lLabel", "butButton", "ebEdit", "mMemo", "cbCheck"}) {
      form[name].SetText(text);
      EXPECT_EQ(form[name].Text(), text) << name;
      EXPECT_EQ(uitest::TextOf(form[name].hwnd()), text) << name;
    }
    const int row = list.Add(text);
    EXPECT_EQ(list.Item(row), text);
    EXPECT_EQ(uitest::ItemTexts(list.hwnd()).back(), text);
    const int cell = view.Add(text);
    view.SetCell(cell, 1, text + text);
    EXPECT_EQ(view.Cell(cell, 0), text);
    EXPECT_EQ(view.Cell(cell, 1), text + text);
  }
  // A cell longer than any fixed buffer comes back whole.
  const std::string longCell(3000, 'x');
  view.SetCell(0, 1, longCell + kTexts[0]);
  EXPECT_EQ(view.Cell(0, 1), longCell + kTexts[0]);
  // Measured as the letters it has, not as question marks of the same count.
  TextMeter meter(DialogFont());
  EXPECT_NE(meter.Extent(kTexts[2]).cx, meter.Extent("??").cx);
}

TEST(UnicodeText, MenuCaptionsKeepEveryLetter) {
  const MenuItemDecl items[] = {{"miSub", "", kTexts[0].c_str()}, {"miInner", "miSub", kTexts[3].c_str()}};
  PopupMenu menu("UnicodeMenu", items, 2);
  EXPECT_EQ(uitest::MenuText(menu.Handle(), 0), kTexts[0]);
  EXPECT_EQ(uitest::MenuText(GetSubMenu(menu.Handle(), 0), 0), kTexts[3]);
  HMENU host = CreatePopupMenu();
  menu.InsertInto(host, 0, kTexts[1]);
  EXPECT_EQ(uitest::MenuText(host, 0), kTexts[1]);
  menu.RemoveFrom(host);
  DestroyMenu(host);
}

TEST(UnicodeText, AMessageBoxShowsItsTextAndCaptionWhole) {
  const std::string caption = kTexts[1], text = kTexts[0] + " " + kTexts[3];
  std::string shown;
  uitest::Driver driver([&] { return uitest::FindTopWindow("#32770", caption); },
                        [&](HWND box) {
                          uitest::WaitFor([&] { return uitest::FindChild(box, "Static", text) != nullptr; }, 3000);
                          if (uitest::FindChild(box, "Static", text)) shown = text;
                          uitest::Answer(box, IDOK);
                        });
  EXPECT_EQ(ShowMessageBox(text, caption, MB_OK), IDOK);
  EXPECT_TRUE(driver.acted());
  EXPECT_EQ(shown, text);
}

TEST(UnicodeText, CyrillicTypedIntoAnEditArrivesWhole) {
  Form form({"TypingForm", "", 240, 60}, {{"ebEdit", ControlKind::Edit, "", 8, 8, 200, 21}});
  form.Show();
  Control& edit = form["ebEdit"];
  ASSERT_TRUE(uitest::FocusWindow(form.hwnd(), edit.hwnd()));
  uitest::LetWineTakeKeyState();
  // Characters as a keyboard layout of another language types them (VK_PACKET), one at a time.
  const std::wstring typed = Widen("Жук");
  for (wchar_t ch : typed) {
    INPUT in[2] = {};
    for (INPUT& i : in) {
      i.type = INPUT_KEYBOARD;
      i.ki.wScan = ch;
      i.ki.dwFlags = KEYEVENTF_UNICODE;
    }
    in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof in[0]);
    uitest::Pump(30);
  }
  EXPECT_TRUE(uitest::PumpUntil([&] { return edit.Text() == "Жук"; }, 3000)) << edit.Text();
}

}  // namespace
