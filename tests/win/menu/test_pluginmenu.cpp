// The plug-in's submenu in Winamp's main menu, through gen_lyrane.dll in the stand-in.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "base/info_win.h"
#include "menu/lyranemenu_win.h"
#include "settings/config_win.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "tests/support/settingsfiles.h"
#include "tests/support/uitest.h"
#include "ui/tr.h"

namespace {

std::string ItemText(HMENU menu, int position) {
  char buf[256] = {};
  GetMenuStringA(menu, static_cast<UINT>(position), buf, sizeof buf, MF_BYPOSITION);
  return buf;
}

UINT ItemId(HMENU menu, int position) {
  MENUITEMINFOA mi = {};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_ID;
  GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &mi);
  return mi.wID;
}

// Each test starts from a fresh installation: no settings files.
using lyrane_test::RemoveSettingsFiles;

// Settings that suspend at the end of a countdown, so that the power items carry a name: the
// default, the power button's action, asks the system's power policy, which this Wine cannot read.
void StartWithSuspend(const std::string& language = "") {
  auto settings = lyrane::CreateSettings();
  settings->PowerAction = lyrane::LyranePowerAction::lpaSuspend;
  if (!language.empty()) settings->Language = language;
  lyrane::SaveSettings(*settings, nullptr);
}

class PluginMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveSettingsFiles();
    StartWithSuspend();
    ASSERT_EQ(sim.LoadPlugins(), 1);
  }
  void TearDown() override {
    sim.QuitPlugins();
    RemoveSettingsFiles();
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
  }
  // The plug-in's submenu, once it is in Winamp's main menu.
  HMENU Submenu() {
    for (int i = 0; i < GetMenuItemCount(sim.mainMenu()); ++i)
      if (ItemText(sim.mainMenu(), i) == Title()) return GetSubMenu(sim.mainMenu(), i);
    return nullptr;
  }
  static std::string Title() {
    return "Lyrane v" + std::to_string(LYRANE_VERSION_MAJOR) + "." + std::to_string(LYRANE_VERSION_MINOR);
  }
  size_t CommandsSeen(WPARAM id) {
    size_t n = 0;
    for (const auto& r : sim.ReceivedOf(WM_COMMAND, sim.main())) n += LOWORD(r.wParam) == id;
    return n;
  }
  testhost::BoxWatcher boxes;
  testhost::WinampSim sim;
};

TEST_F(PluginMenu, InsertedOnceBeforeTheItemThatPrecedesExit) {
  const int before = GetMenuItemCount(sim.mainMenu());
  sim.OpenMainMenu();
  sim.OpenMainMenu();
  HMENU menu = sim.mainMenu();
  ASSERT_EQ(GetMenuItemCount(menu), before + 1);
  int exitPos = -1, ours = -1;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    if (ItemId(menu, i) == 40001) exitPos = i;
    if (ItemText(menu, i) == Title()) ours = i;
  }
  ASSERT_GE(exitPos, 2);
  EXPECT_EQ(ours, exitPos - 2) << "directly before the item that precedes Exit";
  EXPECT_EQ(sim.ReceivedOf(WM_INITMENUPOPUP, sim.main()).size(), 2u) << "Winamp still sees its own menu open";

  HMENU sub = Submenu();
  ASSERT_NE(sub, nullptr);
  const char* want[] = {"&Enabled", "&Configure...", "", "Power Control", "&Winamp Guard", "", "&Help", "&About"};
  // The Language submenu is hidden: there are no language files.
  ASSERT_EQ(GetMenuItemCount(sub), 8);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(ItemText(sub, i), want[i]) << i;

  // Opening the plug-in's own submenu does not reach Winamp.
  SendMessageA(sim.main(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), 6);
  EXPECT_EQ(sim.ReceivedOf(WM_INITMENUPOPUP, sim.main()).size(), 2u);
}

TEST_F(PluginMenu, ItemsRunWithoutReachingWinamp) {
  sim.OpenMainMenu();
  HMENU sub = Submenu();
  ASSERT_NE(sub, nullptr);
  const UINT enabled = ItemId(sub, 0), separator = ItemId(sub, 2);
  ASSERT_TRUE(GetMenuState(sub, 0, MF_BYPOSITION) & MF_CHECKED);

  EXPECT_EQ(SendMessageA(sim.main(), WM_COMMAND, enabled, 0), 0);
  EXPECT_FALSE(GetMenuState(sub, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_EQ(SendMessageA(sim.main(), WM_COMMAND, enabled, 0), 0);
  EXPECT_TRUE(GetMenuState(sub, 0, MF_BYPOSITION) & MF_CHECKED) << "twice restores it";
  EXPECT_EQ(SendMessageA(sim.main(), WM_COMMAND, separator, 0), 0);
  EXPECT_EQ(CommandsSeen(enabled) + CommandsSeen(separator), 0u) << "Winamp never sees our identifiers";

  // Winamp's own commands still reach it.
  SendMessageA(sim.main(), WM_COMMAND, 40047, 0);
  EXPECT_EQ(CommandsSeen(40047), 1u);
}

TEST_F(PluginMenu, EscapeInThePlaylistEditorMinimisesWinamp) {
  SendMessageA(sim.playlistEditor(), WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(IsIconic(sim.main()));
  EXPECT_EQ(sim.ReceivedOf(WM_KEYDOWN, sim.playlistEditor()).size(), 1u) << "the editor still gets the key";
}

TEST_F(PluginMenu, SpaceInTheMainWindowPlaysAndPauses) {
  sim.AddFile("C:\\m\\a.mp3");
  SendMessageA(sim.main(), WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(sim.state, 1);
  SendMessageA(sim.main(), WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(sim.state, 3);
  EXPECT_EQ(sim.ReceivedOf(WM_KEYDOWN, sim.main()).size(), 2u);
}

// Winamp's jump-to-file commands, its menu's (40194) and F3 (40318, which Winamp 5's playlist
// editor hands on to the main window), open the plug-in's dialog while the plug-in is enabled
// (Winamp never sees them), and Winamp's own while it is disabled.
TEST_F(PluginMenu, JumpToFileOpensThePluginsDialogWhileEnabled) {
  const std::string caption = Title() + ": Jump to file";
  const struct {
    WPARAM command;
    const char* name;
  } commands[] = {{40194, "Jump to file"}, {40318, "F3"}};
  for (const auto& c : commands) {
    SCOPED_TRACE(c.name);
    bool opened = false;
    std::thread user([&] {
      HWND w = nullptr;
      opened = uitest::WaitFor([&] { return (w = FindWindowA("LyraneForm", caption.c_str())) && IsWindowVisible(w); },
                               10000);
      if (opened) PostMessageA(w, WM_CLOSE, 0, 0);
    });
    SendMessageA(sim.main(), WM_COMMAND, c.command, 0);  // returns once the modal dialog has closed
    user.join();
    EXPECT_TRUE(opened);
    EXPECT_EQ(CommandsSeen(c.command), 0u);
  }

  sim.OpenMainMenu();
  HMENU sub = Submenu();
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(ItemText(sub, 0), "&Enabled");
  SendMessageA(sim.main(), WM_COMMAND, GetMenuItemID(sub, 0), 0);  // switched off
  for (const auto& c : commands) {
    SendMessageA(sim.main(), WM_COMMAND, c.command, 0);
    EXPECT_EQ(CommandsSeen(c.command), 1u) << c.name;
  }
  EXPECT_EQ(FindWindowA("LyraneForm", caption.c_str()), nullptr);
}

// The session ends while a dialog of the plug-in runs its modal loop: Winamp quits its plug-ins
// from inside that loop. The dialog closes with the quit, and nothing shows or touches what the
// quit freed.
TEST_F(PluginMenu, TheSessionEndingWhileADialogIsOpenClosesTheDialog) {
  const struct {
    const char* caption;
    std::function<void()> open;  // returns once the dialog has closed
  } cases[] = {
      {": Config dialog", [&] { sim.ConfigPlugin(0); }},
      {": Jump to file", [&] { SendMessageA(sim.main(), WM_COMMAND, 40194, 0); }},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.caption);
    if (i > 0) {
      sim.QuitPlugins();
      sim.UnloadPlugins();  // loaded afresh, as after a restart of Winamp
      ASSERT_EQ(sim.LoadPlugins(), 1);
    }
    const std::string caption = Title() + c.caption;
    std::atomic<int> step{0};  // 1 the dialog showed, 2 it closed with the quit, 3 it stayed open
    std::thread user([&] {
      HWND dialog = nullptr;
      if (!uitest::WaitFor([&] { return (dialog = FindWindowA("LyraneForm", caption.c_str())) && IsWindowVisible(dialog); },
                           10000))
        return;
      step = 1;
      PostMessageA(sim.main(), WM_ENDSESSION, TRUE, 0);
      uitest::WaitFor([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); }, 3000);
      step = IsWindow(dialog) && IsWindowVisible(dialog) ? 3 : 2;
      if (step == 3) PostMessageA(dialog, WM_CLOSE, 0, 0);  // ends the test, on freed settings
    });
    c.open();
    user.join();
    EXPECT_EQ(step, 2) << "1: never closed, 3: still open after the quit";
    ASSERT_TRUE(sim.plugins.size() == 1 && sim.plugins[0].quit);
    // Matching, off while the configuration dialog is open, is saved as it was before.
    auto saved = lyrane::CreateSettings();
    ASSERT_TRUE(lyrane::LoadSettings(saved));
    EXPECT_TRUE(saved->Enabled.load());
  }
}

// With the settings of a fresh installation the countdown does the power button's action, whose
// policy this Wine cannot read: Winamp's menu still opens without a box, every time, and the
// power items read without the action's name.
TEST(PluginMenuDefaults, OpensWithoutABoxWhenThePowerPolicyCannotBeRead) {
  RemoveSettingsFiles();
  testhost::BoxWatcher boxes;
  {
    testhost::WinampSim sim;
    ASSERT_EQ(sim.LoadPlugins(), 1);
    sim.OpenMainMenu();
    sim.OpenMainMenu();
    HMENU power = nullptr;
    for (int i = 0; i < GetMenuItemCount(sim.mainMenu()) && !power; ++i)
      if (HMENU sub = GetSubMenu(sim.mainMenu(), i))
        for (int j = 0; j < GetMenuItemCount(sub) && !power; ++j)
          if (ItemText(sub, j) == "Power Control") power = GetSubMenu(sub, j);
    ASSERT_NE(power, nullptr);
    ASSERT_EQ(GetMenuItemCount(power), 2);
    // Either named by the policy, where it can be read, or without a name.
    for (int j = 0; j < 2; ++j) {
      const std::string text = ItemText(power, j);
      EXPECT_TRUE(text == "&On stop" || text == "&Timer" || text.find(" on stop") != std::string::npos ||
                  text.find(" Timer") != std::string::npos)
          << text;
    }
    sim.QuitPlugins();
  }
  RemoveSettingsFiles();
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

TEST(PluginMenuLanguages, LanguageItemsFromTheLanguagesFolder) {
  RemoveSettingsFiles();
  testhost::BoxWatcher boxes;
  testhost::WinampSim sim;
  const std::string folder = sim.folder() + "Plugins\\Lyrane\\Languages\\";
  CreateDirectoryA((sim.folder() + "Plugins\\Lyrane").c_str(), nullptr);
  CreateDirectoryA(folder.c_str(), nullptr);
  for (const char* f : {"Russian.lng", "Deutsch.lng"}) std::ofstream(folder + f) << "";
  StartWithSuspend();
  ASSERT_EQ(sim.LoadPlugins(), 1);
  sim.OpenMainMenu();
  HMENU menu = sim.mainMenu();
  HMENU sub = nullptr;
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (GetSubMenu(menu, i) && ItemText(menu, i) != "Playback") sub = GetSubMenu(menu, i);
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(ItemText(sub, 5), "Language");
  HMENU languages = GetSubMenu(sub, 5);
  ASSERT_EQ(GetMenuItemCount(languages), 2);
  EXPECT_EQ(ItemText(languages, 0), "Deutsch");
  EXPECT_EQ(ItemText(languages, 1), "Russian");
  EXPECT_FALSE(GetMenuState(languages, 1, MF_BYPOSITION) & MF_CHECKED) << "English is not on offer";

  SendMessageA(sim.main(), WM_COMMAND, ItemId(languages, 1), 0);
  sim.OpenMainMenu();  // check marks are set as a menu opens
  EXPECT_TRUE(GetMenuState(languages, 1, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(languages, 0, MF_BYPOSITION) & MF_CHECKED);
  sim.QuitPlugins();
  auto saved = lyrane::CreateSettings();
  ASSERT_TRUE(lyrane::LoadSettings(saved));
  EXPECT_EQ(saved->Language, "Russian") << "the choice is kept in the settings";
  RemoveSettingsFiles();
  for (const char* f : {"Russian.lng", "Deutsch.lng"}) DeleteFileA((folder + f).c_str());
  RemoveDirectoryA(folder.c_str());
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

// This program's own data module: the plug-in's copy inside gen_lyrane.dll takes no translator
// from here, and translation files cannot be loaded yet.
TEST(SleepTimerCaption, MinutesLeftOnlyFromATranslationWithOneNumber) {
  testhost::BoxWatcher boxes;
  std::unique_ptr<lyrane::Settings> settings = lyrane::CreateSettings();
  settings->PowerAction = lyrane::LyranePowerAction::lpaSuspend;
  {
    lyrane::DataModule module(*settings);
    module.UpdateMenu();
    EXPECT_EQ(module.lmm["Sleep1"].Caption(), "Suspend Timer") << "the timer is off";
    module.sdTimer.tag = 7;
    module.sdTimer.SetEnabled(true);
    const struct {
      std::string translation;
      std::string want;
    } cases[] = {
        {"", "Suspend Timer (minutes left: 7)"},
        {"(noch %d Minuten)", "Suspend Timer (noch 7 Minuten)"},
        {"(%d%%)", "Suspend Timer (7%)"},
        {"(%s)", "Suspend Timer (minutes left: 7)"},
        {"(%n)", "Suspend Timer (minutes left: 7)"},
        {"(%d / %d)", "Suspend Timer (minutes left: 7)"},
    };
    for (const auto& c : cases) {
      lyrane::SetTranslator([&c](const std::string&, const std::string& text) {
        return text == "(minutes left: %d)" ? c.translation : std::string();
      });
      module.UpdateMenu();
      EXPECT_EQ(module.lmm["Sleep1"].Caption(), c.want) << c.translation;
    }
    lyrane::SetTranslator(nullptr);
    module.sdTimer.SetEnabled(false);
  }
  settings.reset();
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

// Language files in the languages folder: picking one changes the menu at once and the next
// dialog opens in it; a file that is not UTF-8 is refused with a box and the texts stay English;
// a setting that names a language not on offer leaves English and keeps its value.
class PluginLanguages : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveSettingsFiles();
    StartWithSuspend();
    CreateDirectoryA((sim.folder() + "Plugins\\Lyrane").c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    std::ofstream(folder + "Deutsch.lng", std::ios::binary)
        << "\xEF\xBB\xBF; German\r\n[Tdm]\r\n&Enabled=&Aktiviert\r\n&About=\xC3\x9C&ber\r\nLanguage=Sprache\r\n"
           "[TConfigWnd]\r\nConfig dialog=Einstellungen\r\n";
    std::ofstream(folder + "Broken.lng", std::ios::binary) << "[Tdm]\r\n&Enabled=\xC4nabled\r\n";
  }
  void TearDown() override {
    sim.QuitPlugins();
    RemoveSettingsFiles();
    for (const char* f : {"Deutsch.lng", "Broken.lng"}) DeleteFileA((folder + f).c_str());
    RemoveDirectoryA(folder.c_str());
  }
  HMENU Submenu() {
    sim.OpenMainMenu();
    return uitest::PluginSubmenu(sim.mainMenu());
  }
  static std::string Title() {
    return "Lyrane v" + std::to_string(LYRANE_VERSION_MAJOR) + "." + std::to_string(LYRANE_VERSION_MINOR);
  }
  testhost::WinampSim sim;
  const std::string folder = sim.folder() + "Plugins\\Lyrane\\Languages\\";
};

TEST_F(PluginLanguages, PickingALanguageTranslatesTheMenuAtOnceAndTheNextDialog) {
  testhost::BoxWatcher boxes;
  ASSERT_EQ(sim.LoadPlugins(), 1);
  HMENU sub = Submenu();
  ASSERT_NE(sub, nullptr);
  HMENU languages = GetSubMenu(sub, 5);
  ASSERT_EQ(GetMenuItemCount(languages), 2);
  ASSERT_EQ(ItemText(languages, 1), "Deutsch");
  EXPECT_EQ(ItemText(sub, 0), "&Enabled");

  SendMessageA(sim.main(), WM_COMMAND, ItemId(languages, 1), 0);
  EXPECT_EQ(ItemText(sub, 0), "&Aktiviert") << "at once, before the menu opens again";
  EXPECT_EQ(ItemText(sub, 8), "\xDC&ber") << "UTF-8 in the file, read back through the ANSI call";
  EXPECT_EQ(ItemText(sub, 5), "Sprache");
  EXPECT_EQ(ItemText(languages, 1), "Deutsch") << "language names stay as they are";

  // The configuration dialog opens in German; a second thread closes it.
  bool seen = false;
  std::thread closer([&] {
    HWND w = nullptr;
    seen = uitest::WaitFor([&] { return (w = FindWindowA("LyraneForm", "Einstellungen")) != nullptr; }, 5000);
    if (seen) PostMessageA(w, WM_CLOSE, 0, 0);
  });
  SendMessageA(sim.main(), WM_COMMAND, ItemId(sub, 1), 0);
  closer.join();
  EXPECT_TRUE(seen);

  // A file that is not UTF-8: refused with a box, and the built-in texts come back.
  SendMessageA(sim.main(), WM_COMMAND, ItemId(languages, 0), 0);
  ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.Describe();
  EXPECT_EQ(boxes.boxes()[0].caption, Title() + ": Tdm.LanguageItemClick");
  EXPECT_EQ(boxes.boxes()[0].text, "The language file \"Broken.lng\" cannot be used: The file is not UTF-8 text");
  EXPECT_EQ(ItemText(sub, 0), "&Enabled");
}

TEST_F(PluginLanguages, ASettingNamingNoLanguageOnOfferLeavesEnglishAndKeepsItsValue) {
  StartWithSuspend("Klingon");
  ASSERT_EQ(sim.LoadPlugins(), 1);
  HMENU sub = Submenu();
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(ItemText(sub, 0), "&Enabled");
  HMENU languages = GetSubMenu(sub, 5);
  for (int i = 0; i < GetMenuItemCount(languages); ++i)
    EXPECT_FALSE(GetMenuState(languages, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) << i;
  sim.QuitPlugins();
  auto saved = lyrane::CreateSettings();
  ASSERT_TRUE(lyrane::LoadSettings(saved));
  EXPECT_EQ(saved->Language, "Klingon");
}

}  // namespace
