// The plug-in's quit in each order a real Winamp 5 runs it: after its main window, the windows it
// owns and its menu are gone and its message loop has ended (WM_CLOSE), inside WM_ENDSESSION with
// the window still there (log-off), and after a restart asked through IPC_RESTARTWINAMP, which
// closes without a WM_CLOSE. Each time: no box, no window or thread of the plug-in left, the
// library still loaded (Winamp never unloads it), and the state Winamp was in when it closed in
// the settings and My Playlist.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/info_win.h"
#include "settings/config_win.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;

using uitest::PluginWindowsLeft;
using uitest::ThreadsOfThisProcess;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void CleanSettings() {
  const auto places = SettingsPlaces::OfThisModule();
  for (const char* base : {"\\config.", "\\hotkeys."}) DeleteFileA((places.userFolder + base + places.suffix).c_str());
  for (const char* backup : {"\\playlist.m3u", "\\playlist.m3u8"}) DeleteFileA((places.userFolder + backup).c_str());
}

struct Order {
  const char* name;
  std::function<void(testhost::WinampSim&)> close;
  bool windowGone;  // after WM_ENDSESSION the process ends with Winamp's window still there
};

TEST(QuitOrder, EachOfWinamp5sOrdersLeavesNothingAndKeepsTheStateOfTheClose) {
  const Order orders[] = {
      {"WM_CLOSE, quit after the loop", [](testhost::WinampSim& sim) { sim.Close(); }, true},
      {"WM_ENDSESSION, quit inside it", [](testhost::WinampSim& sim) { ASSERT_TRUE(sim.EndSession()); }, false},
      {"IPC_RESTARTWINAMP", [](testhost::WinampSim& sim) { sim.Restart(); }, true},
  };
  if (testhost::SimOptions{}.winamp2) GTEST_SKIP() << "Winamp 5's close orders";
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    CleanSettings();
    testhost::BoxWatcher boxes;
    testhost::SimOptions options;
    options.seekableAfterMs = 0;  // the seek below is not what this is about
    testhost::WinampSim sim(options);
    for (const char* name : {"Один.mp3", "二.ogg", "three.mp3", "four.mp3"}) sim.AddFile(sim.folder() + name, 300);
    const std::set<DWORD> threadsBefore = ThreadsOfThisProcess();
    ASSERT_EQ(sim.LoadPlugins(), 1);
    ASSERT_NE(FindWindowA("Hotkey Checker", "Hotkey Checker"), nullptr) << "the checker thread runs";
    sim.OpenMainMenu();  // the plug-in's submenu goes into Winamp's menu, which Winamp destroys
    SendMessageW(sim.main(), WM_USER, 2, 121);
    SendMessageW(sim.main(), WM_COMMAND, 40045, 0);
    ASSERT_EQ(SendMessageW(sim.main(), WM_USER, 42000, 106), 0);
    SendMessageW(sim.main(), WM_COMMAND, 40046, 0);
    ASSERT_EQ(sim.state, 3);

    order.close(sim);
    ASSERT_EQ(sim.quitOrder.size(), 1u) << "quit ran once";
    EXPECT_EQ(sim.closed(), order.windowGone);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
    EXPECT_EQ(PluginWindowsLeft(), std::vector<std::string>{});
    std::vector<DWORD> newThreads;
    for (DWORD id : ThreadsOfThisProcess())
      if (!threadsBefore.count(id)) newThreads.push_back(id);
    EXPECT_EQ(newThreads, std::vector<DWORD>{}) << "a thread started by the plug-in lives on";
    EXPECT_NE(GetModuleHandleA("gen_lyrane.dll"), nullptr) << "Winamp 5 keeps its plug-ins loaded";

    auto read = CreateSettings();
    ASSERT_TRUE(LoadSettings(read));
    EXPECT_EQ(read->myPlaylistOptions.PLPos, 2);
    EXPECT_EQ(read->myPlaylistOptions.Mode, psPause);
    EXPECT_EQ(read->myPlaylistOptions.TrackPos, 42000);
    // The backup is Winamp 5's UTF-8 list, with the names the code page lacks.
    const std::string backup = Slurp(Info::UserProductFolder() + "\\playlist.m3u8");
    EXPECT_NE(backup.find("Один.mp3"), std::string::npos) << backup;
    EXPECT_NE(backup.find("二.ogg"), std::string::npos) << backup;
  }
  CleanSettings();
}

}  // namespace
