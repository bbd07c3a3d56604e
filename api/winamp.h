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
inline constexpr int kGppVersion = 16;
using GetGeneralPurposePluginProc = GeneralPurposePlugin*(__cdecl*)();
inline constexpr const char* kGppEntryName = "winampGetGeneralPurposePlugin";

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
  IPC_JUMPTOTIME = 106,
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
  IPC_PLAYFILEW = 1100,  // the WM_COPYDATA dwData for a wide file name; cbData counts its 0 (Winamp 5)
  IPC_GETSKINW = 1201,   // wParam: a wchar_t buffer of MAX_PATH for the skin folder (Winamp 5)
};

// Main-menu commands (WM_COMMAND wParam).
enum Command : WPARAM {
  WINAMP_FILE_QUIT = 40001,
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
};

inline constexpr int kEqualiserPositions = 13;

// Input plug-in record (Winamp's published layout, as far as the plug-in reads it). The routines
// use the C calling convention.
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
  int(__cdecl* InfoBox)(const char* file, HWND parent);
};
using GetInModuleProc = InModule*(__cdecl*)();
inline constexpr const char* kInModuleEntryName = "winampGetInModule2";  // 10 bands, preamp, on/off, auto-load

}  // namespace winamp
