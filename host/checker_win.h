// The hotkey checker: a time-critical thread with the "Hotkey Checker" window that answers the
// key-hook library's match requests, and the published signatures it matches against. The
// library's hooks live on the same thread, so the desktop's input never waits for Winamp.
#pragma once
#include <windows.h>

#include <atomic>
#include <memory>
#include <vector>

#include "base/handles_win.h"
#include "settings/signatureset.h"

namespace lyrane {

class HotkeysInfo;
class Settings;

// The key-hook library's SetHooks.
using SetHooksFn = BOOL(WINAPI*)(BOOL);

class Checker {
 public:
  // Matches against `settings`: its Enabled switch, read afresh for every request, and the
  // bindings published from it. Nothing runs until Start.
  explicit Checker(const Settings& settings);
  // Stop.
  ~Checker();
  Checker(const Checker&) = delete;
  Checker& operator=(const Checker&) = delete;

  // Publishes the current bindings, creates the checker thread and waits until its window exists
  // (window() is 0 when the window class could not be registered). True when the thread runs.
  bool Start();
  // Ends the thread: its window is destroyed in the thread itself, which ends its message loop.
  // Waits for the thread, then frees every published snapshot.
  void Stop();

  HWND window() const { return window_; }

  // Publishes the signatures of `bindings` for the checker. The checker never reads the binding
  // list itself: it reads an immutable snapshot, swapped in atomically. Call it whenever the
  // bindings change.
  void PublishBindings(const HotkeysInfo& bindings);

  // Calls the key-hook library's SetHooks on the checker thread, so that the system calls the
  // hooks there (a low-level hook runs on the thread that installed it), and waits for its result.
  // FALSE without a checker window: no shortcut could match, and hooks on Winamp's thread would
  // make the whole desktop's input wait for it. Called by Winamp's main thread only.
  BOOL SetHooksOnChecker(SetHooksFn setHooks, BOOL install);

  // The answer to a match request for a key-state table: index of the first binding whose
  // signature matches, -1 for none or while disabled. The checker's window answers with it.
  LRESULT MatchKeyState(const unsigned char keyState[256]) const;

 private:
  struct Snapshot {
    SignatureSet signatures;
  };
  static DWORD WINAPI ThreadProc(LPVOID self);
  LRESULT Answer(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  const Settings& settings_;
  std::atomic<SetHooksFn> pendingSetHooks_{nullptr};
  std::atomic<int> pendingInstall_{-1};  // the argument of the pending call, -1 for none
  std::atomic<const Snapshot*> published_{nullptr};
  // Every snapshot ever published stays alive until the checker has ended: the checker may still
  // be walking an older one when a new one is swapped in.
  std::vector<std::unique_ptr<Snapshot>> snapshots_;
  UniqueKernelHandle thread_;
  UniqueKernelHandle windowReady_;
  HWND window_ = nullptr;  // written by the thread before windowReady_ is set
};

}  // namespace lyrane
