// The jump-to-file dialog over the Winamp stand-in's playlist (statically linked, on this thread):
// a second thread plays the user with real keystrokes while the dialog runs its modal loop.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/codepage_win.h"
#include "base/widetext_win.h"
#include "base/info_win.h"
#include "commands/commands_win.h"
#include "jumptofile/jumptofilewnd_win.h"
#include "player/winampapi_win.h"
#include "settings/config_win.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "tests/support/uitest.h"
#include "trackinfo/plugman_win.h"
#include "ui/help_win.h"
#include "ui/timer_win.h"

namespace {

using namespace lyrane;

using uitest::WaitFor;

bool FilterIs(HWND dialog, const char* text);
using uitest::PointerAt;

class JumpToFile : public ::testing::Test {
 protected:
  void SetUp() override {
    WinampWnd = sim.main();
    ForgetHostWideCalls();  // a new Winamp, though its window may reuse an old handle
    WinampDir = sim.folder();
    settings = CreateSettings();
  }
  void TearDown() override {
    settings.reset();
    WinampWnd = nullptr;
    DeleteFileA((sim.playlistFolder() + "winamp.m3u").c_str());
    DeleteFileA((sim.playlistFolder() + "winamp.m3u8").c_str());
  }
  // The dialog as the plug-in opens it, with the tag readers of `plugins` where a test loads them.
  void Show() {
    ShowJumpToFileWnd(*settings, [this] { return plugins ? plugins->TagReaders() : std::vector<TagReader*>(); });
  }
  std::unique_ptr<Settings> settings;  // the plug-in's, as start-up makes them
  std::unique_ptr<PluginManager> plugins;
  static std::string Caption() { return info().ProductTitle + ": Jump to file"; }
  static HWND Dialog() { return uitest::FindTopWindow("LyraneForm", Caption()); }
  static HWND List(HWND dialog) { return uitest::FindChild(dialog, "ListBox"); }
  static HWND Filter(HWND dialog) { return uitest::FindChild(dialog, "Edit"); }
  void Fill(const std::vector<std::string>& titles) {
    for (size_t i = 0; i < titles.size(); ++i) {
      sim.AddFile("C:\\Music\\" + std::to_string(i) + ".mp3");
      sim.playlist.back().title = titles[i];
    }
  }
  // Opens the dialog on this thread while `user` plays the user on another; true when the user
  // saw the dialog and got to the end.
  bool Run(const std::function<void(HWND dialog)>& user) {
    bool done = false;
    std::thread t([&] {
      HWND dialog = nullptr;
      if (!WaitFor([&] { return (dialog = Dialog()) != nullptr; }, 10000)) return;
      WaitFor([&] { return GetForegroundWindow() == dialog; });
      uitest::LetWineTakeKeyState();
      user(dialog);
      done = true;
    });
    Show();
    t.join();
    return done;
  }
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (const auto& r : sim.ReceivedOf(WM_COMMAND, sim.main())) out.push_back(LOWORD(r.wParam));
    return out;
  }
  testhost::WinampSim sim;
};

const std::vector<std::string> kTitles = {"Abba - Waterloo", "Blur - Song 2", "Bjork - Joga", "Beck - Loser",
                                          "Pixies - Where Is My Mind"};

TEST_F(JumpToFile, OpensOnTheCurrentEntryAndEnterRestartsIt) {
  Fill(kTitles);
  sim.pos = 3;
  int selected = -1, count = -1;
  ASSERT_TRUE(Run([&](HWND dialog) {
    HWND list = List(dialog);
    count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    std::vector<int> rows(8);
    if (SendMessageA(list, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(rows.data())) == 1) selected = rows[0];
    uitest::PressKeys({VK_RETURN});
  }));
  EXPECT_EQ(count, 5);
  EXPECT_EQ(selected, 3);
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{winamp::WINAMP_BUTTON4, winamp::WINAMP_BUTTON2}));
  EXPECT_EQ(sim.pos, 3);
  EXPECT_EQ(sim.state, 1);
}

TEST_F(JumpToFile, TypingNarrowsAndEnterPlaysTheOneSelectedRow) {
  Fill(kTitles);
  int shown = -1;
  ASSERT_TRUE(Run([&](HWND dialog) {
    HWND list = List(dialog);
    uitest::PressKeys({'B'});
    uitest::PressKeys({'J'});
    WaitFor([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 1; });
    shown = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    uitest::PressKeys({VK_RETURN});
  }));
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(sim.pos, 2) << "Bjork - Joga";
  EXPECT_EQ(sim.state, 1);
}

// A selection that survives narrowing stays the only one: the first row is not added to it, so
// Enter plays the row chosen instead of replacing the playlist with two entries.
TEST_F(JumpToFile, ASelectionThatSurvivesTypingIsPlayedAlone) {
  Fill(kTitles);
  int selected = -1;
  ASSERT_TRUE(Run([&](HWND dialog) {
    HWND list = List(dialog);
    uitest::PressKeys({'E'});  // Abba - Waterloo, Beck - Loser, Pixies - Where Is My Mind
    WaitFor([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 3; });
    uitest::PressKeys({VK_DOWN});  // Beck
    WaitFor([&] { return SendMessageA(list, LB_GETCARETINDEX, 0, 0) == 1; });
    uitest::PressKeys({'R'});  // "ER": all three stay, Beck still selected
    WaitFor([&] { return FilterIs(dialog, "er"); });
    selected = static_cast<int>(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    uitest::PressKeys({VK_RETURN});
  }));
  EXPECT_EQ(selected, 1);
  EXPECT_EQ(sim.playlist.size(), 5u) << "the playlist was not replaced";
  EXPECT_EQ(sim.pos, 3) << "Beck - Loser";
  EXPECT_EQ(sim.state, 1);
}

TEST_F(JumpToFile, PageDownInTheFilterMovesTheListWhileTheCaretStays) {
  std::vector<std::string> many;
  for (int i = 0; i < 200; ++i) many.push_back("Title " + std::to_string(i));
  Fill(many);
  sim.pos = 0;
  int caretRow = -1;
  HWND focus = nullptr, edit = nullptr;
  ASSERT_TRUE(Run([&](HWND dialog) {
    HWND list = List(dialog);
    edit = Filter(dialog);
    uitest::PressKeys({VK_NEXT});
    WaitFor([&] { return SendMessageA(list, LB_GETCARETINDEX, 0, 0) > 0; });
    caretRow = static_cast<int>(SendMessageA(list, LB_GETCARETINDEX, 0, 0));
    GUITHREADINFO gi = {sizeof gi};
    GetGUIThreadInfo(GetWindowThreadProcessId(dialog, nullptr), &gi);
    focus = gi.hwndFocus;
    uitest::PressKeys({VK_ESCAPE});
  }));
  EXPECT_GT(caretRow, 5) << "a page down the list";
  EXPECT_EQ(focus, edit) << "the caret stays in the filter";
  EXPECT_TRUE(Commands().empty());
}

TEST_F(JumpToFile, SeveralSelectedEntriesBecomeThePlaylistWithoutPlaying) {
  Fill(kTitles);
  sim.pos = 0;
  ASSERT_TRUE(Run([&](HWND dialog) {
    HWND list = List(dialog);
    // Rows 1 to 3: Shift+Down twice from row 1.
    uitest::PressKeys({VK_DOWN});
    uitest::Chord({VK_SHIFT, VK_DOWN});
    uitest::Chord({VK_SHIFT, VK_DOWN});
    WaitFor([&] { return SendMessageA(list, LB_GETSELCOUNT, 0, 0) == 3; });
    uitest::PressKeys({VK_RETURN});
  }));
  ASSERT_EQ(sim.playlist.size(), 3u);
  EXPECT_EQ(sim.playlist[0].file, "C:\\Music\\1.mp3");
  EXPECT_EQ(sim.playlist[1].file, "C:\\Music\\2.mp3");
  EXPECT_EQ(sim.playlist[2].file, "C:\\Music\\3.mp3");
  EXPECT_EQ(sim.state, 0) << "playback neither started nor stopped";
  for (WPARAM c : Commands()) EXPECT_NE(c, static_cast<WPARAM>(winamp::WINAMP_BUTTON2));
}

// Winamp 2 keeps its playlist file in its own folder, which a user cannot write under Program
// Files: the list then goes to the user's settings folder. Only when neither can be written is the
// failure shown, and the playlist left as it was.
TEST_F(JumpToFile, AnUnwritablePlaylistFolderFallsBackAndOnlyBothUnwritableLeaveThePlaylistAlone) {
  const std::string own = PlaylistFolder() + "winamp.m3u";
  const std::string user = Info::UserProductFolder() + "\\winamp.m3u";
  ASSERT_NE(own, user);
  ForceDirectories(Info::UserProductFolder());
  const struct {
    bool userBlocked;
    size_t boxes, entries;
  } cases[] = {{false, 0, 2}, {true, 1, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.userBlocked ? "both folders blocked" : "Winamp's folder blocked");
    for (const std::string& f : {own, user}) {
      RemoveDirectoryW(WidePath(f).c_str());  // an aborted run's
      DeleteFileW(WidePath(f).c_str());
    }
    sim.playlist.clear();
    Fill(kTitles);
    // A folder where the list file would go: it cannot be written.
    ASSERT_TRUE(CreateDirectoryW(WidePath(own).c_str(), nullptr));
    const bool blocked = !c.userBlocked || CreateDirectoryW(WidePath(user).c_str(), nullptr);
    testhost::BoxWatcher boxes;
    ASSERT_TRUE(Run([&](HWND dialog) {
      uitest::Chord({VK_SHIFT, VK_DOWN});
      WaitFor([&] { return SendMessageA(List(dialog), LB_GETSELCOUNT, 0, 0) == 2; });
      uitest::PressKeys({VK_RETURN});
      if (c.boxes) WaitFor([&] { return !boxes.boxes().empty(); });
    }));
    RemoveDirectoryW(WidePath(own).c_str());
    if (c.userBlocked) RemoveDirectoryW(WidePath(user).c_str());
    ASSERT_TRUE(blocked);
    ASSERT_EQ(boxes.boxes().size(), c.boxes) << boxes.Describe();
    if (c.boxes) EXPECT_EQ(boxes.boxes()[0].text, "Cannot open/write \"winamp.m3u\" playlist");
    ASSERT_EQ(sim.playlist.size(), c.entries);
    if (!c.boxes) EXPECT_EQ(sim.playlist[1].file, "C:\\Music\\1.mp3");
  }
  DeleteFileW(WidePath(user).c_str());
}

TEST_F(JumpToFile, AnEmptyPlaylistShowsNothingAndOkDoesNothing) {
  int count = -1;
  ASSERT_TRUE(Run([&](HWND dialog) {
    count = static_cast<int>(SendMessageA(List(dialog), LB_GETCOUNT, 0, 0));
    uitest::PressKeys({'X'});
    WaitFor([&] { return FilterIs(dialog, "x"); });
    uitest::PressKeys({VK_RETURN});
  }));
  EXPECT_EQ(count, 0);
  EXPECT_TRUE(Commands().empty());
}

// While the dialog is open the Jump To File command does nothing; closing with Escape after a
// resize still stores the new size.
TEST_F(JumpToFile, CancelAfterAResizeStoresTheSizeAndTheCommandDoesNothingWhileOpen) {
  Fill(kTitles);
  bool returned = false;
  int dialogs = 0;
  // The command comes on this thread while the dialog's modal loop runs it.
  Timer again(700, true);
  again.onTimer = [&](Timer& t) {
    t.SetEnabled(false);
    RunCommand(static_cast<int>(WinampCommand::wacJumpToFile), "", CommandTargets{nullptr, nullptr, [this] { Show(); }});
    returned = true;
  };
  ASSERT_TRUE(Run([&](HWND dialog) {
    WaitFor([&] { return returned; });
    for (HWND w = nullptr; (w = FindWindowExA(nullptr, w, "LyraneForm", Caption().c_str())) != nullptr;) ++dialogs;
    RECT r;
    GetWindowRect(dialog, &r);
    SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left + 60, r.bottom - r.top + 40, SWP_NOMOVE | SWP_NOZORDER);
    WaitFor([&] {
      RECT now;
      return GetWindowRect(dialog, &now) && now.right - now.left == r.right - r.left + 60 &&
             now.bottom - now.top == r.bottom - r.top + 40;
    });
    uitest::PressKeys({VK_ESCAPE});
  }));
  EXPECT_TRUE(returned) << "a second dialog would still be running its loop";
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(settings->jtfWidth, 400 + 60);
  EXPECT_EQ(settings->jtfHeight, 400 + 40);
}

// The dialog opens at its stored size, centred on the work area and wholly inside it, also when
// that size was stored on a larger screen.
TEST_F(JumpToFile, OpensCentredAndWhollyOnTheWorkArea) {
  Fill(kTitles);
  RECT area;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0);
  const struct {
    std::uint16_t width, height;
    bool fits;
  } cases[] = {{400, 400, true}, {520, 600, true}, {3000, 2000, false}, {3000, 300, false}};
  for (const auto& c : cases) {
    settings->jtfWidth = c.width;
    settings->jtfHeight = c.height;
    RECT w = {};
    RECT client = {};
    ASSERT_TRUE(Run([&](HWND dialog) {
      GetWindowRect(dialog, &w);
      GetClientRect(dialog, &client);
      uitest::PressKeys({VK_ESCAPE});
    }));
    const std::string what = std::to_string(c.width) + "x" + std::to_string(c.height);
    EXPECT_GE(w.left, area.left) << what;
    EXPECT_GE(w.top, area.top) << what;
    EXPECT_LE(w.right, area.right) << what;
    EXPECT_LE(w.bottom, area.bottom) << what;
    if (c.fits) {
      EXPECT_EQ(client.right, c.width) << what;
      EXPECT_EQ(client.bottom, c.height) << what;
    }
    EXPECT_LE(std::abs((w.left - area.left) - (area.right - w.right)), 1) << what << ": centred across";
    EXPECT_LE(std::abs((w.top - area.top) - (area.bottom - w.bottom)), 1) << what << ": centred down";
  }
}

// Resting the pointer on a row shows its file's tags, also after the filter changed; a title of
// thousands of characters above 127 is listed and filtered like any other.
TEST_F(JumpToFile, TheTooltipShowsTheRowsTagsAndLongTitlesAreListed) {
  plugins = std::make_unique<PluginManager>();
  plugins->LoadPlugins(sim.folder() + "Plugins\\");
  // Letters above 127 in the system's code page, whichever it is.
  AnsiCodePage cp;
  std::string longTitle;
  for (int i = 0; i < 500; ++i) longTitle += cp.FromUnicode(u"\u00C9t\u00E9 \u00FCber ");
  Fill({longTitle, "Upper Artist - Upper Title"});
  sim.playlist[1].file = std::string("Z:") + LYRANE_TAG_MEDIA_DIR + "/stereo44.ogg";
  std::string tip;
  int longRows = -1;
  ASSERT_TRUE(Run([&](HWND dialog) {
    HWND list = List(dialog);
    uitest::PressKeys({'U', 'P'});
    WaitFor([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 1; });
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    POINT p = {item.left + 40, (item.top + item.bottom) / 2};
    ClientToScreen(list, &p);
    uitest::MoveTo(p);
    PointerAt(p);
    uitest::MoveTo({p.x + 3, p.y});
    HWND hint = nullptr;
    WaitFor([&] { return (hint = FindWindowA("LyraneHint", nullptr)) != nullptr && IsWindowVisible(hint); }, 4000);
    if (hint) tip = uitest::TextOf(hint);
    // The long title: "BER \u00C9T" is in it alone.
    SetWindowTextA(Filter(dialog), cp.FromUnicode(u"ber \u00E9t").c_str());
    WaitFor([&] { return SendMessageA(list, LB_GETCOUNT, 0, 0) == 1; });
    longRows = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    uitest::PressKeys({VK_ESCAPE});
  }));
  plugins.reset();
  EXPECT_EQ(tip.rfind("File name: stereo44.ogg\r\nTitle: Upper Title\r\nArtist: Upper Artist", 0), 0u) << tip;
  EXPECT_EQ(longRows, 1);
}

// In the list, Ctrl+A selects every row shown; Enter then makes them all the playlist.
TEST_F(JumpToFile, CtrlAInTheListSelectsEveryRow) {
  Fill(kTitles);
  int selected = -1;
  ASSERT_TRUE(Run([&](HWND dialog) {
    HWND list = List(dialog);
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
    POINT p = {item.left + 20, (item.top + item.bottom) / 2};
    ClientToScreen(list, &p);
    uitest::ClickAt(p);
    WaitFor([&] { return SendMessageA(list, LB_GETCARETINDEX, 0, 0) == 1; });
    uitest::LetWineTakeKeyState();  // the pointer entered the list
    uitest::Chord({VK_CONTROL, 'A'});
    WaitFor([&] { return SendMessageA(list, LB_GETSELCOUNT, 0, 0) == 5; });
    selected = static_cast<int>(SendMessageA(list, LB_GETSELCOUNT, 0, 0));
    uitest::PressKeys({VK_ESCAPE});
  }));
  EXPECT_EQ(selected, 5);
}

// A double click plays the row and closes the dialog.
TEST_F(JumpToFile, ADoubleClickPlaysTheRow) {
  Fill(kTitles);
  ASSERT_TRUE(Run([&](HWND dialog) {
    HWND list = List(dialog);
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&item));
    POINT p = {item.left + 20, (item.top + item.bottom) / 2};
    ClientToScreen(list, &p);
    uitest::MouseAt(p, MOUSEEVENTF_MOVE);
    PointerAt(p);
    for (int i = 0; i < 2; ++i) {
      uitest::MouseAt(p, MOUSEEVENTF_LEFTDOWN);
      uitest::MouseAt(p, MOUSEEVENTF_LEFTUP);
    }
    WaitFor([&] { return !IsWindow(dialog); });
  }));
  EXPECT_EQ(sim.pos, 4) << "Pixies - Where Is My Mind";
  EXPECT_EQ(sim.state, 1);
  EXPECT_EQ(Dialog(), nullptr);
}

// "&Help" asks for the jump-to-file help page; with the tooltip option off, no tooltip shows.
TEST_F(JumpToFile, HelpAsksForItsPageAndTooltipsCanBeSwitchedOff) {
  Fill(kTitles);
  settings->jtfTooltips = false;
  std::atomic<int> topic{-1};
  bool hintShown = true;
  SetHelpTopicHandler([&](int asked) { topic = asked; });
  ASSERT_TRUE(Run([&](HWND dialog) {
    HWND list = List(dialog);
    RECT item;
    SendMessageA(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    POINT p = {item.left + 20, (item.top + item.bottom) / 2};
    ClientToScreen(list, &p);
    uitest::MoveTo(p);
    PointerAt(p);
    uitest::MoveTo({p.x + 3, p.y});
    // A fixed time: the hint pause (500 ms) and a margin, after which a tooltip would show; that
    // none does is the check, so there is nothing to wait for.
    Sleep(1200);
    HWND hint = FindWindowA("LyraneHint", nullptr);
    hintShown = hint && IsWindowVisible(hint);
    uitest::ClickAt(uitest::CentreOf(uitest::FindChild(dialog, "Button", "&Help")));
    WaitFor([&] { return topic != -1; });
    uitest::PressKeys({VK_ESCAPE});
  }));
  SetHelpTopicHandler(nullptr);
  EXPECT_EQ(topic, 1);
  EXPECT_FALSE(hintShown);
}

// The list is a snapshot: when Winamp's playlist shrinks under the open dialog, rows past its end
// play nothing, and a selection of such rows leaves the rest of the playlist alone.
TEST_F(JumpToFile, APlaylistThatShrinksWhileOpenLosesNothing) {
  Fill(kTitles);
  sim.pos = 0;
  int rows = -1;
  ASSERT_TRUE(Run([&](HWND dialog) {
    // Winamp drops entries 2 to 4 while the dialog shows all five (its window runs on this
    // test's main thread, so the change is sent there).
    HWND list = List(dialog);
    rows = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    SendMessageA(sim.main(), winamp::WM_WA_IPC, 0, winamp::IPC_DELETE);
    for (int i = 0; i < 2; ++i) {
      COPYDATASTRUCT cds{static_cast<ULONG_PTR>(winamp::IPC_PLAYFILE), 0, nullptr};
      std::string file = "C:\\Music\\" + std::to_string(i) + ".mp3";
      cds.cbData = static_cast<DWORD>(file.size() + 1);
      cds.lpData = file.data();
      SendMessageA(sim.main(), WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
    }
    uitest::PressKeys({VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN});  // rows 3 and 4
    uitest::Chord({VK_SHIFT, VK_UP});
    WaitFor([&] { return SendMessageA(list, LB_GETSELCOUNT, 0, 0) == 2; });
    uitest::PressKeys({VK_RETURN});
  }));
  EXPECT_EQ(rows, 5);
  ASSERT_EQ(sim.playlist.size(), 2u) << "nothing cleared for rows that are gone";
  EXPECT_EQ(sim.playlist[1].file, "C:\\Music\\1.mp3");
  EXPECT_EQ(sim.state, 0);
}

// A dialog that cannot be made is reported under the opener's name and leaves nothing open: the
// next Jump To File opens it again.
HHOOK g_failHook = nullptr;
LRESULT CALLBACK FailJumpToFileCreation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND) {
    const CREATESTRUCTA* cs = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
    if (!IS_INTRESOURCE(cs->lpszName) && cs->lpszName && std::string(cs->lpszName).find("Jump to file") != std::string::npos)
      return 1;  // refuses the window
  }
  return CallNextHookEx(g_failHook, code, wParam, lParam);
}

TEST_F(JumpToFile, AnOpeningFailureIsReportedAndTheNextOpeningWorks) {
  Fill(kTitles);
  {
    testhost::BoxWatcher boxes;
    g_failHook = SetWindowsHookExA(WH_CBT, FailJumpToFileCreation, nullptr, GetCurrentThreadId());
    ASSERT_NE(g_failHook, nullptr);
    Show();
    UnhookWindowsHookEx(g_failHook);
    ASSERT_EQ(boxes.boxes().size(), 1u) << boxes.Describe();
    EXPECT_EQ(boxes.boxes()[0].caption, info().ProductTitle + ": ShowJumpToFileWnd");
    EXPECT_NE(boxes.boxes()[0].text.find("Cannot create the window"), std::string::npos) << boxes.boxes()[0].text;
  }
  EXPECT_FALSE(JumpToFileWndOpen());
  EXPECT_EQ(Dialog(), nullptr);
  bool seen = false;
  ASSERT_TRUE(Run([&](HWND) {
    seen = true;
    uitest::PressKeys({VK_ESCAPE});
  }));
  EXPECT_TRUE(seen);
}

bool FilterIs(HWND dialog, const char* text) {
  return lstrcmpiA(uitest::TextOf(uitest::FindChild(dialog, "Edit")).c_str(), text) == 0;
}

// --- Unicode titles, file names and filters ---

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Types `text` as the keyboard does a character it has no key for: one VK_PACKET press per UTF-16
// unit, which reaches a Unicode window as WM_CHAR.
void TypeUnicode(const std::wstring& text) {
  for (wchar_t ch : text) {
    INPUT in[2] = {};
    for (int i = 0; i < 2; ++i) {
      in[i].type = INPUT_KEYBOARD;
      in[i].ki.wScan = ch;
      in[i].ki.dwFlags = KEYEVENTF_UNICODE | (i ? KEYEVENTF_KEYUP : 0);
    }
    SendInput(2, in, sizeof(INPUT));
  }
}

// The host as Winamp 5 or Winamp 2; what the plug-in learnt of the last one goes.
void AnswerLike(testhost::WinampSim& sim, bool winamp2) {
  sim.AnswerLikeWinamp2(winamp2);
  ForgetHostWideCalls();
}

const std::vector<std::string> kWorldTitles = {"Москва - Ночь", "Tokyo - 東京", "Санкт-Петербург - Белые ночи",
                                               "Moscow Mule - Night"};

// The dialog lists what Winamp holds: whole from a host that answers the wide requests; from
// Winamp 2 through its code page, where Latin-1 survives and the rest is lost, as it always was.
TEST_F(JumpToFile, TitlesAreListedWholeFromWinamp5AndThroughTheCodePageFromWinamp2) {
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  Fill({"Москва - Ночь", "Tokyo - 東京", "Björk - Jóga"});
  const struct {
    const char* host;
    bool winamp2;
    std::vector<std::string> listed;
  } cases[] = {
      {"Winamp 5", false, {"Москва - Ночь", "Tokyo - 東京", "Björk - Jóga"}},
      {"Winamp 2", true, {"?????? - ????", "Tokyo - ??", "Björk - Jóga"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    AnswerLike(sim, c.winamp2);
    JumpToFileWnd wnd(*settings);
    std::vector<std::string> listed;
    for (int i = 0; i < wnd.list().Count(); ++i) listed.push_back(wnd.list().Item(i));
    EXPECT_EQ(listed, c.listed);
  }
}

// A filter typed in Cyrillic lower case narrows Cyrillic, Japanese and Latin titles to the one
// that holds it in any case; the edit holds what was typed, and Enter plays that entry. From
// Winamp 2 the Cyrillic titles arrive lossy, and a Latin filter works as it always did.
TEST_F(JumpToFile, CyrillicTypedIntoTheFilterNarrowsToTheMatchAndEnterPlaysIt) {
  const struct {
    const char* host;
    bool winamp2;
    std::wstring typed;
    std::string filter;  // what the edit then holds
    int played;
  } cases[] = {
      {"Winamp 5", false, L"\u043C\u043E", "мо", 0},  // "Москва - Ночь"
      {"Winamp 2", true, L"mo", "mo", 3},                // "Moscow Mule - Night"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host);
    AnswerLike(sim, c.winamp2);
    sim.playlist.clear();
    Fill(kWorldTitles);
    sim.pos = 2;
    sim.state = 0;
    std::string filter;
    int before = -1, shown = -1;
    ASSERT_TRUE(Run([&](HWND dialog) {
      HWND list = List(dialog);
      before = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
      TypeUnicode(c.typed);
      WaitFor([&] { return uitest::TextOf(Filter(dialog)) == c.filter; });
      filter = uitest::TextOf(Filter(dialog));
      WaitFor([&] { return SendMessageW(list, LB_GETCOUNT, 0, 0) == 1; });
      shown = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
      uitest::PressKeys({VK_RETURN});
    }));
    EXPECT_EQ(before, 4);
    EXPECT_EQ(filter, c.filter) << "read back through GetWindowTextW";
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(sim.pos, c.played);
    EXPECT_EQ(sim.state, 1);
  }
}

// Several chosen entries become the playlist through a list file: names that all fit the code
// page make winamp.m3u in it byte for byte as before (Winamp 2 and every reader take it); a name
// outside it makes winamp.m3u8 in UTF-8 for Winamp 5, which then holds the names whole; Winamp 2
// gets the lossy winamp.m3u, as nothing better exists for it.
TEST_F(JumpToFile, SeveralEntriesGoThroughWinampM3uOrThroughWinampM3u8WhereANameNeedsIt) {
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  const struct {
    const char* what;
    bool winamp2;
    std::vector<std::string> files;
    const char* listFile;
    std::string listBytes;
    std::vector<std::string> played;
  } cases[] = {
      {"Latin-1, Winamp 5", false, {"C:\\Music\\Björk - Jóga.mp3", "C:\\Music\\Café.ogg"}, "winamp.m3u",
       "C:\\Music\\Bj\xF6rk - J\xF3ga.mp3\r\nC:\\Music\\Caf\xE9.ogg\r\n",
       {"C:\\Music\\Björk - Jóga.mp3", "C:\\Music\\Café.ogg"}},
      {"ASCII, Winamp 2", true, {"C:\\Music\\a.mp3", "C:\\Music\\b.ogg"}, "winamp.m3u",
       "C:\\Music\\a.mp3\r\nC:\\Music\\b.ogg\r\n", {"C:\\Music\\a.mp3", "C:\\Music\\b.ogg"}},
      {"Cyrillic and Japanese, Winamp 5", false, {"C:\\Музыка\\Ночь.mp3", "C:\\Music\\東京.ogg"}, "winamp.m3u8",
       "C:\\Музыка\\Ночь.mp3\r\nC:\\Music\\東京.ogg\r\n", {"C:\\Музыка\\Ночь.mp3", "C:\\Music\\東京.ogg"}},
      {"Cyrillic, Winamp 2", true, {"C:\\Музыка\\Ночь.mp3", "C:\\Music\\b.ogg"}, "winamp.m3u",
       "C:\\??????\\????.mp3\r\nC:\\Music\\b.ogg\r\n", {"C:\\??????\\????.mp3", "C:\\Music\\b.ogg"}},
  };
  const std::string m3u = sim.playlistFolder() + "winamp.m3u", m3u8 = sim.playlistFolder() + "winamp.m3u8";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AnswerLike(sim, c.winamp2);
    DeleteFileA(m3u.c_str());
    DeleteFileA(m3u8.c_str());
    sim.playlist.clear();
    sim.pos = 0;
    Fill({"First", "Second", "Third"});
    for (size_t i = 0; i < c.files.size(); ++i) sim.playlist[i].file = c.files[i];
    ASSERT_TRUE(Run([&](HWND dialog) {
      uitest::Chord({VK_SHIFT, VK_DOWN});  // rows 0 and 1
      WaitFor([&] { return SendMessageW(List(dialog), LB_GETSELCOUNT, 0, 0) == 2; });
      uitest::PressKeys({VK_RETURN});
    }));
    EXPECT_EQ(Slurp(sim.playlistFolder() + c.listFile), c.listBytes);
    const std::string other = std::string(c.listFile) == "winamp.m3u" ? m3u8 : m3u;
    EXPECT_EQ(GetFileAttributesA(other.c_str()), INVALID_FILE_ATTRIBUTES) << "only the one list file is written";
    std::vector<std::string> played;
    for (const auto& e : sim.playlist) played.push_back(e.file);
    EXPECT_EQ(played, c.played);
    EXPECT_EQ(sim.state, 0) << "playback neither started nor stopped";
  }
}

}  // namespace
