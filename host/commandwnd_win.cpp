#include "host/commandwnd_win.h"

#include "api/sharedblock.h"
#include "base/exclog_win.h"
#include "base/handles_win.h"
#include "base/info_win.h"
#include "commands/cmdutil.h"
#include "commands/commands_win.h"
#include "host/globals_win.h"

namespace lyrane {

namespace {

void ShowLyraneWinBox(const char* text) { MessageBoxA(nullptr, text, kCommandWndClass, MB_OK | MB_ICONERROR); }

}  // namespace

LRESULT CALLBACK CommandWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithExceptionLog([&]() -> LRESULT {
    const Settings* settings = TheSettings.get();
    if (!settings || !settings->Enabled) return DefWindowProcA(wnd, msg, wParam, lParam);
    if (msg == kRunBinding) {
      const auto index = static_cast<LONG_PTR>(wParam);
      if (index < 0 || index >= settings->Hotkeys.Count()) return -1;
      const HotkeyInfo& binding = settings->Hotkeys[static_cast<int>(index)];
      RunCommand(binding.Command(), binding.GetProps());
      return 0;
    }
    static const UINT shellHook = RegisterWindowMessageA("SHELLHOOK");
    if (msg == shellHook && settings->mkbSupport && wParam == HSHELL_APPCOMMAND) {
      // The command sits in the low byte of the high word; device and key bits are not looked at.
      const int command = AppCommandToCommand(HIWORD(lParam) & 0xFF);
      if (command >= 0) {
        RunCommand(command, std::string());
        return 1;
      }
    }
    return DefWindowProcA(wnd, msg, wParam, lParam);
  });
}

bool RegisterHiddenWindowClass(const char* name, WNDPROC proc) {
  WNDCLASSA wc = {};
  wc.style = CS_CLASSDC;
  wc.lpfnWndProc = proc;
  wc.hInstance = ThisModule();
  wc.hIcon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(5));
  wc.lpszClassName = name;
  return RegisterClassA(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

bool CreateCommandWnd() {
  HINSTANCE instance = ThisModule();
  if (!RegisterHiddenWindowClass(kCommandWndClass, CommandWndProc)) {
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
  if (auto fn = ProcAddress<Fn>(user32, "RegisterShellHookWindow")) fn(CommandWnd);
  FreeLibrary(user32);
}

}  // namespace lyrane
