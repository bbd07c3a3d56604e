// A general-purpose plug-in that only watches its own shut-down, for the stand-in's own tests:
// whether Winamp's main window still existed when quit ran, and how often quit ran. Several
// copies under different names load as separate libraries, each with its own record.
#include <windows.h>

#include "api/winamp.h"

namespace {

int gQuitCount = 0;
int gMainWindowAtQuit = -1;  // -1: quit has not run; else IsWindow(hwndParent) at quit

int __cdecl Init() { return 0; }
void __cdecl Config() {}
void __cdecl Quit();

char gDescription[] = "Stand-in probe";
winamp::GeneralPurposePlugin gRecord = {winamp::kGppVersion, gDescription, Init, Config, Quit, nullptr, nullptr};

void __cdecl Quit() {
  ++gQuitCount;
  gMainWindowAtQuit = IsWindow(gRecord.hwndParent) ? 1 : 0;
}

}  // namespace

extern "C" {
winamp::GeneralPurposePlugin* __cdecl winampGetGeneralPurposePlugin() { return &gRecord; }
int __cdecl Probe_QuitCount() { return gQuitCount; }
int __cdecl Probe_MainWindowAtQuit() { return gMainWindowAtQuit; }
}
