// What each command sends to Winamp, the command window's run requests and multimedia keys.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "api/sharedblock.h"
#include "base/info_win.h"
#include "base/widetext_win.h"
#include "commands/commands_win.h"
#include "host/commandwnd_win.h"
#include "testhost/boxwatch.h"
#include "tests/support/uitest.h"
#include "tests/win/commands/fixture.h"
#include "tests/win/commands/temptree.h"
#include "trackinfo/trackinfowin_win.h"
#include "ui/app_win.h"

namespace {

using namespace lyrane;
using lyrane_test::Sent;
using lyrane_test::StandIn;
using lyrane_test::TempTree;
constexpr UINT IPC = WM_USER;

class Commands : public StandIn {};

TEST_F(Commands, EachCommandSendsWhatWinampExpects) {
  struct Case {
    int command;
    std::vector<Sent> want;
  };
  // The stand-in starts stopped, equaliser values 31, equaliser on (1), auto-load off (0),
  // shuffle and repeat off.
  const Case cases[] = {
      {0, {{WM_COMMAND, 40044, 0}}},
      {1, {{WM_COMMAND, 40045, 0}}},
      {2, {{WM_COMMAND, 40046, 0}}},
      {3, {{WM_COMMAND, 40047, 0}}},
      {4, {{WM_COMMAND, 40048, 0}}},
      {5, {{WM_COMMAND, 40058, 0}}},
      {6, {{WM_COMMAND, 40059, 0}}},
      {7, {{WM_COMMAND, 40148, 0}}},
      {8, {{WM_COMMAND, 40144, 0}}},
      {9, {{IPC, 11, 127}, {IPC, 0, 128}}},    // equaliser on -> off
      {13, {{IPC, 0, 127}, {IPC, 30, 128}}},   // + 60 Hz
      {22, {{IPC, 9, 127}, {IPC, 30, 128}}},   // + 16 kHz
      {23, {{IPC, 10, 127}, {IPC, 30, 128}}},  // + Preamp
      {24, {{IPC, 12, 127}, {IPC, 1, 128}}},   // auto-load off -> on
      {25, {{IPC, 0, 127}, {IPC, 32, 128}}},   // - 60 Hz
      {34, {{IPC, 9, 127}, {IPC, 32, 128}}},   // - 16 kHz
      {35, {{IPC, 10, 127}, {IPC, 32, 128}}},  // - Preamp
      {39, {{IPC, 0, 250}, {IPC, 1, 252}}},
      {40, {{IPC, 0, 251}, {IPC, 1, 253}}},
      {41, {{IPC, 0, 104}, {WM_COMMAND, 40045, 0}}},  // stopped: play
      {48, {}},
      {200, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("command " + std::to_string(c.command));
    sim->ClearRecord();
    RunCommand(c.command, "", targets);
    EXPECT_EQ(SentToWinamp(), c.want);
    RunCommand(3, "", targets);  // stop again, for the next case
    sim->eq[0] = sim->eq[9] = sim->eq[10] = 31;
    sim->eq[11] = 1;
    sim->eq[12] = 0;
    sim->shuffle = sim->repeat = false;
  }
}

TEST_F(Commands, EqualiserEndsAndSwitchAnswers) {
  sim->eq[0] = 0;
  sim->ClearRecord();
  Command_EQBandUp(0);  // already at the top: read only
  EXPECT_EQ(SentToWinamp(), (std::vector<Sent>{{IPC, 0, 127}}));
  sim->eq[0] = 63;
  sim->ClearRecord();
  Command_EQBandDown(0);
  EXPECT_EQ(SentToWinamp(), (std::vector<Sent>{{IPC, 0, 127}}));
  sim->eq[10] = 10;
  Command_EQBandDown(10);
  EXPECT_EQ(sim->eq[10], 11);

  // Any non-zero equaliser answer counts as on; only exactly 1 counts as on for shuffle/repeat.
  sim->ForceAnswer(IPC, 127, 2);
  sim->ClearRecord();
  Command_EQToggle();
  EXPECT_EQ(SentToWinamp(), (std::vector<Sent>{{IPC, 11, 127}, {IPC, 0, 128}}));
  sim->ForceAnswer(IPC, 250, 2);
  sim->ClearRecord();
  Command_Shuffle();
  EXPECT_EQ(SentToWinamp(), (std::vector<Sent>{{IPC, 0, 250}, {IPC, 1, 252}}));
  sim->ForceAnswer(IPC, 251, 1);
  sim->ClearRecord();
  Command_Repeat();
  EXPECT_EQ(SentToWinamp(), (std::vector<Sent>{{IPC, 0, 251}, {IPC, 0, 253}}));
}

TEST_F(Commands, PlayPauseFollowsThePlayerState) {
  sim->AddFile("C:\\m\\a.mp3");
  Command_PlayPause();
  EXPECT_EQ(sim->state, 1);
  Command_PlayPause();
  EXPECT_EQ(sim->state, 3);
  sim->ClearRecord();
  Command_PlayPause();  // paused: resume with 40046
  EXPECT_EQ(SentToWinamp(), (std::vector<Sent>{{IPC, 0, 104}, {WM_COMMAND, 40046, 0}}));
  EXPECT_EQ(sim->state, 1);
}

TEST_F(Commands, HideShowAndShowHide) {
  Command_Hide();
  EXPECT_TRUE(IsIconic(sim->main()));
  Command_Show();
  EXPECT_FALSE(IsIconic(sim->main()));
  EXPECT_EQ(GetForegroundWindow(), sim->main());
  Command_ShowHide();  // Winamp's main window in front: minimise
  EXPECT_TRUE(IsIconic(sim->main()));
  // Another program's window in front: Winamp comes back.
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 400, 400, 50, 50, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_TRUE(SetForegroundWindow(other));
  ASSERT_EQ(GetForegroundWindow(), other);
  Command_ShowHide();
  EXPECT_FALSE(IsIconic(sim->main()));
  EXPECT_EQ(GetForegroundWindow(), sim->main());
  DestroyWindow(other);

  // The playlist editor in front: the main window is brought forward, not minimised.
  ASSERT_TRUE(SetForegroundWindow(sim->playlistEditor()));
  ASSERT_EQ(GetForegroundWindow(), sim->playlistEditor()) << "the playlist editor could not be brought to the front";
  Command_ShowHide();
  EXPECT_FALSE(IsIconic(sim->main()));
  EXPECT_EQ(GetForegroundWindow(), sim->main());

  // A hidden (not minimised) Winamp is left alone.
  ShowWindow(sim->main(), SW_HIDE);
  Command_Hide();
  EXPECT_FALSE(IsIconic(sim->main()));
  EXPECT_FALSE(ForceForeground(nullptr));
}

TEST_F(Commands, TrackInfoShowsAndHidesTheBar) {
  Command_TrackInfo(nullptr);  // before start-up made the bar: nothing
  auto frmTrackInfo = std::make_unique<TrackInfoWnd>(*settings, GetModuleHandleA(nullptr));
  ASSERT_TRUE(SetForegroundWindow(sim->main()));
  ASSERT_TRUE(uitest::PumpUntil([&] { return GetForegroundWindow() == sim->main(); }, 2000));
  Command_TrackInfo(frmTrackInfo.get());
  EXPECT_TRUE(frmTrackInfo->Visible());
  EXPECT_NE(GetForegroundWindow(), frmTrackInfo->hwnd()) << "shown without taking the focus";
  Command_TrackInfo(frmTrackInfo.get());
  EXPECT_FALSE(frmTrackInfo->Visible());
  frmTrackInfo.reset();
}

TEST_F(Commands, CloseSendsWmClose) {
  sim->ClearRecord();
  Command_Close();
  EXPECT_EQ(SentToWinamp(), (std::vector<Sent>{{WM_CLOSE, 0, 0}}));
  EXPECT_TRUE(sim->closing());
  testhost::WinampSim::Pump(10);
  EXPECT_TRUE(sim->closed());
}

TEST_F(Commands, HotPlaylistAndHotSkin) {
  sim->AddFile("C:\\m\\old.mp3");
  sim->ClearRecord();
  Command_HotPlaylist("");
  Command_HotSkin("");
  EXPECT_TRUE(SentToWinamp().empty()) << "an empty argument does nothing";
  EXPECT_EQ(sim->playlist.size(), 1u);

  Command_HotPlaylist("C:\\lists\\party.mp3");
  ASSERT_EQ(sim->playlist.size(), 1u);
  EXPECT_EQ(sim->playlist[0].file, "C:\\lists\\party.mp3");
  EXPECT_EQ(sim->state, 0) << "playback is not started";

  RunCommand(WinampCommand::wacHotskin, "C:\\Skins\\Bento.wsz", targets);
  EXPECT_EQ(sim->skinName, "C:\\Skins\\Bento.wsz");
}

// Names outside the code page reach Winamp 5 whole, through its wide requests.
TEST_F(Commands, HotPlaylistAndHotSkinTakeNamesOutsideTheCodePage) {
  if (sim->answersLikeWinamp2()) GTEST_SKIP() << "Winamp 2 takes names in the code page only";
  sim->AddFile("C:\\m\\old.mp3");
  Command_HotPlaylist("C:\\Списки\\вечер.mp3");
  ASSERT_EQ(sim->playlist.size(), 1u);
  EXPECT_EQ(sim->playlist[0].file, "C:\\Списки\\вечер.mp3");
  RunCommand(WinampCommand::wacHotskin, "C:\\Skins\\Тёмная.wsz", targets);
  EXPECT_EQ(sim->skinName, "C:\\Skins\\Тёмная.wsz");
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(Commands, HotFolderLoadsThePlayableFilesDepthFirst) {
  const std::string root = sim->folder() + "hotfolder";
  CreateDirectoryA(root.c_str(), nullptr);
  CreateDirectoryA((root + "\\sub").c_str(), nullptr);
  for (const char* f : {"\\a.mp3", "\\notes.txt", "\\sub\\b.OGG", "\\sub\\noext"}) std::ofstream(root + f) << "x";
  const std::string m3u = sim->playlistFolder() + "winamp.m3u";
  std::ofstream(m3u) << "stale\r\n";
  sim->AddFile("C:\\m\\old.mp3");

  RunCommand(WinampCommand::wacHotFolder, root, targets);
  std::string text = Slurp(m3u);
  // in_test2 plays files without extension (its list holds an empty extension).
  EXPECT_NE(text.find(root + "\\a.mp3\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(root + "\\sub\\b.OGG\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(root + "\\sub\\noext\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("notes.txt"), std::string::npos);
  EXPECT_EQ(text.find("stale"), std::string::npos);
  ASSERT_EQ(sim->playlist.size(), 3u) << "Winamp loaded winamp.m3u entry by entry";
  // The sub-folder is entered where it is met, before the entries that follow it.
  for (size_t i = 0; i < sim->playlist.size(); ++i) EXPECT_NE(text.find(sim->playlist[i].file), std::string::npos);

  // Without winamp.m3u: an error box under "Command_HotFolder"; the playlist stays as it was.
  DeleteFileA(m3u.c_str());
  {
    testhost::BoxWatcher boxes;
    RunCommand(WinampCommand::wacHotFolder, root, targets);
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_NE(boxes.boxes()[0].caption.find(": Command_HotFolder"), std::string::npos);
  }
  EXPECT_EQ(sim->playlist.size(), 3u);
  EXPECT_EQ(GetFileAttributesA(m3u.c_str()), INVALID_FILE_ATTRIBUTES);

  // A folder with nothing playable empties winamp.m3u and the playlist.
  const std::string empty = sim->folder() + "hotfolder-empty";
  CreateDirectoryA(empty.c_str(), nullptr);
  std::ofstream(m3u) << "stale\r\n";
  Command_HotFolder(empty, &inPlugins);
  EXPECT_EQ(Slurp(m3u), "");
  EXPECT_TRUE(sim->playlist.empty());
}

// Hot Folder on `folder`; the files Winamp then holds, sorted (sibling order is the file
// system's).
std::vector<std::string> HotFolderPlaylist(testhost::WinampSim& sim, const std::string& folder,
                                           const CommandTargets& targets) {
  std::ofstream(sim.playlistFolder() + "winamp.m3u") << "stale\r\n";
  RunCommand(WinampCommand::wacHotFolder, folder, targets);
  if (sim.playlist.empty()) {  // what Winamp was handed, to tell a list not written from one not read
    std::string handed;
    for (const auto& r : sim.received)
      if (r.msg == WM_COPYDATA) handed += std::to_string(r.dataKind) + " " + r.data.c_str() + "; ";
    ADD_FAILURE() << "Winamp holds nothing; it was handed: " << handed << " Winamp's list: "
                  << Slurp(sim.playlistFolder() + "winamp.m3u") << " the plug-in's folder: " << PlaylistFolder();
  }
  std::vector<std::string> files;
  for (const auto& e : sim.playlist) files.push_back(e.file);
  std::sort(files.begin(), files.end());
  return files;
}

TEST_F(Commands, HotFolderDoesNotEnterFolderLinks) {
  TempTree tree;
  const std::string music = tree.Folder("music");
  tree.Folder("music\\sub");
  tree.Folder("elsewhere");
  for (const char* f : {"music\\a.mp3", "music\\sub\\b.ogg", "elsewhere\\c.mp3"}) tree.File(f);
  // A link back to a folder above it would be entered over and over; one out of the folder
  // would load files the user did not pick.
  ASSERT_TRUE(tree.Link("music\\sub\\back", music));
  ASSERT_TRUE(tree.Link("music\\outside", tree.root() + "\\elsewhere"));
  ASSERT_TRUE(GetFileAttributesA((music + "\\sub\\back").c_str()) & FILE_ATTRIBUTE_REPARSE_POINT);

  const std::vector<std::string> want = {music + "\\a.mp3", music + "\\sub\\b.ogg"};
  const std::vector<std::string> got = HotFolderPlaylist(*sim, music, targets);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(got, want);
}

TEST_F(Commands, HotFolderStopsAtItsDepthBound) {
  // f0.mp3 in the folder itself, f1.mp3 one level down, ... a few levels past the bound.
  TempTree tree;
  std::string rel = "music";
  std::vector<std::string> want;
  for (int level = 0; level <= kHotFolderDepth + 3; ++level) {
    tree.Folder(rel);
    const std::string file = tree.File(rel + "\\f" + std::to_string(level) + ".mp3");
    ASSERT_LT(file.size(), static_cast<size_t>(MAX_PATH)) << "the tree must stay within reach of the ANSI calls";
    if (level <= kHotFolderDepth) want.push_back(file);
    rel += "\\d";
  }
  std::sort(want.begin(), want.end());
  const std::vector<std::string> got = HotFolderPlaylist(*sim, tree.root() + "\\music", targets);
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(got, want);
}

// A media file made by the real tools (the tag readers' test set).
std::string Media(const std::string& name) { return std::string("Z:") + LYRANE_TAG_MEDIA_DIR + "/" + name; }

// Hot Folder lists through the wide calls, so folders whose names lie outside the code page and
// folders deeper than MAX_PATH play. Names outside the code page reach Winamp 5 through
// winamp.m3u8 in UTF-8 (winamp.m3u is left alone); a list of code-page names is winamp.m3u in the
// code page, and Winamp 2 gets that file whatever the names, lossy as nothing better exists.
TEST_F(Commands, HotFolderPlaysFoldersOutsideTheCodePageAndPastMaxPath) {
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  TempTree tree;
  std::string deep = "deep";
  while (tree.root().size() + deep.size() < 300) deep += "\\" + std::string(30, 'd');
  const struct {
    const char* what;
    bool winamp2;
    bool emptyPlaylist;              // before: nothing tells Winamp 5 from Winamp 2 yet
    std::string folder;              // under the tree
    std::vector<std::string> files;  // made in the folder from the real media files
    const char* listFile;
    std::string playedFolder;  // the folder Winamp's entries name, as Winamp holds them
  } cases[] = {
      {"Cyrillic", false, true, "Музыка", {"Ночь.ogg", "a.mp3"}, "winamp.m3u8", "Музыка"},
      {"Japanese", false, false, "音楽\\東京", {"東京.mp3"}, "winamp.m3u8", "音楽\\東京"},
      {"past MAX_PATH", false, false, deep, {"a.mp3", "b.ogg"}, "winamp.m3u", deep},
      {"Latin-1, Winamp 2", true, false, "Café", {"Été.mp3"}, "winamp.m3u", "Café"},
      {"Cyrillic, Winamp 2", true, false, "Песни", {"a.mp3"}, "winamp.m3u", "?????"},
      {"Cyrillic, Winamp 2, empty playlist", true, true, "Ещё", {"b.ogg"}, "winamp.m3u", "???"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sim->AnswerLikeWinamp2(c.winamp2);
    ForgetHostWideCalls();
    const std::string m3u = sim->playlistFolder() + "winamp.m3u", m3u8 = sim->playlistFolder() + "winamp.m3u8";
    if (c.emptyPlaylist) sim->playlist.clear();
    DeleteFileA(m3u8.c_str());
    const std::string folder = tree.Folder(c.folder);
    std::vector<std::string> want;
    for (const auto& f : c.files) {
      ASSERT_TRUE(tree.Copy(Media(f.substr(f.size() - 3) == "ogg" ? "stereo44.ogg" : "both.mp3"), c.folder + "\\" + f));
      want.push_back(tree.root() + "\\" + c.playedFolder + "\\" + (c.playedFolder == c.folder ? f : Utf8ToAnsi(f)));
    }
    std::sort(want.begin(), want.end());
    EXPECT_EQ(HotFolderPlaylist(*sim, folder, targets), want);
    const std::string list = Slurp(sim->playlistFolder() + c.listFile);
    const bool utf8 = std::string(c.listFile) == "winamp.m3u8";
    for (const auto& f : c.files) {
      const std::string line = folder + "\\" + f + "\r\n";
      EXPECT_NE(list.find(utf8 ? line : Utf8ToAnsi(line)), std::string::npos) << list;
    }
    if (utf8)
      EXPECT_EQ(Slurp(m3u).rfind("stale", 0), 0u) << "winamp.m3u is left as it was";
    else
      EXPECT_EQ(GetFileAttributesA(m3u8.c_str()), INVALID_FILE_ATTRIBUTES) << "no winamp.m3u8 for this list";
    DeleteFileA(m3u8.c_str());
  }
}

// A fresh install: Winamp 5 keeps its playlist files in the user's data folder, and its own
// folder under Program Files cannot be written. Hot Folder plays through the data folder; with a
// Winamp 2 that keeps winamp.m3u in its unwritable folder, the list goes to the settings folder.
TEST_F(Commands, HotFolderPlaysWhenWinampsFolderCannotBeWritten) {
  TempTree tree;
  const std::string folder = tree.Folder("music");
  ASSERT_TRUE(tree.Copy(Media("both.mp3"), "music\\a.mp3"));
  ASSERT_TRUE(tree.Copy(Media("stereo44.ogg"), "music\\b.ogg"));
  const std::string fallback = Info::UserProductFolder() + "\\winamp.m3u";
  for (bool winamp2 : {false, true}) {
    SCOPED_TRACE(winamp2 ? "Winamp 2" : "Winamp 5");
    DeleteFileW(WidePath(fallback).c_str());
    testhost::SimOptions o;
    o.winamp2 = winamp2;
    o.winampFolderWritable = false;
    sim = std::make_unique<testhost::WinampSim>(o);  // the one Winamp of this test from here on
    WinampWnd = sim->main();
    ForgetHostWideCalls();
    std::ofstream(sim->playlistFolder() + "winamp.m3u", std::ios::app);  // Winamp wrote it at its last exit
    testhost::BoxWatcher boxes;
    RunCommand(WinampCommand::wacHotFolder, folder, targets);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
    std::vector<std::string> files;
    for (const auto& e : sim->playlist) files.push_back(e.file);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{folder + "\\a.mp3", folder + "\\b.ogg"}));
    EXPECT_EQ(GetFileAttributesW(WidePath(fallback).c_str()) != INVALID_FILE_ATTRIBUTES, winamp2)
        << "only Winamp 2's unwritable folder sends the list to the settings folder";
  }
  DeleteFileW(WidePath(fallback).c_str());
}

TEST_F(Commands, FileInfoOpensTheInputPluginsBox) {
  HMODULE inTest = GetModuleHandleA("in_test.dll");
  ASSERT_NE(inTest, nullptr);
  auto calls = reinterpret_cast<int(__cdecl*)()>(GetProcAddress(inTest, "InTest_InfoBoxCalls"));
  auto lastFile = reinterpret_cast<const char*(__cdecl*)()>(GetProcAddress(inTest, "InTest_LastFile"));
  const int before = calls();

  RunCommand(WinampCommand::wacFileInfo, "", targets);  // empty playlist: nothing
  EXPECT_EQ(calls(), before);
  sim->AddFile("C:\\music\\Song.Mp3");
  RunCommand(WinampCommand::wacFileInfo, "", targets);
  EXPECT_EQ(calls(), before + 1);
  EXPECT_STREQ(lastFile(), "C:\\music\\Song.Mp3");
  sim->playlist[0].file = "C:\\music\\song.flac";
  RunCommand(WinampCommand::wacFileInfo, "", targets);
  EXPECT_EQ(calls(), before + 1) << "no input plug-in plays flac";
}

// --- the command window ---

class CommandWindowTest : public StandIn {
 protected:
  void SetUp() override {
    StandIn::SetUp();
    wnd = std::make_unique<lyrane::CommandWindow>(WinampWnd);
    wnd->Attach(*settings, [this](int command, const std::string& props) { RunCommand(command, props, targets); });
    HotkeyInfo next, bogus;
    next.SetShortcutString("[91, 39]");
    next.SetCommand(WinampCommand::wacNext);
    bogus.SetShortcutString("[91, 40]");
    bogus.SetCommand(static_cast<WinampCommand>(48));
    settings->Hotkeys.AddCopy(next);
    settings->Hotkeys.AddCopy(bogus);
  }
  void TearDown() override {
    wnd.reset();
    StandIn::TearDown();
  }
  LRESULT Send(UINT msg, WPARAM w, LPARAM l) { return SendMessageA(wnd->hwnd(), msg, w, l); }
  std::unique_ptr<lyrane::CommandWindow> wnd;
  size_t CommandsSeen() { return sim->ReceivedOf(WM_COMMAND, sim->main()).size(); }
};

TEST_F(CommandWindowTest, RunBindingRequests) {
  EXPECT_EQ(Send(kRunBinding, 0, 0), 0);
  EXPECT_EQ(sim->ReceivedOf(WM_COMMAND, sim->main()).back().wParam, 40048u);
  EXPECT_EQ(Send(kRunBinding, 1, 0), 0) << "a command value of 48 runs nothing";
  EXPECT_EQ(Send(kRunBinding, 2, 0), -1);
  EXPECT_EQ(Send(kRunBinding, static_cast<WPARAM>(-1), 0), -1);
  EXPECT_EQ(CommandsSeen(), 1u);

  settings->Enabled = false;
  EXPECT_EQ(Send(kRunBinding, 0, 0), 0);
  EXPECT_EQ(CommandsSeen(), 1u) << "disabled: nothing runs";

  settings->Enabled = true;
  settings->Hotkeys.Clear();
  EXPECT_EQ(Send(kRunBinding, 0, 0), -1);
}

TEST_F(CommandWindowTest, MultimediaKeys) {
  const UINT shellHook = RegisterWindowMessageA("SHELLHOOK");
  sim->AddFile("C:\\m\\a.mp3");
  auto appCommand = [&](int cmd, WORD deviceBits = 0) {
    return Send(shellHook, HSHELL_APPCOMMAND, MAKELPARAM(0, cmd | deviceBits));
  };
  struct Case {
    int appCommand;
    WPARAM want;  // the WM_COMMAND that reaches Winamp
  };
  const Case cases[] = {{9, 40059}, {10, 40058}, {11, 40048}, {12, 40044}, {13, 40047},
                        {46, 40045}, {47, 40046}, {49, 40148}, {50, 40144}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.appCommand);
    sim->ClearRecord();
    EXPECT_EQ(appCommand(c.appCommand), 1);
    auto seen = sim->ReceivedOf(WM_COMMAND, sim->main());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].wParam, c.want);
  }
  // Play/pause from a mouse-device key (device bits in the high word are not looked at).
  sim->state = 0;
  EXPECT_EQ(appCommand(14, 0x8000), 1);
  EXPECT_EQ(sim->state, 1);
  EXPECT_EQ(appCommand(14), 1);
  EXPECT_EQ(sim->state, 3);
  EXPECT_EQ(appCommand(14), 1);
  EXPECT_EQ(sim->state, 1) << "play/pause while paused resumes";

  sim->ClearRecord();
  EXPECT_EQ(appCommand(8), 0) << "mute is not handled";
  EXPECT_EQ(appCommand(48), 0) << "record is not handled";
  EXPECT_EQ(Send(shellHook, HSHELL_WINDOWCREATED, MAKELPARAM(0, 14)), 0);
  settings->mkbSupport = false;
  EXPECT_EQ(appCommand(14), 0);
  settings->mkbSupport = true;
  settings->Enabled = false;
  EXPECT_EQ(appCommand(14), 0);
  EXPECT_TRUE(sim->ReceivedOf(WM_COMMAND, sim->main()).empty());
}

}  // namespace
