// The plug-ins dialog over a real plug-in manager loaded from a folder with both shipped readers
// and the probe (a plug-in that is no tag reader), shown modally and driven from a second thread.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors_win.h"
#include "player/winampapi_win.h"
#include "testhost/boxwatch.h"
#include "tests/support/uitest.h"
#include "trackinfo/plugmanwnd_win.h"
#include "ui/help_win.h"

namespace {

using namespace lyrane;
using uitest::Driver;
using uitest::FindTopWindow;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kCaption = "Lyrane plug-ins manager";

std::string PluginsFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1) + "Plugins\\";
}

std::string Ansi(const wchar_t* text) {
  char buf[256] = {};
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, buf, sizeof buf, nullptr, nullptr);
  return std::string(buf, n > 0 ? n - 1 : 0);
}

// A cell as the list view itself gives it.
std::string CellOf(HWND list, int row, int col) {
  char buf[512] = {};
  LVITEMA item = {};
  item.iSubItem = col;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  SendMessageA(list, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
  return buf;
}

int ColumnsOf(HWND list) {
  return static_cast<int>(SendMessageA(reinterpret_cast<HWND>(SendMessageA(list, LVM_GETHEADER, 0, 0)),
                                       HDM_GETITEMCOUNT, 0, 0));
}

Rows RowsOf(HWND list) {
  Rows rows;
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int r = 0; r < count; ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < ColumnsOf(list); ++c) row.push_back(CellOf(list, r, c));
    rows.push_back(row);
  }
  std::sort(rows.begin(), rows.end());  // the folder's enumeration order is the system's
  return rows;
}

std::vector<std::string> HeadersOf(HWND list) {
  std::vector<std::string> out;
  for (int c = 0; c < ColumnsOf(list); ++c) {
    char buf[128] = {};
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT;
    col.pszText = buf;
    col.cchTextMax = sizeof buf;
    SendMessageA(list, LVM_GETCOLUMNA, c, reinterpret_cast<LPARAM>(&col));
    out.push_back(buf);
  }
  return out;
}

int RowNamed(HWND list, const std::string& name) {
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int r = 0; r < count; ++r)
    if (CellOf(list, r, 0) == name) return r;
  return -1;
}

void Select(HWND list, int row) {
  LVITEMA item = {};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessageA(list, LVM_SETITEMSTATE, row, reinterpret_cast<LPARAM>(&item));
}

// Waits on the driving thread; the dialog's thread runs its own loop meanwhile.
using uitest::WaitFor;

// Returns once the dialog's thread has handled everything sent or input before.
void Settle(HWND dialog) { uitest::Answering(dialog, INFINITE); }

HWND TabsOf(HWND dialog) { return uitest::FindChild(dialog, WC_TABCONTROLA); }

// A user's click on the page's tab.
void ShowPage(HWND dialog, int page) {
  HWND tabs = TabsOf(dialog);
  RECT r = {};
  SendMessageA(tabs, TCM_GETITEMRECT, page, reinterpret_cast<LPARAM>(&r));
  POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(tabs, &p);
  uitest::ClickAt(p);
  WaitFor([&] { return SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == page; });
  Settle(dialog);
}

// The list's context menu (as from the keyboard), its one item clicked.
bool PickSendEMail(HWND dialog, HWND list, HMENU menu) {
  PostMessageA(list, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), -1);
  HWND shown = nullptr;
  if (!WaitFor([&] { return (shown = FindTopWindow("#32768", "")) != nullptr; })) return false;
  RECT item = {};
  // The item has its place once the menu is laid out.
  if (!WaitFor([&] { return GetMenuItemRect(nullptr, menu, 0, &item) && item.right > item.left; })) return false;
  uitest::ClickAt({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
  const bool closed = WaitFor([&] { return !IsWindowVisible(shown); });
  Settle(dialog);
  return closed;
}

void ClickButton(HWND dialog, const char* caption) {
  PostMessageA(uitest::FindChild(dialog, "Button", caption), BM_CLICK, 0, 0);
}

// The mail opener of the tests: records every link and answers as told.
std::mutex linksMu;
std::vector<std::string> links;
std::atomic<INT_PTR> openerResult{42};

INT_PTR RecordingOpener(const std::string& link) {
  std::lock_guard<std::mutex> lock(linksMu);
  links.push_back(link);
  return openerResult;
}

std::vector<std::string> Links() {
  std::lock_guard<std::mutex> lock(linksMu);
  return links;
}

class PlugManWndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    manager = new PluginManager;
    manager->LoadPlugins(PluginsFolder());
  }
  static void TearDownTestSuite() {
    delete manager;
    manager = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(manager->Plugins().size(), 3u) << "vorbinfo, id3info and the probe are loaded";
    {
      std::lock_guard<std::mutex> lock(linksMu);
      links.clear();
    }
    openerResult = 42;
    previousOpener = SetMailOpener(RecordingOpener);
  }
  void TearDown() override {
    SetMailOpener(previousOpener);
    SetHelpTopicHandler({});
  }

  static HWND FindDialog() { return FindTopWindow("LyraneForm", kCaption); }

  static PluginManager* manager;
  MailOpener previousOpener = nullptr;
};

PluginManager* PlugManWndTest::manager = nullptr;

TEST_F(PlugManWndTest, ListsEveryPluginAndOnlyTheTagReaders) {
  PlugManWnd wnd(*manager);
  HWND all = wnd.allPlugins().hwnd(), readers = wnd.tagReaders().hwnd();
  EXPECT_EQ(HeadersOf(all), (std::vector<std::string>{"Name", "Vendor", "Vendor e-mail"}));
  EXPECT_EQ(HeadersOf(readers), (std::vector<std::string>{"Name", "File types", "Vendor", "E-mail"}));
  // The probe's vendor carries a euro sign: the text arrives in the system's ANSI code page.
  EXPECT_EQ(RowsOf(all), (Rows{{"MP3 Tag Reader", "Lyrane developers", "lyrane@example.org"},
                               {"Ogg Vorbis tag reader", "Lyrane developers", "lyrane@example.org"},
                               {"Probe plug-in", Ansi(L"Probe Works \u20AC"), "probe@example.net"}}));
  EXPECT_EQ(RowsOf(readers),
            (Rows{{"MP3 Tag Reader", "mp3;mp2;mp1", "Lyrane developers", "lyrane@example.org"},
                  {"Ogg Vorbis tag reader", "ogg", "Lyrane developers", "lyrane@example.org"}}));

  // Each column is wide enough for its widest text, and each list fills its page.
  for (HWND list : {all, readers}) {
    const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int c = 0; c < ColumnsOf(list); ++c) {
      const int width = static_cast<int>(SendMessageA(list, LVM_GETCOLUMNWIDTH, c, 0));
      for (int r = 0; r < count; ++r) {
        const std::string text = CellOf(list, r, c);
        EXPECT_GE(width, SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text.c_str())))
            << "column " << c << ": " << text;
      }
    }
    RECT page, own;
    GetClientRect(GetParent(list), &page);
    GetWindowRect(list, &own);
    MapWindowPoints(nullptr, GetParent(list), reinterpret_cast<POINT*>(&own), 2);
    EXPECT_TRUE(EqualRect(&page, &own));
    EXPECT_FALSE(GetWindowLongA(list, GWL_STYLE) & LVS_EDITLABELS);
    EXPECT_TRUE(SendMessageA(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_FULLROWSELECT);
  }
}

TEST_F(PlugManWndTest, TheFormAsDeclared) {
  PlugManWnd wnd(*manager);
  Form& f = wnd;
  EXPECT_EQ(f.Caption(), kCaption);
  EXPECT_EQ(f.ClientWidth(), 536);
  EXPECT_EQ(f.ClientHeight(), 346);
  struct Place {
    const char* name;
    RECT rect;  // left, top, right, bottom in the form's client area
  };
  const Place places[] = {{"pcPlugins", {8, 16, 425, 329}}, {"Button1", {440, 16, 521, 41}},
                          {"bPluginSDK", {440, 64, 521, 89}}};
  for (const Place& p : places) {
    RECT r = f[p.name].Bounds();
    EXPECT_TRUE(EqualRect(&r, &p.rect)) << p.name;
  }
  EXPECT_EQ(f["Button1"].Text(), "Close");
  EXPECT_EQ(f.defaultButton(), &f["Button1"]);
  EXPECT_EQ(f["bPluginSDK"].Text(), "Plug-in SDK");
  EXPECT_EQ(f["bPluginSDK"].Hint(), "Click here if you want to write a Lyrane plug-in.");
  EXPECT_EQ(f.Get<PageControl>("pcPlugins").ActivePageIndex(), 0);
  char tab[64] = {};
  TCITEMA item = {};
  item.mask = TCIF_TEXT;
  item.pszText = tab;
  item.cchTextMax = sizeof tab;
  const char* const pages[] = {"All plugins", "Tag readers"};
  for (int i = 0; i < 2; ++i) {
    SendMessageA(f["pcPlugins"].hwnd(), TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(std::string(tab), pages[i]);
  }
  // Both lists offer the one item, bound to the action.
  PopupMenu& menu = f.Menu("PopupMenu1");
  EXPECT_EQ(wnd.allPlugins().popupMenu, &menu);
  EXPECT_EQ(wnd.tagReaders().popupMenu, &menu);
  ASSERT_EQ(GetMenuItemCount(menu.Handle()), 1);
  EXPECT_EQ(menu["Sendemailtopluginvendor1"].action(), &f.action("aSendEMail"));
  EXPECT_EQ(menu["Sendemailtopluginvendor1"].Caption(), "Send e-mail to plug-in vendor");
}

TEST_F(PlugManWndTest, SendEMailUsesTheAddressColumnOfThePageShown) {
  struct Case {
    const char* what;
    int page;               // 0 all plug-ins, 1 tag readers
    const char* allRow;     // the row selected in "All plugins", or null
    const char* readerRow;  // the row selected in "Tag readers", or null
    bool blankAddress;      // the selected row's address cleared first (a vendor without one)
    const char* link;       // "" for nothing opened
  };
  const Case cases[] = {
      {"the probe on all plug-ins", 0, "Probe plug-in", "MP3 Tag Reader", false, "mailto:probe@example.net"},
      {"a reader on all plug-ins", 0, "Ogg Vorbis tag reader", nullptr, false, "mailto:lyrane@example.org"},
      {"a reader on tag readers", 1, "Probe plug-in", "MP3 Tag Reader", false, "mailto:lyrane@example.org"},
      {"no row on tag readers, one on all plug-ins", 1, "Probe plug-in", nullptr, false, ""},
      {"no row on all plug-ins, one on tag readers", 0, nullptr, "Ogg Vorbis tag reader", false, ""},
      {"no row anywhere", 0, nullptr, nullptr, false, ""},
      {"a vendor without an address", 0, "Probe plug-in", nullptr, true, ""},
      {"a reader without an address", 1, nullptr, "MP3 Tag Reader", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard<std::mutex> lock(linksMu);
      links.clear();
    }
    PlugManWnd wnd(*manager);
    HWND all = wnd.allPlugins().hwnd(), readers = wnd.tagReaders().hwnd();
    HMENU menu = wnd.Menu("PopupMenu1").Handle();
    bool picked = false;
    Driver driver(FindDialog, [&](HWND dialog) {
      if (c.allRow) Select(all, RowNamed(all, c.allRow));
      if (c.readerRow) Select(readers, RowNamed(readers, c.readerRow));
      HWND list = c.page == 0 ? all : readers;
      if (c.blankAddress) {
        LVITEMA item = {};
        item.iSubItem = c.page == 0 ? 2 : 3;
        item.pszText = const_cast<char*>("");
        SendMessageA(list, LVM_SETITEMTEXTA, SendMessageA(list, LVM_GETNEXTITEM, -1, LVNI_SELECTED),
                     reinterpret_cast<LPARAM>(&item));
      }
      if (c.page != 0) ShowPage(dialog, c.page);
      picked = PickSendEMail(dialog, list, menu);
      ClickButton(dialog, "Close");
    });
    EXPECT_EQ(wnd.ShowModal(), mrOk);
    ASSERT_TRUE(uitest::PumpUntil([&] { return driver.acted(); }));
    EXPECT_TRUE(picked);
    const std::vector<std::string> want = *c.link ? std::vector<std::string>{c.link} : std::vector<std::string>{};
    EXPECT_EQ(Links(), want);
  }
}

TEST_F(PlugManWndTest, AFailingMailProgramShowsTheEMailErrorBox) {
  // ShellExecute's result: 32 or less is a failure.
  struct Case {
    INT_PTR result;
    bool box;
  };
  const Case cases[] = {{0, true}, {2, true}, {31, true}, {32, true}, {33, false}, {42, false}};
  HWND winamp = CreateWindowExA(0, "STATIC", "Winamp stand-in", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
  ASSERT_NE(winamp, nullptr);
  const HWND previousWinamp = WinampWnd;
  WinampWnd = winamp;
  struct Seen {
    bool box = false;
    std::string text;
    HWND owner = nullptr;
    bool errorIcon = false;
  };
  std::vector<Seen> seen(std::size(cases));
  PlugManWnd wnd(*manager);
  HWND all = wnd.allPlugins().hwnd();
  HMENU menu = wnd.Menu("PopupMenu1").Handle();
  Driver driver(FindDialog, [&](HWND dialog) {
    Select(all, RowNamed(all, "Probe plug-in"));
    for (size_t i = 0; i < std::size(cases); ++i) {
      openerResult = cases[i].result;
      PickSendEMail(dialog, all, menu);
      // The box is modal inside the pick; none has come once the dialog's thread is idle again.
      HWND box = nullptr;
      if (cases[i].box) WaitFor([&] { return (box = FindTopWindow("#32770", "LyraneWin")) != nullptr; });
      else box = FindTopWindow("#32770", "LyraneWin");
      if (!box) continue;
      seen[i].box = true;
      char text[128] = {};
      GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
      seen[i].text = text;
      seen[i].owner = GetWindow(box, GW_OWNER);
      HWND icon = uitest::FindChild(box, "Static");
      for (HWND w = icon; w; w = GetWindow(w, GW_HWNDNEXT))
        if (SendMessageA(w, STM_GETICON, 0, 0) == reinterpret_cast<LRESULT>(LoadIconA(nullptr, IDI_ERROR)))
          seen[i].errorIcon = true;
      uitest::Answer(box, IDOK);
      WaitFor([&] { return !IsWindow(box); });
    }
    ClickButton(dialog, "Close");
  });
  EXPECT_EQ(wnd.ShowModal(), mrOk);
  EXPECT_TRUE(uitest::PumpUntil([&] { return driver.acted(); }));
  WinampWnd = previousWinamp;
  DestroyWindow(winamp);
  EXPECT_EQ(Links(), std::vector<std::string>(std::size(cases), "mailto:probe@example.net"));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].result);
    EXPECT_EQ(seen[i].box, cases[i].box);
    if (!cases[i].box) continue;
    EXPECT_EQ(seen[i].text, "E-mail error");
    EXPECT_EQ(seen[i].owner, winamp);
    EXPECT_TRUE(seen[i].errorIcon);
  }
}

TEST_F(PlugManWndTest, PluginSdkAsksForThePluginHelpPageAndCloseEndsWithOk) {
  std::vector<int> topics;
  SetHelpTopicHandler([&](int topic) { topics.push_back(topic); });
  PlugManWnd wnd(*manager);
  Driver driver(FindDialog, [&](HWND dialog) {
    ClickButton(dialog, "Plug-in SDK");
    Settle(dialog);
    ClickButton(dialog, "Close");
  });
  EXPECT_EQ(wnd.ShowModal(), mrOk);
  EXPECT_TRUE(uitest::PumpUntil([&] { return driver.acted(); }));
  EXPECT_EQ(topics, std::vector<int>{2});
}

// A help page that cannot be shown is told in the error box under an empty place, and the
// dialog stays.
TEST_F(PlugManWndTest, PluginSdkReportsAPageThatCannotBeShown) {
  SetHelpTopicHandler([](int) { throw std::runtime_error("Can not show help topic (C:\\x\\plugins.htm)"); });
  testhost::BoxWatcher boxes;
  PlugManWnd wnd(*manager);
  Driver driver(FindDialog, [&](HWND dialog) {
    ClickButton(dialog, "Plug-in SDK");
    WaitFor([&] { return !boxes.boxes().empty(); });
    Settle(dialog);
    ClickButton(dialog, "Close");
  });
  EXPECT_EQ(wnd.ShowModal(), mrOk);
  EXPECT_TRUE(uitest::PumpUntil([&] { return driver.acted(); }));
  const auto seen = boxes.boxes();
  ASSERT_EQ(seen.size(), 1u) << boxes.Describe();
  EXPECT_EQ(seen[0].caption, ErrorCaption(""));
  EXPECT_EQ(seen[0].text, "Can not show help topic (C:\\x\\plugins.htm)");
}

TEST_F(PlugManWndTest, ShowPlugManWndOpensOverItsOwnerAndFreesTheDialog) {
  HWND owner = CreateWindowExA(0, "STATIC", "Config stand-in", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  HWND shownOwner = nullptr;
  bool ownerDisabled = false;
  Rows shownRows;
  bool enterMissed = false;
  Driver driver(FindDialog, [&](HWND dialog) {
    shownOwner = GetWindow(dialog, GW_OWNER);
    ownerDisabled = !IsWindowEnabled(owner);
    shownRows = RowsOf(uitest::FindChild(dialog, WC_LISTVIEWA));
    // Enter presses the default button.
    uitest::FocusWindow(dialog, uitest::FindChild(dialog, WC_LISTVIEWA));
    uitest::Chord({VK_RETURN});
    // Should Enter be lost, the test still ends (and fails below).
    if (!WaitFor([] { return FindDialog() == nullptr; })) {
      enterMissed = true;
      ClickButton(dialog, "Close");
    }
  });
  ShowPlugManWnd(*manager, owner);
  EXPECT_TRUE(uitest::PumpUntil([&] { return driver.acted(); }));
  EXPECT_FALSE(enterMissed);
  EXPECT_EQ(shownOwner, owner);
  EXPECT_TRUE(ownerDisabled);
  EXPECT_EQ(shownRows.size(), 3u);
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(FindDialog(), nullptr) << "the dialog is freed when it closes";
  EXPECT_EQ(FindWindowA("LyraneForm", kCaption), nullptr);
  DestroyWindow(owner);
}

}  // namespace
