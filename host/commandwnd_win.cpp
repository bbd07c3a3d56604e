#include "host/commandwnd_win.h"

#include "commands/exclog_win.h"
#include "host/globals_win.h"
#include "settings/info_win.h"

namespace lyrane {

namespace {

void ShowLyraneWinBox(const char* text) { MessageBoxA(nullptr, text, kCommandWndClass, MB_OK | MB_ICONERROR); }

}  // namespace

LRESULT CALLBACK CommandWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithExceptionLog([&]() -> LRESULT {
    // Until the settings exist the plug-in counts as disabled: the run-binding request and the
    // shell's notifications are answered once the bindings and the command procedures are in.
    return DefWindowProcA(wnd, msg, wParam, lParam);
  });
}

bool CreateCommandWnd() {
  HINSTANCE instance = ThisModule();
  WNDCLASSA wc = {};
  wc.style = CS_CLASSDC;
  wc.lpfnWndProc = CommandWndProc;
  wc.hInstance = instance;
  wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(5));
  wc.lpszClassName = kCommandWndClass;
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    ShowLyraneWinBox("Cannot register the window class");
    ShowLyraneWinBox("Cannot create the Lyrane window");
    return false;
  }
  CommandWnd = CreateWindowExA(0, kCommandWndClass, kCommandWndClass, 0, 0, 0, 0, 0, WinampWnd, nullptr,
                               instance, nullptr);
  if (!CommandWnd) {
    ShowLyraneWinBox("Cannot create the Lyrane window");
    return false;
  }
  return true;
}

void DestroyCommandWnd() {
  if (CommandWnd) DestroyWindow(CommandWnd);
  CommandWnd = nullptr;
  UnregisterClassA(kCommandWndClass, ThisModule());
}

void RegisterShellHook() {
  HMODULE user32 = LoadLibraryA("USER32.DLL");
  if (!user32) return;
  using Fn = BOOL(WINAPI*)(HWND);
  if (auto fn = reinterpret_cast<Fn>(GetProcAddress(user32, "RegisterShellHookWindow"))) fn(CommandWnd);
  FreeLibrary(user32);
}

}  // namespace lyrane
