// The Winamp stand-in: Winamp's main, playlist-editor and equaliser windows with Winamp's class
// names, a simulated player that answers the window-message interface as Winamp does, the
// loading of general-purpose plug-ins from the Plugins folder, and a record of every message
// that reached its windows. Used in-process by the integration tests and by winamp.exe.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "api/winamp.h"

namespace testhost {

// Texts are UTF-8, as Winamp 5 holds its playlist in Unicode; the ANSI requests hand out lossy
// copies in the code page. Bytes that are no valid UTF-8 are taken as the code page.
struct Entry {
  std::string file;
  std::string title;
  int lengthSeconds = 180;
};

// One message as it reached a window of the stand-in.
struct Received {
  HWND wnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
  std::string data;  // WM_COPYDATA: the bytes handed over
  ULONG_PTR dataKind = 0;  // WM_COPYDATA: its dwData
};

struct LoadedPlugin {
  std::string file;
  HMODULE module = nullptr;
  winamp::GeneralPurposePlugin* record = nullptr;
  int initResult = -1;
  bool quit = false;  // quit already called (the session ended); the library is still loaded
};

struct SimOptions {
  bool playlistEditor = true;
  std::string folder;  // Winamp's folder (with a trailing backslash); default: the program's
  // Like Winamp: load winamp.m3u from the folder at start. (Winamp's playlist is always written
  // into it at shut-down, before the plug-ins quit.)
  bool persistPlaylist = false;
  // Answer like Winamp 2: no wide requests (213, 214, 199, 1201 and the IPC_PLAYFILEW hand-over
  // answer 0 and do nothing), and a request it does not know answers 0 instead of Winamp 5's 1.
  // LYRANE_STANDIN=winamp2 in the environment makes it the default, so a whole test run can be
  // made against Winamp 2's answers.
  bool winamp2 = DefaultToWinamp2();
  static bool DefaultToWinamp2();
};

class WinampSim {
 public:
  explicit WinampSim(SimOptions options = {});
  ~WinampSim();
  WinampSim(const WinampSim&) = delete;
  WinampSim& operator=(const WinampSim&) = delete;

  HWND main() const { return main_; }
  HWND playlistEditor() const { return pe_; }
  HWND equaliser() const { return eq_; }
  HMENU mainMenu() const { return menu_; }
  const std::string& folder() const { return folder_; }

  // --- simulated player ---
  std::vector<Entry> playlist;
  int pos = 0;
  int state = 0;  // IPC_ISPLAYING's answer: 0 stopped, 1 playing, 3 paused
  int positionMs = 0;
  int volume = 200;  // 0-255
  int eq[winamp::kEqualiserPositions] = {31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 1, 0};
  bool shuffle = false;
  bool repeat = false;
  std::string skinName;  // empty: the base skin; UTF-8
  void AddFile(const std::string& file, int lengthSeconds = 180);
  // Switches between Winamp 5's answers (the default) and Winamp 2's (see SimOptions::winamp2).
  void AnswerLikeWinamp2(bool on = true) { winamp2_ = on; }
  bool answersLikeWinamp2() const { return winamp2_; }
  std::string SkinFolder() const;

  // An IPC request (WM_WA_IPC with lParam = key) or a menu command (WM_COMMAND with wParam = key)
  // is answered with `answer` instead of the simulation's own answer; it is still recorded.
  void ForceAnswer(UINT msg, LPARAM key, LRESULT answer) { forced_[{msg, key}] = answer; }
  void ClearForcedAnswers() { forced_.clear(); }

  // --- record ---
  std::vector<Received> received;
  std::vector<Received> ReceivedOf(UINT msg, HWND wnd = nullptr) const;
  void ClearRecord() { received.clear(); }

  // --- plug-ins, as Winamp loads them ---
  std::vector<LoadedPlugin> plugins;
  // Loads every Plugins\gen_*.dll: entry, hwndParent, hDllInstance, init. A library whose entry
  // returns null or whose init fails is freed again. Returns the number now running.
  int LoadPlugins();
  // Loads one library by path the same way; returns its record (null when refused).
  LoadedPlugin LoadPlugin(const std::string& path);
  void ConfigPlugin(size_t index);
  // Winamp's shut-down: writes winamp.m3u, calls quit of every running plug-in and frees the
  // libraries. WM_ENDSESSION (the session ends) runs the first two at once, from whatever loop
  // delivered it, and leaves the libraries to this.
  void QuitPlugins();

  // Winamp's main menu opened: WM_INITMENUPOPUP for it reaches the main window.
  void OpenMainMenu();
  // WM_CLOSE to the main window, as when the user closes Winamp; then Winamp's shut-down.
  void Close();
  bool closed() const { return main_ == nullptr || !IsWindow(main_); }
  // Like Winamp, the stand-in answers WM_CLOSE by ending its message loop; the shut-down (playlist
  // written, plug-ins' quit, libraries freed, windows destroyed) runs outside every window
  // procedure, since a plug-in may sit in front of the main window's procedure.
  bool closing() const { return closing_; }
  void Shutdown();

  // Runs the message loop of the calling thread for `ms` milliseconds; a stand-in that was asked
  // to close shuts down in between.
  static void Pump(DWORD ms);

 private:
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT HandleIpc(WPARAM wParam, LPARAM ipc);
  LRESULT HandleCommand(WPARAM id);
  LRESULT HandleCopyData(const COPYDATASTRUCT* cds);
  struct WideCopy {
    std::string from;
    std::wstring wide;
  };
  const std::wstring& WideText(std::vector<WideCopy>& copies, size_t index, const std::string& text);
  void AppendPlaylistFile(const std::string& path);
  void Tick();
  void SavePlaylistFile();
  void Paint(HWND wnd);
  void Invalidate();

  std::string folder_;
  bool persist_ = false;
  bool winamp2_ = false;
  bool closing_ = false;
  HWND main_ = nullptr, pe_ = nullptr, eq_ = nullptr;
  HMENU menu_ = nullptr;
  int lastEqPosition_ = 0;
  DWORD lastTick_ = 0;
  std::map<std::pair<UINT, LPARAM>, LRESULT> forced_;
  // The texts the pointer-answering requests hand out: valid until the next such request, as
  // the plug-in copies them at once.
  std::string skinAnswer_, ansiAnswer_;
  std::wstring wideSkinAnswer_;
  std::vector<WideCopy> wideFiles_, wideTitles_;  // per playlist position
  static std::vector<WinampSim*> live;  // every stand-in of the thread, for Pump
};

}  // namespace testhost
