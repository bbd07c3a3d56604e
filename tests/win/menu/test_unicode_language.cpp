// Russian picked from the plug-in's own language menu under the Western ANSI code page (1252),
// through gen_lyrane.dll in the stand-in: the plug-in menu and every dialog the menu opens show
// the Cyrillic of Russian.lng whole. Everything is read back through the wide API and compared
// with the translations parsed from the shipped file itself.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <functional>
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

const char kRussian[] = "Z:" LYRANE_SOURCE_DIR "/package/languages/Russian.lng";
// A language file named in its own language, which the ANSI code page cannot spell.
const std::string kCyrillicName = "Русский";

lyrane::LngTable ReadRussian() {
  std::ifstream in(kRussian, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  lyrane::LngTable table;
  EXPECT_TRUE(lyrane::ParseLng(text.str(), table).ok) << kRussian;
  return table;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
  for (const auto& t : texts)
    if (t == text) return true;
  return false;
}

std::string Joined(const std::vector<std::string>& texts) {
  std::string out;
  for (const auto& t : texts) out += "[" + t + "] ";
  return out;
}

class RussianUnderWesternCodePage : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveSettingsFiles();
    auto settings = lyrane::CreateSettings();
    // A power action with a name: the default asks a power policy that this Wine cannot read.
    settings->PowerAction = lyrane::LyranePowerAction::lpaSuspend;
    lyrane::SaveSettings(*settings, nullptr);
    CreateDirectoryW(lyrane::Widen(sim.folder() + "Plugins\\Lyrane").c_str(), nullptr);
    CreateDirectoryW(lyrane::Widen(folder).c_str(), nullptr);
    ASSERT_TRUE(CopyFileW(lyrane::Widen(kRussian).c_str(), lyrane::Widen(folder + "Russian.lng").c_str(), FALSE));
  }
  void TearDown() override {
    sim.QuitPlugins();
    RemoveSettingsFiles();
    DeleteFileW(lyrane::Widen(folder + "Russian.lng").c_str());
    DeleteFileW(lyrane::Widen(folder + kCyrillicName + ".lng").c_str());
    RemoveDirectoryW(lyrane::Widen(folder).c_str());
  }
  // The plug-in's submenu in Winamp's main menu, opened as Winamp opens it (so that it updates).
  HMENU Submenu() {
    sim.OpenMainMenu();
    return uitest::PluginSubmenu(sim.mainMenu());
  }
  const std::string& Ru(const std::string& context, const std::string& english) {
    static const std::string none = "(no translation)";
    auto s = russian.find(context);
    if (s == russian.end()) return none;
    auto e = s->second.find(english);
    return e == s->second.end() ? none : e->second;
  }
  void Run(UINT id) { SendMessageW(sim.main(), WM_COMMAND, id, 0); }

  // Opens a dialog through `open` (which returns once it has closed), and on a second thread,
  // once a form whose caption holds `caption` shows, reads its texts and closes it. `nested`
  // may open a dialog from inside it first.
  std::vector<std::string> TextsOf(const std::function<void()>& open, const std::string& caption,
                                   const std::function<void(HWND)>& nested = {}) {
    std::vector<std::string> texts;
    bool seen = false;
    std::thread user([&] {
      HWND dialog = nullptr;
      seen = uitest::WaitFor([&] { return (dialog = uitest::FormCaptioned(caption)) != nullptr; }, 10000);
      if (!seen) {
        // Whatever opened instead is closed, so that the test goes on.
        if (HWND other = uitest::FormCaptioned("")) PostMessageW(other, WM_CLOSE, 0, 0);
        return;
      }
      uitest::Answering(dialog);
      texts = uitest::WindowTexts(dialog);
      if (nested) nested(dialog);
      PostMessageW(dialog, WM_CLOSE, 0, 0);
    });
    open();
    user.join();
    EXPECT_TRUE(seen) << "no dialog captioned " << caption;
    return texts;
  }
  // Every text of `keys` shows as the file translates it, and no text lost its letters to the
  // code page ("??").
  void ExpectTranslated(const std::vector<std::string>& texts, const std::string& context,
                        const std::vector<std::string>& keys) {
    for (const auto& key : keys) EXPECT_TRUE(Contains(texts, Ru(context, key))) << key << " -> " << Ru(context, key) << "\n" << Joined(texts);
    for (const auto& t : texts) EXPECT_EQ(t.find("??"), std::string::npos) << t;
  }

  testhost::WinampSim sim;
  const std::string folder = sim.folder() + "Plugins\\Lyrane\\Languages\\";
  const lyrane::LngTable russian = ReadRussian();
};

TEST_F(RussianUnderWesternCodePage, TheMenuAndEveryDialogOfItShowTheFilesCyrillic) {
  ASSERT_EQ(GetACP(), 1252u) << "the test needs the Western code page, which holds no Cyrillic";
  ASSERT_FALSE(lyrane::FitsAnsiCodePage(Ru("Tdm", "&Enabled")));
  testhost::BoxWatcher boxes;
  ASSERT_EQ(sim.LoadPlugins(), 1);
  HMENU sub = Submenu();
  ASSERT_NE(sub, nullptr);
  HMENU languages = GetSubMenu(sub, 5);
  ASSERT_NE(languages, nullptr);
  ASSERT_EQ(GetMenuItemCount(languages), 1);
  ASSERT_EQ(uitest::MenuText(languages, 0), "Russian");
  Run(GetMenuItemID(languages, 0));
  sub = Submenu();
  ASSERT_NE(sub, nullptr);
  ASSERT_TRUE(GetMenuState(languages, 0, MF_BYPOSITION) & MF_CHECKED);

  // The plug-in menu and its submenus.
  const char* const items[] = {"&Enabled", "&Configure...", "", "Power Control", "&Winamp Guard", "Language", "",
                               "&Help", "&About"};
  ASSERT_EQ(GetMenuItemCount(sub), 9);
  for (int i = 0; i < 9; ++i)
    EXPECT_EQ(uitest::MenuText(sub, i), *items[i] ? Ru("Tdm", items[i]) : "") << items[i];
  HMENU guard = GetSubMenu(sub, 4), power = GetSubMenu(sub, 3);
  ASSERT_TRUE(guard && power);
  const char* const guardItems[] = {"Enabled", "Set password", "Configure..."};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(uitest::MenuText(guard, i), Ru("Tdm", guardItems[i])) << guardItems[i];
  EXPECT_EQ(uitest::MenuText(power, 0), Ru("Strings", "Suspend") + " " + Ru("Tdm", "on stop"));
  EXPECT_EQ(uitest::MenuText(power, 1), Ru("Strings", "Suspend") + " " + Ru("Tdm", "Timer"));

  // The configuration dialog, all its pages, and the new-command dialog opened from it.
  std::vector<std::string> newCommand;
  const auto config = TextsOf([&] { Run(GetMenuItemID(sub, 1)); }, Ru("TConfigWnd", "Config dialog"), [&](HWND dialog) {
    HWND add = uitest::FindChild(dialog, "Button", Ru("TConfigWnd", "&Add"));
    ASSERT_NE(add, nullptr);
    HWND inner = nullptr;
    PostMessageW(add, BM_CLICK, 0, 0);
    ASSERT_TRUE(uitest::WaitFor([&] { return (inner = uitest::FormCaptioned(Ru("TNewHotkeyWnd", "New command"))) != nullptr; }, 10000));
    uitest::Answering(inner);
    newCommand = uitest::WindowTexts(inner);
    PostMessageW(inner, WM_CLOSE, 0, 0);
    uitest::WaitFor([&] { return !IsWindow(inner) || !IsWindowVisible(inner); });
  });
  ExpectTranslated(config, "TConfigWnd",
                   {"&Add", "&Delete", "C&hange", "Addi&tional", "&Ok", "&Cancel", "Command Manager", "Options",
                    "Command", "Shortcut", "Properties", "&Multimedia keyboard support", "Use Alt-key", "Power Control:",
                    "&Suspend", "Hi&bernate", "Po&wer button action", "Track Info:", "Auto popup", "Alpha Blend:"});
  ASSERT_FALSE(config.empty());
  EXPECT_NE(config[0].find(Ru("TConfigWnd", "Config dialog")), std::string::npos) << config[0];
  ExpectTranslated(newCommand, "TNewHotkeyWnd",
                   {"Category", "Supported commands", "Shortcut", "&Ok", "&Cancel",
                    "Choose command type and command from the lists."});

  // The guard's configuration dialog and password prompt.
  const auto guardConfig = TextsOf([&] { Run(GetMenuItemID(guard, 2)); }, Ru("TwgConfigwin", "Winamp Guard Configuration"));
  ExpectTranslated(guardConfig, "TwgConfigwin",
                   {"Winamp Guard Configuration", "&Main Winamp window", "&Playlist window", "Position", "Size",
                    "Block show/hide", "&Ok", "&Cancel", "&Help"});
  const auto password = TextsOf([&] { Run(GetMenuItemID(guard, 1)); }, Ru("WinampGuard", "New password"));
  ExpectTranslated(password, "WinampGuard", {"New password"});
  EXPECT_TRUE(Contains(password, Ru("PasswordQuery", "Cancel"))) << Joined(password);

  // The power control's timer prompt.
  const auto timer = TextsOf([&] { Run(GetMenuItemID(power, 1)); }, Ru("Strings", "Shutdown timer"));
  ExpectTranslated(timer, "Strings", {"Shutdown timer", "Please, enter shutdown timer in minutes"});
  EXPECT_TRUE(Contains(timer, Ru("InputQuery", "Cancel"))) << Joined(timer);

  // The about box and the jump-to-file dialog.
  const auto about = TextsOf([&] { Run(GetMenuItemID(sub, 8)); }, Ru("TAboutWnd", "About..."));
  ExpectTranslated(about, "TAboutWnd", {"About...", "Version:", "Web site:", "Support:"});
  const auto jump = TextsOf([&] { Run(40194); }, Ru("TJumpToFileWnd", "Jump to file"));
  ExpectTranslated(jump, "TJumpToFileWnd", {"&Filter", "&Ok", "&Cancel", "&Help"});
  ASSERT_FALSE(jump.empty());
  EXPECT_NE(jump[0].find(Ru("TJumpToFileWnd", "Jump to file")), std::string::npos) << jump[0];

  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

// The languages folder is listed and the file read through the wide file API: a file named in
// Cyrillic is offered under its name and its texts are used.
TEST_F(RussianUnderWesternCodePage, AFileNamedOutsideTheCodePageIsOfferedAndRead) {
  ASSERT_FALSE(lyrane::FitsAnsiCodePage(kCyrillicName));
  ASSERT_TRUE(CopyFileW(lyrane::Widen(kRussian).c_str(), lyrane::Widen(folder + kCyrillicName + ".lng").c_str(), FALSE));
  testhost::BoxWatcher boxes;
  ASSERT_EQ(sim.LoadPlugins(), 1);
  HMENU sub = Submenu();
  ASSERT_NE(sub, nullptr);
  HMENU languages = GetSubMenu(sub, 5);
  ASSERT_NE(languages, nullptr);
  ASSERT_EQ(GetMenuItemCount(languages), 2);
  EXPECT_EQ(uitest::MenuText(languages, 0), "Russian");
  ASSERT_EQ(uitest::MenuText(languages, 1), kCyrillicName);
  Run(GetMenuItemID(languages, 1));
  sub = Submenu();
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(GetMenuState(languages, 1, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_FALSE(GetMenuState(languages, 0, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_EQ(uitest::MenuText(sub, 0), Ru("Tdm", "&Enabled"));
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

}  // namespace
