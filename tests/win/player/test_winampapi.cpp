// Every player operation sends exactly its message to Winamp's main window and maps the answer.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "player/winampapi_win.h"
#include "testhost/winampsim.h"

namespace {

using namespace lyrane;
constexpr UINT IPC = WM_USER;

class PlayerInterface : public ::testing::Test {
 protected:
  using Received = testhost::Received;
  void SetUp() override {
    WinampWnd = sim.main();
    for (const char* f : {"C:\\Music\\one.mp3", "C:\\Music\\two.ogg", "C:\\Music\\three.mp3"}) sim.AddFile(f);
  }
  // The one message the operation sent (messages to the stand-in's own windows only).
  Received Sent() {
    std::vector<testhost::Received> sent;
    for (const auto& r : sim.received)
      if (r.wnd == sim.main() && (r.msg == IPC || r.msg == WM_COMMAND || r.msg == WM_COPYDATA)) sent.push_back(r);
    EXPECT_EQ(sent.size(), 1u);
    return sent.empty() ? Received{} : sent.front();
  }
  testhost::WinampSim sim;
};

TEST_F(PlayerInterface, RequestsAndAnswerMapping) {
  struct Case {
    const char* name;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;                      // forced answer of the stand-in
    std::function<long long()> call;     // runs the operation, returns its mapped result
    long long want;
  };
  const Case cases[] = {
      {"PlayState stopped", IPC, 0, 104, 0, [] { return PlayState(); }, psStop},
      {"PlayState playing", IPC, 0, 104, 1, [] { return PlayState(); }, psPlay},
      {"PlayState 2 is paused", IPC, 0, 104, 2, [] { return PlayState(); }, psPause},
      {"PlayState 3 is paused", IPC, 0, 104, 3, [] { return PlayState(); }, psPause},
      {"PlayState other", IPC, 0, 104, 7, [] { return PlayState(); }, psStop},
      {"GetTrackPosition", IPC, 0, 105, 61000, [] { return GetTrackPosition(); }, 61000},
      {"GetTrackPosition stopped", IPC, 0, 105, -1, [] { return GetTrackPosition(); }, -1},
      {"GetTrackLength", IPC, 1, 105, 245, [] { return GetTrackLength(); }, 245},
      {"JumpToTime refused", IPC, 61000, 106, -1, [] { return JumpToTime(61000); }, false},
      {"JumpToTime done", IPC, 61000, 106, 0, [] { return JumpToTime(61000); }, true},
      {"JumpToTime past end", IPC, 61000, 106, 1, [] { return JumpToTime(61000); }, true},
      {"SetPlaylistPos done", IPC, 2, 121, 0, [] { return SetPlaylistPos(2); }, true},
      {"SetPlaylistPos other", IPC, 2, 121, 1, [] { return SetPlaylistPos(2); }, false},
      {"GetListLength", IPC, 0, 124, 42, [] { return GetListLength(); }, 42},
      {"GetListPos", IPC, 0, 125, 17, [] { return GetListPos(); }, 17},
      {"ClearPlaylist", IPC, 0, 101, 0, [] { ClearPlaylist(); return 0; }, 0},
      {"ButtonPrev", WM_COMMAND, 40044, 0, 0, [] { return ButtonPrev(); }, true},
      {"ButtonPlay", WM_COMMAND, 40045, 0, 0, [] { return ButtonPlay(); }, true},
      {"ButtonPause", WM_COMMAND, 40046, 0, 0, [] { return ButtonPause(); }, true},
      {"ButtonStop", WM_COMMAND, 40047, 0, 0, [] { return ButtonStop(); }, true},
      {"ButtonNext", WM_COMMAND, 40048, 0, 0, [] { return ButtonNext(); }, true},
      {"ButtonNext not done", WM_COMMAND, 40048, 0, 1, [] { return ButtonNext(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sim.ClearForcedAnswers();
    sim.ForceAnswer(c.msg, c.msg == IPC ? c.lParam : static_cast<LPARAM>(c.wParam), c.answer);
    sim.ClearRecord();
    EXPECT_EQ(c.call(), c.want);
    Received r = Sent();
    EXPECT_EQ(r.msg, c.msg);
    EXPECT_EQ(r.wParam, c.wParam);
    EXPECT_EQ(r.lParam, c.lParam);
  }
}

TEST_F(PlayerInterface, PlaylistTextsAreCopiedAndPastTheEndIsEmpty) {
  sim.ClearRecord();
  std::string file = GetPlaylistFile(1);
  Received r = Sent();
  EXPECT_EQ(r.wParam, 1u);
  EXPECT_EQ(r.lParam, 211);
  EXPECT_EQ(file, "C:\\Music\\two.ogg");

  sim.ClearRecord();
  std::string title = GetPlaylistTitle(2);
  r = Sent();
  EXPECT_EQ(r.wParam, 2u);
  EXPECT_EQ(r.lParam, 212);
  EXPECT_EQ(title, "three");

  // The copies outlive Winamp's own texts.
  sim.playlist[1].file = "changed";
  EXPECT_EQ(file, "C:\\Music\\two.ogg");

  EXPECT_EQ(GetPlaylistFile(3), "");
  EXPECT_EQ(GetPlaylistTitle(99), "");
}

TEST_F(PlayerInterface, SkinNameComesFromTheBuffer) {
  sim.skinName = "Bento";
  sim.ClearRecord();
  EXPECT_EQ(GetSkinName(), sim.folder() + "Skins\\Bento");
  Received r = Sent();
  EXPECT_EQ(r.lParam, 201);
  EXPECT_NE(r.wParam, 0u) << "a writable buffer goes with the request";

  sim.skinName.clear();  // the base skin: an empty buffer
  EXPECT_EQ(GetSkinName(), "");
}

TEST_F(PlayerInterface, EnqueueFileHandsOverThePathByCopyData) {
  sim.ClearRecord();
  EnqueueFile("C:\\Music\\four.ogg");
  Received r = Sent();
  EXPECT_EQ(r.msg, static_cast<UINT>(WM_COPYDATA));
  EXPECT_EQ(r.wParam, 0u);
  EXPECT_EQ(r.data, std::string("C:\\Music\\four.ogg") + '\0') << "path plus its terminating zero";
  ASSERT_EQ(sim.playlist.size(), 4u);
  EXPECT_EQ(sim.playlist[3].file, "C:\\Music\\four.ogg");
}

TEST_F(PlayerInterface, TransportDrivesTheSimulatedPlayer) {
  // The stand-in answers as Winamp does: -1 position while stopped, 3 while paused.
  EXPECT_EQ(PlayState(), psStop);
  EXPECT_EQ(GetTrackPosition(), -1);
  EXPECT_FALSE(JumpToTime(1000));
  ASSERT_TRUE(SetPlaylistPos(1));
  ASSERT_TRUE(ButtonPlay());
  EXPECT_EQ(PlayState(), psPlay);
  EXPECT_TRUE(JumpToTime(61000));
  EXPECT_GE(GetTrackPosition(), 61000);
  ASSERT_TRUE(ButtonPause());
  EXPECT_EQ(sim.state, 3);
  EXPECT_EQ(PlayState(), psPause);
  EXPECT_EQ(GetListPos(), 1);
  ButtonNext();
  EXPECT_EQ(GetListPos(), 2);
  ButtonStop();
  EXPECT_EQ(PlayState(), psStop);
  ClearPlaylist();
  EXPECT_EQ(GetListLength(), 0);
}

}  // namespace

namespace {

TEST_F(PlayerInterface, PlaylistFilesAreAppendedEntryByEntry) {
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  std::string dir = std::string(tmp) + "lyrane-standin\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  {
    std::ofstream m3u(dir + "mix.m3u");
    m3u << "#EXTM3U\r\n#EXTINF:215,Artist - Song\r\nsub\\song.mp3\r\nD:\\abs\\other.ogg\r\n";
    std::ofstream pls(dir + "list.pls");
    pls << "[playlist]\r\nFile1=first.ogg\r\nTitle1=First\r\nFile2=C:\\x\\second.mp3\r\nNumberOfEntries=2\r\n";
  }
  EnqueueFile(dir + "mix.m3u");
  EnqueueFile(dir + "list.pls");
  ASSERT_EQ(sim.playlist.size(), 7u);
  EXPECT_EQ(sim.playlist[3].file, dir + "sub\\song.mp3");
  EXPECT_EQ(sim.playlist[3].title, "Artist - Song");
  EXPECT_EQ(sim.playlist[3].lengthSeconds, 215);
  EXPECT_EQ(sim.playlist[4].file, "D:\\abs\\other.ogg");
  EXPECT_EQ(sim.playlist[4].title, "other");
  EXPECT_EQ(sim.playlist[5].file, dir + "first.ogg");
  EXPECT_EQ(sim.playlist[6].file, "C:\\x\\second.mp3");
  DeleteFileA((dir + "mix.m3u").c_str());
  DeleteFileA((dir + "list.pls").c_str());
  RemoveDirectoryA(dir.c_str());
}

}  // namespace
