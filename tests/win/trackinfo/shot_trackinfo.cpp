// Takes the documentation's pictures of the track information bar: "shot_trackinfo DIR FILE"
// plays FILE (a tagged MP3) in the Winamp stand-in and saves, as 24-bit BMPs in DIR, the bar with
// the built-in look (trackinfo-bar.bmp), the bar with the skin in Skins\Classic beside the program
// (trackinfo-bar-skin.bmp), and the tag tooltip over the bar (trackinfo-tooltip.bmp). The tag
// readers are loaded from Plug-ins\ beside the program. scripts/shots runs it on Xvfb.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "player/winampapi_win.h"
#include "settings/config.h"
#include "testhost/winampsim.h"
#include "tests/support/uitest.h"
#include "trackinfo/plugman_win.h"
#include "trackinfo/trackinfowin_win.h"

using namespace lyrane;

namespace {

void MovePointer(int x, int y) { uitest::SendMouseAt({x, y}, 0); }

std::string ProgramFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of('\\') + 1);
}

RECT Grown(RECT r, int by) {
  InflateRect(&r, by, by);
  return r;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc < 3) return 2;
  const std::string dir = __argv[1], file = __argv[2];

  testhost::WinampSim sim;
  WinampWnd = sim.main();
  for (HWND w : {sim.main(), sim.playlistEditor(), sim.equaliser()})
    if (w) ShowWindow(w, SW_HIDE);
  sim.AddFile(file, 245);
  sim.playlist[0].title = "V2 Artist - V2 Title";
  sim.state = 1;
  sim.positionMs = 83500;
  auto plugins = std::make_unique<PluginManager>();
  plugins->LoadPlugins(ProgramFolder() + "Plug-ins\\");

  Settings settings;
  settings.tiOptions.Delay = 0;
  settings.tiOptions.AutoPopup = false;
  settings.tiOptions.X = 40;
  settings.tiOptions.Y = 40;
  settings.tiOptions.Width = 300;
  settings.HintHidePause = 60000;
  int taken = 0;
  {
    auto bar = std::make_unique<TrackInfoWnd>(settings, GetModuleHandleA(nullptr),
                                              TrackInfoLinks{nullptr, [&plugins] { return plugins->TagReaders(); }});
    bar->ShowNoActivate();
    uitest::Painted(bar->hwnd());
    uitest::OnScreen(bar->hwnd(), {4, 4});
    RECT r;
    GetWindowRect(bar->hwnd(), &r);
    taken += uitest::SaveScreenRect(Grown(r, 6), dir + "\\trackinfo-bar.bmp");

    // The tooltip: the pointer rests over the bar.
    MovePointer(r.left + 60, r.top + 5);
    uitest::PointerAt({r.left + 60, r.top + 5});
    MovePointer(r.left + 62, r.top + 6);
    if (uitest::PumpUntil([&] { return bar->tooltip().Showing(); }, 4000)) uitest::Painted(bar->tooltip().hwnd());
    if (bar->tooltip().Showing()) {
      RECT h;
      GetWindowRect(bar->tooltip().hwnd(), &h);
      RECT both = {std::min(r.left, h.left), std::min(r.top, h.top), std::max(r.right, h.right),
                   std::max(r.bottom, h.bottom)};
      taken += uitest::SaveScreenRect(Grown(both, 6), dir + "\\trackinfo-tooltip.bmp");
    }
    MovePointer(600, 600);
    bar->Close();
    uitest::PumpUntil([&] { return !bar->Visible(); });
    // ... and is gone from the screen too, so that the skinned bar below is not taken for it.
    uitest::PumpUntil([&] { return uitest::ScreenPixel({r.left + 4, r.top + 4}) == GetSysColor(COLOR_DESKTOP); }, 3000);

    // The same bar in a classic skin: shown again, it takes the skin's pieces and colours.
    sim.skinName = "Classic";
    sim.positionMs = 151000;
    bar->ShowNoActivate();
    uitest::Painted(bar->hwnd());
    uitest::OnScreen(bar->hwnd(), {4, 4});
    GetWindowRect(bar->hwnd(), &r);
    taken += uitest::SaveScreenRect(Grown(r, 6), dir + "\\trackinfo-bar-skin.bmp");
  }
  plugins.reset();
  WinampWnd = nullptr;
  return taken == 3 ? 0 : 1;
}
