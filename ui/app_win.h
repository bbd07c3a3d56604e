// What every window of the layer shares: the common controls (version 6 where the system has
// it), the dialog font, the application's hint pauses, the exception guard of event handlers,
// window-class registration and the hidden utility window that owns timers.
#pragma once
#include <windows.h>

#include <string>

#include "base/exclog_win.h"
#include "base/widetext_win.h"

namespace lyrane {

// Loads the common controls once (list views, track bars, up-downs, tabs, progress bars,
// tooltips). Called by everything that creates controls; cheap after the first call.
void InitUi();

// While alive, windows created on this thread use version 6 of the common controls when the
// system has it (the plug-in is a DLL inside Winamp, so it cannot rely on Winamp's manifest).
class VisualStylesScope {
 public:
  VisualStylesScope();
  ~VisualStylesScope();
  VisualStylesScope(const VisualStylesScope&) = delete;
  VisualStylesScope& operator=(const VisualStylesScope&) = delete;

 private:
  ULONG_PTR cookie_ = 0;
  bool active_ = false;
};

// The font of forms and dialogs: MS Shell Dlg at 8 points (DEFAULT_GUI_FONT where it is missing)
// for a window at `dpi`. Made once for each dpi and kept while the plug-in is loaded.
HFONT DialogFontAt(int dpi);
// The dialog font at 96 dpi: what a form's declared sizes are measured in (a text's width that
// decides a row's width); the form layer scales such sizes with the rest.
HFONT DialogFont();

// Application-wide hint timing, in milliseconds: the pause before a hint shows, and how long it
// stays. Defaults 500 and 2500.
unsigned HintPause();
unsigned HintHidePause();
void SetHintPause(unsigned ms);
void SetHintHidePause(unsigned ms);

// Runs an event handler inside the exception guard: an escaping exception goes to the log and
// shows nothing. Returns false when the handler threw.
template <class F>
bool RunHandler(F&& handler) noexcept {
  return CatchToLog(handler);
}

// Registers a window class of this module; an existing registration of the same name is taken
// as it is. Throws std::runtime_error when the class cannot be registered.
void RegisterUiClass(const char* name, WNDPROC proc, UINT style = 0, HBRUSH background = nullptr,
                     HCURSOR cursor = nullptr);

// A hidden window of this thread, for timers and for popup menus shown without a form.
HWND UtilityWindow();
// The utility window when this thread has one, else null; never creates it.
HWND ExistingUtilityWindow();

// At the plug-in's shut-down: destroys the utility window and unregisters the layer's window
// classes, so that no class of this module outlives it. Forms created later register again.
void ShutdownUi();

// Whether windows created inside a VisualStylesScope get version 6 of the common controls.
bool VisualStylesAvailable();

// Brings `wnd` to the foreground even when another process has it (a window opened by a global
// shortcut must get the keys); a minimised window is restored. False when it was already there or
// the system refused.
bool ForceForeground(HWND wnd);

// WindowText(hwnd) and SetWindowTextUtf8 (UTF-8 in and out) come from base/widetext_win.h.

}  // namespace lyrane
