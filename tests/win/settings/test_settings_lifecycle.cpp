// The settings files across the plug-in's start and quit inside the Winamp stand-in: read at
// init from the per-user or all-users folder, written at quit into the per-user folder.
#include <gtest/gtest.h>

#include "base/info_win.h"
#include "filehelp.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"

namespace {

using namespace lyrane;
using namespace settingstest;

const char* kFreshSettings =
    "object TSettings\r\n"
    "  Language = 'English'\r\n"
    "  WinampGuard.Enabled = False\r\n"
    "  WinampGuard.Options.MainWindow = [mwgsDontMove]\r\n"
    "  WinampGuard.Options.EQWindow = [eqgsDontMove]\r\n"
    "  WinampGuard.Options.PlaylistWindow = [plgsDontMove]\r\n"
    "  WinampGuard.Options.Password = '81051bcc2cf1bedf378224b0a93e2877'\r\n"
    "  tiOptions.X = 0\r\n"
    "  tiOptions.Y = 0\r\n"
    "  tiOptions.Width = 275\r\n"
    "  tiOptions.FontName = 'Tahoma'\r\n"
    "  HintHidePause = 5000\r\n"
    "end\r\n";

void RemoveSettingsFiles(const std::string& folder) {
  for (const std::string& name : FilesIn(folder)) {
    if (name.rfind("config.", 0) == 0 || name.rfind("hotkeys.", 0) == 0 || name == "install.ini" ||
        name.rfind("playlist.m3u", 0) == 0 || name.rfind("winamp.m3u", 0) == 0) {
      std::string path = folder + "\\" + name;
      SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(path.c_str());
    }
  }
}

HWND FindCommandWnd() { return FindWindowA("LyraneWin", "LyraneWin"); }

class SettingsLifecycle : public ::testing::Test {
 protected:
  void SetUp() override {
    user_ = Info::UserProductFolder();
    common_ = Info::CommonProductFolder();
    ASSERT_FALSE(user_.empty());
    ASSERT_FALSE(common_.empty());
    RemoveSettingsFiles(user_);
    RemoveSettingsFiles(common_);
    MakeFolders(common_);
    MakeFolders(user_);
  }
  void TearDown() override {
    RemoveSettingsFiles(user_);
    RemoveSettingsFiles(common_);
    EXPECT_EQ(FindCommandWnd(), nullptr) << "a test left the plug-in running";
  }

  static void MakeFolders(const std::string& folder) {
    std::string part;
    for (std::size_t i = 0; i <= folder.size(); ++i) {
      if (i == folder.size() || folder[i] == '\\') {
        if (!part.empty() && part.back() != ':') CreateDirectoryA(part.c_str(), nullptr);
      }
      if (i < folder.size()) part.push_back(folder[i]);
    }
  }

  // Loads gen_lyrane as Winamp does; returns init's result.
  static int Start(testhost::WinampSim& sim) {
    return sim.LoadPlugin(sim.folder() + "Plugins\\gen_lyrane.dll").initResult;
  }

  std::string V() const { return info().VersionSuffix; }
  std::string user_, common_;
};

TEST_F(SettingsLifecycle, NoFilesStartsWithDefaultsAndQuitWritesBoth) {
  testhost::BoxWatcher boxes;
  testhost::WinampSim sim;
  ASSERT_EQ(Start(sim), 0);
  sim.Close();  // Winamp writes its playlist files, then the plug-in quits
  EXPECT_EQ(ReadAll(user_ + "\\config." + V()), kFreshSettings);
  EXPECT_EQ(ReadAll(user_ + "\\hotkeys." + V()), "");
  // Beside them, the My Playlist backup of Winamp's playlist: of winamp.m3u8 where Winamp keeps one.
  EXPECT_EQ(FilesIn(user_).size(), 3u);
  const std::string backup = sim.answersLikeWinamp2() ? "\\playlist.m3u" : "\\playlist.m3u8";
  EXPECT_NE(GetFileAttributesA((user_ + backup).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SettingsLifecycle, FilesOnlyInTheAllUsersFolderAreRead) {
  std::string settings =
      "object TSettings\r\n  Language = 'Deutsch'\r\n  tiOptions.X = 77\r\nend\r\n";
  WriteAll(common_ + "\\config." + V(), settings);
  WriteAll(common_ + "\\hotkeys." + V(), kBinding);
  testhost::BoxWatcher boxes;
  testhost::WinampSim sim;
  ASSERT_EQ(Start(sim), 0);
  sim.QuitPlugins();
  std::string written = ReadAll(user_ + "\\config." + V());
  EXPECT_NE(written.find("  Language = 'Deutsch'\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("  tiOptions.X = 77\r\n"), std::string::npos) << written;
  EXPECT_EQ(ReadAll(user_ + "\\hotkeys." + V()), kBinding);
  // The all-users copies are left as they were.
  EXPECT_EQ(ReadAll(common_ + "\\config." + V()), settings);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(SettingsLifecycle, PreviousVersionIsReadAndWrittenUnderTheCurrentSuffix) {
  WriteAll(common_ + "\\install.ini", "[Install]\r\nLastVersion=1.9\r\n");
  std::string old = "object TSettings\r\n  Language = 'Old'\r\n  jtfWidth = 640\r\nend\r\n";
  WriteAll(user_ + "\\config.1.9", old);
  WriteAll(user_ + "\\hotkeys.1.9", kBinding);
  testhost::WinampSim sim;
  ASSERT_EQ(Start(sim), 0);
  sim.QuitPlugins();
  std::string written = ReadAll(user_ + "\\config." + V());
  EXPECT_NE(written.find("  Language = 'Old'\r\n"), std::string::npos) << written;
  EXPECT_NE(written.find("  jtfWidth = 640\r\n"), std::string::npos) << written;
  EXPECT_EQ(ReadAll(user_ + "\\hotkeys." + V()), kBinding);
  EXPECT_EQ(ReadAll(user_ + "\\config.1.9"), old);
}

// The installer's language choice, LangFile in install.ini, is the language until the settings
// name another.
TEST_F(SettingsLifecycle, TheInstalledLanguageIsTheLanguageUntilTheSettingsNameOne) {
  WriteAll(common_ + "\\install.ini", "[Install]\r\nLangFile=Deutsch\r\n");
  {
    testhost::WinampSim sim;
    ASSERT_EQ(Start(sim), 0);
    sim.QuitPlugins();
  }
  std::string written = ReadAll(user_ + "\\config." + V());
  EXPECT_NE(written.find("  Language = 'Deutsch'\r\n"), std::string::npos) << written;

  WriteAll(user_ + "\\config." + V(), "object TSettings\r\n  Language = 'Russian'\r\nend\r\n");
  {
    testhost::WinampSim sim;
    ASSERT_EQ(Start(sim), 0);
    sim.QuitPlugins();
  }
  written = ReadAll(user_ + "\\config." + V());
  EXPECT_NE(written.find("  Language = 'Russian'\r\n"), std::string::npos) << written;
}

struct Unreadable {
  const char* label;
  std::string content;
  bool lock;  // another program holds the file open for writing
};

class StartRefused : public SettingsLifecycle, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(StartRefused, InitFailsWithTheInitPBox) {
  std::string path = user_ + "\\config." + V();
  WriteAll(path, GetParam().content);
  HANDLE lock = INVALID_HANDLE_VALUE;
  if (GetParam().lock)
    lock = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  testhost::BoxWatcher boxes;
  testhost::WinampSim sim;
  EXPECT_EQ(Start(sim), 1);
  if (lock != INVALID_HANDLE_VALUE) CloseHandle(lock);
  EXPECT_EQ(FindCommandWnd(), nullptr);
  EXPECT_EQ(GetModuleHandleA("gen_lyrane.dll"), nullptr) << "the refused plug-in's library is still loaded";
  auto seen = boxes.boxes();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, info().ProductTitle + ": InitP");
  EXPECT_EQ(seen[0].text, "Error Cannot read Lyrane settings");
  EXPECT_EQ(seen[0].owner, sim.main());
  // Nothing was written over the file that could not be read.
  EXPECT_EQ(ReadAll(path), GetParam().content);
  EXPECT_FALSE(Exists(user_ + "\\hotkeys." + V()));
}

INSTANTIATE_TEST_SUITE_P(Cases, StartRefused,
                         ::testing::Values(Unreadable{"empty", "", false},
                                           Unreadable{"locked", "object TSettings end\r\n", true},
                                           Unreadable{"malformed", "object TSettings X = 1 end", false}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsLifecycle, UncreatableFolderIsReportedAtQuit) {
  // A file in place of the RDW folder above the per-user product folder.
  std::string rdw = user_.substr(0, user_.find_last_of('\\'));
  RemoveTree(rdw);
  WriteAll(rdw, "not a folder");
  testhost::BoxWatcher boxes;
  testhost::WinampSim sim;
  ASSERT_EQ(Start(sim), 0);
  sim.QuitPlugins();
  auto seen = boxes.boxes();
  DeleteFileA(rdw.c_str());
  // The My Playlist backup cannot go into the missing folder either.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].caption, info().ProductTitle + ": SaveSettings");
  EXPECT_EQ(seen[0].text, "Unable to create directory" + user_);
  EXPECT_EQ(seen[0].owner, sim.main());
  EXPECT_EQ(seen[1].caption, info().ProductTitle + ": SavePlaylist");
  EXPECT_EQ(seen[1].text, "Can not backup your current playlist");
}

}  // namespace
