// The input query, driven from a second thread through its real windows, and message boxes.
#include <gtest/gtest.h>

#include "testhost/boxwatch.h"
#include "ui/dialogs_win.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;
using uitest::Driver;
using uitest::FindChild;
using uitest::FindTopWindow;

// The caption is copied into the closure because the finder runs after this function has returned
// and its reference argument may be gone.
std::function<HWND()> QueryWindow(const std::string& caption) {
  return [caption] { return FindTopWindow("LyraneForm", caption); };
}

TEST(InputQuery, OkReturnsTheTypedText) {
  std::string prompt;
  LONG promptWidth = 0, textWidth = 0;
  // The driver has to exist before InputQuery is called, since that call returns only once the
  // dialog is closed. The callback fills the locals by reference, and they are read after the
  // query has ended.
  Driver driver(QueryWindow("Sleep timer"), [&](HWND dlg) {
    HWND label = FindChild(dlg, "Static");
    prompt = uitest::TextOf(label);
    RECT r;
    GetWindowRect(label, &r);
    promptWidth = r.right - r.left;
    HDC dc = GetDC(label);
    // A fresh DC holds the system font, so the label's own font is selected before measuring.
    // Otherwise the width would belong to a different typeface.
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(label, WM_GETFONT, 0, 0)));
    SIZE ext;
    GetTextExtentPoint32A(dc, prompt.c_str(), static_cast<int>(prompt.size()), &ext);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    textWidth = ext.cx;
    HWND edit = FindChild(dlg, "Edit");
    // A sent message returns after the edit has taken the text, so "45" is in place before the
    // click below is handled.
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("45"));
    // The click is posted, not sent, so the driver does not wait inside the handling that closes
    // the dialog.
    PostMessageA(FindChild(dlg, "Button", "OK"), BM_CLICK, 0, 0);
  });
  std::string value = "10";
  EXPECT_TRUE(InputQuery("Sleep timer", "Minutes before the power action:", value));
  EXPECT_TRUE(driver.acted());
  EXPECT_EQ(value, "45");
  EXPECT_EQ(prompt, "Minutes before the power action:");
  EXPECT_GE(promptWidth, textWidth);  // the whole prompt shows
}

TEST(InputQuery, TheEditStartsWithTheValue) {
  std::string seen;
  Driver driver(QueryWindow("Start value"), [&](HWND dlg) {
    seen = uitest::TextOf(FindChild(dlg, "Edit"));
    PostMessageA(FindChild(dlg, "Button", "OK"), BM_CLICK, 0, 0);
  });
  std::string value = "c:\\music\\list.m3u";
  EXPECT_TRUE(InputQuery("Start value", "Playlist:", value));
  EXPECT_EQ(seen, "c:\\music\\list.m3u");
  EXPECT_EQ(value, "c:\\music\\list.m3u");
}

TEST(InputQuery, CancelEscapeAndTheCloseBoxLeaveTheValue) {
  const char* const ways[] = {"cancel", "close", "escape"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    std::string how = way;
    Driver driver(QueryWindow("Password"), [how](HWND dlg) {
      HWND edit = FindChild(dlg, "Edit");
      // The text is changed before each way out, so a query that wrote back on cancel would yield
      // "typed" instead of "old".
      SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("typed"));
      if (how == "cancel") PostMessageA(FindChild(dlg, "Button", "Cancel"), BM_CLICK, 0, 0);
      if (how == "close") PostMessageA(dlg, WM_CLOSE, 0, 0);
      if (how == "escape") {
        // Posted keys pass through the message queue, where a message loop can treat Escape as a
        // dialog key. A sent one would go straight to the edit's window procedure.
        PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 1);
        PostMessageA(edit, WM_KEYUP, VK_ESCAPE, 0xC0000001);
      }
    });
    std::string value = "old";
    EXPECT_FALSE(InputQuery("Password", "Enter the password:", value));
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(value, "old");
  }
}

TEST(InputQuery, EnterTakesTheText) {
  Driver driver(QueryWindow("Enter"), [](HWND dlg) {
    HWND edit = FindChild(dlg, "Edit");
    SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("by enter"));
    PostMessageA(edit, WM_KEYDOWN, VK_RETURN, 1);
    PostMessageA(edit, WM_KEYUP, VK_RETURN, 0xC0000001);
  });
  // Starts empty, so the expected text can come only from the edit.
  std::string value;
  EXPECT_TRUE(InputQuery("Enter", "Text:", value));
  EXPECT_EQ(value, "by enter");
}

TEST(MessageBoxes, PlainBoxAndConfirmation) {
  {
    testhost::BoxWatcher boxes;
    EXPECT_EQ(ShowMessageBox("Web site error", "LyraneWin", MB_OK | MB_ICONERROR), IDOK);
    auto seen = boxes.boxes();
    // An assertion, because seen[0] below needs an element.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, "LyraneWin");
    EXPECT_EQ(seen[0].text, "Web site error");
  }
  for (int answer : {IDYES, IDNO}) {
    std::string caption, text;
    Driver driver([] { return FindTopWindow("#32770", "Confirm"); }, [&](HWND box) {
      caption = uitest::TextOf(box);
      char buf[256] = {};
      GetDlgItemTextA(box, 0xFFFF, buf, sizeof buf);
      text = buf;
      // The low word of WM_COMMAND carries the button id, so this answers the box as a click
      // would. Caption and text are read first, while the window still exists.
      PostMessageA(box, WM_COMMAND, answer, 0);
    });
    EXPECT_EQ(Confirm("Do you really want to delete the selected commands?"), answer == IDYES);
    EXPECT_EQ(caption, "Confirm");
    EXPECT_EQ(text, "Do you really want to delete the selected commands?");
  }
}

}  // namespace
