// The track information bar of the plug-in running in the Winamp stand-in: the auto popup, the
// auto-hide delay, the keys and the mouse on the bar, its size and place, and the tag tooltip.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/widetext_win.h"
#include "settings/config_win.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "tests/support/settingsfiles.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;

struct FindBarArgs {
  HWND found = nullptr;
};

BOOL CALLBACK FindBarProc(HWND wnd, LPARAM lParam) {
  auto* args = reinterpret_cast<FindBarArgs*>(lParam);
  char cls[64] = {};
  GetClassNameA(wnd, cls, sizeof cls);
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  RECT r;
  GetWindowRect(wnd, &r);
  if (pid == GetCurrentProcessId() && std::string(cls) == "LyraneForm" &&
      (GetWindowLongPtrA(wnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) && r.bottom - r.top == 14) {
    args->found = wnd;
    return FALSE;
  }
  return TRUE;
}

// The bar is the plug-in's one caption-less 14-pixel tool window.
HWND FindBar() {
  FindBarArgs args;
  EnumWindows(FindBarProc, reinterpret_cast<LPARAM>(&args));
  return args.found;
}

int Opacity(HWND wnd) {
  BYTE alpha = 0;
  DWORD flags = 0;
  if (!GetLayeredWindowAttributes(wnd, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA)) return -1;
  return alpha;
}

RECT BoundsOf(HWND wnd) {
  RECT r;
  GetWindowRect(wnd, &r);
  return r;
}

// The texts a module draws with TextOutW and ExtTextOutW, taken from its import table on their way
// to gdi32 (and kept in UTF-8): the bar's time and title as it puts them on its text layer. The
// module's own calls go on to gdi32 unchanged.
class DrawnTexts {
 public:
  explicit DrawnTexts(HMODULE module) : module_(module) {
    patched_ = Patch("TextOutW", reinterpret_cast<void*>(&TextOutSeen), reinterpret_cast<void**>(&textOut)) &&
               Patch("ExtTextOutW", reinterpret_cast<void*>(&ExtTextOutSeen), reinterpret_cast<void**>(&extTextOut));
  }
  ~DrawnTexts() {
    if (textOut) Patch("TextOutW", reinterpret_cast<void*>(textOut), nullptr);
    if (extTextOut) Patch("ExtTextOutW", reinterpret_cast<void*>(extTextOut), nullptr);
    textOut = nullptr;
    extTextOut = nullptr;
  }
  bool patched() const { return patched_; }
  // Whether `text` was drawn since the last Clear.
  static bool Drew(const std::string& text) {
    std::lock_guard<std::mutex> hold(lock);
    for (const auto& t : seen)
      if (t == text) return true;
    return false;
  }
  static std::string All() {
    std::lock_guard<std::mutex> hold(lock);
    std::string out;
    for (const auto& t : seen) out += "\"" + t + "\" ";
    return out;
  }
  static void Clear() {
    std::lock_guard<std::mutex> hold(lock);
    seen.clear();
  }

 private:
  static void Note(const wchar_t* text, size_t n) {
    std::lock_guard<std::mutex> hold(lock);
    if (seen.size() < 1000) seen.push_back(Narrow(std::wstring_view(text, n)));
  }
  static BOOL WINAPI TextOutSeen(HDC dc, int x, int y, LPCWSTR text, int n) {
    if (text && n > 0) Note(text, static_cast<size_t>(n));
    return textOut(dc, x, y, text, n);
  }
  static BOOL WINAPI ExtTextOutSeen(HDC dc, int x, int y, UINT options, const RECT* r, LPCWSTR text, UINT n,
                                    const INT* dx) {
    if (text && n > 0 && !(options & ETO_GLYPH_INDEX)) Note(text, n);
    return extTextOut(dc, x, y, options, r, text, n, dx);
  }
  // Points the module's import of gdi32's `name` at `to`; the previous target goes to `from`.
  bool Patch(const char* name, void* to, void** from) {
    auto* base = reinterpret_cast<BYTE*>(module_);
    if (!base) return false;
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + reinterpret_cast<IMAGE_DOS_HEADER*>(base)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return false;
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
      if (lstrcmpiA(reinterpret_cast<const char*>(base + d->Name), "gdi32.dll") != 0 || !d->OriginalFirstThunk)
        continue;
      auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
      auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
      for (; names->u1.AddressOfData; ++names, ++slots) {
        if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
        auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
        if (std::strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) continue;
        DWORD old = 0;
        if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old)) return false;
        if (from) *from = reinterpret_cast<void*>(slots->u1.Function);
        slots->u1.Function = reinterpret_cast<ULONG_PTR>(to);
        VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
        return true;
      }
    }
    return false;
  }

  using TextOutFn = BOOL(WINAPI*)(HDC, int, int, LPCWSTR, int);
  using ExtTextOutFn = BOOL(WINAPI*)(HDC, int, int, UINT, const RECT*, LPCWSTR, UINT, const INT*);
  static inline TextOutFn textOut = nullptr;
  static inline ExtTextOutFn extTextOut = nullptr;
  static inline std::mutex lock;
  static inline std::vector<std::string> seen;
  HMODULE module_;
  bool patched_ = false;
};

// `text` without its CR LF lines that start with one of `prefixes`.
std::string WithoutLines(const std::string& text, std::initializer_list<const char*> prefixes) {
  std::string out;
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    bool drop = false;
    for (const char* p : prefixes) drop = drop || line.rfind(p, 0) == 0;
    if (!drop) out += (out.empty() ? "" : "\r\n") + line;
    start = end + 2;
  }
  return out;
}

std::string MediaFile(const char* name) { return std::string("Z:") + LYRANE_TAG_MEDIA_DIR + "/" + name; }

class TrackInfoBar : public ::testing::Test {
 protected:
  void SetUp() override { lyrane_test::RemoveSettingsFiles(); }
  void TearDown() override {
    sim.QuitPlugins();
    lyrane_test::RemoveSettingsFiles();
  }
  // Starts the plug-in with these bar options. My Playlist is off, so that the stand-in's playlist
  // stays as the test made it.
  HWND Start(const std::function<void(Settings&)>& options) {
    auto s = CreateSettings();
    s->myPlaylistOptions.Enabled = false;
    options(*s);
    SaveSettings(*s, nullptr);
    EXPECT_EQ(sim.LoadPlugins(), 1);
    HWND bar = FindBar();
    EXPECT_NE(bar, nullptr);
    return bar;
  }
  // Starts the plug-in with these options over one entry and plays it; the bar that popped up,
  // or null.
  HWND StartPlaying(const std::function<void(Settings&)>& options) {
    if (sim.playlist.empty()) sim.AddFile("C:\\Music\\one.mp3");
    HWND bar = Start(options);
    if (!bar) return nullptr;
    Play(winamp::WINAMP_BUTTON2);
    return uitest::PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 2000) ? bar : nullptr;
  }
  std::unique_ptr<Settings> SavedSettings() {
    auto s = CreateSettings();
    EXPECT_TRUE(LoadSettings(s));
    return s;
  }
  void Play(WPARAM button) { SendMessageA(sim.main(), WM_COMMAND, button, 0); }
  testhost::WinampSim sim;
};

TEST_F(TrackInfoBar, PopsUpOnPlayAndPauseButNotOnStop) {
  sim.AddFile("C:\\Music\\one.mp3");
  sim.AddFile("C:\\Music\\two.mp3");
  HWND bar = Start([](Settings& s) { s.tiOptions.Delay = 0; });
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(IsWindowVisible(bar)) << "created hidden";
  // Stopped: the current file is taken note of, and nothing shows. Fixed times in this test: two
  // or three polls of the 300 ms popup timer, in which the bar must not show.
  testhost::WinampSim::Pump(700);
  EXPECT_FALSE(IsWindowVisible(bar));

  Play(winamp::WINAMP_BUTTON2);
  EXPECT_TRUE(uitest::PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 2000)) << "playback started";
  EXPECT_EQ(GetForegroundWindow() == bar, false) << "shown without taking the focus";
  SendMessageA(bar, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowVisible(bar));

  Play(winamp::WINAMP_BUTTON3);  // pause
  EXPECT_TRUE(uitest::PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 2000)) << "paused";
  SendMessageA(bar, WM_CLOSE, 0, 0);

  Play(winamp::WINAMP_BUTTON4);  // stop
  testhost::WinampSim::Pump(1000);
  EXPECT_FALSE(IsWindowVisible(bar)) << "stopping shows nothing";

  // A new entry while stopped shows nothing either; while playing it does.
  Play(winamp::WINAMP_BUTTON5);
  testhost::WinampSim::Pump(1000);
  EXPECT_FALSE(IsWindowVisible(bar));
  Play(winamp::WINAMP_BUTTON2);
  EXPECT_TRUE(uitest::PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 2000));
}

TEST_F(TrackInfoBar, AutoPopupOffShowsNothing) {
  sim.AddFile("C:\\Music\\one.mp3");
  HWND bar = Start([](Settings& s) { s.tiOptions.AutoPopup = false; });
  ASSERT_NE(bar, nullptr);
  Play(winamp::WINAMP_BUTTON2);
  testhost::WinampSim::Pump(1000);  // a fixed time: three polls of the popup timer, none may show it
  EXPECT_FALSE(IsWindowVisible(bar));
}

TEST_F(TrackInfoBar, TheDelayHidesTheBarAndZeroKeepsIt) {
  for (int delay : {1, 0}) {
    SCOPED_TRACE(delay);
    sim.playlist.clear();
    sim.AddFile("C:\\Music\\one.mp3");
    sim.state = 0;
    HWND bar = Start([delay](Settings& s) { s.tiOptions.Delay = delay; });
    ASSERT_NE(bar, nullptr);
    testhost::WinampSim::Pump(400);  // a fixed time: a 300 ms poll takes note of the stopped state first
    Play(winamp::WINAMP_BUTTON2);
    ASSERT_TRUE(uitest::PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 2000));
    // Hidden after the 1 s delay; with none, still shown well past it.
    uitest::PumpUntil([&] { return !IsWindowVisible(bar); }, 2500);
    EXPECT_EQ(IsWindowVisible(bar) != FALSE, delay == 0);
    sim.QuitPlugins();
  }
}

TEST_F(TrackInfoBar, ShowsTheTitleAndTimeOfTheCurrentEntry) {
  sim.AddFile("C:\\Music\\zero.mp3", 100);
  sim.AddFile("C:\\Music\\one.mp3", 245);
  sim.playlist[0].title = "Other - Entry";
  sim.playlist[1].title = "Artist - Song";
  sim.pos = 1;
  HWND bar = StartPlaying([](Settings& s) { s.tiOptions.Delay = 0; });
  ASSERT_NE(bar, nullptr) << "the bar did not pop up";
  DrawnTexts drawn(GetModuleHandleA("gen_lyrane.dll"));
  ASSERT_TRUE(drawn.patched()) << "the plug-in's imports of TextOutW and ExtTextOutW were not found";
  // Paused at 1:23 of the second entry's 4:05: the next refresh draws exactly these.
  Play(winamp::WINAMP_BUTTON3);
  sim.positionMs = 83 * 1000 + 400;
  DrawnTexts::Clear();
  EXPECT_TRUE(uitest::PumpUntil([] { return DrawnTexts::Drew("01:23 / 04:05") && DrawnTexts::Drew("Artist - Song"); },
                                3000))
      << "drawn: " << DrawnTexts::All();
  EXPECT_FALSE(DrawnTexts::Drew("Other - Entry"));
  // The stand-in draws nothing behind the bar: its pixels show the text was composed in green
  // over the built-in look's black inside.
  HDC dc = GetDC(bar);
  int green = 0;
  for (int x = 0; x < 200; ++x)
    for (int y = 3; y < 12; ++y)
      if (GetPixel(dc, x, y) == RGB(0, 255, 0)) ++green;
  ReleaseDC(bar, dc);
  EXPECT_GT(green, 20) << "no text drawn";
}

// A Cyrillic title while the code page is 1252: Winamp 5 hands it out whole through its wide
// request, and the bar draws it as it is; Winamp 2 has only the ANSI request, and the bar draws
// the code page's copy it gets.
TEST_F(TrackInfoBar, DrawsACyrillicTitleAsTheHostHandsItOut) {
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  const std::string title = "\u041A\u0438\u043D\u043E - \u0413\u0440\u0443\u043F\u043F\u0430 "
                            "\u043A\u0440\u043E\u0432\u0438";
  for (bool winamp2 : {false, true}) {
    SCOPED_TRACE(winamp2 ? "Winamp 2" : "Winamp 5");
    sim.AnswerLikeWinamp2(winamp2);
    sim.playlist.clear();
    sim.AddFile("C:\\Music\\one.mp3", 245);
    sim.playlist[0].title = title;
    HWND bar = StartPlaying([](Settings& s) { s.tiOptions.Delay = 0; });
    ASSERT_NE(bar, nullptr) << "the bar did not pop up";
    {
      // Its imports are put back before the library goes.
      DrawnTexts drawn(GetModuleHandleA("gen_lyrane.dll"));
      ASSERT_TRUE(drawn.patched());
      const std::string expected = winamp2 ? AnsiToUtf8(Utf8ToAnsi(title)) : title;
      DrawnTexts::Clear();
      EXPECT_TRUE(uitest::PumpUntil([&] { return DrawnTexts::Drew(expected); }, 3000))
          << "drawn: " << DrawnTexts::All();
      if (winamp2) EXPECT_NE(expected, title) << "the code page holds the title after all";
    }
    sim.QuitPlugins();
    sim.UnloadPlugins();  // the next host loads the plug-in afresh
  }
}

TEST_F(TrackInfoBar, MinusWalksTheOpacityDownToFiftyAndTheOptionKeepsIt) {
  ASSERT_TRUE(uitest::Barrier().installed());  // before the plug-in's hooks
  HWND bar = StartPlaying([](Settings& s) {
    s.tiOptions.Delay = 0;
    s.tiOptions.AlphaBlend = 255;
    s.tiOptions.SmartBlending = false;
  });
  ASSERT_NE(bar, nullptr) << "the bar did not pop up";
  EXPECT_EQ(Opacity(bar), 255);
  uitest::ClickAt(uitest::CentreOf(bar));
  ASSERT_TRUE(uitest::PumpUntil([&] { return GetForegroundWindow() == bar; }, 2000));
  uitest::LetWineTakeKeyState();

  std::vector<int> expected;
  for (int a = 245; a >= 55; a -= 10) expected.push_back(a);
  expected.insert(expected.end(), {50, 50, 50});
  std::vector<int> seen;
  for (int e : expected) {
    uitest::PressKeys({VK_SUBTRACT});
    uitest::PumpUntil([&] { return Opacity(bar) == e; }, 2000);
    if (e == 50) EXPECT_TRUE(uitest::Barrier().Settle());  // a press that changes nothing has gone through too
    seen.push_back(Opacity(bar));
  }
  EXPECT_EQ(seen, expected);

  uitest::PressKeys({VK_ADD});
  EXPECT_TRUE(uitest::PumpUntil([&] { return Opacity(bar) == 60; }, 2000));
  sim.QuitPlugins();
  EXPECT_EQ(SavedSettings()->tiOptions.AlphaBlend, 60);
}

TEST_F(TrackInfoBar, ThePointerOverTheBarRaisesItsOpacityUntilItLeaves) {
  sim.AddFile("C:\\Music\\one.mp3");
  HWND bar = Start([](Settings& s) {
    s.tiOptions.Delay = 0;
    s.tiOptions.AlphaBlend = 100;
    s.tiOptions.X = 300;
    s.tiOptions.Y = 300;
    s.tiOptions.Tooltips = false;
  });
  ASSERT_NE(bar, nullptr);
  // An always-on-top tool window without caption or taskbar button, that never holds up logoff.
  const LONG_PTR ex = GetWindowLongPtrA(bar, GWL_EXSTYLE);
  EXPECT_TRUE(ex & WS_EX_TOPMOST);
  EXPECT_TRUE(ex & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindowLongPtrA(bar, GWL_STYLE) & WS_CAPTION);
  EXPECT_EQ(SendMessageA(bar, WM_QUERYENDSESSION, 0, 0), 1);

  uitest::MouseAt({10, 700}, MOUSEEVENTF_MOVE);
  Play(winamp::WINAMP_BUTTON2);
  ASSERT_TRUE(uitest::PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 2000));
  EXPECT_EQ(Opacity(bar), 100);
  uitest::MouseAt({350, 306}, MOUSEEVENTF_MOVE);
  EXPECT_TRUE(uitest::PumpUntil([&] { return Opacity(bar) == 200; }, 1000));
  uitest::MouseAt({350, 500}, MOUSEEVENTF_MOVE);
  EXPECT_TRUE(uitest::PumpUntil([&] { return Opacity(bar) == 100; }, 1500)) << "back at the next refresh";
}

TEST_F(TrackInfoBar, ArrowKeysOnTheFocusedBarReachWinamp) {
  HWND bar = StartPlaying([](Settings& s) { s.tiOptions.Delay = 0; });
  ASSERT_NE(bar, nullptr) << "the bar did not pop up";
  uitest::ClickAt(uitest::CentreOf(bar));
  ASSERT_TRUE(uitest::PumpUntil([&] { return GetForegroundWindow() == bar; }, 2000));
  uitest::LetWineTakeKeyState();
  sim.ClearRecord();
  for (WORD vk : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_TAB, VK_RETURN}) uitest::PressKeys({vk});
  uitest::PumpUntil([&] { return sim.ReceivedOf(WM_KEYDOWN, sim.main()).size() >= 6; }, 2000);
  std::vector<WPARAM> keys;
  for (const auto& r : sim.ReceivedOf(WM_KEYDOWN, sim.main())) keys.push_back(r.wParam);
  EXPECT_EQ(keys, (std::vector<WPARAM>{VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_TAB, VK_RETURN}));
  EXPECT_TRUE(IsWindowVisible(bar));
}

TEST_F(TrackInfoBar, NeverNarrowerThanTheMinimumNorOfAnotherHeight) {
  HWND bar = Start([](Settings& s) {
    s.tiOptions.Width = 120;  // a stored width below the minimum is raised too
    s.tiOptions.X = 40;
    s.tiOptions.Y = 30;
  });
  ASSERT_NE(bar, nullptr);
  RECT r = BoundsOf(bar);
  EXPECT_EQ(r.right - r.left, 275);
  SetWindowPos(bar, nullptr, 0, 0, 200, 40, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  r = BoundsOf(bar);
  EXPECT_EQ(r.right - r.left, 275);
  EXPECT_EQ(r.bottom - r.top, 14);
  SetWindowPos(bar, nullptr, 0, 0, 330, 14, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(BoundsOf(bar).right - BoundsOf(bar).left, 330);
  // The ends of the bar are its sizing grips, its middle drags it.
  POINT edge = {BoundsOf(bar).right - 1, BoundsOf(bar).top + 7};
  EXPECT_EQ(SendMessageA(bar, WM_NCHITTEST, 0, MAKELPARAM(edge.x, edge.y)), HTRIGHT);
  EXPECT_EQ(SendMessageA(bar, WM_NCHITTEST, 0, MAKELPARAM(BoundsOf(bar).left + 1, edge.y)), HTLEFT);
  EXPECT_EQ(SendMessageA(bar, WM_NCHITTEST, 0, MAKELPARAM(BoundsOf(bar).left + 100, edge.y)), HTCLIENT);
  sim.QuitPlugins();
  EXPECT_EQ(SavedSettings()->tiOptions.Width, 330);
}

TEST_F(TrackInfoBar, APositionOffTheScreenComesBackAtZeroAndIsKeptAtQuitWhileShown) {
  HWND bar = StartPlaying([](Settings& s) {
    s.tiOptions.Delay = 0;
    s.tiOptions.X = 100;
    s.tiOptions.Y = 200;
  });
  ASSERT_NE(bar, nullptr) << "the bar did not pop up";
  EXPECT_EQ(BoundsOf(bar).left, 100);
  EXPECT_EQ(BoundsOf(bar).top, 200);
  // Dragged half off the screen, and Winamp closed with the bar still showing.
  SetWindowPos(bar, nullptr, -40, -5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  sim.QuitPlugins();
  auto saved = SavedSettings();
  EXPECT_EQ(saved->tiOptions.X, -40);
  EXPECT_EQ(saved->tiOptions.Y, -5);

  // The next show brings it back at 0 on both axes.
  ASSERT_EQ(sim.LoadPlugins(), 1);
  bar = FindBar();
  ASSERT_NE(bar, nullptr);
  sim.state = 0;
  Play(winamp::WINAMP_BUTTON4);
  testhost::WinampSim::Pump(400);  // a fixed time: a 300 ms poll takes note of the stopped state first
  Play(winamp::WINAMP_BUTTON2);
  ASSERT_TRUE(uitest::PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 2000));
  EXPECT_EQ(BoundsOf(bar).left, 0);
  EXPECT_EQ(BoundsOf(bar).top, 0);
}

TEST_F(TrackInfoBar, ADragMovesTheBarAndSnapsItToTheScreenEdge) {
  HWND bar = StartPlaying([](Settings& s) {
    s.tiOptions.Delay = 0;
    s.tiOptions.X = 300;
    s.tiOptions.Y = 300;
  });
  ASSERT_NE(bar, nullptr) << "the bar did not pop up";
  POINT grab = {400, 307};
  uitest::MouseAt(grab, MOUSEEVENTF_MOVE);
  ASSERT_TRUE(uitest::PointerAt(grab));
  uitest::MouseAt(grab, MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(uitest::KeyStateIs(VK_LBUTTON, true));
  for (int step = 1; step <= 5; ++step) {
    uitest::MouseAt({grab.x - 20 * step, grab.y + 20 * step}, MOUSEEVENTF_MOVE);
    uitest::Pump(50);
  }
  uitest::MouseAt({grab.x - 100, grab.y + 100}, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(uitest::KeyStateIs(VK_LBUTTON, false));
  EXPECT_EQ(BoundsOf(bar).left, 200);
  EXPECT_EQ(BoundsOf(bar).top, 400);

  // Within 5 pixels of the left edge of the work area it sticks to it.
  RECT work;
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  POINT from = {BoundsOf(bar).left + 100, BoundsOf(bar).top + 7};
  uitest::MouseAt(from, MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(uitest::KeyStateIs(VK_LBUTTON, true));
  uitest::MouseAt({from.x - (200 - work.left) + 4, from.y}, MOUSEEVENTF_MOVE);
  uitest::MouseAt({from.x - (200 - work.left) + 4, from.y}, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(uitest::KeyStateIs(VK_LBUTTON, false));
  EXPECT_EQ(BoundsOf(bar).left, work.left);
}

TEST_F(TrackInfoBar, RightClickOpensWinampsMenuAndDoubleClickBringsWinampBack) {
  HWND bar = StartPlaying([](Settings& s) {
    s.tiOptions.Delay = 0;
    s.tiOptions.X = 300;
    s.tiOptions.Y = 300;
  });
  ASSERT_NE(bar, nullptr) << "the bar did not pop up";
  sim.ClearRecord();
  // Winamp answers the right button with its menu, a modal loop: a second thread closes it once
  // it is open.
  auto menu = [] { return uitest::FindTopWindow("#32768", ""); };
  std::atomic<bool> opened{false}, closed{false};
  std::thread closer([&] {
    if (!uitest::WaitFor([&] { return menu() != nullptr; }, 10000)) return;
    opened = true;
    for (int tries = 0; tries < 3 && menu(); ++tries) {
      uitest::PressKeys({VK_ESCAPE});
      uitest::WaitFor([&] { return menu() == nullptr; }, 2000);
    }
    closed = menu() == nullptr;
  });
  POINT p = {350, 305};
  uitest::MouseAt(p, MOUSEEVENTF_MOVE);
  uitest::MouseAt(p, MOUSEEVENTF_RIGHTDOWN);
  uitest::MouseAt(p, MOUSEEVENTF_RIGHTUP);
  uitest::PumpUntil([&] { return closed || !sim.ReceivedOf(WM_RBUTTONUP, sim.main()).empty(); }, 10000);
  closer.join();
  EXPECT_TRUE(opened) << "Winamp's menu did not open";
  EXPECT_TRUE(closed);
  auto ups = sim.ReceivedOf(WM_RBUTTONUP, sim.main());
  ASSERT_EQ(ups.size(), 1u);
  EXPECT_EQ(ups[0].wParam, 0u);
  EXPECT_EQ(LOWORD(ups[0].lParam), 50) << "x in the bar's client coordinates";
  EXPECT_EQ(HIWORD(ups[0].lParam), 5);

  ShowWindow(sim.main(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(sim.main()));
  uitest::MouseAt(p, MOUSEEVENTF_LEFTDOWN);
  uitest::MouseAt(p, MOUSEEVENTF_LEFTUP);
  uitest::MouseAt(p, MOUSEEVENTF_LEFTDOWN);
  uitest::MouseAt(p, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(uitest::PumpUntil([&] { return !IsIconic(sim.main()); }, 2000));
}

// With the Alt-key option on, moving without Alt shows nothing; with it off the tags show. (Alt
// held while moving is not driven here: Wine takes the key state afresh from the X server, which
// never saw an injected key, so the thread soon sees Alt up again.)
TEST_F(TrackInfoBar, TheTooltipShowsTheTagsOfTheCurrentFileUnlessAltIsRequired) {
  ASSERT_TRUE(uitest::Barrier().installed());  // before the plug-in's hooks
  // The hint window is made when a tooltip first shows, and keeps its last text.
  auto hint = [] { return FindWindowA("LyraneHint", nullptr); };
  for (bool useAlt : {true, false}) {
    SCOPED_TRACE(useAlt);
    HWND bar = Start([useAlt](Settings& s) {
      s.tiOptions.Delay = 0;
      s.tiOptions.X = 300;
      s.tiOptions.Y = 300;
      s.UseAltKey = useAlt;
    });
    ASSERT_NE(bar, nullptr);
    sim.playlist.clear();
    sim.AddFile(MediaFile("both.mp3"));
    Play(winamp::WINAMP_BUTTON2);
    ASSERT_TRUE(uitest::PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 2000));
    uitest::MouseAt({330, 306}, MOUSEEVENTF_MOVE);
    ASSERT_TRUE(uitest::Barrier().Settle());  // the bar has had the first move on its own
    uitest::MouseAt({340, 307}, MOUSEEVENTF_MOVE);
    bool shown = uitest::PumpUntil([&] { return hint() && IsWindowVisible(hint()); }, 3000);
    if (useAlt) {
      EXPECT_FALSE(shown);
      EXPECT_EQ(hint(), nullptr);
    } else {
      ASSERT_TRUE(shown);
      std::string text = uitest::TextOf(hint());
      EXPECT_EQ(text, "File name: both.mp3\r\nTitle: V2 Title\r\nArtist: V2 Artist\r\nAlbum: Both Album\r\n"
                      "Year: 1995\r\nTrack number: 07");
      // Its top-left corner lies 20 pixels below the pointer.
      RECT r;
      GetWindowRect(hint(), &r);
      EXPECT_EQ(r.top, 327);
    }
    sim.QuitPlugins();
    uitest::MouseAt({10, 700}, MOUSEEVENTF_MOVE);
  }
}

// Tags in Cyrillic, written by eyeD3 (ID3v2.3, UTF-16) and vorbiscomment (UTF-8), show as they
// are while the code page is 1252, which holds none of them.
TEST_F(TrackInfoBar, TheTooltipShowsCyrillicTags) {
  // One file has a Cyrillic name: Winamp 2 hands out only its lossy code-page copy, which names no file.
  if (testhost::SimOptions{}.winamp2) GTEST_SKIP() << "Winamp 2 names files in the code page only";
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  auto hint = [] { return FindWindowW(L"LyraneHint", nullptr); };
  HWND bar = Start([](Settings& s) {
    s.tiOptions.Delay = 0;
    s.tiOptions.X = 300;
    s.tiOptions.Y = 300;
  });
  ASSERT_NE(bar, nullptr);
  // A copy under a Cyrillic name: the name reaches the tag reader whole, and the tooltip shows it.
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string name = "\u041A\u0438\u043D\u043E \u2014 \u0417\u0432\u0435\u0437\u0434\u0430.ogg";
  const std::string copy = Narrow(temp) + name;
  ASSERT_TRUE(CopyFileW(Widen(MediaFile("cyrillic.ogg")).c_str(), Widen(copy).c_str(), FALSE));
  sim.playlist.clear();
  sim.AddFile(MediaFile("cyrillic.mp3"));
  sim.AddFile(MediaFile("cyrillic.ogg"));
  sim.AddFile(copy);
  const struct {
    int pos;
    std::string text;
  } cases[] = {
      {0, "File name: cyrillic.mp3\r\nTitle: \u0417\u0432\u0451\u0437\u0434\u043D\u0430\u044F "
          "\u043D\u043E\u0447\u044C\r\nArtist: \u041D\u043E\u0447\u043D\u044B\u0435 "
          "\u0421\u043D\u0430\u0439\u043F\u0435\u0440\u044B\r\nAlbum: \u0426\u0443\u043D\u0430\u043C\u0438\r\n"
          "Year: 2001\r\nTrack number: 05"},
      {1, "File name: cyrillic.ogg\r\nTitle: \u0413\u0440\u0443\u043F\u043F\u0430 "
          "\u043A\u0440\u043E\u0432\u0438\r\nArtist: \u041A\u0438\u043D\u043E\r\nAlbum: "
          "\u0417\u0432\u0435\u0437\u0434\u0430 \u043F\u043E \u0438\u043C\u0435\u043D\u0438 "
          "\u0421\u043E\u043B\u043D\u0446\u0435\r\nGenre: \u0420\u043E\u043A\r\nYear: 1988\r\n"
          "Track number: 1"},
      {2, ""},  // the copy: its name, then the same tags as the second entry
  };
  Play(winamp::WINAMP_BUTTON2);
  ASSERT_TRUE(uitest::PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 2000));
  for (auto c : cases) {
    SCOPED_TRACE(c.pos);
    if (c.pos == 2) c.text = "File name: " + name + cases[1].text.substr(cases[1].text.find("\r\n"));
    if (c.pos > 0) {
      Play(winamp::WINAMP_BUTTON5);  // the next entry
      ASSERT_TRUE(uitest::PumpUntil([&] { return sim.pos == c.pos; }, 2000));
    }
    // The pointer moves over the bar now and then until the tooltip shows this entry's file.
    std::string text;
    DWORD lastMove = 0;
    int moves = 0;
    const bool shown = uitest::PumpUntil(
        [&] {
          if (GetTickCount() - lastMove >= 250) {
            uitest::MouseAt({330 + 9 * (moves++ % 3), 306 + moves % 2}, MOUSEEVENTF_MOVE);
            lastMove = GetTickCount();
          }
          text = hint() && IsWindowVisible(hint()) ? WindowText(hint()) : std::string();
          return text.rfind(c.text.substr(0, c.text.find("\r\n")), 0) == 0;
        },
        5000);
    ASSERT_TRUE(shown) << text;
    // Length and bit rate depend on the encoder, not on the tags: left out of the comparison.
    EXPECT_EQ(WithoutLines(text, {"Duration: ", "Bitrate: "}), c.text);
  }
  sim.QuitPlugins();
  uitest::MouseAt({10, 700}, MOUSEEVENTF_MOVE);
  DeleteFileW(Widen(copy).c_str());
}

// The tooltip's text is built once per entry and reused while it plays: moving the pointer does
// not read the file again (a file that cannot be read now, as on a sleeping disk, changes
// nothing), and the next entry gets its own text.
TEST_F(TrackInfoBar, TheTooltipReadsTheFileOncePerEntry) {
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string file = std::string(temp) + "lyrane-once.mp3";
  ASSERT_TRUE(CopyFileA(MediaFile("both.mp3").c_str(), file.c_str(), FALSE));
  auto hint = [] { return FindWindowA("LyraneHint", nullptr); };
  auto shown = [&] { return hint() && IsWindowVisible(hint()) ? uitest::TextOf(hint()) : std::string(); };
  // The pointer leaves the bar until no tip shows, then moves over it until the tip starts with
  // `want` (or the wait gives up); the tip's text then.
  auto tipAfterMoves = [&](int x, const std::string& want) {
    uitest::MouseAt({10, 700}, MOUSEEVENTF_MOVE);
    EXPECT_TRUE(uitest::PumpUntil([&] { return shown().empty(); })) << "the tip stayed away from the bar";
    for (int i = 0; i < 4; ++i) uitest::MouseAt({x + 7 * i, 306 + i % 2}, MOUSEEVENTF_MOVE);
    uitest::PumpUntil([&] { return shown().rfind(want, 0) == 0; });
    return shown();
  };
  HWND bar = Start([](Settings& s) {
    s.tiOptions.Delay = 0;
    s.tiOptions.X = 300;
    s.tiOptions.Y = 300;
  });
  ASSERT_NE(bar, nullptr);
  sim.playlist.clear();
  sim.AddFile(file);
  sim.AddFile(MediaFile("stereo44.ogg"));
  Play(winamp::WINAMP_BUTTON2);
  ASSERT_TRUE(uitest::PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 2000));
  const std::string tags = tipAfterMoves(330, "File name: lyrane-once.mp3\r\n");
  EXPECT_EQ(tags.rfind("File name: lyrane-once.mp3\r\nTitle: V2 Title", 0), 0u) << tags;

  HANDLE locked = CreateFileA(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(locked, INVALID_HANDLE_VALUE);
  EXPECT_EQ(tipAfterMoves(360, tags), tags) << "read the file again while the same entry plays";
  CloseHandle(locked);

  Play(winamp::WINAMP_BUTTON5);  // the next entry
  ASSERT_TRUE(uitest::PumpUntil([&] { return sim.pos == 1; }, 2000));
  const std::string next = tipAfterMoves(330, "File name: stereo44.ogg\r\n");
  EXPECT_EQ(next.rfind("File name: stereo44.ogg\r\n", 0), 0u) << next;
  sim.QuitPlugins();
  uitest::MouseAt({10, 700}, MOUSEEVENTF_MOVE);
  DeleteFileA(file.c_str());
}

TEST_F(TrackInfoBar, BadLookSettingsNeverKeepTheBarFromShowing) {
  testhost::BoxWatcher boxes;
  sim.AddFile("C:\\Music\\one.mp3");
  sim.skinName = "NoSuchSkin";  // a skin folder that does not exist
  HWND bar = Start([](Settings& s) {
    s.tiOptions.Delay = 0;
    s.tiOptions.FontColor = "#GG0000";
  });
  ASSERT_NE(bar, nullptr);
  Play(winamp::WINAMP_BUTTON2);
  EXPECT_TRUE(uitest::PumpUntil([&] { return IsWindowVisible(bar) != FALSE; }, 3000));
  bool reported = false;
  uitest::PumpUntil([&] {
    for (const auto& b : boxes.boxes())
      if (b.caption.find("TfrmTrackInfo.LoadDefaultSkin") != std::string::npos) reported = true;
    return reported;
  });
  EXPECT_TRUE(reported) << boxes.Describe();
}

}  // namespace
