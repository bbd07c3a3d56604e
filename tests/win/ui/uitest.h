// Helpers of the layer's tests: pumping this thread's messages, real key presses, and a second
// thread that drives a modal window of this process once it shows.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace uitest {

// Runs this thread's messages until `done` holds or `limitMs` passes; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 5000);
void Pump(DWORD ms);

// Presses and releases the keys through the system's input (modifiers first, released last).
void PressKeys(std::vector<WORD> keys);
// Brings a window of this process to the front with the keyboard focus on `focus`.
bool FocusWindow(HWND top, HWND focus);

// A visible top-level window of this process with the window class and caption given (an empty
// caption matches any); null when none.
HWND FindTopWindow(const std::string& cls, const std::string& caption);
// The first child (at any depth) of `parent` with this class and, unless empty, this text.
HWND FindChild(HWND parent, const std::string& cls, const std::string& text = "");
std::string TextOf(HWND wnd);

// Writes `content` to a file named `name` in the temporary folder; returns its full path.
std::string TempFile(const std::string& name, const std::string& content);

// Waits on a thread of its own for a window found by `find`, then runs `act` with it.
class Driver {
 public:
  Driver(std::function<HWND()> find, std::function<void(HWND)> act);
  ~Driver();
  bool acted() const { return acted_; }

 private:
  std::atomic<bool> stop_{false}, acted_{false};
  std::thread thread_;
};

// Deletes c:\lyrane.log and tells later whether an exception was logged into it.
class LogWatch {
 public:
  LogWatch();
  bool Logged() const;
};

}  // namespace uitest
