// An older gen_lyrane.dll as the installer finds it in a Winamp folder: only its version
// resource matters.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
