#include "host/checker_win.h"

#include <memory>
#include <utility>
#include <vector>

#include "base/exclog_win.h"
#include "base/faultpoint.h"
#include "base/info_win.h"
#include "host/commandwnd_win.h"
#include "host/hooklib_win.h"
#include "settings/config.h"
#include "settings/hotkeyinfo.h"

namespace lyrane {

namespace {

constexpr const wchar_t* kCheckerClass = L"Hotkey Checker";
// Sent by the main thread at shut-down: the checker destroys its own window.
constexpr UINT kCheckerQuit = WM_APP + 1;
// Sent by the main thread: the checker calls the pending SetHooks. The message carries nothing,
// so a window of another process that sends it can at most run the call the plug-in asked for.
constexpr UINT kCheckerSetHooks = WM_APP + 2;
// Sent by the main thread: the checker swaps the pending snapshot in (carrying nothing either).
constexpr UINT kCheckerPublish = WM_APP + 3;
// Sent by the main thread to learn that the checker has finished what it was doing.
constexpr UINT kCheckerSync = WM_APP + 4;
// How long the main thread waits for the checker's answer, and for its window at start-up.
constexpr UINT kAnswerTimeoutMs = 5000;
constexpr DWORD kStartTimeoutMs = 10000;

std::atomic<int> gLiveSnapshots{0};

}  // namespace

Checker::Snapshot::Snapshot(SignatureSet set) : signatures(std::move(set)) { ++gLiveSnapshots; }
Checker::Snapshot::~Snapshot() { --gLiveSnapshots; }

int Checker::LiveSnapshots() { return gLiveSnapshots.load(); }

Checker::Checker(const Settings& settings) : settings_(settings) {}

Checker::~Checker() { Stop(); }

LRESULT Checker::Answer(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kMatchRequest: {
      // The block is read only here, and this neither waits nor handles other messages: an
      // answer to a later message proves the read is over (see ~HookLibrary).
      const SharedBlock* block = TheSharedBlock();
      return block ? MatchKeyState(block->KeyState) : -1;
    }
    case kCheckerSetHooks: {
      if (LYRANE_FAULT_ARMED("Checker.Slow") && pendingInstall_.load() == 0) HoldUpWhileReading();
      const int install = pendingInstall_.exchange(-1);
      const SetHooksFn setHooks = pendingSetHooks_.load();
      return install >= 0 && setHooks ? setHooks(install) : FALSE;
    }
    case kCheckerPublish:
      // The thread is the only reader, and it is not inside a match now: the replaced snapshot
      // is freed here, never on the match path.
      if (Snapshot* next = pending_.exchange(nullptr)) delete published_.exchange(next, std::memory_order_acq_rel);
      return 0;
    case kCheckerSync:
      return 1;
    case kCheckerQuit:
      DestroyWindow(wnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 1;
    default:
      return DefWindowProcW(wnd, msg, wParam, lParam);
  }
}

void Checker::HoldUpWhileReading() {
  // A match that began before shut-down and is still reading the block when the main thread has
  // given up waiting for the checker (it clears the pending call then).
  const SharedBlock* block = TheSharedBlock();
  while (pendingInstall_.load() == 0) Sleep(10);
  Sleep(200);  // the main thread goes on with its shut-down meanwhile
  if (block) {
    const volatile unsigned char* keys = block->KeyState;
    for (int k = 0; k < 256; ++k) (void)keys[k];
  }
}

DWORD WINAPI Checker::ThreadProc(LPVOID param) {
  auto* self = static_cast<Checker*>(param);
  // The test build's checker that is slow to end, armed when the thread starts, so that a Stop
  // that does not wait for the thread returns while it still runs.
  const bool slowToEnd = LYRANE_FAULT_ARMED("Checker.SlowEnd");
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  HINSTANCE instance = ThisModule();
  const bool registered = !LYRANE_FAULT_ARMED("Checker.NoWindow") &&
                          RegisterHiddenWindowClass(kCheckerClass, ObjectWndProc<Checker, &Checker::Answer>);
  const HWND wnd = registered ? CreateWindowExW(0, kCheckerClass, kCheckerClass, 0, 0, 0, 0, 0, nullptr, nullptr,
                                                instance, self)
                              : nullptr;
  self->window_.store(wnd, std::memory_order_release);
  SetEvent(self->windowReady_.get());
  // Without its window the thread ends at once, and Start reports it: start-up is refused.
  if (wnd) {
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  if (registered) UnregisterClassW(kCheckerClass, instance);
  // The test build's slow checker also ends late, so that a Stop that did not wait is seen.
  if (LYRANE_FAULT_ARMED("Checker.Slow")) Sleep(1000);
  if (slowToEnd) Sleep(500);
  return 0;
}

LRESULT Checker::MatchKeyState(const unsigned char keyState[256]) const {
  if (!settings_.Enabled.load()) return -1;
  const Snapshot* snap = published_.load(std::memory_order_acquire);
  return snap ? snap->signatures.FirstMatch(keyState) : -1;
}

void Checker::PublishBindings(const HotkeysInfo& bindings) {
  std::vector<Signature> signatures;
  signatures.reserve(static_cast<size_t>(bindings.Count()));
  for (int i = 0; i < bindings.Count(); ++i) signatures.push_back(bindings[i].GetSignature());
  auto snap = std::make_unique<Snapshot>(SignatureSet(signatures));
  const HWND wnd = window();
  if (!thread_ || !wnd) {
    // No checker thread: the caller is the only reader, so the old snapshot goes at once.
    delete published_.exchange(snap.release(), std::memory_order_acq_rel);
    return;
  }
  // A snapshot still waiting from a publish the thread did not take up in time is never read:
  // whoever of the two takes it out of pending_ owns it.
  delete pending_.exchange(snap.release(), std::memory_order_acq_rel);
  SendMessageTimeoutW(wnd, kCheckerPublish, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, nullptr);
}

std::optional<BOOL> Checker::SetHooksOnChecker(SetHooksFn setHooks, BOOL install) {
  const HWND wnd = window();
  if (!wnd || !setHooks) return std::nullopt;
  pendingSetHooks_.store(setHooks);
  pendingInstall_.store(install ? 1 : 0);
  DWORD_PTR result = FALSE;
  const bool answered =
      SendMessageTimeoutA(wnd, kCheckerSetHooks, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &result) != 0;
  pendingInstall_.store(-1);  // a checker that did not answer in time must not act on it later
  if (!answered) return std::nullopt;
  return static_cast<BOOL>(result);
}

bool Checker::Sync() {
  if (!thread_) return true;
  const HWND wnd = window();
  DWORD_PTR result = 0;
  return wnd && SendMessageTimeoutW(wnd, kCheckerSync, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &result) != 0 &&
         result == 1;
}

bool Checker::Launch() {
  PublishBindings(settings_.Hotkeys);
  windowReady_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  if (!windowReady_) return false;
  thread_.reset(CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr));
  if (!thread_) {
    windowReady_.reset();
    return false;
  }
  return true;
}

bool Checker::WaitForWindow() {
  if (!thread_) return false;
  // The window's handle goes into the shared block at the end of start-up.
  HANDLE waitFor[2] = {windowReady_.get(), thread_.get()};
  WaitForMultipleObjects(2, waitFor, FALSE, kStartTimeoutMs);
  if (window()) return true;
  Stop();  // a thread without a window (or none in time) must not live on in a refused start-up
  return false;
}

void Checker::Stop() {
  bool ended = true;
  if (thread_) {
    // A thread still making its window has no queue to end yet: it is let finish that first.
    if (windowReady_ && !window()) {
      HANDLE waitFor[2] = {windowReady_.get(), thread_.get()};
      WaitForMultipleObjects(2, waitFor, FALSE, kStartTimeoutMs);
    }
    if (const HWND wnd = window()) SendMessageTimeoutA(wnd, kCheckerQuit, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, nullptr);
    else PostThreadMessageA(GetThreadId(thread_.get()), WM_QUIT, 0, 0);
    ended = WaitForSingleObject(thread_.get(), kAnswerTimeoutMs) == WAIT_OBJECT_0;
    if (!ended) {
      // A checker that does not end must not run on in a library about to be unloaded.
      // TerminateThread only starts the end, hence the wait.
      TerminateThread(thread_.get(), 0);
      ended = WaitForSingleObject(thread_.get(), kAnswerTimeoutMs) == WAIT_OBJECT_0;
    }
    thread_.reset();
  }
  windowReady_.reset();
  window_.store(nullptr, std::memory_order_release);
  // A thread that has not provably ended may still hold its snapshot: then it is left alive.
  Snapshot* published = published_.exchange(nullptr);
  Snapshot* pending = pending_.exchange(nullptr);
  if (ended) {
    delete published;
    delete pending;
  }
}

}  // namespace lyrane
