// The main-window procedure's record of the player state, and the procedures put back at quit.
#include <gtest/gtest.h>

#include "commands/myplaylist_win.h"
#include "host/subclass_win.h"
#include "menu/lyranemenu_win.h"
#include "player/winampapi_win.h"
#include "settings/config_win.h"
#include "testhost/winampsim.h"

namespace {

using namespace lyrane;

TEST(Subclass, LastPlayingStateFollowsEveryCommandAndProceduresArePutBack) {
  testhost::WinampSim sim;
  WinampWnd = sim.main();
  PlaylistWnd = sim.playlistEditor();
  std::unique_ptr<Settings> settings = CreateSettings();
  auto dm = std::make_unique<DataModule>(*settings);
  const auto simProc = GetWindowLongPtrA(sim.main(), GWLP_WNDPROC);
  SubclassLinks links;
  links.captureFromPlayer = [&settings] { CaptureFromPlayer(*settings, WinampWnd); };
  auto subclass = std::make_unique<Subclass>(WinampWnd, PlaylistWnd, *settings, *dm, std::move(links));
  EXPECT_EQ(GetWindowLongPtrA(sim.main(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&WinampWndProc));
  EXPECT_EQ(GetWindowLongPtrA(sim.playlistEditor(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(&PlaylistWndProc));

  sim.AddFile("C:\\m\\a.mp3");
  SendMessageA(sim.main(), WM_COMMAND, 40045, 0);
  EXPECT_EQ(LastPlayingState, psPlay);
  SendMessageA(sim.main(), WM_COMMAND, 40046, 0);
  EXPECT_EQ(LastPlayingState, psPause);
  SendMessageA(sim.main(), WM_COMMAND, 40047, 0);
  EXPECT_EQ(LastPlayingState, psStop) << "a Stop shows at once";

  // WM_CLOSE records the My Playlist state before Winamp sees it.
  SendMessageA(sim.main(), WM_COMMAND, 40045, 0);
  sim.positionMs = 61000;
  SendMessageA(sim.main(), WM_CLOSE, 0, 0);
  EXPECT_EQ(settings->myPlaylistOptions.Mode, psPlay);
  EXPECT_EQ(settings->myPlaylistOptions.TrackPos, 61000);
  EXPECT_TRUE(sim.closing());

  subclass.reset();
  EXPECT_EQ(GetWindowLongPtrA(sim.main(), GWLP_WNDPROC), simProc);
  dm.reset();
  settings.reset();
}

}  // namespace
