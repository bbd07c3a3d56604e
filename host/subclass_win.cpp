#include "host/subclass_win.h"

#include "api/winamp.h"
#include "base/exclog_win.h"
#include "base/faultpoint.h"
#include "base/info_win.h"
#include "commands/commands_win.h"
#include "commands/myplaylist_win.h"
#include "host/globals_win.h"
#include "menu/lyranemenu_win.h"
#include "player/winampapi_win.h"

namespace lyrane {

WindowFilter MainWndFilter = nullptr;
WindowFilter PlaylistWndFilter = nullptr;
void (*JumpToFileHook)() = nullptr;
void (*SkinRefreshedHook)() = nullptr;
void (*SkinSetHook)() = nullptr;

namespace {

WNDPROC OldWinampWndProc = nullptr;
WNDPROC OldPlaylistWndProc = nullptr;
bool MenuInserted = false;

LRESULT PassOnMain(HWND w, UINT m, WPARAM wp, LPARAM lp) { return CallWindowProcA(OldWinampWndProc, w, m, wp, lp); }
LRESULT PassOnPlaylist(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  return CallWindowProcA(OldPlaylistWndProc, w, m, wp, lp);
}

// Identifier of a menu's item at a position; false when there is none.
bool ItemId(HMENU menu, int position, UINT& id) {
  MENUITEMINFOA mi = {};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_ID;
  if (!GetMenuItemInfoA(menu, static_cast<UINT>(position), TRUE, &mi)) return false;
  id = mi.wID;
  return true;
}

// Puts the plug-in menu into Winamp's main menu, directly before the item that precedes Exit.
// A main menu without Exit gets it at the end.
void InsertPluginMenu(HMENU menu) {
  const int count = GetMenuItemCount(menu);
  int position = count;
  for (int i = 0; i < count; ++i) {
    UINT id = 0;
    if (ItemId(menu, i, id) && id == winamp::WINAMP_FILE_QUIT) {
      position = i - 1;
      break;
    }
  }
  dm->lmm.InsertInto(menu, static_cast<UINT>(position < 0 ? 0 : position), info().ProductTitle);
  MenuInserted = true;
}

// Runs the plug-in's own part of a message's handling. An exception from it goes to the log
// and no further: Winamp's procedure must still see the message, or a failure of ours would
// keep Winamp from closing or its menus from opening. False when `part` threw.
template <class F>
bool OurPart(F&& part) noexcept {
  try {
    part();
    return true;
  } catch (...) {
    ExceptionLog();
    return false;
  }
}

// Messages the plug-in consumes by filter: the window guard's, once it is in.
bool Filtered(WindowFilter filter, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  bool consumed = false;
  if (filter) OurPart([&] { consumed = filter(wnd, msg, wParam, lParam, result); });
  return consumed;
}

LRESULT MainCommand(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto id = LOWORD(wParam);
  // An item of the plug-in menu is ours alone, even when its click fails.
  bool ours = false;
  if (dm && !OurPart([&] { ours = dm->ExecuteMenuCommand(id); })) ours = true;
  if (ours) return 0;
  // The plug-in's jump-to-file dialog replaces Winamp's; should it fail, Winamp's own opens.
  if (id == winamp::WINAMP_JUMPFILE && TheSettings && TheSettings->Enabled.load() && JumpToFileHook &&
      OurPart([] { JumpToFileHook(); })) {
    OurPart([] { LastPlayingState = PlayState(); });
    return 0;
  }
  LRESULT result = PassOnMain(wnd, msg, wParam, lParam);
  if (id == winamp::WINAMP_REFRESHSKIN && SkinRefreshedHook) OurPart([] { SkinRefreshedHook(); });
  OurPart([] { LastPlayingState = PlayState(); });
  return result;
}

LRESULT MainMenuPopup(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HMENU menu = reinterpret_cast<HMENU>(wParam);
  if (!dm) return PassOnMain(wnd, msg, wParam, lParam);
  OurPart([] {
    LYRANE_FAULT_POINT("UpdateMenu");
    dm->UpdateMenu();
  });
  UINT id = 0;
  if (ItemId(menu, 0, id) && id == winamp::WINAMP_HELP_ABOUT && !MenuInserted)
    OurPart([menu] {
      LYRANE_FAULT_POINT("InsertPluginMenu");
      InsertPluginMenu(menu);
    });
  if (ItemId(menu, 0, id) && dm->lmm.FindById(static_cast<uint16_t>(id))) return 0;  // our own submenu
  return PassOnMain(wnd, msg, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK WinampWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithExceptionLog([&]() -> LRESULT {
    LRESULT filtered = 0;
    if (Filtered(MainWndFilter, wnd, msg, wParam, lParam, filtered)) return filtered;
    switch (msg) {
      case WM_CLOSE:
      case WM_QUERYENDSESSION:
      case WM_ENDSESSION:
        OurPart([] {
          LYRANE_FAULT_POINT("CaptureFromPlayer");
          CaptureFromPlayer(WinampWnd);
        });
        return PassOnMain(wnd, msg, wParam, lParam);
      case WM_KEYDOWN:
        OurPart([&] {
          if (wnd == WinampWnd && wParam == VK_SPACE) Command_PlayPause();
          if (wParam == VK_ESCAPE) Command_Hide();
        });
        return PassOnMain(wnd, msg, wParam, lParam);
      case WM_COMMAND:
      case WM_SYSCOMMAND:
        return MainCommand(wnd, msg, wParam, lParam);
      case WM_INITMENUPOPUP:
        return MainMenuPopup(wnd, msg, wParam, lParam);
      case WM_USER: {
        LRESULT r = PassOnMain(wnd, msg, wParam, lParam);
        if (lParam == winamp::IPC_SETSKIN && SkinSetHook) OurPart([] { SkinSetHook(); });
        return r;
      }
      default:
        return PassOnMain(wnd, msg, wParam, lParam);
    }
  });
}

LRESULT CALLBACK PlaylistWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithExceptionLog([&]() -> LRESULT {
    LRESULT filtered = 0;
    if (Filtered(PlaylistWndFilter, wnd, msg, wParam, lParam, filtered)) return filtered;
    if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) OurPart([] { Command_Hide(); });
    if ((msg == WM_COMMAND || msg == WM_SYSCOMMAND) && dm) {
      if (MenuItem* item = dm->lmSort.FindById(LOWORD(wParam))) {
        if (item->onClick || item->action()) OurPart([item] { item->Click(); });
        return 0;
      }
    }
    return PassOnPlaylist(wnd, msg, wParam, lParam);
  });
}

void SubclassWinamp() {
  OldWinampWndProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(WinampWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WinampWndProc)));
  if (PlaylistWnd)
    OldPlaylistWndProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(PlaylistWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&PlaylistWndProc)));
}

void UnsubclassWinamp() {
  if (OldWinampWndProc) SetWindowLongPtrA(WinampWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldWinampWndProc));
  if (OldPlaylistWndProc && PlaylistWnd)
    SetWindowLongPtrA(PlaylistWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(OldPlaylistWndProc));
  OldWinampWndProc = OldPlaylistWndProc = nullptr;
  // The plug-in menu leaves Winamp's menu with the library; a new start inserts it again.
  MenuInserted = false;
}

}  // namespace lyrane
