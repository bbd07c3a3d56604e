// A Winamp input plug-in for tests, in three variants: in_test names MP3;MP2 (in capitals) and
// ogg; in_test2 names ogg and an empty extension (its list ends with ";"); in_testw is a Unicode
// plug-in (wchar_t* file names, as Winamp 5's own MP3 decoder) naming WV;Opus. Each records the
// calls of its file-information box.
#include <windows.h>

#include <cstring>

#include "api/winamp.h"

namespace {

// Room for a name longer than MAX_PATH, so a long one is seen whole.
constexpr int kNameRoom = 1024;
char lastFile[kNameRoom] = {};
wchar_t lastFileW[kNameRoom] = {};
HWND lastParent = nullptr;
int infoBoxCalls = 0;

#if IN_TEST_VARIANT == 3
int __cdecl InfoBoxW(const wchar_t* file, HWND parent) {
  ++infoBoxCalls;
  lstrcpynW(lastFileW, file ? file : L"", kNameRoom);
  lastParent = parent;
  return 0;
}
#else
int __cdecl InfoBox(const char* file, HWND parent) {
  ++infoBoxCalls;
  lstrcpynA(lastFile, file ? file : "", kNameRoom);
  lastParent = parent;
  return 0;
}
#endif

#if IN_TEST_VARIANT == 1
char extensions[] = "MP3;MP2\0MPEG audio\0ogg\0Ogg Vorbis\0";
constexpr int kVersion = 0x100;
#elif IN_TEST_VARIANT == 2
char extensions[] = "ogg;\0Second\0";
constexpr int kVersion = 0x100;
#else
char extensions[] = "WV;Opus\0WavPack and Opus\0";  // char* in a Unicode plug-in too
constexpr int kVersion = 0x100 | winamp::IN_UNICODE;
#endif

winamp::InModule module = {
    .version = kVersion,
    .description = const_cast<char*>("Test input plug-in"),
    .FileExtensions = extensions,
    .is_seekable = 1,
    .UsesOutputPlug = 1,
#if IN_TEST_VARIANT == 3
    // The module record declares the char* form; a Unicode plug-in puts its wide routine there.
    .InfoBox = reinterpret_cast<int(__cdecl*)(const char*, HWND)>(InfoBoxW),
#else
    .InfoBox = InfoBox,
#endif
};

}  // namespace

extern "C" {
__declspec(dllexport) winamp::InModule* __cdecl winampGetInModule2() { return &module; }
__declspec(dllexport) int __cdecl InTest_InfoBoxCalls() { return infoBoxCalls; }
__declspec(dllexport) const char* __cdecl InTest_LastFile() { return lastFile; }
__declspec(dllexport) const wchar_t* __cdecl InTest_LastFileW() { return lastFileW; }
__declspec(dllexport) HWND __cdecl InTest_LastParent() { return lastParent; }
}
