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
// Sleeps in short steps until `done` holds or `limitMs` passes; returns `done()`. For a driving
// thread, or a thread whose windows need no messages meanwhile.
bool WaitFor(const std::function<bool()>& done, DWORD limitMs = 5000);
void Pump(DWORD ms);

// Presses and releases the keys through the system's input (modifiers first, released last).
void PressKeys(std::vector<WORD> keys);

// Real input through SendInput, one event at a time, each followed by a short pump of this
// thread's messages (so they work from a driving thread as well).
void Key(WORD vk, bool up);
// Presses the keys in order, then releases them in reverse order.
void Chord(const std::vector<WORD>& keys);
// A mouse event at a screen point. The point goes with every event: under Wine a button event
// without one may be delivered where the pointer was before its last move.
void MouseAt(POINT screen, DWORD flags);
// A button or wheel event where the pointer is now.
void Mouse(DWORD flags, DWORD wheelData = 0);
void MoveTo(POINT screen);
// A left click at a screen point.
void ClickAt(POINT screen);
POINT CentreOf(HWND wnd);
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

// Copies a rectangle of the screen into a 24-bit BMP file (the documentation's pictures).
bool SaveScreenRect(const RECT& area, const std::string& path);

}  // namespace uitest
