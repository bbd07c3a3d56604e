// The hidden command window "LyraneWin": the single-copy marker, and the receiver of the
// key-hook library's run requests and of the shell's multimedia-key notifications.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

#include "base/exclog_win.h"

namespace lyrane {

class Settings;

inline constexpr const wchar_t* kCommandWndClassW = L"LyraneWin";

class CommandWindow {
 public:
  // Runs a command of the catalogue with its properties.
  using Runner = std::function<void(int command, const std::string& props)>;

  // Registers the class (an existing registration counts as success) and creates the window as
  // an owned window of `owner`. Shows the "LyraneWin" boxes and throws StartRefused on failure.
  // Nothing is run before Attach.
  explicit CommandWindow(HWND owner);
  // Destroys the window and unregisters its class, so a later load of the library starts afresh.
  ~CommandWindow();
  CommandWindow(const CommandWindow&) = delete;
  CommandWindow& operator=(const CommandWindow&) = delete;

  // From now on run requests and multimedia keys run `run`, while `settings` are enabled; both
  // must outlive the window or a later Attach.
  void Attach(const Settings& settings, Runner run);
  // Registers the window as a shell-hook window where the system offers RegisterShellHookWindow.
  void RegisterShellHook();

  HWND hwnd() const { return wnd_; }

  // The creation failed and its boxes were shown: start-up ends without another word.
  struct StartRefused {};

 private:
  LRESULT Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND wnd_ = nullptr;
  const Settings* settings_ = nullptr;
  Runner run_;
};

// Registers the (Unicode) class of a never-shown window of the plug-in; an existing registration
// counts as success.
bool RegisterHiddenWindowClass(const wchar_t* name, WNDPROC proc);

// The procedure of a never-shown window whose object came as CreateWindowEx's parameter: every
// message from WM_NCCREATE on goes to the object's `Handle`, with exceptions logged.
template <class T, LRESULT (T::*Handle)(HWND, UINT, WPARAM, LPARAM)>
LRESULT CALLBACK ObjectWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithExceptionLog([&]() -> LRESULT {
    if (msg == WM_NCCREATE) {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    }
    auto* self = reinterpret_cast<T*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    return self ? (self->*Handle)(wnd, msg, wParam, lParam) : DefWindowProcW(wnd, msg, wParam, lParam);
  });
}

}  // namespace lyrane
