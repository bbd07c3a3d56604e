// A Winamp input plug-in for tests, in two variants: in_test names MP3;MP2 (in capitals) and
// ogg; in_test2 names ogg and an empty extension (its list ends with ";"). Each records the calls
// of its file-information box.
#include <windows.h>

#include <cstring>

#include "api/winamp.h"

namespace {

char lastFile[MAX_PATH] = {};
HWND lastParent = nullptr;
int infoBoxCalls = 0;

int __cdecl InfoBox(const char* file, HWND parent) {
  ++infoBoxCalls;
  lstrcpynA(lastFile, file ? file : "", MAX_PATH);
  lastParent = parent;
  return 0;
}

#if IN_TEST_VARIANT == 1
char extensions[] = "MP3;MP2\0MPEG audio\0ogg\0Ogg Vorbis\0";
#else
char extensions[] = "ogg;\0Second\0";
#endif
winamp::InModule module = {0x100, const_cast<char*>("Test input plug-in"), nullptr, nullptr, extensions, 1, 1,
                           nullptr, nullptr, nullptr, nullptr, nullptr, InfoBox};

}  // namespace

extern "C" {
__declspec(dllexport) winamp::InModule* __cdecl winampGetInModule2() { return &module; }
__declspec(dllexport) int __cdecl InTest_InfoBoxCalls() { return infoBoxCalls; }
__declspec(dllexport) const char* __cdecl InTest_LastFile() { return lastFile; }
__declspec(dllexport) HWND __cdecl InTest_LastParent() { return lastParent; }
}
