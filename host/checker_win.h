// The hotkey checker: a time-critical thread with the "Hotkey Checker" window that answers the
// key-hook library's match requests, and the published signatures it matches against. The
// library's hooks live on the same thread, so the desktop's input never waits for Winamp.
#pragma once
#include <windows.h>

#include <atomic>
#include <optional>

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

  // Publishes the current bindings, creates the checker thread and waits until its window exists.
  // False when the thread or its window could not be made (or not in time): the thread has then
  // ended again, and no shortcut could ever match.
  bool Start() { return Launch() && WaitForWindow(); }
  // Start in two halves, so that start-up goes on while the thread makes its window (a new
  // thread's first window is slow: under Wine it opens the thread's own display connection).
  // Launch publishes the bindings and creates the thread; false when it could not be made.
  bool Launch();
  // Waits until the thread's window exists; false as Start is, the thread then ended.
  bool WaitForWindow();
  // Ends the thread: its window is destroyed in the thread itself, which ends its message loop.
  // Waits for the thread, then frees the published snapshot.
  void Stop();

  // The checker's window, set by its thread before Start returns true; 0 otherwise.
  HWND window() const { return window_.load(std::memory_order_acquire); }

  // Publishes the signatures of `bindings` for the checker. The checker never reads the binding
  // list itself: it reads an immutable snapshot, swapped in atomically. Call it whenever the
  // bindings change; once it returns the checker matches against the new snapshot (unless its
  // thread did not answer in time: then it takes it up with its next message).
  void PublishBindings(const HotkeysInfo& bindings);

  // Calls the key-hook library's SetHooks on the checker thread, so that the system calls the
  // hooks there (a low-level hook runs on the thread that installed it), and waits for its result.
  // Empty when the checker did not run the call: no checker window (no shortcut could match, and
  // hooks on Winamp's thread would make the whole desktop's input wait for it), or no answer in
  // time. Called by Winamp's main thread only.
  std::optional<BOOL> SetHooksOnChecker(SetHooksFn setHooks, BOOL install);

  // A round trip to the checker thread: true once it has answered a message sent now, so every
  // message it was handling before has ended; true at once when no checker thread runs. False
  // when it did not answer in time.
  bool Sync();

  // Snapshots alive in this process (published, waiting for the checker, or not yet freed).
  static int LiveSnapshots();

  // The answer to a match request for a key-state table: index of the first binding whose
  // signature matches, -1 for none or while disabled. The checker's window answers with it.
  LRESULT MatchKeyState(const unsigned char keyState[256]) const;

 private:
  struct Snapshot {
    explicit Snapshot(SignatureSet set);
    ~Snapshot();
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;
    SignatureSet signatures;
  };
  static DWORD WINAPI ThreadProc(LPVOID self);
  LRESULT Answer(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
  // The test build's slow checker: a SetHooks(FALSE) that holds the block and reads it only once
  // the main thread has given up waiting, as a match that began before shut-down would.
  void HoldUpWhileReading();

  const Settings& settings_;
  std::atomic<SetHooksFn> pendingSetHooks_{nullptr};
  std::atomic<int> pendingInstall_{-1};  // the argument of the pending call, -1 for none
  // The snapshots, owned through these pointers. While the thread runs it is the only reader and
  // the only one that touches published_: the main thread leaves the next snapshot in pending_
  // and asks the thread to swap it in, and the thread frees the one it replaced, which nothing
  // can hold any more. So a snapshot is freed without a lock, and at most three live at once (the
  // published one, one waiting, one being made). Without a thread the caller is the only reader.
  std::atomic<Snapshot*> published_{nullptr};
  std::atomic<Snapshot*> pending_{nullptr};
  UniqueKernelHandle thread_;
  UniqueKernelHandle windowReady_;
  std::atomic<HWND> window_{nullptr};  // stored by the thread before windowReady_ is set
};

}  // namespace lyrane
