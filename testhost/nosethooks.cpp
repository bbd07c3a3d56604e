// A library named like the key-hook library but without SetHooks, for the tests that check
// the plug-in runs on without global shortcuts.
#include <windows.h>

extern "C" __declspec(dllexport) int WINAPI NotSetHooks(int x) { return x; }
