// My Playlist across a restart of the stand-in, through gen_lyrane.dll. Built twice: the second
// program runs with a file on its command line, as Winamp does when it is opened with a file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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
    for (const std::string& f : {Backup(), BackupUtf8(), WinampM3u(), WinampM3u8()}) DeleteFileW(Wide(f).c_str());
  }
  static std::wstring Wide(const std::string& utf8) {
    std::wstring w(utf8.size(), L'\0');
    w.resize(static_cast<size_t>(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(),
                                                     static_cast<int>(w.size()))));
    return w;
  }
  static bool Exists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }
  static std::string Backup() { return Info::UserProductFolder() + "\\playlist.m3u"; }
  static std::string BackupUtf8() { return Info::UserProductFolder() + "\\playlist.m3u8"; }
  // The backup this host's Winamp leads to: Winamp 5 keeps winamp.m3u8, Winamp 2 only winamp.m3u.
  static std::string HostsBackup() { return testhost::SimOptions{}.winamp2 ? Backup() : BackupUtf8(); }
  static std::string PlaylistFolder() {
    static const std::string folder = testhost::WinampSim().playlistFolder();
    return folder;
  }
  static std::string WinampM3u() { return PlaylistFolder() + "winamp.m3u"; }
  static std::string WinampM3u8() { return PlaylistFolder() + "winamp.m3u8"; }
  // A fresh Winamp 5 install: the playlist files in the per-user data folder, Winamp's own folder
  // not writable, and a track that can seek only a moment after Play. (Winamp 2 keeps its playlist
  // file in its own folder, so that one stays writable.)
  static testhost::SimOptions Persistent() {
    testhost::SimOptions o;
    o.persistPlaylist = true;
    o.winampFolderWritable = o.winamp2;
    o.seekableAfterMs = 400;
    return o;
  }
  // Winamp playing entry 3 of `files` at 61 s, paused, then closed.
  static void PlayPauseAndClose(const std::vector<std::string>& files) {
    testhost::WinampSim sim(Persistent());
    for (const auto& f : files) sim.AddFile(sim.folder() + "Music\\" + f, 200);
    ASSERT_EQ(sim.LoadPlugins(), 1);
    SendMessageW(sim.main(), WM_USER, 3, 121);
    SendMessageW(sim.main(), WM_COMMAND, 40045, 0);
    ASSERT_TRUE(WaitUntil([&] { return SendMessageW(sim.main(), WM_USER, 61000, 106) == 0; }));
    SendMessageW(sim.main(), WM_COMMAND, 40046, 0);
    sim.Close();
    ASSERT_TRUE(sim.closed());
  }
  static void PlayPauseAndClose() { PlayPauseAndClose({"track0.mp3", "track1.mp3", "track2.mp3", "track3.mp3", "track4.mp3"}); }
  // Runs Winamp's loop until `done` holds; false after `ms`.
  template <class F>
  static bool WaitUntil(F&& done, DWORD ms = 5000) {
    const DWORD start = GetTickCount();
    while (!done()) {
      if (GetTickCount() - start > ms) return false;
      testhost::WinampSim::Pump(10);
    }
    return true;
  }
  // Play, every seek, pause: as they reached Winamp after the start.
  static std::vector<std::pair<UINT, WPARAM>> ResumeSteps(const testhost::WinampSim& sim) {
    std::vector<std::pair<UINT, WPARAM>> seen;
    for (const auto& r : sim.received)
      if (r.msg == WM_COMMAND || (r.msg == WM_USER && r.lParam == 106)) seen.emplace_back(r.msg, r.wParam);
    return seen;
  }
};

#ifndef STARTED_WITH_FILE

// The saved position is applied once Winamp takes the seek (its decoder runs a moment after Play),
// and the pause after it. Nothing is written into Winamp's own folder, and quit shows no box.
TEST_F(MyPlaylist, RestartResumesTheEntryPositionAndPause) {
  testhost::BoxWatcher boxes;
  PlayPauseAndClose();
  ASSERT_TRUE(Exists(HostsBackup()));
  DeleteFileW(Wide(WinampM3u()).c_str());  // only the backup can bring the list back
  DeleteFileW(Wide(WinampM3u8()).c_str());

  testhost::WinampSim sim(Persistent());
  ASSERT_TRUE(sim.playlist.empty());
  ASSERT_EQ(sim.LoadPlugins(), 1);
  ASSERT_EQ(sim.playlist.size(), 5u);
  EXPECT_EQ(sim.playlist[3].file, sim.folder() + "Music\\track3.mp3");
  EXPECT_EQ(sim.pos, 3);
  ASSERT_TRUE(WaitUntil([&] { return sim.state == 3; })) << "paused";
  EXPECT_EQ(sim.positionMs, 61000);
  // Play; seeks that Winamp refused until the track could seek, then the one it took; pause.
  const auto seen = ResumeSteps(sim);
  ASSERT_GE(seen.size(), 4u);
  EXPECT_EQ(seen.front(), (std::pair<UINT, WPARAM>{WM_COMMAND, 40045}));
  EXPECT_EQ(seen.back(), (std::pair<UINT, WPARAM>{WM_COMMAND, 40046}));
  for (size_t i = 1; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i], (std::pair<UINT, WPARAM>{WM_USER, 61000})) << i;
  sim.Close();
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

// A fresh Winamp 5 keeps winamp.m3u8: names the code page lacks come back whole.
TEST_F(MyPlaylist, NamesOutsideTheCodePageComeBackWholeFromWinamp5) {
  if (testhost::SimOptions{}.winamp2) GTEST_SKIP() << "Winamp 2 keeps only the code page's winamp.m3u";
  const std::vector<std::string> files = {"Ночь.mp3", "東京.ogg", "plain.mp3", "Café.mp3", "Ещё.mp3"};
  PlayPauseAndClose(files);
  EXPECT_FALSE(Exists(Backup())) << "one backup, the UTF-8 one";
  DeleteFileW(Wide(WinampM3u()).c_str());
  DeleteFileW(Wide(WinampM3u8()).c_str());

  testhost::WinampSim sim(Persistent());
  ASSERT_EQ(sim.LoadPlugins(), 1);
  ASSERT_EQ(sim.playlist.size(), files.size());
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(sim.playlist[i].file, sim.folder() + "Music\\" + files[i]);
  EXPECT_EQ(sim.pos, 3);
  EXPECT_TRUE(WaitUntil([&] { return sim.state == 3 && sim.positionMs == 61000; }));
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
}

TEST_F(MyPlaylist, DisabledNeitherCopiesNorRestoresButStillRecords) {
  auto s = CreateSettings();
  s->myPlaylistOptions.Enabled = false;
  SaveSettings(*s, nullptr);
  PlayPauseAndClose();
  EXPECT_FALSE(Exists(Backup()) || Exists(BackupUtf8())) << "no copy";
  auto read = CreateSettings();
  ASSERT_TRUE(LoadSettings(read));
  EXPECT_EQ(read->myPlaylistOptions.PLPos, 3) << "the state is still recorded";
  EXPECT_EQ(read->myPlaylistOptions.TrackPos, 61000);

  DeleteFileW(Wide(WinampM3u()).c_str());
  DeleteFileW(Wide(WinampM3u8()).c_str());
  std::ofstream(Backup()) << "C:\\m\\stale.mp3\r\n";
  std::ofstream(BackupUtf8()) << "C:\\m\\stale.mp3\r\n";
  testhost::WinampSim sim(Persistent());
  ASSERT_EQ(sim.LoadPlugins(), 1);
  EXPECT_TRUE(sim.playlist.empty()) << "no restore";
}

TEST_F(MyPlaylist, FailedBackupCopyIsReportedAndLeavesTheOldBackup) {
  std::ofstream(HostsBackup(), std::ios::binary) << "C:\\m\\old.mp3\r\n";
  // The old backup held open by another program cannot be replaced.
  HANDLE lock = CreateFileA(HostsBackup().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  testhost::BoxWatcher boxes;
  PlayPauseAndClose();
  CloseHandle(lock);
  auto seen = boxes.boxes();
  ASSERT_EQ(seen.size(), 1u) << boxes.Describe();
  EXPECT_EQ(seen[0].caption, info().ProductTitle + ": SavePlaylist");
  EXPECT_EQ(seen[0].text, "Can not backup your current playlist");
  EXPECT_EQ(Slurp(HostsBackup()), "C:\\m\\old.mp3\r\n");
}

// Winamp 5.64 and later write their playlist files only after a change: a Winamp that never had a
// playlist leaves none, which is nothing to back up, and no failure.
TEST_F(MyPlaylist, NoPlaylistFileOfWinampIsNothingToBackUpAndNoBox) {
  if (testhost::SimOptions{}.winamp2) GTEST_SKIP() << "the stand-in's Winamp 2 writes winamp.m3u before every quit";
  std::ofstream(HostsBackup(), std::ios::binary) << "C:\\m\\old.mp3\r\n";
  testhost::BoxWatcher boxes;
  {
    testhost::WinampSim sim;
    ASSERT_EQ(sim.LoadPlugins(), 1);
    ASSERT_FALSE(Exists(WinampM3u()) || Exists(WinampM3u8()));
    sim.QuitPlugins();  // Winamp's quit without its files
  }
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
  EXPECT_EQ(Slurp(HostsBackup()), "C:\\m\\old.mp3\r\n") << "the old backup stays";
}

#else

TEST_F(MyPlaylist, StartedWithAFileChangesNothing) {
  ASSERT_GT(__argc, 1) << "this program runs with a file on its command line";
  PlayPauseAndClose();
  DeleteFileW(Wide(WinampM3u()).c_str());
  DeleteFileW(Wide(WinampM3u8()).c_str());
  testhost::WinampSim sim(Persistent());
  ASSERT_EQ(sim.LoadPlugins(), 1);
  EXPECT_TRUE(sim.playlist.empty());
  EXPECT_TRUE(sim.ReceivedOf(WM_COMMAND, sim.main()).empty()) << "playback is not resumed";
}

#endif

}  // namespace
