// Every player operation sends exactly its message to Winamp's main window and maps the answer.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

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
    ForgetHostWideCalls();
    for (const char* f : {"C:\\Music\\one.mp3", "C:\\Music\\two.ogg", "C:\\Music\\three.mp3"}) sim.AddFile(f);
  }
  // The one message the operation sent (messages to the stand-in's own windows only, not those
  // Winamp sends itself, such as 40291 after a skin change).
  Received Sent() {
    std::vector<testhost::Received> sent;
    for (const auto& r : sim.received)
      if (r.wnd == sim.main() && !r.byWinamp && (r.msg == IPC || r.msg == WM_COMMAND || r.msg == WM_COPYDATA)) sent.push_back(r);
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

// A Winamp 5 or Winamp 2 behind the same window: what the plug-in learnt of the last one goes.
void SwitchHost(testhost::WinampSim& sim, bool winamp2) {
  sim.AnswerLikeWinamp2(winamp2);
  ForgetHostWideCalls();
}

// The texts of the playlist reach the plug-in as UTF-8: through the wide requests from a host that
// answers them, through the ANSI ones from Winamp 2, where what the code page lacks is lost.
TEST_F(PlayerInterface, PlaylistTextsComeWideFromWinamp5AndThroughTheCodePageFromWinamp2) {
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  sim.playlist[1].file = "C:\\Музыка\\Москва - Ночь.ogg";
  sim.playlist[1].title = "Москва - Ночь";
  sim.playlist[2].file = "C:\\Music\\Björk.mp3";
  sim.playlist[2].title = "Tokyo - 東京";
  const struct {
    const char* host;
    bool winamp2;
    LPARAM fileRequest, titleRequest;
    WideCalls learnt;
    std::string file1, title1, file2, title2;
  } cases[] = {
      {"Winamp 5", false, 214, 213, WideCalls::Yes, "C:\\Музыка\\Москва - Ночь.ogg", "Москва - Ночь",
       "C:\\Music\\Björk.mp3", "Tokyo - 東京"},
      {"Winamp 2", true, 211, 212, WideCalls::No, "C:\\??????\\?????? - ????.ogg", "?????? - ????",
       "C:\\Music\\Björk.mp3", "Tokyo - ??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    SwitchHost(sim, c.winamp2);
    const std::string file1 = GetPlaylistFile(1);
    EXPECT_EQ(file1, c.file1);
    EXPECT_EQ(HostWideCalls(), c.learnt);
    // Once learnt, each text is one request.
    sim.ClearRecord();
    EXPECT_EQ(GetPlaylistTitle(1), c.title1);
    Received r = Sent();
    EXPECT_EQ(r.wParam, 1u);
    EXPECT_EQ(r.lParam, c.titleRequest);
    sim.ClearRecord();
    EXPECT_EQ(GetPlaylistFile(2), c.file2);
    r = Sent();
    EXPECT_EQ(r.wParam, 2u);
    EXPECT_EQ(r.lParam, c.fileRequest);
    EXPECT_EQ(GetPlaylistTitle(2), c.title2);

    // The copies outlive Winamp's own texts; past the end there is none.
    const std::string before = sim.playlist[1].file;
    sim.playlist[1].file = "changed";
    EXPECT_EQ(file1, c.file1);
    sim.playlist[1].file = before;
    EXPECT_EQ(GetPlaylistFile(3), "");
    EXPECT_EQ(GetPlaylistTitle(99), "");
  }
}

// Neither Winamp answers a request it does not know with a pointer, and both answer null for an
// entry that is not there: what the host is, is learnt from the first entry that exists.
TEST_F(PlayerInterface, WhetherTheHostAnswersTheWideRequestsIsLearntFromAnEntry) {
  const struct {
    const char* host;
    bool winamp2;
    LRESULT forcedWideAnswer;  // 0: the stand-in's own
    bool entries;
    WideCalls want;
  } cases[] = {
      {"Winamp 5", false, 0, true, WideCalls::Yes},
      {"Winamp 2", true, 0, true, WideCalls::No},
      {"Winamp 5 before the wide requests: it answers 1", false, 1, true, WideCalls::No},
      {"Winamp 5, empty playlist", false, 0, false, WideCalls::Unknown},
      {"Winamp 2, empty playlist", true, 0, false, WideCalls::Unknown},
  };
  const auto entries = sim.playlist;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    SwitchHost(sim, c.winamp2);
    sim.ClearForcedAnswers();
    if (c.forcedWideAnswer) {
      sim.ForceAnswer(IPC, 213, c.forcedWideAnswer);
      sim.ForceAnswer(IPC, 214, c.forcedWideAnswer);
    }
    sim.playlist = c.entries ? entries : std::vector<testhost::Entry>{};
    EXPECT_EQ(GetPlaylistTitle(0), c.entries ? "one" : "");
    EXPECT_EQ(HostWideCalls(), c.want);
    EXPECT_EQ(GetPlaylistFile(0), c.entries ? "C:\\Music\\one.mp3" : "");
  }
  sim.ClearForcedAnswers();
  // An empty playlist decides nothing; the first entry does.
  SwitchHost(sim, false);
  sim.playlist.clear();
  EXPECT_EQ(HostWideCalls(), WideCalls::Unknown);
  sim.AddFile("C:\\Музыка\\один.mp3");
  EXPECT_EQ(HostWideCalls(), WideCalls::Yes);
  EXPECT_EQ(GetPlaylistTitle(0), "один");
}

TEST_F(PlayerInterface, SkinNameAndSkinChangeTakeTheWideRequestsWhereNeeded) {
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  const struct {
    const char* host;
    bool winamp2;
    LPARAM getRequest;
    std::string russianSkinFolder;  // what the plug-in reads of skin "Тёмная"
    LPARAM setRequestOutsideTheCodePage;
    std::string russianSkinSet;  // what the host holds after the plug-in set "Тёмная"
  } cases[] = {
      {"Winamp 5", false, 1201, "Skins\\Тёмная", 199, "Тёмная"},
      {"Winamp 2", true, 201, "Skins\\??????", 200, "??????"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    SwitchHost(sim, c.winamp2);
    HostWideCalls();
    sim.skinName = "Тёмная";
    sim.ClearRecord();
    EXPECT_EQ(GetSkinName(), sim.folder() + c.russianSkinFolder);
    Received r = Sent();
    EXPECT_EQ(r.lParam, c.getRequest);
    EXPECT_NE(r.wParam, 0u) << "a writable buffer goes with the request";
    sim.skinName.clear();  // the base skin: an empty buffer
    EXPECT_EQ(GetSkinName(), "");

    // A name of the code page goes the ANSI way to either host, as it always did.
    sim.ClearRecord();
    SetSkin("C:\\Skins\\Café.wsz");
    EXPECT_EQ(Sent().lParam, 200);
    EXPECT_EQ(sim.skinName, "C:\\Skins\\Café.wsz");
    sim.ClearRecord();
    SetSkin("Тёмная");
    EXPECT_EQ(Sent().lParam, c.setRequestOutsideTheCodePage);
    EXPECT_EQ(sim.skinName, c.russianSkinSet);
  }
}

// The hand-over: IPC_PLAYFILEW with the UTF-16 name and its 0 to a host that answers the wide
// requests; IPC_PLAYFILE in the code page to Winamp 2. With an empty playlist nothing is known
// yet: a name of the code page goes the ANSI way, which every Winamp takes; another is tried the
// wide way first.
TEST_F(PlayerInterface, EnqueueFileHandsOverThePathByCopyData) {
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  const std::string latin = "C:\\Music\\Café.ogg", russian = "C:\\Музыка\\пять.ogg";
  auto wide = [](const std::wstring& w) { return std::string(reinterpret_cast<const char*>(w.c_str()), (w.size() + 1) * 2); };
  auto ansi = [](const std::string& a) { return a + '\0'; };
  using HandOver = std::pair<ULONG_PTR, std::string>;
  const struct {
    const char* what;
    bool winamp2, emptyPlaylist;
    std::string path;
    std::vector<HandOver> want;
    std::string added;
  } cases[] = {
      {"Winamp 5", false, false, latin, {{1100, wide(L"C:\\Music\\Caf\u00E9.ogg")}}, latin},
      {"Winamp 5, Cyrillic", false, false, russian,
       {{1100, wide(L"C:\\\u041C\u0443\u0437\u044B\u043A\u0430\\\u043F\u044F\u0442\u044C.ogg")}}, russian},
      {"Winamp 2", true, false, latin, {{100, ansi("C:\\Music\\Caf\xE9.ogg")}}, latin},
      {"Winamp 2, Cyrillic: lossy", true, false, russian, {{100, ansi("C:\\??????\\????.ogg")}}, "C:\\??????\\????.ogg"},
      {"empty Winamp 5", false, true, latin, {{100, ansi("C:\\Music\\Caf\xE9.ogg")}}, latin},
      {"empty Winamp 5, Cyrillic", false, true, russian,
       {{1100, wide(L"C:\\\u041C\u0443\u0437\u044B\u043A\u0430\\\u043F\u044F\u0442\u044C.ogg")}}, russian},
      {"empty Winamp 2, Cyrillic: refused wide, then lossy", true, true, russian,
       {{1100, wide(L"C:\\\u041C\u0443\u0437\u044B\u043A\u0430\\\u043F\u044F\u0442\u044C.ogg")},
        {100, ansi("C:\\??????\\????.ogg")}},
       "C:\\??????\\????.ogg"},
  };
  const auto entries = sim.playlist;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SwitchHost(sim, c.winamp2);
    sim.playlist = c.emptyPlaylist ? std::vector<testhost::Entry>{} : entries;
    GetPlaylistFile(0);  // what a caller asks first
    const size_t before = sim.playlist.size();
    sim.ClearRecord();
    EnqueueFile(c.path);
    std::vector<HandOver> got;
    for (const auto& r : sim.ReceivedOf(WM_COPYDATA, sim.main())) {
      EXPECT_EQ(r.wParam, 0u);
      got.emplace_back(r.dataKind, r.data);
    }
    EXPECT_EQ(got, c.want);
    ASSERT_EQ(sim.playlist.size(), before + 1);
    EXPECT_EQ(sim.playlist.back().file, c.added);
  }
}

TEST_F(PlayerInterface, TransportDrivesTheSimulatedPlayer) {
  // The stand-in answers as Winamp does: -1 position while stopped, 3 while paused.
  EXPECT_EQ(PlayState(), psStop);
  EXPECT_EQ(GetTrackPosition(), -1);
  EXPECT_FALSE(JumpToTime(1000));
  ASSERT_TRUE(SetPlaylistPos(1));
  ASSERT_TRUE(ButtonPlay());
  EXPECT_EQ(PlayState(), psPlay);
  // Winamp 5's decoder can seek only a moment after Play: refused until then.
  bool jumped = false;
  for (DWORD start = GetTickCount(); !(jumped = JumpToTime(61000)) && GetTickCount() - start < 10000;)
    testhost::WinampSim::Pump(20);
  EXPECT_TRUE(jumped);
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
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  char tmp[MAX_PATH];
  GetTempPathA(MAX_PATH, tmp);
  std::string dir = std::string(tmp) + "lyrane-standin\\";
  CreateDirectoryA(dir.c_str(), nullptr);
  {
    std::ofstream m3u(dir + "mix.m3u");
    m3u << "#EXTM3U\r\n#EXTINF:215,Artist - Song\r\nsub\\song.mp3\r\nD:\\abs\\other.ogg\r\n";
    std::ofstream pls(dir + "list.pls");
    pls << "[playlist]\r\nFile1=first.ogg\r\nTitle1=First\r\nFile2=C:\\x\\second.mp3\r\nNumberOfEntries=2\r\n";
    // A .m3u is in the code page, a .m3u8 in UTF-8 (with or without its byte-order mark).
    std::ofstream(dir + "latin.m3u", std::ios::binary) << "C:\\Music\\\xC9t\xE9.mp3\r\n";
    std::ofstream(dir + "utf8.m3u8", std::ios::binary)
        << "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:100," << "Москва - Ночь" << "\r\n" << "C:\\Музыка\\Ночь.ogg\r\n"
        << "東京.mp3\r\n";
  }
  EnqueueFile(dir + "mix.m3u");
  EnqueueFile(dir + "list.pls");
  EnqueueFile(dir + "latin.m3u");
  EnqueueFile(dir + "utf8.m3u8");
  ASSERT_EQ(sim.playlist.size(), 10u);
  EXPECT_EQ(sim.playlist[7].file, "C:\\Music\\Été.mp3");
  EXPECT_EQ(sim.playlist[8].file, "C:\\Музыка\\Ночь.ogg");
  EXPECT_EQ(sim.playlist[8].title, "Москва - Ночь");
  EXPECT_EQ(sim.playlist[9].file, dir + "東京.mp3");
  EXPECT_EQ(sim.playlist[9].title, "東京");
  EXPECT_EQ(sim.playlist[3].file, dir + "sub\\song.mp3");
  EXPECT_EQ(sim.playlist[3].title, "Artist - Song");
  EXPECT_EQ(sim.playlist[3].lengthSeconds, 215);
  EXPECT_EQ(sim.playlist[4].file, "D:\\abs\\other.ogg");
  EXPECT_EQ(sim.playlist[4].title, "other");
  EXPECT_EQ(sim.playlist[5].file, dir + "first.ogg");
  EXPECT_EQ(sim.playlist[6].file, "C:\\x\\second.mp3");
  DeleteFileA((dir + "mix.m3u").c_str());
  DeleteFileA((dir + "list.pls").c_str());
  DeleteFileA((dir + "latin.m3u").c_str());
  DeleteFileA((dir + "utf8.m3u8").c_str());
  RemoveDirectoryA(dir.c_str());
}

}  // namespace
