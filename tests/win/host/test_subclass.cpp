// The main-window procedure's record of the player state, and the procedures put back at quit.
#include <gtest/gtest.h>

#include "commands/myplaylist_win.h"
#include "host/subclass_win.h"
#include "menu/lyranemenu_win.h"
#include "player/winampapi_win.h"
#include "settings/config_win.h"
#include "testhost/winampsim.h"

#include "base/widetext_win.h"

#include <string>

namespace {

using namespace lyrane;

// A window's procedure, read with the call of the window's kind (Winamp 5's are Unicode windows,
// whose procedure the ANSI call hands out wrapped).
LONG_PTR ProcOf(HWND w) {
  return IsWindowUnicode(w) ? GetWindowLongPtrW(w, GWLP_WNDPROC) : GetWindowLongPtrA(w, GWLP_WNDPROC);
}

TEST(Subclass, LastPlayingStateFollowsEveryCommandAndProceduresArePutBack) {
  testhost::WinampSim sim;
  WinampWnd = sim.main();
  PlaylistWnd = sim.playlistEditor();
  std::unique_ptr<Settings> settings = CreateSettings();
  auto dm = std::make_unique<DataModule>(*settings);
  const auto simProc = ProcOf(sim.main()), simPlaylistProc = ProcOf(sim.playlistEditor());
  auto subclassWinamp = [&] {
    SubclassLinks links;
    links.captureFromPlayer = [&settings] { CaptureFromPlayer(*settings, WinampWnd); };
    return std::make_unique<Subclass>(WinampWnd, PlaylistWnd, *settings, *dm, std::move(links));
  };
  auto subclass = subclassWinamp();
  EXPECT_EQ(ProcOf(sim.main()), reinterpret_cast<LONG_PTR>(&WinampWndProc));
  EXPECT_EQ(ProcOf(sim.playlistEditor()), reinterpret_cast<LONG_PTR>(&PlaylistWndProc));

  sim.AddFile("C:\\m\\a.mp3");
  SendMessageA(sim.main(), WM_COMMAND, 40045, 0);
  EXPECT_EQ(LastPlayingState, psPlay);
  SendMessageA(sim.main(), WM_COMMAND, 40046, 0);
  EXPECT_EQ(LastPlayingState, psPause);
  SendMessageA(sim.main(), WM_COMMAND, 40047, 0);
  EXPECT_EQ(LastPlayingState, psStop) << "a Stop shows at once";

  // Put back while the windows are there (Winamp 5 destroys its main window inside WM_CLOSE).
  subclass.reset();
  EXPECT_EQ(ProcOf(sim.main()), simProc);
  EXPECT_EQ(ProcOf(sim.playlistEditor()), simPlaylistProc);

  // WM_CLOSE records the My Playlist state before Winamp sees it.
  subclass = subclassWinamp();
  SendMessageA(sim.main(), WM_COMMAND, 40045, 0);
  sim.positionMs = 61000;
  SendMessageA(sim.main(), WM_CLOSE, 0, 0);
  EXPECT_EQ(settings->myPlaylistOptions.Mode, psPlay);
  EXPECT_EQ(settings->myPlaylistOptions.TrackPos, 61000);
  EXPECT_TRUE(sim.closing());
  subclass.reset();
  dm.reset();
  settings.reset();
}

// A window standing in for Winamp's main window, of either kind: Winamp 5's is a Unicode window,
// Winamp 2's an ANSI one. Its procedure keeps the last WM_SETTEXT text as it got it.
struct TextWindow {
  static inline std::wstring wideText;
  static inline std::string ansiText;
  static LRESULT CALLBACK WideProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SETTEXT && lp) wideText = reinterpret_cast<const wchar_t*>(lp);
    return DefWindowProcW(w, m, wp, lp);
  }
  static LRESULT CALLBACK AnsiProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_SETTEXT && lp) ansiText = reinterpret_cast<const char*>(lp);
    return DefWindowProcA(w, m, wp, lp);
  }
  explicit TextWindow(bool unicode) : unicode(unicode) {
    if (unicode) {
      WNDCLASSW wc = {};
      wc.lpfnWndProc = WideProc;
      wc.hInstance = GetModuleHandleW(nullptr);
      wc.lpszClassName = L"SubclassTestWide";
      RegisterClassW(&wc);
      wnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    } else {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = AnsiProc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "SubclassTestAnsi";
      RegisterClassA(&wc);
      wnd = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
    }
  }
  ~TextWindow() { DestroyWindow(wnd); }
  bool unicode;
  HWND wnd = nullptr;
};

// Winamp's own procedure gets its messages in its own kind while the plug-in sits in front of it:
// a Unicode window stays one, and a text the code page lacks reaches it whole.
TEST(Subclass, WinampsProcedureGetsTextInItsOwnKind) {
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  const std::string cyrillic = "\u041A\u0438\u043D\u043E - \u0417\u0432\u0435\u0437\u0434\u0430";
  for (bool unicode : {true, false}) {
    SCOPED_TRACE(unicode ? "Unicode window" : "ANSI window");
    TextWindow winamp(unicode);
    ASSERT_NE(winamp.wnd, nullptr);
    auto settings = CreateSettings();
    auto dm = std::make_unique<DataModule>(*settings);
    const LONG_PTR ownProc = unicode ? GetWindowLongPtrW(winamp.wnd, GWLP_WNDPROC)
                                     : GetWindowLongPtrA(winamp.wnd, GWLP_WNDPROC);
    auto subclass = std::make_unique<Subclass>(winamp.wnd, nullptr, *settings, *dm, SubclassLinks{});
    EXPECT_EQ(IsWindowUnicode(winamp.wnd) != FALSE, unicode);
    TextWindow::wideText.clear();
    TextWindow::ansiText.clear();
    SetWindowTextW(winamp.wnd, Widen(cyrillic).c_str());
    if (unicode) {
      EXPECT_EQ(Narrow(TextWindow::wideText), cyrillic);
    } else {
      EXPECT_EQ(TextWindow::ansiText, Utf8ToAnsi(cyrillic)) << "the code page's copy, as Winamp 2 gets it";
    }
    EXPECT_EQ(WindowText(winamp.wnd), unicode ? cyrillic : AnsiToUtf8(Utf8ToAnsi(cyrillic)));
    subclass.reset();
    EXPECT_EQ(unicode ? GetWindowLongPtrW(winamp.wnd, GWLP_WNDPROC) : GetWindowLongPtrA(winamp.wnd, GWLP_WNDPROC),
              ownProc);
    EXPECT_EQ(IsWindowUnicode(winamp.wnd) != FALSE, unicode);
  }
}

// A skin set through either request, the ANSI one or Winamp 5's wide one for a name outside the
// code page, tells the bar to load it; other requests do not.
TEST(Subclass, ASkinSetThroughEitherRequestIsSeen) {
  testhost::WinampSim sim;
  WinampWnd = sim.main();
  auto settings = CreateSettings();
  auto dm = std::make_unique<DataModule>(*settings);
  int seen = 0;
  SubclassLinks links;
  links.skinSet = [&seen] { ++seen; };
  auto subclass = std::make_unique<Subclass>(WinampWnd, nullptr, *settings, *dm, std::move(links));
  const std::wstring wide = L"\u0421\u0438\u043D\u0438\u0439";
  SendMessageW(sim.main(), WM_USER, reinterpret_cast<WPARAM>(wide.c_str()), winamp::IPC_SETSKINW);
  EXPECT_EQ(seen, 1);
  SendMessageA(sim.main(), WM_USER, reinterpret_cast<WPARAM>("Classic"), winamp::IPC_SETSKIN);
  EXPECT_EQ(seen, 2);
  SendMessageA(sim.main(), WM_USER, 0, winamp::IPC_GETLISTLENGTH);
  EXPECT_EQ(seen, 2);
  subclass.reset();
  dm.reset();
  WinampWnd = nullptr;
}

}  // namespace
