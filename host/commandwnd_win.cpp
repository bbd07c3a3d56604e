#include "host/commandwnd_win.h"

#include "api/sharedblock.h"
#include "base/exclog_win.h"
#include "base/handles_win.h"
#include "base/info_win.h"
#include "commands/cmdutil.h"
#include "settings/config.h"

namespace lyrane {

namespace {

void ShowLyraneWinBox(const wchar_t* text) { MessageBoxW(nullptr, text, kCommandWndClassW, MB_OK | MB_ICONERROR); }

}  // namespace

LRESULT CommandWindow::Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const Settings* settings = settings_;
  if (!settings || !run_ || !settings->Enabled) return DefWindowProcW(wnd, msg, wParam, lParam);
  if (msg == kRunBinding) {
    const auto index = static_cast<LONG_PTR>(wParam);
    if (index < 0 || index >= settings->Hotkeys.Count()) return -1;
    const HotkeyInfo& binding = settings->Hotkeys[static_cast<int>(index)];
    run_(static_cast<int>(binding.Command()), binding.GetProps());
    return 0;
  }
  static const UINT shellHook = RegisterWindowMessageW(L"SHELLHOOK");
  if (msg == shellHook && settings->mkbSupport && wParam == HSHELL_APPCOMMAND) {
    // The command sits in the low byte of the high word; device and key bits are not looked at.
    const int command = AppCommandToCommand(HIWORD(lParam) & 0xFF);
    if (command >= 0) {
      run_(command, std::string());
      return 1;
    }
  }
  return DefWindowProcW(wnd, msg, wParam, lParam);
}

bool RegisterHiddenWindowClass(const wchar_t* name, WNDPROC proc) {
  WNDCLASSW wc = {};
  wc.style = CS_CLASSDC;
  wc.lpfnWndProc = proc;
  wc.hInstance = ThisModule();
  wc.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(5));
  wc.lpszClassName = name;
  return RegisterClassW(&wc) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

CommandWindow::CommandWindow(HWND owner) {
  HINSTANCE instance = ThisModule();
  if (!RegisterHiddenWindowClass(kCommandWndClassW, ObjectWndProc<CommandWindow, &CommandWindow::Handle>)) {
    ShowLyraneWinBox(L"Cannot register the window class");
    ShowLyraneWinBox(L"Cannot create the Lyrane window");
    throw StartRefused{};
  }
  wnd_ = CreateWindowExW(0, kCommandWndClassW, kCommandWndClassW, 0, 0, 0, 0, 0, owner, nullptr, instance, this);
  if (!wnd_) {
    ShowLyraneWinBox(L"Cannot create the Lyrane window");
    UnregisterClassW(kCommandWndClassW, instance);
    throw StartRefused{};
  }
}

CommandWindow::~CommandWindow() {
  if (wnd_) DestroyWindow(wnd_);
  wnd_ = nullptr;
  UnregisterClassW(kCommandWndClassW, ThisModule());
}

void CommandWindow::Attach(const Settings& settings, Runner run) {
  settings_ = &settings;
  run_ = std::move(run);
}

void CommandWindow::RegisterShellHook() {
  UniqueModule user32(LoadLibraryW(L"USER32.DLL"));
  if (!user32) return;
  using Fn = BOOL(WINAPI*)(HWND);
  if (auto fn = ProcAddress<Fn>(user32.get(), "RegisterShellHookWindow")) fn(wnd_);
}

}  // namespace lyrane
