// The plug-in's procedures in front of Winamp's main and playlist-editor windows.
#pragma once
#include <windows.h>

#include <functional>

#include "player/playstatus.h"
#include "power/powercontrol_win.h"

namespace lyrane {

class DataModule;
class Settings;
struct ChainLink;

// What the procedures hand on to the subsystems; an empty function is skipped.
struct SubclassLinks {
  // The window guard sees every message first (true: consumed, with `result` as the answer).
  using WindowFilter = std::function<bool(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result)>;
  WindowFilter mainFilter;
  WindowFilter playlistFilter;
  // Winamp's jump-to-file commands (its menu's and F3) open the plug-in's dialog instead (while
  // enabled).
  std::function<void()> jumpToFile;
  // The track-information window reloads the skin after Winamp's refresh-skin command, and is
  // told after a skin is set by request.
  std::function<void()> skinRefreshed;
  std::function<void()> skinSet;
  // Winamp is closing (WM_CLOSE, or a restart asked through IPC_RESTARTWINAMP) or the session
  // ends: My Playlist records the player's state.
  std::function<void()> captureFromPlayer;
};

// While it lives, the plug-in's procedures stand in front of Winamp's (the playlist editor's
// only when there is one). Its destruction takes them out where they are still the windows' own;
// where another plug-in subclassed after us and still calls ours, ours stays as a pure
// pass-through to what it saved (and the library stays loaded for it), so the chain stays whole.
// A later start in the same process takes such a pass-through back. The menu and settings must
// outlive it.
class Subclass {
 public:
  Subclass(HWND winamp, HWND playlist, const Settings& settings, DataModule& menu, SubclassLinks links);
  ~Subclass();
  Subclass(const Subclass&) = delete;
  Subclass& operator=(const Subclass&) = delete;

 private:
  friend LRESULT CALLBACK WinampWndProc(HWND, UINT, WPARAM, LPARAM);
  friend LRESULT CALLBACK PlaylistWndProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT Main(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Playlist(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT MainCommand(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT MainMenuPopup(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void InsertPluginMenu(HMENU menu);
  void TakeOutPluginMenu();
  LRESULT PassOnMain(HWND w, UINT m, WPARAM wp, LPARAM lp) const;
  using Handler = LRESULT (Subclass::*)(HWND, UINT, WPARAM, LPARAM);
  static LRESULT Chained(ChainLink* Subclass::*slot, Handler handle, HWND wnd, UINT msg, WPARAM wParam,
                         LPARAM lParam);

  HWND winamp_;
  HWND playlist_;
  const Settings& settings_;
  DataModule& menu_;
  SubclassLinks links_;
  // Each window's place in the chain (what ours passes on to); null once the window is gone.
  ChainLink* winampLink_ = nullptr;
  ChainLink* playlistLink_ = nullptr;
  bool menuInserted_ = false;
  HMENU insertedInto_ = nullptr;  // Winamp's menu that holds the plug-in menu
};

LRESULT CALLBACK WinampWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK PlaylistWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

// After every command that reaches Winamp the subclass writes the power control's
// LastPlayingState (power/powercontrol_win.h), so a stop by command never starts the stop watch.

}  // namespace lyrane
