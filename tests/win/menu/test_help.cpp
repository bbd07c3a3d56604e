// Help pages and the about box. The help folder and the shell's answers through this program's
// own copy of the code; the plug-in's Help item, the jump-to-file Help button and the About item
// through gen_lyrane.dll in the stand-in's Plugins folder, where the help folder is missing, so
// the real shell fails and its error box names the page that was asked for.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iterator>
#include <mutex>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/errors_win.h"
#include "base/info.h"
#include "menu/aboutwnd_win.h"
#include "player/winampapi_win.h"
#include "settings/config_win.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "tests/support/settingsfiles.h"
#include "tests/support/uitest.h"
#include "ui/help_win.h"
#include "ui/shellopen_win.h"
#include "ui/tr.h"

namespace {

using namespace lyrane;

const char* const kTopicFiles[] = {"index.htm", "jmptofil.htm", "plugins.htm"};

std::string Title() {
  return "Lyrane v" + std::to_string(LYRANE_VERSION_MAJOR) + "." + std::to_string(LYRANE_VERSION_MINOR);
}

// This program's folder, with a trailing backslash.
std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.rfind('\\') + 1);
}

// The shell's stand-in: records every target and answers as told.
std::mutex targetsMu;
std::vector<std::string> targets;
INT_PTR answer = 42;

INT_PTR RecordingOpener(const std::string& target) {
  std::lock_guard<std::mutex> lock(targetsMu);
  targets.push_back(target);
  return answer;
}

std::vector<std::string> Targets() {
  std::lock_guard<std::mutex> lock(targetsMu);
  return targets;
}

class ShellStandIn : public ::testing::Test {
 protected:
  void SetUp() override {
    {
      std::lock_guard<std::mutex> lock(targetsMu);
      targets.clear();
    }
    answer = 42;
    previous = SetShellOpener(RecordingOpener);
  }
  void TearDown() override {
    SetShellOpener(previous);
    SetTranslator({});
  }
  ShellOpener previous = nullptr;
};

using HelpTopic = ShellStandIn;

TEST_F(HelpTopic, PagesLieInLyraneEngHelpBesideTheModule) {
  const std::string folder = ProgramFolder() + "Lyrane\\ENG\\Help";
  EXPECT_EQ(GetHelpFolder(), folder);
  for (int topic = 0; topic < 3; ++topic) {
    SCOPED_TRACE(topic);
    EXPECT_NO_THROW(ShowHelpTopic(topic));
    ASSERT_EQ(Targets().size(), size_t(topic + 1));
    EXPECT_EQ(Targets().back(), folder + "\\" + kTopicFiles[topic]);
  }
  for (int topic : {-1, 3}) EXPECT_THROW(ShowHelpTopic(topic), std::out_of_range) << topic;
  EXPECT_EQ(Targets().size(), 3u) << "no topic outside the table reaches the shell";
}

// 32 or less is the shell's failure; the message names the page.
TEST_F(HelpTopic, AShellFailureRaisesWithThePath) {
  const std::string page = ProgramFolder() + "Lyrane\\ENG\\Help\\jmptofil.htm";
  const struct {
    INT_PTR result;
    bool raises;
  } cases[] = {{0, true}, {2, true}, {32, true}, {33, false}, {42, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.result);
    answer = c.result;
    try {
      ShowHelpTopic(1);
      EXPECT_FALSE(c.raises);
    } catch (const std::runtime_error& e) {
      EXPECT_TRUE(c.raises);
      EXPECT_EQ(std::string(e.what()), "Can not show help topic (" + page + ")");
    }
  }
}

// The folder and the message are translatable; a translated message is filled by plain
// replacement, never used as a printf format.
TEST_F(HelpTopic, FolderAndMessageAreTranslated) {
  SetTranslator([](const std::string& context, const std::string& text) -> std::string {
    if (context != "Strings") return "";
    if (text == "Lyrane\\ENG\\Help") return "Lyrane\\DEU\\Hilfe";
    if (text == "Can not show help topic (%s)") return "%d%n Hilfe fehlt: %s";
    return "";
  });
  answer = 2;
  const std::string page = ProgramFolder() + "Lyrane\\DEU\\Hilfe\\index.htm";
  try {
    ShowHelpTopic(0);
    ADD_FAILURE() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "%d%n Hilfe fehlt: " + page);
  }
  EXPECT_EQ(Targets(), std::vector<std::string>{page});
}

// The real shell, on a page that is not there.
TEST(HelpTopicShell, AMissingHelpFolderRaisesWithThePath) {
  const std::string folder = ProgramFolder() + "Lyrane\\ENG\\Help";
  ASSERT_EQ(GetFileAttributesA(folder.c_str()), INVALID_FILE_ATTRIBUTES) << "the folder must be missing here";
  try {
    ShowHelpTopic(1);
    ADD_FAILURE() << "the shell opened a missing page";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "Can not show help topic (" + folder + "\\jmptofil.htm)");
  }
}

// The pages the build puts beside the plug-in: each a whole HTML page, and every page one links to
// is there too.
TEST(HelpPages, BuiltBesideThePlugin) {
  const std::string folder = std::string(LYRANE_PLUGIN_BUILD_DIR) + "/Lyrane/ENG/Help/";
  const std::regex link("href=\"([^\"#:]+\\.htm)");
  for (const char* file : kTopicFiles) {
    SCOPED_TRACE(file);
    std::ifstream in(folder + file, std::ios::binary);
    ASSERT_TRUE(in) << folder + file;
    const std::string page((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* part : {"<!DOCTYPE html>", "<meta charset=\"utf-8\">", "<title>", "</title>", "</body>", "</html>"})
      EXPECT_NE(page.find(part), std::string::npos) << part;
    for (auto m = std::sregex_iterator(page.begin(), page.end(), link); m != std::sregex_iterator(); ++m)
      EXPECT_TRUE(std::ifstream(folder + (*m)[1].str()).good()) << "a link to " << (*m)[1].str();
  }
}

// ---- the about box ----

struct SeenBox {
  std::string caption, text;
  HWND owner = nullptr;
  bool errorIcon = false;
};

// Waits on a driving thread for a message box of this process, reads it and closes it.
bool TakeBox(SeenBox& seen, DWORD limitMs = 5000) {
  HWND box = nullptr;
  for (DWORD waited = 0; !(box = uitest::FindTopWindow("#32770", "")); waited += 20) {
    if (waited > limitMs) return false;
    Sleep(20);
  }
  seen.caption = uitest::TextOf(box);
  char text[256] = {};
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  seen.text = text;
  seen.owner = GetWindow(box, GW_OWNER);
  for (HWND w = uitest::FindChild(box, "Static"); w; w = GetWindow(w, GW_HWNDNEXT))
    if (SendMessageA(w, STM_GETICON, 0, 0) == reinterpret_cast<LRESULT>(LoadIconA(nullptr, IDI_ERROR)))
      seen.errorIcon = true;
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  uitest::WaitFor([&] { return !IsWindow(box); }, limitMs);
  return true;
}

class AboutBox : public ShellStandIn {
 protected:
  void SetUp() override {
    ShellStandIn::SetUp();
    WinampWnd = sim.main();
  }
  void TearDown() override {
    WinampWnd = nullptr;
    ShellStandIn::TearDown();
  }
  static HWND FindBox() { return uitest::FindTopWindow("LyraneForm", "About..."); }
  testhost::WinampSim sim;
};

TEST_F(AboutBox, ShowsTheTitleAndTwoLinksInItsPlaces) {
  AboutWnd wnd;
  Form& f = wnd;
  EXPECT_EQ(f.Caption(), "About...");
  EXPECT_EQ(f.ClientWidth(), 228);
  EXPECT_EQ(f.ClientHeight(), 161);
  const LONG style = GetWindowLongA(f.hwnd(), GWL_STYLE);
  EXPECT_FALSE(style & WS_THICKFRAME) << "a fixed border";
  EXPECT_EQ(GetWindow(f.hwnd(), GW_OWNER), nullptr);
  RECT r, desk;
  GetWindowRect(f.hwnd(), &r);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &desk, 0);
  EXPECT_NEAR((r.left + r.right) / 2, (desk.left + desk.right) / 2, 2);
  EXPECT_NEAR((r.top + r.bottom) / 2, (desk.top + desk.bottom) / 2, 2);

  const struct {
    const char* name;
    int left, top, width, height;  // width 0: sized to its text
    std::string text;
    bool link;
  } labels[] = {
      {"Label2", 8, 16, 0, 0, "Version:", false},
      {"lVersion", 56, 16, 161, 17, Title(), false},
      {"Label1", 8, 64, 0, 0, "Web site:", false},
      {"lWebsite", 39, 64, 178, 13, kWebSite, true},
      {"Label4", 8, 88, 0, 0, "Support:", false},
      {"lSupport", 113, 88, 104, 13, kSupportAddress, true},
  };
  for (const auto& l : labels) {
    SCOPED_TRACE(l.name);
    Control& c = f[l.name];
    EXPECT_EQ(uitest::TextOf(c.hwnd()), l.text);
    const RECT b = c.Bounds();
    EXPECT_EQ(b.left, l.left);
    EXPECT_EQ(b.top, l.top);
    if (l.width) {
      EXPECT_EQ(b.right - b.left, l.width);
      EXPECT_EQ(b.bottom - b.top, l.height);
      EXPECT_EQ(GetWindowLongA(c.hwnd(), GWL_STYLE) & SS_TYPEMASK, SS_RIGHT) << "right-aligned";
      // The whole text shows: a right-aligned label cuts off its beginning.
      HDC dc = GetDC(c.hwnd());
      HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(c.hwnd(), WM_GETFONT, 0, 0)));
      SIZE extent = {};
      GetTextExtentPoint32A(dc, l.text.c_str(), static_cast<int>(l.text.size()), &extent);
      SelectObject(dc, old);
      ReleaseDC(c.hwnd(), dc);
      EXPECT_LE(extent.cx, l.width);
    }
    EXPECT_EQ(c.textColor, l.link ? RGB(0, 0, 255) : CLR_INVALID);
    EXPECT_EQ(c.cursor, l.link ? LoadCursor(nullptr, IDC_HAND) : nullptr);
  }
}

// Real clicks on the links, with the shell's stand-in answering: the web site opens as shown, the
// support link is a new mail whose subject is the product title (percent-encoded: a bare blank
// would end the link); a failure shows the "LyraneWin" box over Winamp and the about box stays.
TEST_F(AboutBox, LinksOpenThroughTheShellAndTheirFailuresAreTold) {
  const std::string mail = std::string("mailto:") + kSupportAddress + "?Subject=" +
                           std::regex_replace(Title(), std::regex(" "), "%20");
  const struct {
    const char* label;
    INT_PTR result;
    std::string target;
    const char* box;  // null: none
  } cases[] = {
      {"lWebsite", 42, kWebSite, nullptr},
      {"lWebsite", 2, kWebSite, "Web site error"},
      {"lSupport", 33, mail, nullptr},
      {"lSupport", 32, mail, "E-mail error"},
  };
  struct Seen {
    bool box = false;
    SeenBox seen;
    bool aboutStillShown = false;
  };
  std::vector<Seen> seen(std::size(cases));
  AboutWnd wnd;
  uitest::Driver driver(FindBox, [&](HWND about) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      answer = cases[i].result;
      const size_t before = Targets().size();
      // Clicks on one link a few pixels apart, so that no two make a double click.
      POINT at = uitest::CentreOf(wnd[cases[i].label].hwnd());
      at.x += (i % 2) ? 12 : -12;
      uitest::ClickAt(at);
      uitest::WaitFor([&] { return Targets().size() != before; });
      if (cases[i].box) seen[i].box = TakeBox(seen[i].seen);
      SendMessageA(about, WM_NULL, 0, 0);  // the about box's thread is idle again
      seen[i].aboutStillShown = IsWindowVisible(about) != FALSE;
    }
    PostMessageA(about, WM_CLOSE, 0, 0);
  });
  wnd.ShowModal();
  EXPECT_TRUE(uitest::PumpUntil([&] { return driver.acted(); }));
  std::vector<std::string> want;
  for (const auto& c : cases) want.push_back(c.target);
  EXPECT_EQ(Targets(), want);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(seen[i].aboutStillShown);
    EXPECT_EQ(seen[i].box, cases[i].box != nullptr);
    if (!cases[i].box) continue;
    EXPECT_EQ(seen[i].seen.caption, "LyraneWin");
    EXPECT_EQ(seen[i].seen.text, cases[i].box);
    EXPECT_EQ(seen[i].seen.owner, sim.main());
    EXPECT_TRUE(seen[i].seen.errorIcon);
  }
}

// ---- the plug-in in the stand-in ----

std::string ItemText(HMENU menu, int position) {
  char buf[256] = {};
  GetMenuStringA(menu, static_cast<UINT>(position), buf, sizeof buf, MF_BYPOSITION);
  return buf;
}

using lyrane_test::RemoveSettingsFiles;

class PluginInWinamp : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveSettingsFiles();
    ASSERT_EQ(sim.LoadPlugins(), 1);
  }
  void TearDown() override {
    sim.QuitPlugins();
    RemoveSettingsFiles();
  }
  // The identifier of an item of the plug-in's submenu, by its text; 0 when none.
  UINT ItemId(const std::string& text) {
    sim.OpenMainMenu();
    for (int i = 0; i < GetMenuItemCount(sim.mainMenu()); ++i) {
      if (ItemText(sim.mainMenu(), i) != Title()) continue;
      HMENU sub = GetSubMenu(sim.mainMenu(), i);
      for (int j = 0; j < GetMenuItemCount(sub); ++j)
        if (ItemText(sub, j) == text) return GetMenuItemID(sub, j);
    }
    return 0;
  }
  // The page the plug-in asks for: beside gen_lyrane.dll in Plugins, not beside Winamp.
  static std::string PageBesideThePlugin(const char* file) {
    return ProgramFolder() + "Plugins\\Lyrane\\ENG\\Help\\" + file;
  }
  // The boxes shown since `mark`: the tests look only at what their own step shows.
  std::vector<testhost::SeenBox> BoxesSince(size_t mark) {
    auto all = boxes.boxes();
    return std::vector<testhost::SeenBox>(all.begin() + static_cast<std::ptrdiff_t>(std::min(mark, all.size())), all.end());
  }
  testhost::BoxWatcher boxes;  // from before the plug-in loads: an unwatched box would block the test
  testhost::WinampSim sim;
};

TEST_F(PluginInWinamp, HelpItemReportsAMissingPageUnderHelp1Click) {
  const UINT help = ItemId("&Help");
  ASSERT_NE(help, 0u);
  const size_t mark = boxes.boxes().size();
  SendMessageA(sim.main(), WM_COMMAND, help, 0);  // returns once the box has been closed
  const auto seen = BoxesSince(mark);
  ASSERT_EQ(seen.size(), 1u) << boxes.Describe();
  EXPECT_EQ(seen[0].caption, Title() + ": Help1Click");
  EXPECT_EQ(seen[0].text, "Can not show help topic (" + PageBesideThePlugin("index.htm") + ")");
}

TEST_F(PluginInWinamp, JumpToFileHelpAsksForItsPageBesideThePlugin) {
  const size_t mark = boxes.boxes().size();
  const std::string caption = Title() + ": Jump to file";
  uitest::Driver driver([&] { return uitest::FindTopWindow("LyraneForm", caption); },
                        [&](HWND dialog) {
                          PostMessageA(uitest::FindChild(dialog, "Button", "&Help"), BM_CLICK, 0, 0);
                          uitest::WaitFor([&] { return !BoxesSince(mark).empty(); });
                          SendMessageA(dialog, WM_NULL, 0, 0);
                          PostMessageA(dialog, WM_CLOSE, 0, 0);
                        });
  SendMessageA(sim.main(), WM_COMMAND, 40194, 0);  // Winamp's jump-to-file: the plug-in's dialog, modal
  EXPECT_TRUE(uitest::PumpUntil([&] { return driver.acted(); }));
  const auto seen = BoxesSince(mark);
  ASSERT_EQ(seen.size(), 1u) << boxes.Describe();
  EXPECT_EQ(seen[0].caption, Title() + ": ");
  EXPECT_EQ(seen[0].text, "Can not show help topic (" + PageBesideThePlugin("jmptofil.htm") + ")");
}

// The About item shows the box modally, with no owner (so every window of Winamp's thread is
// disabled meanwhile), and frees it afterwards.
TEST_F(PluginInWinamp, AboutItemShowsTheBoxModallyAndFreesIt) {
  const UINT about = ItemId("&About");
  ASSERT_NE(about, 0u);
  HWND shown = nullptr, owner = reinterpret_cast<HWND>(1);
  bool winampDisabled = false;
  std::string version;
  uitest::Driver driver([] { return uitest::FindTopWindow("LyraneForm", "About..."); },
                        [&](HWND box) {
                          shown = box;
                          owner = GetWindow(box, GW_OWNER);
                          winampDisabled = !IsWindowEnabled(sim.main());
                          version = uitest::TextOf(uitest::FindChild(box, "Static", Title()));
                          PostMessageA(box, WM_CLOSE, 0, 0);
                        });
  SendMessageA(sim.main(), WM_COMMAND, about, 0);
  EXPECT_TRUE(uitest::PumpUntil([&] { return driver.acted(); }));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(owner, nullptr);
  EXPECT_TRUE(winampDisabled);
  EXPECT_EQ(version, Title());
  EXPECT_FALSE(IsWindow(shown)) << "freed after";
  EXPECT_TRUE(IsWindowEnabled(sim.main()));
}

}  // namespace
