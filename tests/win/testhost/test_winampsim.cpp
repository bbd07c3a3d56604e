// The stand-in answers as Winamp 5 does by default (its source shows how), and as Winamp 2 when
// asked: the requests, the transport, the skin requests, the windows, and how it closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "testhost/winampsim.h"

namespace {

using testhost::SimOptions;
using testhost::WinampSim;
constexpr UINT IPC = WM_USER;

// Each test names its Winamp, so the test passes under LYRANE_STANDIN=winamp2 as well.
SimOptions Host(bool winamp2) {
  // Only the version is set here; the other options keep the defaults of SimOptions.
  SimOptions o;
  o.winamp2 = winamp2;
  return o;
}
// Tests that need another option copy this constant and change the copy.
const SimOptions kWinamp5 = Host(false);

// The request number goes in lParam and its argument in wParam, the reverse of this helper's
// parameter order.
LRESULT Ask(WinampSim& sim, LPARAM request, WPARAM arg = 0) { return SendMessageW(sim.main(), IPC, arg, request); }
void Press(WinampSim& sim, WPARAM command) { SendMessageW(sim.main(), WM_COMMAND, command, 0); }

std::string Slurp(const std::string& path) {
  // Binary mode keeps the \r\n pairs and the byte order mark that the tests compare. A file that
  // cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void Fill(WinampSim& sim, int entries) {
  // Every entry lasts 100 seconds, which the seek test relies on. Positions count from 0, so three
  // entries end with t2.mp3 at position 2.
  for (int i = 0; i < entries; ++i) sim.AddFile("C:\\Music\\t" + std::to_string(i) + ".mp3", 100);
}

TEST(StandInRequests, AnswerAsEachWinamp) {
  struct Case {
    const char* name;
    int entries;
    LPARAM request;
    WPARAM arg;
    LRESULT winamp5, winamp2;
    int posAfter;  // -2: not checked
  };
  // With three entries the valid positions are 0 to 2, so 7 ends at 2. The -4 is cast to an
  // unsigned WPARAM and has to be read as signed again to end at 0. The two Winamps differ only in
  // the last two rows, where Winamp 5 answers 1 and Winamp 2 answers 0.
  const Case cases[] = {
      {"101 with entries", 3, 101, 0, 1, 1, 0},
      {"101 on an empty list", 0, 101, 0, 0, 0, 0},
      {"121 inside the list", 3, 121, 1, 0, 0, 1},
      {"121 past the end goes to the last", 3, 121, 7, 0, 0, 2},
      {"121 below the start goes to the first", 3, 121, static_cast<WPARAM>(-4), 0, 0, 0},
      {"120 answers the position", 3, 120, 0, 0, 0, -2},
      {"120 on an empty list", 0, 120, 0, -1, -1, -2},
      {"a request nobody knows", 3, 31337, 0, 1, 0, -2},
      {"3010 lets Winamp quit", 0, 3010, 0, 1, 0, -2},
  };
  for (bool winamp2 : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (winamp2 ? ", Winamp 2" : ", Winamp 5"));
      // A new simulator for each row keeps the position set by one request out of the next.
      WinampSim sim(Host(winamp2));
      Fill(sim, c.entries);
      EXPECT_EQ(Ask(sim, c.request, c.arg), winamp2 ? c.winamp2 : c.winamp5);
      if (c.posAfter != -2) EXPECT_EQ(sim.pos, c.posAfter);
    }
  }
}

TEST(StandInRequests, ClearingLeavesWhatPlaysPlaying) {
  WinampSim sim(kWinamp5);
  Fill(sim, 2);
  Press(sim, winamp::WINAMP_BUTTON2);
  ASSERT_EQ(Ask(sim, winamp::IPC_DELETE), 1);
  EXPECT_TRUE(sim.playlist.empty());
  // An empty list does not mean that playback has stopped: the two are separate states.
  EXPECT_EQ(Ask(sim, winamp::IPC_ISPLAYING), 1);
}

TEST(StandInRequests, WritePlaylistMakesBothFilesInTheDataFolder) {
  const std::string title = "Ночь", file = "C:\\Музыка\\Ночь.mp3";
  for (bool winamp2 : {false, true}) {
    SCOPED_TRACE(winamp2 ? "Winamp 2" : "Winamp 5");
    WinampSim sim(Host(winamp2));
    const std::string m3u = sim.playlistFolder() + "winamp.m3u", m3u8 = sim.playlistFolder() + "winamp.m3u8";
    // A file left by an earlier run could pass for a fresh one, and would break the check that
    // Winamp 2 writes no winamp.m3u8.
    DeleteFileA(m3u.c_str());
    DeleteFileA(m3u8.c_str());
    sim.AddFile(file, 61);
    sim.playlist[0].title = title;
    EXPECT_EQ(Ask(sim, winamp::IPC_WRITEPLAYLIST), 0);
    // The loss is one question mark per character, not per UTF-8 byte: the four letters of the
    // title take eight bytes but give four marks. The expected text needs an ANSI code page
    // without Cyrillic.
    EXPECT_EQ(Slurp(m3u), "#EXTM3U\r\n#EXTINF:61,????\r\nC:\\??????\\????.mp3\r\n") << "the code page's lossy copy";
    if (winamp2) {
      EXPECT_EQ(sim.playlistFolder(), sim.folder());
      EXPECT_EQ(GetFileAttributesA(m3u8.c_str()), INVALID_FILE_ATTRIBUTES);
    } else {
      EXPECT_EQ(sim.playlistFolder(), sim.dataFolder());
      // The UTF-8 copy starts with a byte order mark and keeps title and path unchanged.
      EXPECT_EQ(Slurp(m3u8), "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:61," + title + "\r\n" + file + "\r\n");
    }
    DeleteFileA(m3u.c_str());
    DeleteFileA(m3u8.c_str());
  }
}

TEST(StandInRequests, FoldersAndWindowsAreWinamp5s) {
  SimOptions noEditor = kWinamp5;
  noEditor.playlistEditor = false;
  WinampSim sim(kWinamp5), winamp2(Host(true)), bare(noEditor);
  std::string folder = sim.dataFolder();
  folder.pop_back();  // Winamp's text has no trailing backslash
  // The answer is a pointer carried in the LRESULT. Comparing it with a std::string compares the
  // text, not the address.
  EXPECT_EQ(reinterpret_cast<const char*>(Ask(sim, winamp::IPC_GETM3UDIRECTORY)), folder);
  EXPECT_EQ(reinterpret_cast<const char*>(Ask(sim, winamp::IPC_GETINIDIRECTORY)), folder);
  const std::wstring wide(folder.begin(), folder.end());  // the test's folder is ASCII
  EXPECT_EQ(reinterpret_cast<const wchar_t*>(Ask(sim, winamp::IPC_GETM3UDIRECTORYW)), wide);
  EXPECT_EQ(reinterpret_cast<const wchar_t*>(Ask(sim, winamp::IPC_GETINIDIRECTORYW)), wide);
  EXPECT_NE(GetFileAttributesA(folder.c_str()) & FILE_ATTRIBUTE_DIRECTORY, 0u) << "made at start";
  // Winamp 2 answers these with 0, so a caller must test for null before it reads the answer as
  // text.
  for (LPARAM r : {335, 337, 338, 1335}) EXPECT_EQ(Ask(winamp2, r), 0) << r;

  // The two zeros below have different causes: one simulator was built without a playlist editor,
  // while the Winamp 2 one has the window but does not hand it out through this request.
  EXPECT_EQ(reinterpret_cast<HWND>(Ask(sim, winamp::IPC_GETWND, winamp::IPC_GETWND_PE)), sim.playlistEditor());
  EXPECT_EQ(Ask(bare, winamp::IPC_GETWND, winamp::IPC_GETWND_PE), 0);
  EXPECT_EQ(Ask(winamp2, winamp::IPC_GETWND, winamp::IPC_GETWND_PE), 0);

  for (HWND w : {sim.main(), sim.playlistEditor(), sim.equaliser()}) EXPECT_TRUE(IsWindowUnicode(w));
  for (HWND w : {winamp2.main(), winamp2.playlistEditor(), winamp2.equaliser()}) EXPECT_FALSE(IsWindowUnicode(w));
}

TEST(StandInTransport, ButtonsMoveAsWinamp5s) {
  struct Case {
    const char* name;
    int startPos, startState;
    bool repeat;
    WPARAM command;
    int pos, state;
  };
  // State 0 is stopped, 1 playing and 3 paused. From position 2 of 0 to 2, Next wraps to 0 only
  // with repeat on. Next from a stop moves 0 to 1 and stays stopped, while from a pause it moves 0
  // to 1 and plays.
  const Case cases[] = {
      {"Next at the end stays", 2, 1, false, 40048, 2, 1},
      {"Next at the end with repeat goes to the first", 2, 1, true, 40048, 0, 1},
      {"Next while stopped stays stopped", 0, 0, false, 40048, 1, 0},
      {"Next while paused plays the next", 0, 3, false, 40048, 1, 1},
      {"Previous at the start stays", 0, 1, false, 40044, 0, 1},
      {"Previous at the start with repeat goes to the last", 0, 1, true, 40044, 2, 1},
      {"Play when stopped plays", 1, 0, false, 40045, 1, 1},
      {"Play when paused resumes", 1, 3, false, 40045, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WinampSim sim(kWinamp5);
    Fill(sim, 3);
    // The fields are set directly, so each row starts in its state without relying on other
    // commands.
    sim.pos = c.startPos;
    sim.state = c.startState;
    sim.repeat = c.repeat;
    sim.positionMs = 42000;
    Press(sim, c.command);
    EXPECT_EQ(sim.pos, c.pos);
    EXPECT_EQ(sim.state, c.state);
  }
  // Resuming keeps the place; Play while playing starts the track again.
  WinampSim sim(kWinamp5);
  Fill(sim, 3);
  sim.state = 3;
  sim.positionMs = 42000;
  // The same command is pressed twice: the first finds state 3 and keeps 42000, the second finds
  // state 1 and goes back.
  Press(sim, winamp::WINAMP_BUTTON2);
  EXPECT_EQ(sim.positionMs, 42000);
  Press(sim, winamp::WINAMP_BUTTON2);
  EXPECT_EQ(sim.state, 1);
  EXPECT_LT(sim.positionMs, 42000);
}

TEST(StandInTransport, PlayOnAnEmptyListOpensWinampsOpenDialog) {
  WinampSim sim(kWinamp5);
  Press(sim, winamp::WINAMP_BUTTON2);
  EXPECT_EQ(sim.state, 0);
  EXPECT_EQ(sim.openFileDialogs, 1);
  EXPECT_EQ(sim.ReceivedOf(WM_COMMAND, sim.main()).back().wParam, winamp::WINAMP_FILE_PLAY);
}

TEST(StandInTransport, SeekingWaitsForTheDecoder) {
  SimOptions slow = kWinamp5;
  slow.seekableAfterMs = 60000;
  WinampSim sim(slow);
  Fill(sim, 2);
  // The answer is -1 when seeking is impossible, 0 when the position was set and 1 when the target
  // lies at or past the end.
  EXPECT_EQ(Ask(sim, winamp::IPC_JUMPTOTIME, 5000), -1) << "stopped";
  Press(sim, winamp::WINAMP_BUTTON2);
  EXPECT_EQ(Ask(sim, winamp::IPC_JUMPTOTIME, 5000), -1) << "the decoder is not running yet";
  // The delay is changed on the running simulator and counts from the next request.
  sim.seekableAfterMs = 0;
  EXPECT_EQ(Ask(sim, winamp::IPC_JUMPTOTIME, 5000), 0);
  EXPECT_EQ(sim.positionMs, 5000);
  // Past the end the track ends and the next one starts, which cannot seek at once again.
  EXPECT_EQ(Ask(sim, winamp::IPC_JUMPTOTIME, 100 * 1000), 1);
  EXPECT_EQ(sim.pos, 1);
  EXPECT_EQ(sim.state, 1);
  EXPECT_EQ(sim.positionMs, 0);
  sim.seekableAfterMs = 60000;
  EXPECT_EQ(Ask(sim, winamp::IPC_JUMPTOTIME, 5000), -1);
  sim.seekableAfterMs = 0;
  // Position 1 is the last of two entries and repeat is not switched on, so there is no next track
  // to start.
  EXPECT_EQ(Ask(sim, winamp::IPC_JUMPTOTIME, 100 * 1000), 1);
  EXPECT_EQ(sim.state, 0) << "after the last track Winamp stops";
}

TEST(StandInSkins, SetSkinRefreshesBeforeItReturnsAndGetSkinNamesTheFolder) {
  WinampSim sim(kWinamp5);
  struct Case {
    const char* name;
    std::string skin, folder;
  };
  // A bare name is looked up under Skins, a full path is kept, and a .wsz file stands for the
  // folder it is unpacked to, less its trailing backslash. The order matters: the last row's skin
  // is still set when the empty names are tried below.
  const Case cases[] = {
      {"a name under Skins", "Bento", sim.folder() + "Skins\\Bento"},
      {"a folder as it is", "D:\\MySkins\\Classic", "D:\\MySkins\\Classic"},
      {"a packed skin, as unpacked", "D:\\MySkins\\Big.wsz",
       sim.unpackedSkinFolder().substr(0, sim.unpackedSkinFolder().size() - 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing first makes the count below exact: the request itself, then the refresh it causes.
    sim.ClearRecord();
    ASSERT_EQ(SendMessageA(sim.main(), IPC, reinterpret_cast<WPARAM>(c.skin.c_str()), winamp::IPC_SETSKIN), 0);
    // This must stop the test on failure, because the next lines index the second message.
    ASSERT_EQ(sim.received.size(), 2u);
    EXPECT_EQ(sim.received[1].msg, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(sim.received[1].wParam, winamp::WINAMP_REFRESHSKIN);
    char ansi[MAX_PATH] = {};
    // The request gives two results: the returned pointer holds the name as it was set, and the
    // buffer receives the full folder.
    EXPECT_EQ(reinterpret_cast<const char*>(Ask(sim, winamp::IPC_GETSKIN, reinterpret_cast<WPARAM>(ansi))), c.skin);
    EXPECT_EQ(ansi, c.folder);
    wchar_t wide[MAX_PATH] = {};
    Ask(sim, winamp::IPC_GETSKINW, reinterpret_cast<WPARAM>(wide));
    EXPECT_EQ(std::wstring(wide), std::wstring(c.folder.begin(), c.folder.end()));
  }
  sim.ClearRecord();
  SendMessageA(sim.main(), IPC, reinterpret_cast<WPARAM>(""), winamp::IPC_SETSKIN);
  SendMessageW(sim.main(), IPC, reinterpret_cast<WPARAM>(L""), winamp::IPC_SETSKINW);
  EXPECT_EQ(sim.skinName, "D:\\MySkins\\Big.wsz") << "an empty name changes nothing";
  EXPECT_TRUE(sim.ReceivedOf(WM_COMMAND).empty());
  sim.skinName.clear();
  // The buffer starts non-empty, so the check proves that the request wrote an empty string into
  // it.
  char ansi[MAX_PATH] = "x";
  Ask(sim, winamp::IPC_GETSKIN, reinterpret_cast<WPARAM>(ansi));
  EXPECT_STREQ(ansi, "") << "the base skin";
}

TEST(StandInCommands, JumpToFileFromTheMenuF3AndThePlaylistEditor) {
  for (bool winamp2 : {false, true}) {
    SCOPED_TRACE(winamp2 ? "Winamp 2" : "Winamp 5");
    WinampSim sim(Host(winamp2));
    Press(sim, winamp::WINAMP_JUMPFILE);
    Press(sim, winamp::WINAMP_PE_SEARCH);
    // Winamp 2 opens the dialog for WINAMP_JUMPFILE but not for WINAMP_PE_SEARCH, hence one
    // against two.
    EXPECT_EQ(sim.winampJumpDialogs, winamp2 ? 1 : 2);
    // The playlist editor passes on what it does not handle itself.
    sim.ClearRecord();
    SendMessageW(sim.playlistEditor(), WM_COMMAND, winamp::WINAMP_JUMPFILE, 0);
    EXPECT_EQ(sim.winampJumpDialogs, winamp2 ? 2 : 3);
    EXPECT_EQ(sim.ReceivedOf(WM_COMMAND, sim.main()).size(), 1u);
  }
}

// --- how Winamp 5 closes ---

class StandInClose : public ::testing::Test {
 protected:
  void SetUp() override {
    // The count is asserted because the tests index plug-ins 0 and 1.
    ASSERT_EQ(sim.LoadPlugins(), 2);
    Fill(sim, 2);
    // With the old file gone, finding t1.mp3 later proves that this shutdown wrote the list.
    DeleteFileA((sim.dataFolder() + "winamp.m3u8").c_str());
    // A plug-in's submenu in Winamp's main menu.
    submenu = CreatePopupMenu();
    AppendMenuW(submenu, MF_STRING, 41000, L"Probe");
    // Attached as a popup, the submenu belongs to the main menu and is destroyed with it. The
    // tests use IsMenu on it to see whether the main menu is gone, and the fixture need not free
    // it.
    AppendMenuW(sim.mainMenu(), MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), L"Probe");
  }
  // What the probe plug-in `index` saw at its quit: -1 it did not quit, 0 without the main window.
  int MainWindowAtQuit(size_t index) {
    // The export is looked up in the loaded module, so this works after the quit only because
    // plug-ins stay loaded. A missing export gives -2, apart from the probe's own -1.
    auto probe = reinterpret_cast<int(__cdecl*)()>(GetProcAddress(sim.plugins[index].module, "Probe_MainWindowAtQuit"));
    return probe ? probe() : -2;
  }
  std::vector<std::string> ReverseLoadOrder() {
    std::vector<std::string> names;
    // Without a backslash, npos + 1 wraps to 0 and the whole name is kept.
    for (const auto& p : sim.plugins) names.push_back(p.file.substr(p.file.find_last_of('\\') + 1));
    std::reverse(names.begin(), names.end());
    return names;
  }
  WinampSim sim{kWinamp5};
  HMENU submenu = nullptr;
};

TEST_F(StandInClose, QuitComesAfterTheMainWindowInReverseLoadOrderWithoutUnloading) {
  sim.Close();
  EXPECT_TRUE(sim.closed());
  EXPECT_FALSE(IsWindow(sim.playlistEditor()));
  EXPECT_FALSE(IsWindow(sim.equaliser()));
  EXPECT_FALSE(IsMenu(submenu)) << "the main menu went with every submenu in it";
  EXPECT_EQ(sim.mainMenu(), nullptr);
  EXPECT_TRUE(sim.playlist.empty());
  EXPECT_NE(Slurp(sim.dataFolder() + "winamp.m3u8").find("t1.mp3"), std::string::npos) << "written at WM_DESTROY";
  EXPECT_EQ(sim.quitOrder, ReverseLoadOrder());
  ASSERT_EQ(sim.plugins.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(MainWindowAtQuit(i), 0) << "still loaded, and the window was gone at its quit";
    // GetModuleHandle finds only modules that are already loaded and adds no reference, so the
    // check itself cannot keep a plug-in loaded.
    EXPECT_EQ(GetModuleHandleA(sim.plugins[i].file.c_str()), sim.plugins[i].module);
  }
  // The plug-ins are asked for consent before any other WM_USER message on record.
  EXPECT_EQ(sim.ReceivedOf(IPC).front().lParam, winamp::IPC_HOOK_OKTOQUIT);
}

TEST_F(StandInClose, APlugInCanRefuseTheQuit) {
  // An answer of 0 refuses the quit.
  sim.ForceAnswer(IPC, winamp::IPC_HOOK_OKTOQUIT, 0);
  Press(sim, winamp::WINAMP_BUTTON2);
  sim.Close();
  EXPECT_FALSE(sim.closed());
  // The closing state has to be taken back after a refusal, not just the close abandoned.
  EXPECT_FALSE(sim.closing());
  EXPECT_EQ(sim.state, 1) << "still playing";
  EXPECT_TRUE(IsMenu(submenu));
  EXPECT_TRUE(sim.quitOrder.empty());
  EXPECT_FALSE(sim.EndSession()) << "the log-off is refused too";
  EXPECT_TRUE(sim.quitOrder.empty());
}

TEST_F(StandInClose, APostedCloseEndsTheLoopAndTheQuitRunsOutsideIt) {
  PostMessageW(sim.main(), WM_CLOSE, 0, 0);
  // The posted message is handled only once messages are pumped here.
  WinampSim::Pump(50);
  EXPECT_TRUE(sim.closed());
  EXPECT_EQ(sim.quitOrder, ReverseLoadOrder());
  MSG m;
  // A WM_QUIT left behind would end the next message loop on this thread.
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "no WM_QUIT in the test thread's queue";
}

TEST_F(StandInClose, TheSessionsEndQuitsInsideTheMessageWithTheWindowsThere) {
  ASSERT_TRUE(sim.EndSession());
  // The plug-ins have quit although the main window still exists, so a quit must not be taken as a
  // sign that the window is gone.
  EXPECT_FALSE(sim.closed());
  EXPECT_FALSE(IsMenu(submenu));
  EXPECT_EQ(sim.quitOrder, ReverseLoadOrder());
  for (size_t i = 0; i < 2; ++i) EXPECT_EQ(MainWindowAtQuit(i), 1);
  EXPECT_NE(Slurp(sim.dataFolder() + "winamp.m3u8").find("t1.mp3"), std::string::npos);
  ASSERT_EQ(sim.ReceivedOf(WM_QUERYENDSESSION, sim.main()).size(), 1u);
  EXPECT_EQ(sim.ReceivedOf(WM_ENDSESSION, sim.main()).at(0).wParam, static_cast<WPARAM>(TRUE));
}

TEST_F(StandInClose, RestartClosesWithoutWmClose) {
  sim.Restart();
  EXPECT_TRUE(sim.closed());
  EXPECT_EQ(sim.restartsAsked, 1);
  // Code that waits for WM_CLOSE to save its state would miss a restart; the plug-ins' quit still
  // comes.
  EXPECT_TRUE(sim.ReceivedOf(WM_CLOSE).empty());
  EXPECT_EQ(sim.quitOrder, ReverseLoadOrder());
}

// --- a Winamp folder the user cannot write ---

TEST(StandInFolder, AnUnwritableWinampFolderRefusesItsPlaylistFiles) {
  SimOptions o = kWinamp5;
  o.winampFolderWritable = false;
  // The paths are declared outside the block because they are checked again after the simulator is
  // destroyed.
  std::string m3u, m3u8;
  {
    WinampSim sim(o);
    m3u = sim.folder() + "winamp.m3u";
    m3u8 = sim.folder() + "winamp.m3u8";
    for (const std::string& f : {m3u, m3u8}) {
      SCOPED_TRACE(f);
      HANDLE w = CreateFileA(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
      EXPECT_EQ(w, INVALID_HANDLE_VALUE);
      if (w != INVALID_HANDLE_VALUE) CloseHandle(w);
      HANDLE r = CreateFileA(f.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
      EXPECT_NE(r, INVALID_HANDLE_VALUE) << "it can be read";
      if (r != INVALID_HANDLE_VALUE) CloseHandle(r);
      const std::string part = f + ".part";
      // The temporary stream closes at the end of this statement, so no open handle of its own can
      // be what makes the move fail.
      std::ofstream(part) << "#EXTM3U\n";
      // Replacing the file by a rename is tried as well as opening it for writing, since programs
      // often save through a temporary file.
      EXPECT_FALSE(MoveFileExA(part.c_str(), f.c_str(), MOVEFILE_REPLACE_EXISTING));
      EXPECT_FALSE(DeleteFileA(f.c_str()));
      // The refused move leaves the .part file behind, so it is removed here.
      DeleteFileA(part.c_str());
    }
  }
  EXPECT_EQ(GetFileAttributesA(m3u.c_str()), INVALID_FILE_ATTRIBUTES) << "what the stand-in made goes with it";
  EXPECT_EQ(GetFileAttributesA(m3u8.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
