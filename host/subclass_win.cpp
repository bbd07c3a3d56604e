#include "host/subclass_win.h"

#include "api/winamp.h"
#include "base/exclog_win.h"
#include "base/faultpoint.h"
#include "base/info_win.h"
#include "commands/commands_win.h"
#include "menu/lyranemenu_win.h"
#include "player/winampapi_win.h"
#include "settings/config.h"

namespace lyrane {

// What ours passes a window's messages on to. It outlives the Subclass: a plug-in that subclassed
// after us may call our procedure after our quit, and Winamp 5 keeps our library loaded.
struct ChainLink {
  WNDPROC saved = nullptr;
  // Whether our procedure went in as a Unicode one (Winamp 5's windows are, Winamp 2's are not):
  // it is read, replaced and called through the matching A or W call, so each procedure gets its
  // messages as it expects.
  bool unicode = false;
  Subclass* live = nullptr;  // null: our context is gone, and ours only passes messages on
};

namespace {

// Each subclassed window carries its link: the procedures are plain callbacks.
constexpr const wchar_t* kSubclassProp = L"Lyrane.Subclass";

ChainLink* LinkOf(HWND wnd) { return static_cast<ChainLink*>(GetPropW(wnd, kSubclassProp)); }

WNDPROC ReplaceProc(HWND wnd, bool unicode, WNDPROC proc) {
  const auto value = reinterpret_cast<LONG_PTR>(proc);
  return reinterpret_cast<WNDPROC>(unicode ? SetWindowLongPtrW(wnd, GWLP_WNDPROC, value)
                                           : SetWindowLongPtrA(wnd, GWLP_WNDPROC, value));
}

LONG_PTR CurrentProc(HWND wnd, bool unicode) {
  return unicode ? GetWindowLongPtrW(wnd, GWLP_WNDPROC) : GetWindowLongPtrA(wnd, GWLP_WNDPROC);
}

LRESULT CallProc(WNDPROC proc, bool unicode, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return unicode ? CallWindowProcW(proc, wnd, msg, wParam, lParam)
                 : CallWindowProcA(proc, wnd, msg, wParam, lParam);
}

// Should a window's link ever be missing, its messages still go to Winamp: its class's procedure.
LRESULT ClassProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const bool unicode = IsWindowUnicode(wnd) != FALSE;
  auto proc = reinterpret_cast<WNDPROC>(unicode ? GetClassLongPtrW(wnd, GCLP_WNDPROC)
                                                : GetClassLongPtrA(wnd, GCLP_WNDPROC));
  return CallProc(proc, unicode, wnd, msg, wParam, lParam);
}

LRESULT PassOn(const ChainLink* link, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return link && link->saved ? CallProc(link->saved, link->unicode, wnd, msg, wParam, lParam)
                             : ClassProc(wnd, msg, wParam, lParam);
}

// Puts ours in front of a window's procedure, or takes back the pass-through an earlier start in
// this process left there (putting ours in front of it again would make it call itself).
ChainLink* Attach(HWND wnd, WNDPROC ours, Subclass* subclass) {
  if (ChainLink* left = LinkOf(wnd)) {
    left->live = subclass;
    return left;
  }
  auto* link = new ChainLink{.unicode = IsWindowUnicode(wnd) != FALSE, .live = subclass};
  SetPropW(wnd, kSubclassProp, link);
  link->saved = ReplaceProc(wnd, link->unicode, ours);
  return link;
}

// A library whose procedure stays in a chain must stay loaded: Winamp 2 frees a plug-in after
// its quit, while the plug-in in front of ours still calls it.
void KeepLibraryLoaded() {
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&WinampWndProc), &self);
}

// Takes ours out only while it is the window's procedure: writing back what we saved otherwise
// would cut out whoever subclassed after us, and its own restore would then put back ours.
void Detach(HWND wnd, ChainLink* link, WNDPROC ours) {
  if (!link) return;  // the window is gone, and its last message freed the link
  link->live = nullptr;
  if (!IsWindow(wnd)) {  // gone without ours seeing it go: nothing can call ours for it
    delete link;
    return;
  }
  if (CurrentProc(wnd, link->unicode) == reinterpret_cast<LONG_PTR>(ours)) {
    ReplaceProc(wnd, link->unicode, link->saved);
    RemovePropW(wnd, kSubclassProp);
    delete link;
    return;
  }
  KeepLibraryLoaded();
}

// Identifier of a menu's item at a position; false when there is none.
bool ItemId(HMENU menu, int position, UINT& id) {
  MENUITEMINFOW mi = {};
  mi.cbSize = sizeof mi;
  mi.fMask = MIIM_ID;
  if (!GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &mi)) return false;
  id = mi.wID;
  return true;
}

// Runs the plug-in's own part of a message's handling. An exception from it goes to the log
// and no further: Winamp's procedure must still see the message, or a failure of ours would
// keep Winamp from closing or its menus from opening. False when `part` threw.
template <class F>
bool OurPart(F&& part) noexcept {
  return CatchToLog(part);
}

// Messages the plug-in consumes by filter: the window guard's, once it is in.
bool Filtered(const SubclassLinks::WindowFilter& filter, HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam,
              LRESULT& result) {
  bool consumed = false;
  if (filter) OurPart([&] { consumed = filter(wnd, msg, wParam, lParam, result); });
  return consumed;
}

void Call(const std::function<void()>& f) {
  if (f) OurPart([&] { f(); });
}

}  // namespace

Subclass::Subclass(HWND winamp, HWND playlist, const Settings& settings, DataModule& menu, SubclassLinks links)
    : winamp_(winamp), playlist_(playlist), settings_(settings), menu_(menu), links_(std::move(links)) {
  winampLink_ = Attach(winamp_, &WinampWndProc, this);
  if (playlist_) playlistLink_ = Attach(playlist_, &PlaylistWndProc, this);
}

Subclass::~Subclass() {
  Detach(winamp_, winampLink_, &WinampWndProc);
  Detach(playlist_, playlistLink_, &PlaylistWndProc);
  // The plug-in menu leaves Winamp's menu with the library; a new start inserts it again.
}

// Winamp destroys its main menu, and with it every submenu inserted into it, when its window goes
// (WM_DESTROY) or the session ends (WM_ENDSESSION): the plug-in's submenu leaves it first, so it
// is destroyed once, by its owner.
void Subclass::TakeOutPluginMenu() {
  if (insertedInto_) menu_.lmm.RemoveFrom(insertedInto_);
  insertedInto_ = nullptr;
}

LRESULT Subclass::PassOnMain(HWND w, UINT m, WPARAM wp, LPARAM lp) const {
  return PassOn(winampLink_, w, m, wp, lp);
}

// Puts the plug-in menu into Winamp's main menu, directly before the item that precedes Exit.
// A main menu without Exit gets it at the end.
void Subclass::InsertPluginMenu(HMENU menu) {
  const int count = GetMenuItemCount(menu);
  int position = count;
  for (int i = 0; i < count; ++i) {
    UINT id = 0;
    if (ItemId(menu, i, id) && id == winamp::WINAMP_FILE_QUIT) {
      position = i - 1;
      break;
    }
  }
  menu_.lmm.InsertInto(menu, static_cast<UINT>(position < 0 ? 0 : position), info().ProductTitle);
  menuInserted_ = true;
  insertedInto_ = menu;
}

LRESULT Subclass::MainCommand(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto id = LOWORD(wParam);
  // An item of the plug-in menu is ours alone, even when its click fails.
  bool ours = false;
  if (!OurPart([&] { ours = menu_.ExecuteMenuCommand(id); })) ours = true;
  if (ours) return 0;
  // The plug-in's jump-to-file dialog replaces Winamp's; should it fail, Winamp's own opens.
  // Winamp 5 opens its dialog for F3 (WINAMP_PE_SEARCH) as well; the playlist editor hands its
  // unknown commands to the main window, so F3 there arrives here too.
  const bool jump = id == winamp::WINAMP_JUMPFILE || id == winamp::WINAMP_PE_SEARCH;
  if (jump && settings_.Enabled.load() && links_.jumpToFile &&
      OurPart([this] { links_.jumpToFile(); })) {
    OurPart([] { LastPlayingState = PlayState(); });
    return 0;
  }
  LRESULT result = PassOnMain(wnd, msg, wParam, lParam);
  if (id == winamp::WINAMP_REFRESHSKIN) Call(links_.skinRefreshed);
  OurPart([] { LastPlayingState = PlayState(); });
  return result;
}

LRESULT Subclass::MainMenuPopup(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HMENU menu = reinterpret_cast<HMENU>(wParam);
  OurPart([this] {
    LYRANE_FAULT_POINT("UpdateMenu");
    menu_.UpdateMenu();
  });
  UINT id = 0;
  if (ItemId(menu, 0, id) && id == winamp::WINAMP_HELP_ABOUT && !menuInserted_)
    OurPart([this, menu] {
      LYRANE_FAULT_POINT("InsertPluginMenu");
      InsertPluginMenu(menu);
    });
  if (ItemId(menu, 0, id) && menu_.lmm.FindById(static_cast<uint16_t>(id))) return 0;  // our own submenu
  return PassOnMain(wnd, msg, wParam, lParam);
}

LRESULT Subclass::Main(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT filtered = 0;
  if (Filtered(links_.mainFilter, wnd, msg, wParam, lParam, filtered)) return filtered;
  switch (msg) {
    case WM_CLOSE:
    case WM_QUERYENDSESSION:
    case WM_ENDSESSION:
      OurPart([this] {
        LYRANE_FAULT_POINT("CaptureFromPlayer");
        if (links_.captureFromPlayer) links_.captureFromPlayer();
      });
      if (msg == WM_ENDSESSION && wParam) OurPart([this] { TakeOutPluginMenu(); });
      return PassOnMain(wnd, msg, wParam, lParam);
    case WM_DESTROY:
      if (wnd == winamp_) OurPart([this] { TakeOutPluginMenu(); });
      return PassOnMain(wnd, msg, wParam, lParam);
    case WM_KEYDOWN:
      OurPart([&] {
        if (wnd == winamp_ && wParam == VK_SPACE) Command_PlayPause();
        if (wParam == VK_ESCAPE) Command_Hide();
      });
      return PassOnMain(wnd, msg, wParam, lParam);
    case WM_COMMAND:
    case WM_SYSCOMMAND:
      return MainCommand(wnd, msg, wParam, lParam);
    case WM_INITMENUPOPUP:
      return MainMenuPopup(wnd, msg, wParam, lParam);
    case WM_USER: {
      // A restart closes Winamp without a WM_CLOSE: the state is taken here instead.
      if (lParam == winamp::IPC_RESTARTWINAMP)
        OurPart([this] {
          if (links_.captureFromPlayer) links_.captureFromPlayer();
        });
      LRESULT r = PassOnMain(wnd, msg, wParam, lParam);
      // Winamp 5 takes a skin named outside the code page through its wide request.
      if (lParam == winamp::IPC_SETSKIN || lParam == winamp::IPC_SETSKINW) Call(links_.skinSet);
      return r;
    }
    default:
      return PassOnMain(wnd, msg, wParam, lParam);
  }
}

LRESULT Subclass::Playlist(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT filtered = 0;
  if (Filtered(links_.playlistFilter, wnd, msg, wParam, lParam, filtered)) return filtered;
  if (msg == WM_KEYDOWN && wParam == VK_ESCAPE) OurPart([] { Command_Hide(); });
  if (msg == WM_COMMAND || msg == WM_SYSCOMMAND) {
    if (MenuItem* item = menu_.lmSort.FindById(LOWORD(wParam))) {
      if (item->onClick || item->action()) OurPart([item] { item->Click(); });
      return 0;
    }
  }
  return PassOn(playlistLink_, wnd, msg, wParam, lParam);
}

// Either window's procedure: the live plug-in's handling, or a pure pass-through once our context
// is gone (nothing of it is touched then).
LRESULT Subclass::Chained(ChainLink* Subclass::*slot, Handler handle, HWND wnd, UINT msg, WPARAM wParam,
                          LPARAM lParam) {
  ChainLink* link = LinkOf(wnd);
  LRESULT result = 0;
  if (Subclass* s = link ? link->live : nullptr)
    result = WithExceptionLog([&] { return (s->*handle)(wnd, msg, wParam, lParam); });
  else
    result = PassOn(link, wnd, msg, wParam, lParam);
  // The window's last message: nothing can call ours for it any more. The link is read again,
  // as a quit inside the handling may have freed it.
  if (msg == WM_NCDESTROY && (link = LinkOf(wnd))) {
    if (link->live) link->live->*slot = nullptr;
    RemovePropW(wnd, kSubclassProp);
    delete link;
  }
  return result;
}

LRESULT CALLBACK WinampWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Subclass::Chained(&Subclass::winampLink_, &Subclass::Main, wnd, msg, wParam, lParam);
}

LRESULT CALLBACK PlaylistWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return Subclass::Chained(&Subclass::playlistLink_, &Subclass::Playlist, wnd, msg, wParam, lParam);
}

}  // namespace lyrane
