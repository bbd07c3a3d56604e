// Takes the documentation's picture of the countdown window: "shot_power DIR" opens it for the
// suspend action with the default delay, lets it count for a moment and saves it as
// DIR\countdown.bmp. Nothing is performed: the window is only shown, never run to its end.
// scripts/shots runs it on Xvfb.
#include <windows.h>

#include <memory>
#include <string>

#include "player/winampapi_win.h"
#include "power/shutdownwnd_win.h"
#include "settings/config_win.h"
#include "testhost/winampsim.h"
#include "tests/support/uitest.h"

using namespace lyrane;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc < 2) return 2;
  const std::string dir = __argv[1];
  testhost::WinampSim sim;
  for (HWND w : {sim.main(), sim.playlistEditor(), sim.equaliser()})
    if (w) ShowWindow(w, SW_HIDE);
  WinampWnd = sim.main();
  const std::unique_ptr<Settings> settings = CreateSettings();
  settings->PowerAction = LyranePowerAction::lpaSuspend;
  settings->PowerActionDelay = 15;
  bool saved = false;
  {
    ShutdownWnd wnd(*settings);
    wnd.Show();
    testhost::WinampSim::Pump(2300);  // the bar at about a sixth
    RECT r;
    GetWindowRect(wnd.hwnd(), &r);
    saved = uitest::SaveScreenRect(r, dir + "\\countdown.bmp");
    wnd.Hide();
  }
  WinampWnd = nullptr;
  return saved ? 0 : 1;
}
