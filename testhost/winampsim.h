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
  // Sent by Winamp to its own main window (IPC_HOOK_OKTOQUIT on close, 40291 after a skin change,
  // the Open dialog of Play on an empty list...), not by a plug-in.
  bool byWinamp = false;
};

struct LoadedPlugin {
  std::string file;
  HMODULE module = nullptr;
  winamp::GeneralPurposePlugin* record = nullptr;
  int initResult = -1;
  bool quit = false;  // quit already called; Winamp 5 keeps the library loaded after it
};

struct SimOptions {
  bool playlistEditor = true;
  std::string folder;  // Winamp's folder (with a trailing backslash); default: the program's
  // Winamp 5's per-user folder (%APPDATA%\Winamp in a fresh install) that 335/337/338/1335 name and
  // that holds winamp.m3u and winamp.m3u8. Default: AppData\Winamp\ under Winamp's folder, so each
  // test program has its own; created at start. Unused by Winamp 2, whose playlist file is in its
  // own folder.
  std::string dataFolder;
  // Like Winamp: load the playlist file at start (Winamp 5: winamp.m3u8 from the data folder, or
  // winamp.m3u where there is no .m3u8; Winamp 2: winamp.m3u from its folder). Winamp always
  // writes its playlist files when it closes, before the plug-ins quit.
  bool persistPlaylist = false;
  // Winamp 5's MP3 decoder can seek only once its decoding thread runs: IPC_JUMPTOTIME answers -1
  // for this long after each start of a track.
  DWORD seekableAfterMs = 250;
  // false: Winamp's folder is one the user cannot write (Program Files). Under Wine as root no
  // permission stops a write, so winamp.m3u and winamp.m3u8 there are held open for reading only:
  // they can be read, but not created, replaced, deleted or moved over.
  bool winampFolderWritable = true;
  // Where a .wsz/.zip/.wal skin counts as unpacked (IPC_GETSKIN's folder for it); the stand-in
  // does not unzip, a test fills the folder. Default: SkinTemp\ under the data folder.
  std::string unpackedSkinFolder;
  // Answer like Winamp 2: ANSI windows and menu; no wide requests (213, 214, 199, 1201 and the
  // IPC_PLAYFILEW hand-over answer 0 and do nothing); no playlist or settings folder (335, 337,
  // 338, 1335 answer 0), no IPC_GETWND, winamp.m3u in Winamp's folder; a request it does not know
  // answers 0 instead of Winamp 5's 1; quit in load order from the stand-in's shut-down with the
  // windows still there, each library freed after it. LYRANE_STANDIN=winamp2 in the environment
  // makes it the default, so a whole test run can be made against Winamp 2.
  bool winamp2 = DefaultToWinamp2();
  static bool DefaultToWinamp2();
};

// Makes this process system-dpi aware, as Winamp 5's manifest does (SetProcessDPIAware where the
// system has it). The stand-in does it when it is made; a program does it first of all.
void MakeProcessDpiAware();

class WinampSim {
 public:
  explicit WinampSim(SimOptions options = {});
  // Winamp 5: a stand-in still open closes as WM_CLOSE would (no veto), the plug-ins that have not
  // quit quit, and then every library is freed, as the end of Winamp's process would: the tests
  // load the plug-in again later in the same process and need it fresh.
  ~WinampSim();
  WinampSim(const WinampSim&) = delete;
  WinampSim& operator=(const WinampSim&) = delete;

  // The handles stay what they were after the windows are gone (as the plug-in still holds them).
  HWND main() const { return main_; }
  HWND playlistEditor() const { return pe_; }
  HWND equaliser() const { return eq_; }
  HMENU mainMenu() const { return menu_; }  // null once Winamp destroyed it
  const std::string& folder() const { return folder_; }
  const std::string& dataFolder() const { return dataFolder_; }  // with a trailing backslash
  // Where this Winamp keeps winamp.m3u (and winamp.m3u8): the data folder, or Winamp 2's own.
  std::string playlistFolder() const { return winamp2_ ? folder_ : dataFolder_; }
  const std::string& unpackedSkinFolder() const { return unpackedSkinFolder_; }

  // --- simulated player ---
  std::vector<Entry> playlist;
  int pos = 0;
  int state = 0;  // IPC_ISPLAYING's answer: 0 stopped, 1 playing, 3 paused
  int positionMs = 0;
  int volume = 200;  // 0-255
  int eq[winamp::kEqualiserPositions] = {31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 31, 1, 0};
  bool shuffle = false;
  bool repeat = false;
  std::string skinName;  // empty: the base skin; a name under Skins\, a folder, or a .wsz; UTF-8
  DWORD seekableAfterMs = 250;  // see SimOptions
  void AddFile(const std::string& file, int lengthSeconds = 180);
  // Switches between Winamp 5's answers (the default) and Winamp 2's (see SimOptions::winamp2).
  // The windows stay as they were created, and so does the way the stand-in closes.
  void AnswerLikeWinamp2(bool on = true) { winamp2_ = on; }
  bool answersLikeWinamp2() const { return winamp2_; }
  std::string SkinFolder() const;

  // What Winamp would have shown or done beyond its windows: each a count (no real dialog opens).
  int openFileDialogs = 0;     // Winamp's Open dialog (40029, or Play on an empty list)
  int winampJumpDialogs = 0;   // Winamp's own jump-to-file dialog (40194, 40318)
  int restartsAsked = 0;       // IPC_RESTARTWINAMP: Winamp would start again after closing
  std::vector<std::string> quitOrder;  // file names of the plug-ins, in the order they quit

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
  // What Preferences -> Plug-ins lists as the plug-in's name (UTF-8).
  std::string PreferencesName(size_t index) const;
  // The plug-ins' quit, now, in the order this Winamp runs them (Winamp 5: reverse load order;
  // Winamp 2: load order, each library freed after it), once each. Only this step: Close() and
  // EndSession() are Winamp's whole sequences around it.
  void QuitPlugins();
  // Frees every library and forgets the plug-ins, as the end of the process does. A test that
  // loads the plug-in again into the same stand-in calls it after QuitPlugins.
  void UnloadPlugins();

  // Winamp's main menu opened: WM_INITMENUPOPUP for it reaches the main window.
  void OpenMainMenu();
  // WM_CLOSE to the main window, as when the user closes Winamp, then what follows once Winamp's
  // message loop has ended (Shutdown).
  //  Winamp 5: WM_CLOSE asks IPC_HOOK_OKTOQUIT (0 from a plug-in keeps Winamp running), stops
  //  playback and destroys the main window; its WM_DESTROY writes the playlist files, empties the
  //  playlist and destroys the main menu (with every submenu in it); the owned windows go with it.
  //  The loop then ends, and only after it, outside every window procedure, the plug-ins quit.
  //  Winamp 2: WM_CLOSE ends the loop; then winamp.m3u is written, the plug-ins quit (the windows
  //  still there), the libraries are freed and the windows destroyed.
  void Close();
  bool closed() const { return main_ == nullptr || !IsWindow(main_); }
  // The main window accepted WM_CLOSE (or IPC_RESTARTWINAMP): Winamp's message loop is to end.
  bool closing() const { return closing_; }
  // What runs after Winamp's message loop has ended, if it has: see Close().
  void Shutdown();
  // The user logs off: WM_QUERYENDSESSION (Winamp asks IPC_HOOK_OKTOQUIT), then WM_ENDSESSION
  // with TRUE if nobody refused (FALSE otherwise), as Windows sends them. Inside WM_ENDSESSION
  // Winamp 5 stops, writes its files, empties the playlist, destroys its menu and runs the
  // plug-ins' quit with its windows still there. Returns whether the session ended.
  bool EndSession();
  // IPC_RESTARTWINAMP as a plug-in sends it: Winamp closes without a WM_CLOSE; the restart is
  // only counted (restartsAsked). Then Shutdown, as after Close.
  void Restart();

  // Runs the message loop of the calling thread for `ms` milliseconds; a stand-in whose loop has
  // ended shuts down in between.
  static void Pump(DWORD ms);

 private:
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Default(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) const;
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) const;
  LRESULT HandleIpc(WPARAM wParam, LPARAM ipc);
  LRESULT HandleCommand(WPARAM id);
  LRESULT HandleCopyData(const COPYDATASTRUCT* cds);
  struct WideCopy {
    std::string from;
    std::wstring wide;
  };
  const std::wstring& WideText(std::vector<WideCopy>& copies, size_t index, const std::string& text);
  void CreateMainMenu();
  void AppendPlaylistFile(const std::string& path);
  void StartPlaying();
  void EndOfTrack();
  void Tick();
  void WritePlaylistFiles();
  void OnClose();  // Winamp 5's close handler, shared by WM_CLOSE and IPC_RESTARTWINAMP
  void OnEndSession(bool fromEndSession);
  void RunQuits();
  void HoldWinampFolderFiles();
  void Paint(HWND wnd);
  void Invalidate();

  std::string folder_, dataFolder_, unpackedSkinFolder_;
  bool persist_ = false;
  bool winamp2_ = false;
  // Created as Winamp 2 (ANSI windows, its way of closing): fixed at creation, whatever
  // AnswerLikeWinamp2 later switches.
  bool createdAsWinamp2_ = false;
  bool closing_ = false;
  // Winamp 5's WM_DESTROY ends the loop with PostQuitMessage. In-process a real WM_QUIT would end
  // whatever loop of the test thread runs next (a plug-in's modal loop among them), so the stand-in
  // keeps the quit as this flag, which Pump, Close and Shutdown see.
  bool quitPosted_ = false;
  bool woundDown_ = false;  // Main_OnEndSession's steps done (files, playlist, menu)
  bool shutDown_ = false;   // Winamp 2: the stand-in's shut-down done
  bool mainAlive_ = false, peAlive_ = false, eqAlive_ = false;
  DWORD playStartTick_ = 0;
  HWND main_ = nullptr, pe_ = nullptr, eq_ = nullptr;
  HMENU menu_ = nullptr;
  int lastEqPosition_ = 0;
  DWORD lastTick_ = 0;
  std::vector<HANDLE> heldFiles_;
  std::vector<std::string> createdHeldFiles_;
  std::map<std::pair<UINT, LPARAM>, LRESULT> forced_;
  // The texts the pointer-answering requests hand out: valid until the next such request, as
  // the plug-in copies them at once. The folders are Winamp's own texts, valid while it runs.
  std::string skinAnswer_, ansiAnswer_, ansiDataFolder_;
  std::wstring wideSkinAnswer_, wideDataFolder_;
  std::vector<WideCopy> wideFiles_, wideTitles_;  // per playlist position
  struct OwnSend {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  mutable std::vector<OwnSend> ownSends_;  // Winamp's own messages on their way, for the record
  static std::vector<WinampSim*> live;  // every stand-in of the thread, for Pump
};

}  // namespace testhost
