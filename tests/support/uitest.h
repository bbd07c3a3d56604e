// The driver of the Windows tests: waiting for a condition while this thread's messages run, real
// key and mouse input, finding windows, and a second thread that drives a modal window of this
// process once it shows.
#pragma once
#include <windows.h>

#include <array>
#include <atomic>
#include <functional>
#include <set>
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
// Runs this thread's messages until its key state has `vk` (a key or a mouse button) down, or up.
// The state changes as this thread takes the key's input, so after a press it has taken, the
// release shows that input sent before it has gone through; returns whether it got there.
bool KeyStateIs(WORD vk, bool down, DWORD limitMs = 5000);

// Wine reads the keyboard state afresh from the X server a moment after a window of this process
// is activated or the pointer enters one, and the X server knows nothing of keys sent through
// SendInput: a key event sent within that moment is lost or undone. Nothing marks the end of the
// moment, so this is a fixed pause (this thread's messages run meanwhile); call it after such an
// activation and before the keys.
void LetWineTakeKeyState();

// Presses and releases the keys through the system's input (modifiers first, released last).
void PressKeys(std::vector<WORD> keys);

// One key event through SendInput and nothing else (for a benchmark, or a test that pumps its own
// way). The arrows, the editing keys, the right-hand Ctrl and Alt and the Windows keys go as
// extended keys, as a keyboard sends them.
void SendKey(WORD vk, bool up);
// A key pressed and released, as one SendInput call takes it: made beforehand where the time of
// the call itself is measured (the key's scan code is looked up here).
std::array<INPUT, 2> TapInput(WORD vk);
// A key pressed and released in one SendInput call and nothing else.
void SendTap(WORD vk);
// One button or wheel event where the pointer is, through SendInput and nothing else.
void SendMouse(DWORD flags, DWORD wheelData = 0);
// One pointer event at a screen point through SendInput and nothing else.
void SendMouseAt(POINT screen, DWORD flags);

// A keyboard hook of the tests' own on a thread of its own, installed before the plug-in's hooks
// and so called after them. The system hands each event to the hooks in order, so once the hook
// has seen a marker key sent after some input, every hook before it has finished with that input,
// and what they posted to this thread is in its queue. The marker is a key no binding uses.
class InputBarrier {
 public:
  InputBarrier();
  ~InputBarrier();
  InputBarrier(const InputBarrier&) = delete;
  InputBarrier& operator=(const InputBarrier&) = delete;
  bool installed() const { return hook_ != nullptr; }
  // Sends the marker, runs this thread's messages until the hook has seen it and then until the
  // queue is empty; false when the marker did not come back within `limitMs`.
  bool Settle(DWORD limitMs = 5000);

 private:
  std::thread thread_;
  std::atomic<DWORD> id_{0};
  HHOOK hook_ = nullptr;
};
// The process's one barrier, made on first use: use it first before the plug-in installs its
// hooks. It lives until the process ends.
InputBarrier& Barrier();

// Real input through SendInput, one event at a time, each followed by a short pump of this
// thread's messages, `settleMs` long (so they work from a driving thread as well).
void Key(WORD vk, bool up, DWORD settleMs = 30);
// Presses the keys in order, then releases them in reverse order; pumps `afterMs` at the end.
// The caller waits for what the keys should do: a fixed pause here would only hide a slow run.
void Chord(const std::vector<WORD>& keys, DWORD settleMs = 30, DWORD afterMs = 0);
// A mouse event at a screen point. The point goes with every event: under Wine a button event
// without one may be delivered where the pointer was before its last move.
void MouseAt(POINT screen, DWORD flags);
// A button or wheel event where the pointer is now.
void Mouse(DWORD flags, DWORD wheelData = 0, DWORD settleMs = 30);
void MoveTo(POINT screen);
// A left click at a screen point.
void ClickAt(POINT screen);
POINT CentreOf(HWND wnd);
// Brings a window of this process to the front with the keyboard focus on `focus`.
bool FocusWindow(HWND top, HWND focus);

// A visible form (class "LyraneForm") of this process whose caption holds `part`; null when none.
HWND FormCaptioned(const std::string& part);
// A visible top-level window of this process with the window class and caption given (an empty
// caption matches any); null when none.
HWND FindTopWindow(const std::string& cls, const std::string& caption);
// The first child (at any depth) of `parent` with this class and, unless empty, this text.
HWND FindChild(HWND parent, const std::string& cls, const std::string& text = "");
// Texts read back through the wide API, as UTF-8 (compare them with "..." literals). Class and
// caption arguments of the finders above are UTF-8 as well.
std::string TextOf(HWND wnd);
std::string ClassOf(HWND wnd);
// The text of a menu entry by position (GetMenuItemInfoW); "" for a separator or no entry.
std::string MenuText(HMENU menu, int position);
// The plug-in's submenu in the stand-in's main menu: its one submenu besides "Playback"; null when
// there is none.
HMENU PluginSubmenu(HMENU mainMenu);
// The rows of a list box that keeps strings, a combo box's rows, a tab control's tabs, a list
// view's column captions and then its cells row by row; nothing for other controls.
std::vector<std::string> ItemTexts(HWND control);
// The texts of a window: its caption, then every child's text and items, at any depth, hidden
// ones included (the pages of a page control other than the one in front).
std::vector<std::string> WindowTexts(HWND top);

// Whether the thread of `wnd` answers a message within `limitMs`: it has come through what it was
// doing (a dialog's setting up, say) and is back in its message loop.
bool Answering(HWND wnd, DWORD limitMs = 5000);

// Waits until the pointer is at the screen point `p` (a move sent through SendInput arrives a
// little later); true when it got there.
bool PointerAt(POINT p, DWORD limitMs = 2000);

// Has `wnd` and its children painted now, on whichever thread they run; true when that thread
// answered.
bool Painted(HWND wnd);
// Waits until the screen shows `wnd` at the point `atClient` of its client area: Wine hands a
// window's drawing to the X server a little after the paint, and a picture copied from the screen
// before then shows the desktop. True when the pixel there is no longer the desktop's colour.
bool OnScreen(HWND wnd, POINT atClient, DWORD limitMs = 3000);
// The colour the screen shows at `p` (CLR_INVALID outside it).
COLORREF ScreenPixel(POINT p);

// Answers a dialog box of this process with the button `id` once the box holds that button.
void Answer(HWND box, int id);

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

// The threads of this process now: one that is new after a plug-in's quit was left by it.
std::set<DWORD> ThreadsOfThisProcess();
// The classes of the plug-in's own windows still there, shown or message-only.
std::vector<std::string> PluginWindowsLeft();

// Copies a rectangle of the screen into a 24-bit BMP file (the documentation's pictures).
bool SaveScreenRect(const RECT& area, const std::string& path);

}  // namespace uitest
