// Start-up and shut-down of gen_lyrane inside the Winamp stand-in, without a key-hook library.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "tests/support/uitest.h"

namespace {

HWND FindCommandWnd() { return FindWindowA("LyraneWin", "LyraneWin"); }

class Lifecycle : public ::testing::Test {
 protected:
  void TearDown() override { ASSERT_EQ(FindCommandWnd(), nullptr) << "a test left the plug-in running"; }
};

TEST_F(Lifecycle, InitCreatesHiddenCommandWindowAndQuitDestroysIt) {
  testhost::BoxWatcher boxes;
  testhost::WinampSim sim;
  ASSERT_EQ(sim.LoadPlugins(), 1);
  EXPECT_EQ(sim.plugins[0].initResult, 0);
  EXPECT_EQ(sim.plugins[0].record->version, 16);
  // Preferences -> Plug-ins lists the plug-in by its description.
  EXPECT_STREQ(sim.plugins[0].record->description, "Lyrane v1.22");
  EXPECT_EQ(sim.PreferencesName(0), "Lyrane v1.22");
  EXPECT_EQ(sim.plugins[0].record->hDllInstance, sim.plugins[0].module);

  HWND cmd = FindCommandWnd();
  ASSERT_NE(cmd, nullptr);
  EXPECT_FALSE(IsWindowVisible(cmd));
  EXPECT_EQ(GetWindow(cmd, GW_OWNER), sim.main());
  DWORD pid = 0;
  GetWindowThreadProcessId(cmd, &pid);
  EXPECT_EQ(pid, GetCurrentProcessId());

  // The tag readers of Plugins\Lyrane\Plug-ins\ are loaded at start-up and unloaded by quit.
  EXPECT_NE(GetModuleHandleA("vorbinfo.dll"), nullptr);
  EXPECT_NE(GetModuleHandleA("id3info.dll"), nullptr);

  sim.QuitPlugins();
  EXPECT_FALSE(IsWindow(cmd));
  EXPECT_EQ(GetModuleHandleA("vorbinfo.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleA("id3info.dll"), nullptr);
  sim.UnloadPlugins();  // Winamp 5 never frees it: the end of its process does
  EXPECT_EQ(GetModuleHandleA("gen_lyrane.dll"), nullptr) << "nothing keeps the plug-in's library loaded after quit";
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

TEST_F(Lifecycle, SecondCopyIsRefusedWhileTheFirstRuns) {
  testhost::WinampSim sim;
  ASSERT_EQ(sim.LoadPlugins(), 1);

  // The same library asked again, and a second copy of it under another name: both refuse.
  auto entry = reinterpret_cast<winamp::GetGeneralPurposePluginProc>(
      GetProcAddress(sim.plugins[0].module, "winampGetGeneralPurposePlugin"));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry(), nullptr);

  std::string copy = sim.folder() + "gen_lyrane_copy.dll";
  ASSERT_TRUE(CopyFileA((sim.folder() + "Plugins\\gen_lyrane.dll").c_str(), copy.c_str(), FALSE));
  HMODULE second = LoadLibraryA(copy.c_str());
  ASSERT_NE(second, nullptr);
  auto entry2 = reinterpret_cast<winamp::GetGeneralPurposePluginProc>(GetProcAddress(second, "winampGetGeneralPurposePlugin"));
  EXPECT_EQ(entry2(), nullptr);
  FreeLibrary(second);
  DeleteFileA(copy.c_str());

  sim.QuitPlugins();
  // Once the first copy has quit, a new load starts afresh.
  EXPECT_EQ(sim.LoadPlugins(), 1);
  EXPECT_NE(FindCommandWnd(), nullptr);
  sim.QuitPlugins();
}

TEST_F(Lifecycle, RunsWithoutKeyHookLibraryAndWithoutPlaylistEditor) {
  testhost::BoxWatcher boxes;
  testhost::SimOptions options;
  options.playlistEditor = false;
  testhost::WinampSim sim(options);
  ASSERT_EQ(GetFileAttributesA((sim.folder() + "Plugins\\lyranehk.dll").c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(FindWindowA("Winamp PE", nullptr), nullptr);
  ASSERT_EQ(sim.LoadPlugins(), 1);
  EXPECT_EQ(sim.plugins[0].initResult, 0);
  EXPECT_EQ(GetModuleHandleA("lyranehk.dll"), nullptr);
  // The configuration dialog opens without them too; a second thread closes it.
  bool opened = false;
  std::thread user([&] {
    // The plug-in's forms share a class (the hidden track information bar is one of them).
    auto configDialog = [] {
      for (HWND dialog = nullptr; (dialog = FindWindowExA(nullptr, dialog, "LyraneForm", nullptr)) != nullptr;) {
        char caption[128] = {};
        if (IsWindowVisible(dialog) && GetWindowTextA(dialog, caption, sizeof caption) &&
            std::string(caption).find(": Config dialog") != std::string::npos)
          return dialog;
      }
      return static_cast<HWND>(nullptr);
    };
    HWND dialog = nullptr;
    opened = uitest::WaitFor([&] { return (dialog = configDialog()) != nullptr; }, 10000);
    if (opened) PostMessageA(dialog, WM_CLOSE, 0, 0);
  });
  sim.ConfigPlugin(0);
  user.join();
  EXPECT_TRUE(opened);
  sim.QuitPlugins();
  sim.UnloadPlugins();  // as the end of Winamp's process does
  EXPECT_EQ(GetModuleHandleA("gen_lyrane.dll"), nullptr) << "the dialog's controls keep the library loaded";
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

TEST_F(Lifecycle, ClosingWinampCallsQuit) {
  testhost::WinampSim sim;
  ASSERT_EQ(sim.LoadPlugins(), 1);
  ASSERT_NE(FindCommandWnd(), nullptr);
  sim.Close();
  EXPECT_TRUE(sim.closed());
  EXPECT_EQ(FindCommandWnd(), nullptr);
}

}  // namespace
