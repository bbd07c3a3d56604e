// My Playlist across a restart of the stand-in, through gen_lyrane.dll. Built twice: the second
// program runs with a file on its command line, as Winamp does when it is opened with a file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/info_win.h"
#include "settings/config_win.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"

namespace {

using namespace lyrane;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class MyPlaylist : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  void Clean() {
    const auto places = SettingsPlaces::OfThisModule();
    for (const char* base : {"\\config.", "\\hotkeys."}) DeleteFileA((places.userFolder + base + places.suffix).c_str());
    DeleteFileA(Backup().c_str());
    DeleteFileA(WinampM3u().c_str());
  }
  static std::string Backup() { return Info::UserProductFolder() + "\\playlist.m3u"; }
  static std::string WinampM3u() { return testhost::WinampSim().folder() + "winamp.m3u"; }
  static testhost::SimOptions Persistent() {
    testhost::SimOptions o;
    o.persistPlaylist = true;
    return o;
  }
  // Winamp playing entry 3 of five at 61 s, paused, then closed.
  static void PlayPauseAndClose() {
    testhost::WinampSim sim(Persistent());
    for (int i = 0; i < 5; ++i) sim.AddFile(sim.folder() + "Music\\track" + std::to_string(i) + ".mp3", 200);
    ASSERT_EQ(sim.LoadPlugins(), 1);
    SendMessageA(sim.main(), WM_USER, 3, 121);
    SendMessageA(sim.main(), WM_COMMAND, 40045, 0);
    SendMessageA(sim.main(), WM_USER, 61000, 106);
    SendMessageA(sim.main(), WM_COMMAND, 40046, 0);
    sim.Close();
    ASSERT_TRUE(sim.closed());
  }
};

#ifndef STARTED_WITH_FILE

TEST_F(MyPlaylist, RestartResumesTheEntryPositionAndPause) {
  PlayPauseAndClose();
  ASSERT_NE(GetFileAttributesA(Backup().c_str()), INVALID_FILE_ATTRIBUTES);
  DeleteFileA(WinampM3u().c_str());  // only the backup can bring the list back

  testhost::WinampSim sim(Persistent());
  ASSERT_TRUE(sim.playlist.empty());
  ASSERT_EQ(sim.LoadPlugins(), 1);
  ASSERT_EQ(sim.playlist.size(), 5u);
  EXPECT_EQ(sim.playlist[3].file, sim.folder() + "Music\\track3.mp3");
  EXPECT_EQ(sim.pos, 3);
  EXPECT_EQ(sim.state, 3) << "paused";
  EXPECT_EQ(sim.positionMs, 61000);
  // Play, seek, pause: in that order.
  std::vector<std::pair<UINT, WPARAM>> seen;
  for (const auto& r : sim.received)
    if (r.msg == WM_COMMAND || (r.msg == WM_USER && r.lParam == 106)) seen.emplace_back(r.msg, r.wParam);
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, WPARAM>>{{WM_COMMAND, 40045}, {WM_USER, 61000}, {WM_COMMAND, 40046}}));
  sim.QuitPlugins();
}

TEST_F(MyPlaylist, StoppedAtCloseSelectsTheEntryOnly) {
  {
    testhost::WinampSim sim(Persistent());
    for (int i = 0; i < 3; ++i) sim.AddFile("C:\\m\\" + std::to_string(i) + ".mp3");
    ASSERT_EQ(sim.LoadPlugins(), 1);
    SendMessageA(sim.main(), WM_USER, 2, 121);
    sim.Close();
  }
  testhost::WinampSim sim(Persistent());
  ASSERT_EQ(sim.LoadPlugins(), 1);
  EXPECT_EQ(sim.pos, 2);
  EXPECT_EQ(sim.state, 0);
  EXPECT_TRUE(sim.ReceivedOf(WM_COMMAND, sim.main()).empty());
  sim.QuitPlugins();
}

TEST_F(MyPlaylist, DisabledNeitherCopiesNorRestoresButStillRecords) {
  auto s = CreateSettings();
  s->myPlaylistOptions.Enabled = false;
  SaveSettings(*s, nullptr);
  PlayPauseAndClose();
  EXPECT_EQ(GetFileAttributesA(Backup().c_str()), INVALID_FILE_ATTRIBUTES) << "no copy";
  auto read = CreateSettings();
  ASSERT_TRUE(LoadSettings(read));
  EXPECT_EQ(read->myPlaylistOptions.PLPos, 3) << "the state is still recorded";
  EXPECT_EQ(read->myPlaylistOptions.TrackPos, 61000);

  DeleteFileA(WinampM3u().c_str());
  std::ofstream(Backup()) << "C:\\m\\stale.mp3\r\n";
  testhost::WinampSim sim(Persistent());
  ASSERT_EQ(sim.LoadPlugins(), 1);
  EXPECT_TRUE(sim.playlist.empty()) << "no restore";
  sim.QuitPlugins();
}

TEST_F(MyPlaylist, FailedBackupCopyIsReportedAndLeavesTheOldBackup) {
  std::ofstream(Backup(), std::ios::binary) << "C:\\m\\old.mp3\r\n";
  // The old backup held open by another program cannot be replaced.
  HANDLE lock = CreateFileA(Backup().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  testhost::BoxWatcher boxes;
  PlayPauseAndClose();
  CloseHandle(lock);
  auto seen = boxes.boxes();
  ASSERT_EQ(seen.size(), 1u) << boxes.Describe();
  EXPECT_EQ(seen[0].caption, info().ProductTitle + ": SavePlaylist");
  EXPECT_EQ(seen[0].text, "Can not backup your current playlist");
  EXPECT_EQ(Slurp(Backup()), "C:\\m\\old.mp3\r\n");
}

#else

TEST_F(MyPlaylist, StartedWithAFileChangesNothing) {
  ASSERT_GT(__argc, 1) << "this program runs with a file on its command line";
  PlayPauseAndClose();
  DeleteFileA(WinampM3u().c_str());
  testhost::WinampSim sim(Persistent());
  ASSERT_EQ(sim.LoadPlugins(), 1);
  EXPECT_TRUE(sim.playlist.empty());
  EXPECT_TRUE(sim.ReceivedOf(WM_COMMAND, sim.main()).empty()) << "playback is not resumed";
  sim.QuitPlugins();
}

#endif

}  // namespace
