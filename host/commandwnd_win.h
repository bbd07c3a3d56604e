// The hidden command window "LyraneWin": the single-copy marker, and the receiver of the
// key-hook library's run requests and of the shell's multimedia-key notifications.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

namespace lyrane {

class Settings;

inline constexpr const char* kCommandWndClass = "LyraneWin";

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
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  LRESULT Handle(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND wnd_ = nullptr;
  const Settings* settings_ = nullptr;
  Runner run_;
};

// Registers the class of a never-shown window of the plug-in; an existing registration counts
// as success.
bool RegisterHiddenWindowClass(const char* name, WNDPROC proc);

}  // namespace lyrane
