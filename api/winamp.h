// Winamp's published plug-in record and window-message interface, declared from Winamp's
// documented behaviour: the values the plug-in sends and the layout Winamp reads.
#pragma once
#include <windows.h>

namespace winamp {

// General-purpose plug-in record; Winamp reads it through the pointer the entry returns.
// Its routines use the C calling convention.
struct GeneralPurposePlugin {
  int version;                 // kGppVersion
  char* description;
  int(__cdecl* init)();        // 0 = success
  void(__cdecl* config)();
  void(__cdecl* quit)();
  HWND hwndParent;             // set by Winamp before init
  HINSTANCE hDllInstance;
};
inline constexpr int kGppVersion = 16;         // 0x10: `description` is char*
inline constexpr int kGppVersionUnicode = 0x11;  // Winamp 5.64+: `description` is wchar_t*
using GetGeneralPurposePluginProc = GeneralPurposePlugin*(__cdecl*)();
inline constexpr const char* kGppEntryName = "winampGetGeneralPurposePlugin";
// The optional export Winamp 5's Preferences call to uninstall a general plug-in:
// int __cdecl winampUninstallPlugin(HINSTANCE, HWND preferencesPage, int). Its answer says when the
// library may go: after a restart of Winamp (it subclasses, or keeps threads), or at once.
inline constexpr const char* kUninstallEntryName = "winampUninstallPlugin";
using UninstallPluginProc = int(__cdecl*)(HINSTANCE module, HWND page, int param);
inline constexpr int kUninstallAfterRestart = 0;
inline constexpr int kUninstallNow = 1;

// Window classes.
inline constexpr const char* kMainClass = "Winamp v1.x";
inline constexpr const char* kPlaylistClass = "Winamp PE";
inline constexpr const char* kEqualiserClass = "Winamp EQ";

// WM_WA_IPC requests: wParam = argument, lParam = request number.
inline constexpr UINT WM_WA_IPC = WM_USER;
// Winamp 5 answers a request it does not know with 1, Winamp 2 with 0: neither is a pointer.
enum Ipc : LPARAM {
  IPC_PLAYFILE = 100,  // also the dwData of the WM_COPYDATA file hand-over (ANSI code page)
  IPC_DELETE = 101,
  IPC_ISPLAYING = 104,
  IPC_GETOUTPUTTIME = 105,
  IPC_JUMPTOTIME = 106,  // -1 unless a track plays and can seek
  IPC_RESTARTWINAMP = 135,  // closes Winamp without a WM_CLOSE, then starts it again
  IPC_WRITEPLAYLIST = 120,  // writes the playlist files; answers the list position (-1 when empty)
  IPC_SETPLAYLISTPOS = 121,
  IPC_GETLISTLENGTH = 124,
  IPC_GETLISTPOS = 125,
  IPC_GETEQDATA = 127,
  IPC_SETEQDATA = 128,
  IPC_SETSKINW = 199,  // wParam: const wchar_t* (Winamp 5)
  IPC_SETSKIN = 200,
  IPC_GETSKIN = 201,
  IPC_GETPLAYLISTFILE = 211,   // answers const char*, a lossy copy in the ANSI code page
  IPC_GETPLAYLISTTITLE = 212,
  IPC_GETPLAYLISTTITLEW = 213,  // answers const wchar_t* (Winamp 5)
  IPC_GETPLAYLISTFILEW = 214,
  IPC_GET_SHUFFLE = 250,
  IPC_GET_REPEAT = 251,
  IPC_SET_SHUFFLE = 252,
  IPC_SET_REPEAT = 253,
  IPC_GETWND = 260,  // wParam: which window (IPC_GETWND_PE)
  // The folder of Winamp's playlist files (winamp.m3u, winamp.m3u8):
  // 337/338 from Winamp 5.11/5.3, the settings folder (335/1335) from 2.90; before 2.90 it is
  // Winamp's own folder. Each answers a pointer to Winamp's text.
  IPC_GETINIDIRECTORY = 335,
  IPC_GETM3UDIRECTORY = 337,
  IPC_GETM3UDIRECTORYW = 338,
  IPC_PLAYFILEW = 1100,  // the WM_COPYDATA dwData for a wide file name; cbData counts its 0 (Winamp 5)
  IPC_GETSKINW = 1201,   // wParam: a wchar_t buffer of MAX_PATH for the skin folder (Winamp 5)
  IPC_GETINIDIRECTORYW = 1335,
  IPC_HOOK_OKTOQUIT = 3010,  // sent by Winamp 5 to itself on WM_CLOSE; 0 keeps it running
  IPC_REGISTER_LOWORD_COMMAND = 3019,  // hands out menu command ids from 40471 up
};
inline constexpr WPARAM IPC_GETWND_PE = 1;

// Main-menu commands (WM_COMMAND wParam).
enum Command : WPARAM {
  WINAMP_FILE_QUIT = 40001,
  WINAMP_FILE_PLAY = 40029,  // Winamp's Open dialog
  WINAMP_HELP_ABOUT = 40041,
  WINAMP_BUTTON1 = 40044,  // previous
  WINAMP_BUTTON2 = 40045,  // play
  WINAMP_BUTTON3 = 40046,  // pause / resume
  WINAMP_BUTTON4 = 40047,  // stop
  WINAMP_BUTTON5 = 40048,  // next
  WINAMP_VOLUMEUP = 40058,
  WINAMP_VOLUMEDOWN = 40059,
  WINAMP_BUTTON1_SHIFT = 40144,  // rewind 5 s
  WINAMP_BUTTON5_SHIFT = 40148,  // fast-forward 5 s
  WINAMP_JUMPFILE = 40194,
  WINAMP_REFRESHSKIN = 40291,
  WINAMP_PE_SEARCH = 40318,  // F3: Winamp 5's jump to file, also from the playlist editor
};

inline constexpr int kEqualiserPositions = 13;

// Input plug-in record (Winamp's published layout, as far as the plug-in reads it). The routines
// use the C calling convention. A module whose version has the IN_UNICODE bits takes wchar_t*
// file names in GetFileInfo and InfoBox (Winamp 5's own MP3 decoder is one).
inline constexpr int IN_UNICODE = 0x0F000000;
struct InModule {
  int version;
  char* description;
  HWND hMainWindow;
  HINSTANCE hDllInstance;
  // Pairs of zero-terminated strings: an extension list ("mp3;mp2") and its description, ended
  // by an empty string.
  char* FileExtensions;
  int is_seekable;
  int UsesOutputPlug;
  void(__cdecl* Config)(HWND parent);
  void(__cdecl* About)(HWND parent);
  void(__cdecl* Init)();
  void(__cdecl* Quit)();
  void(__cdecl* GetFileInfo)(const char* file, char* title, int* lengthMs);
  int(__cdecl* InfoBox)(const char* file, HWND parent);  // const wchar_t* with IN_UNICODE
};
using InfoBoxWideProc = int(__cdecl*)(const wchar_t* file, HWND parent);
using GetInModuleProc = InModule*(__cdecl*)();
inline constexpr const char* kInModuleEntryName = "winampGetInModule2";  // 10 bands, preamp, on/off, auto-load

}  // namespace winamp
