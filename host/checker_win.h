// The hotkey checker: a time-critical thread with the "Hotkey Checker" window that answers the
// key-hook library's match requests, and the published signatures it matches against. The
// library's hooks live on the same thread, so the desktop's input never waits for Winamp.
#pragma once
#include <windows.h>

namespace lyrane {

class HotkeysInfo;

// Creates the checker thread and waits until its window exists (CheckerWnd, 0 when the window
// class could not be registered). Publishes the current bindings first. True when the thread runs.
bool StartChecker();
// Ends the thread: its window is destroyed in the thread itself, which ends its message loop.
// Waits for the thread, then frees every published snapshot.
void StopChecker();

// Publishes the signatures of `bindings` for the checker. The checker never reads the binding
// list itself: it reads an immutable snapshot, swapped in atomically. Call it whenever the
// bindings change.
void PublishBindings(const HotkeysInfo& bindings);

// Calls the key-hook library's SetHooks on the checker thread, so that the system calls the hooks
// there (a low-level hook runs on the thread that installed it), and waits for its result. FALSE
// without a checker window: no shortcut could match, and hooks on Winamp's thread would make the
// whole desktop's input wait for it. Called by Winamp's main thread only.
using SetHooksFn = BOOL(WINAPI*)(BOOL);
BOOL SetHooksOnChecker(SetHooksFn setHooks, BOOL install);

// The answer to a match request for a key-state table: index of the first binding whose
// signature matches, -1 for none or while disabled. The checker's window answers with it.
LRESULT MatchKeyState(const unsigned char keyState[256]);

}  // namespace lyrane
