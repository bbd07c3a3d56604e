// Takes the documentation's pictures of the window guard: "shot_guard DIR" shows the password
// prompt with a few masked characters typed (DIR\guard-password.bmp) and the configuration
// dialog with an option's hint (DIR\guard-config.bmp). scripts/shots runs it on Xvfb.
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>

#include "guard/digest_win.h"
#include "guard/password_win.h"
#include "guard/wgconfigwnd_win.h"
#include "settings/config.h"
#include "tests/support/uitest.h"
#include "ui/app_win.h"

using namespace lyrane;

namespace {

// Polls every 50 ms for about ten seconds, then gives nullptr; the calling thread returns and its
// picture counts as not taken.
HWND WaitForWindow(const char* caption) {
  for (int i = 0; i < 200; ++i) {
    if (HWND w = uitest::FindTopWindow("LyraneForm", caption)) return w;
    Sleep(50);
  }
  return nullptr;
}

// The smallest screen rectangle holding both windows, or the first one's alone when the second is
// null or hidden. (100,100)-(400,300) with (350,280)-(500,320) gives (100,100)-(500,320).
RECT Around(HWND wnd, HWND extra) {
  RECT r, e = {};
  GetWindowRect(wnd, &r);
  if (!extra || !IsWindowVisible(extra)) return r;
  GetWindowRect(extra, &e);
  return {std::min(r.left, e.left), std::min(r.top, e.top), std::max(r.right, e.right), std::max(r.bottom, e.bottom)};
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  if (__argc < 2) return 2;
  const std::string dir = __argv[1];
  // Each flag is written by one thread and read after that thread is joined, so neither needs a
  // lock.
  bool password = false, config = false;

  // Must run before CheckPassword, which holds this thread while the prompt is open.
  std::thread prompt([&] {
    HWND d = WaitForWindow("Check password");
    if (!d) return;
    uitest::Answering(d);
    SetWindowTextA(uitest::FindChild(d, "Edit"), "secret");
    uitest::Painted(d);
    password = uitest::SaveScreenRect(Around(d, nullptr), dir + "\\guard-password.bmp");
    PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  Md5Digest digest{};
  CheckPassword(CryptoApiDigest(), digest);
  prompt.join();

  SetHintPause(100);
  SetHintHidePause(60000);
  WinampGuardOptions options;
  // The options are bit masks, with the enumerator as the bit's position.
  options.MainWindow = 1u << mwgsDontMove;
  options.PlaylistWindow = 1u << plgsDontMove | 1u << plgsBlockShowHide;
  std::thread user([&] {
    HWND d = WaitForWindow("Winamp Guard Configuration");
    if (!d) return;
    uitest::Answering(d);
    // The pointer rests on the playlist's show/hide option, so its hint shows.
    HWND box = uitest::FindChild(d, "Button", "Block show/hide");
    RECT b;
    GetWindowRect(box, &b);
    const POINT p = {b.left + 40, (b.top + b.bottom) / 2};
    uitest::MoveTo(p);
    uitest::PointerAt(p);
    uitest::MoveTo({p.x + 2, p.y});
    // On a timeout this can still hold a hidden tooltip; Around then leaves it out and the dialog
    // is pictured alone.
    HWND hint = nullptr;
    uitest::WaitFor([&] { return (hint = FindWindowA("tooltips_class32", nullptr)) != nullptr && IsWindowVisible(hint); },
                    4000);
    if (hint) uitest::Painted(hint);
    uitest::Painted(d);
    config = uitest::SaveScreenRect(Around(d, hint), dir + "\\guard-config.bmp");
    // Ends the modal loop in ShowModal; without it the join below is not reached.
    PostMessageA(d, WM_COMMAND, IDCANCEL, 0);
  });
  WgConfigWnd wnd(options);
  wnd.ShowModal();
  user.join();
  return password && config ? 0 : 1;
}
