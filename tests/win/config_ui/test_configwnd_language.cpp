// A language picked from the plug-in's menu while the configuration dialog is open, through
// gen_lyrane.dll in the stand-in: the dialog takes the shipped file's texts at once, its caption
// keeps the product title in front, its rows show the command names of the new language, and the
// column widths the user set stay. Texts are read back through the wide API and compared with the
// translations parsed from the shipped files themselves.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/widetext_win.h"
#include "settings/config_win.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "tests/support/settingsfiles.h"
#include "tests/support/uitest.h"
#include "ui/lng.h"

namespace {

using lyrane_test::RemoveSettingsFiles;

const std::string kLanguages = "Z:" LYRANE_SOURCE_DIR "/package/languages/";

lyrane::LngTable ReadLanguage(const std::string& name) {
  std::ifstream in(kLanguages + name + ".lng", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  lyrane::LngTable table;
  EXPECT_TRUE(lyrane::ParseLng(text.str(), table).ok) << name;
  return table;
}

std::string Translation(const lyrane::LngTable& table, const std::string& context, const std::string& english) {
  auto s = table.find(context);
  if (s == table.end()) return "(no section " + context + ")";
  auto e = s->second.find(english);
  return e == s->second.end() ? "(no translation of " + english + ")" : e->second;
}

std::string Cell(HWND lv, int row, int col) {
  wchar_t buf[256] = {};
  LVITEMW item = {};
  item.iSubItem = col;
  item.pszText = buf;
  item.cchTextMax = 256;
  SendMessageW(lv, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
  return lyrane::Narrow(buf);
}

std::string ColumnCaption(HWND lv, int col) {
  wchar_t buf[256] = {};
  LVCOLUMNW c = {};
  c.mask = LVCF_TEXT;
  c.pszText = buf;
  c.cchTextMax = 256;
  SendMessageW(lv, LVM_GETCOLUMNW, col, reinterpret_cast<LPARAM>(&c));
  return lyrane::Narrow(buf);
}

// What the dialog showed after one language change.
struct Seen {
  std::string caption, firstCommand, firstColumn;
  std::array<int, 3> widths{};
};

class ConfigWndLanguage : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveSettingsFiles();
    auto settings = lyrane::CreateSettings();
    // A power action with a name: the default asks a power policy that this Wine cannot read.
    settings->PowerAction = lyrane::LyranePowerAction::lpaSuspend;
    lyrane_test::Bind(*settings, "[17, 162, 80]", lyrane::WinampCommand::wacPlay);
    lyrane_test::Bind(*settings, "[17, 162, 83]", lyrane::WinampCommand::wacStop);
    settings->CfgWndCol1Width = 120;
    settings->CfgWndCol2Width = 90;
    settings->CfgWndCol3Width = 60;
    lyrane::SaveSettings(*settings, nullptr);
    CreateDirectoryW(lyrane::Widen(sim.folder() + "Plugins\\Lyrane").c_str(), nullptr);
    CreateDirectoryW(lyrane::Widen(folder).c_str(), nullptr);
    for (const char* name : {"Deutsch", "Russian"})
      ASSERT_TRUE(CopyFileW(lyrane::Widen(kLanguages + name + ".lng").c_str(),
                            lyrane::Widen(folder + name + ".lng").c_str(), FALSE));
  }
  void TearDown() override {
    sim.QuitPlugins();
    RemoveSettingsFiles();
    for (const char* name : {"Deutsch", "Russian"}) DeleteFileW(lyrane::Widen(folder + name + ".lng").c_str());
    RemoveDirectoryW(lyrane::Widen(folder).c_str());
  }
  // The plug-in's submenu in Winamp's main menu, opened as Winamp opens it (so that it updates).
  HMENU Submenu() {
    sim.OpenMainMenu();
    return uitest::PluginSubmenu(sim.mainMenu());
  }

  testhost::WinampSim sim;
  const std::string folder = sim.folder() + "Plugins\\Lyrane\\Languages\\";
};

TEST_F(ConfigWndLanguage, ALanguageChangeKeepsTheTitleAndTheColumnWidthsAndTranslatesTheRows) {
  testhost::BoxWatcher boxes;
  ASSERT_EQ(sim.LoadPlugins(), 1);
  HMENU sub = Submenu();
  ASSERT_NE(sub, nullptr);
  HMENU languages = GetSubMenu(sub, 5);
  ASSERT_NE(languages, nullptr);
  ASSERT_EQ(GetMenuItemCount(languages), 2);
  ASSERT_EQ(uitest::MenuText(languages, 0), "Deutsch");
  ASSERT_EQ(uitest::MenuText(languages, 1), "Russian");
  // German first, then Russian: the second change starts from translated texts.
  const struct {
    const char* name;
    UINT item;
  } changes[] = {{"Deutsch", GetMenuItemID(languages, 0)}, {"Russian", GetMenuItemID(languages, 1)}};
  const std::array<int, 3> dragged = {150, 70, 45};

  std::string opened;
  std::array<int, 3> openedWidths{};
  std::vector<Seen> seen;
  bool found = false;
  std::thread user([&] {
    HWND dialog = nullptr;
    found = uitest::WaitFor([&] { return (dialog = uitest::FormCaptioned("Config dialog")) != nullptr; }, 10000);
    if (!found) return;
    uitest::Answering(dialog);
    opened = uitest::TextOf(dialog);
    HWND lv = uitest::FindChild(dialog, "SysListView32");
    for (int c = 0; c < 3; ++c) openedWidths[c] = static_cast<int>(SendMessageW(lv, LVM_GETCOLUMNWIDTH, c, 0));
    // The user drags the columns to widths of their own before picking a language.
    for (int c = 0; c < 3; ++c) SendMessageW(lv, LVM_SETCOLUMNWIDTH, c, dragged[c]);
    for (const auto& change : changes) {
      // Winamp's main window takes the menu command while the dialog is open over it.
      SendMessageW(sim.main(), WM_COMMAND, change.item, 0);
      Seen s;
      s.caption = uitest::TextOf(dialog);
      s.firstCommand = Cell(lv, 0, 0);
      s.firstColumn = ColumnCaption(lv, 0);
      for (int c = 0; c < 3; ++c) s.widths[c] = static_cast<int>(SendMessageW(lv, LVM_GETCOLUMNWIDTH, c, 0));
      seen.push_back(s);
    }
    PostMessageW(dialog, WM_CLOSE, 0, 0);
  });
  SendMessageW(sim.main(), WM_COMMAND, GetMenuItemID(sub, 1), 0);  // "&Configure...", until it closes
  user.join();
  ASSERT_TRUE(found) << "no configuration dialog";

  // As opened: the product title, then the form's own title; the widths of the settings.
  const std::string english = ": Config dialog";
  ASSERT_GT(opened.size(), english.size()) << opened;
  ASSERT_EQ(opened.substr(opened.size() - english.size()), english) << opened;
  const std::string productTitle = opened.substr(0, opened.size() - english.size());
  EXPECT_EQ(openedWidths, (std::array<int, 3>{120, 90, 60}));

  ASSERT_EQ(seen.size(), std::size(changes));
  for (size_t i = 0; i < seen.size(); ++i) {
    const lyrane::LngTable table = ReadLanguage(changes[i].name);
    SCOPED_TRACE(changes[i].name);
    EXPECT_EQ(seen[i].caption, productTitle + ": " + Translation(table, "TConfigWnd", "Config dialog"));
    EXPECT_EQ(seen[i].firstCommand, Translation(table, "scCommandNames", "Play"));
    EXPECT_EQ(seen[i].firstColumn, Translation(table, "TConfigWnd", "Command"));
    EXPECT_EQ(seen[i].widths, dragged);
  }
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

}  // namespace
