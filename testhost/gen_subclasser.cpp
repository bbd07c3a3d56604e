// A general-purpose plug-in that subclasses Winamp's main window and playlist editor the way many
// plug-ins do, for the tests of a chain of subclasses: at init (built with SUBCLASSER_AT_INIT, with
// the ANSI calls of the old SDK's samples) or when asked later, as at a skin change. Its quit
// writes back what it saved without checking, as a typical plug-in's does. It counts what its
// procedures see.
#include <windows.h>

#include "api/winamp.h"

namespace {

struct Subclassed {
  HWND wnd = nullptr;
  WNDPROC saved = nullptr;
  int seen = 0;
};
Subclassed gMain, gPlaylist;
bool gAnsi = false;
int gProbeSeenAtQuit = -1;  // -1: quit has not run; 0: the window was gone, or ours missed the probe
LRESULT gProbeAnswerAtQuit = -1;

LRESULT Pass(Subclassed& s, HWND w, UINT m, WPARAM wp, LPARAM lp) {
  ++s.seen;
  return gAnsi ? CallWindowProcA(s.saved, w, m, wp, lp) : CallWindowProcW(s.saved, w, m, wp, lp);
}
LRESULT CALLBACK MainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return Pass(gMain, w, m, wp, lp); }
LRESULT CALLBACK PlaylistProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return Pass(gPlaylist, w, m, wp, lp); }

WNDPROC Replace(HWND wnd, WNDPROC proc) {
  const auto value = reinterpret_cast<LONG_PTR>(proc);
  return reinterpret_cast<WNDPROC>(gAnsi ? SetWindowLongPtrA(wnd, GWLP_WNDPROC, value)
                                         : SetWindowLongPtrW(wnd, GWLP_WNDPROC, value));
}

int __cdecl Init();
void __cdecl Config() {}
void __cdecl Quit();

char gDescription[] = "Stand-in subclasser";
winamp::GeneralPurposePlugin gRecord = {winamp::kGppVersion, gDescription, Init, Config, Quit, nullptr, nullptr};

// ansi: through the ANSI calls whatever the window's kind; else through the window's own kind.
int SubclassNow(bool ansi) {
  if (gMain.saved) return 0;
  gMain.wnd = gRecord.hwndParent;
  gAnsi = ansi || !IsWindowUnicode(gMain.wnd);
  gMain.saved = Replace(gMain.wnd, MainProc);
  gPlaylist.wnd = reinterpret_cast<HWND>(
      SendMessageA(gMain.wnd, winamp::WM_WA_IPC, winamp::IPC_GETWND_PE, winamp::IPC_GETWND));
  if (!IsWindow(gPlaylist.wnd)) gPlaylist.wnd = FindWindowA("Winamp PE", nullptr);
  if (gPlaylist.wnd) gPlaylist.saved = Replace(gPlaylist.wnd, PlaylistProc);
  return 1;
}

int __cdecl Init() {
#ifdef SUBCLASSER_AT_INIT
  SubclassNow(true);
#endif
  return 0;
}

void __cdecl Quit() {
  // A request through the window while this plug-in still stands in its chain: its procedure
  // must see it, and Winamp must answer it.
  gProbeSeenAtQuit = 0;
  if (gMain.saved && IsWindow(gMain.wnd)) {
    const int before = gMain.seen;
    gProbeAnswerAtQuit = SendMessageW(gMain.wnd, winamp::WM_WA_IPC, 0, winamp::IPC_GETLISTLENGTH);
    gProbeSeenAtQuit = gMain.seen > before ? 1 : 0;
  }
  if (gMain.saved) Replace(gMain.wnd, gMain.saved);
  if (gPlaylist.saved) Replace(gPlaylist.wnd, gPlaylist.saved);
}

}  // namespace

extern "C" {
winamp::GeneralPurposePlugin* __cdecl winampGetGeneralPurposePlugin() { return &gRecord; }
int __cdecl Subclasser_SubclassNow(int ansi) { return SubclassNow(ansi != 0); }
int __cdecl Subclasser_Seen(int playlist) { return playlist ? gPlaylist.seen : gMain.seen; }
int __cdecl Subclasser_ProbeSeenAtQuit() { return gProbeSeenAtQuit; }
LRESULT __cdecl Subclasser_ProbeAnswerAtQuit() { return gProbeAnswerAtQuit; }
}
