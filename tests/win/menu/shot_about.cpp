// Takes the documentation's picture of the about box: "shot_about DIR" shows it and saves it as
// DIR\about-box.bmp. No link is clicked. scripts/shots runs it on Xvfb.
#include <windows.h>

#include <string>

#include "menu/aboutwnd_win.h"
#include "testhost/winampsim.h"
#include "tests/support/uitest.h"

using namespace lyrane;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc < 2) return 2;
  const std::string dir = __argv[1];
  bool saved = false;
  {
    AboutWnd wnd;
    wnd.Show();
    uitest::Painted(wnd.hwnd());
    RECT r;
    GetWindowRect(wnd.hwnd(), &r);
    saved = uitest::SaveScreenRect(r, dir + "\\about-box.bmp");
    wnd.Hide();
  }
  return saved ? 0 : 1;
}
