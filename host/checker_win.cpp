#include "host/checker_win.h"

#include <atomic>
#include <memory>
#include <vector>

#include "base/errors_win.h"
#include "base/exclog_win.h"
#include "base/info_win.h"
#include "host/commandwnd_win.h"
#include "host/globals_win.h"
#include "host/hooklib_win.h"
#include "settings/hotkeyinfo.h"
#include "settings/signatureset.h"

namespace lyrane {

namespace {

constexpr const char* kCheckerClass = "Hotkey Checker";
// Sent by the main thread at shut-down: the checker destroys its own window.
constexpr UINT kCheckerQuit = WM_APP + 1;
// Sent by the main thread: the checker calls the pending SetHooks. The message carries nothing,
// so a window of another process that sends it can at most run the call the plug-in asked for.
constexpr UINT kCheckerSetHooks = WM_APP + 2;
std::atomic<SetHooksFn> pendingSetHooks{nullptr};
std::atomic<int> pendingInstall{-1};  // the argument of the pending call, -1 for none

struct SignatureSnapshot {
  SignatureSet signatures;
};

std::atomic<const SignatureSnapshot*> published{nullptr};
// Every snapshot ever published stays alive until the checker has ended: the checker may still
// be walking an older one when a new one is swapped in.
std::vector<std::unique_ptr<SignatureSnapshot>> snapshots;

HANDLE checkerThread = nullptr;
HANDLE windowReady = nullptr;

bool MatchingEnabled() {
  const Settings* s = TheSettings.get();
  return s && s->Enabled.load();
}

LRESULT CALLBACK CheckerWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithExceptionLog([&]() -> LRESULT {
    switch (msg) {
      case kMatchRequest: {
        const SharedBlock* block = TheSharedBlock();
        return block ? MatchKeyState(block->KeyState) : -1;
      }
      case kCheckerSetHooks: {
        const int install = pendingInstall.exchange(-1);
        const SetHooksFn setHooks = pendingSetHooks.load();
        return install >= 0 && setHooks ? setHooks(install) : FALSE;
      }
      case kCheckerQuit:
        DestroyWindow(wnd);
        return 0;
      case WM_DESTROY:
        PostQuitMessage(0);
        return 1;
      default:
        return DefWindowProcA(wnd, msg, wParam, lParam);
    }
  });
}

DWORD WINAPI CheckerThreadProc(LPVOID) {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  HINSTANCE instance = ThisModule();
  const bool registered = RegisterHiddenWindowClass(kCheckerClass, CheckerWndProc);
  CheckerWnd = registered ? CreateWindowExA(0, kCheckerClass, kCheckerClass, 0, 0, 0, 0, 0, nullptr, nullptr,
                                            instance, nullptr)
                          : nullptr;
  SetEvent(windowReady);  // start-up goes on; a box below must not hold it
  // Without its window no shortcut ever matches; the rest of the plug-in works on.
  if (!registered) ReportError("Cannot register the window class", "", nullptr);
  MSG m;
  while (GetMessageA(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageA(&m);
  }
  UnregisterClassA(kCheckerClass, instance);
  return 0;
}

}  // namespace

LRESULT MatchKeyState(const unsigned char keyState[256]) {
  if (!MatchingEnabled()) return -1;
  const SignatureSnapshot* snap = published.load(std::memory_order_acquire);
  return snap ? snap->signatures.FirstMatch(keyState) : -1;
}

void PublishBindings(const HotkeysInfo& bindings) {
  std::vector<Signature> signatures;
  signatures.reserve(static_cast<size_t>(bindings.Count()));
  for (int i = 0; i < bindings.Count(); ++i) signatures.push_back(bindings[i].GetSignature());
  auto snap = std::make_unique<SignatureSnapshot>(SignatureSnapshot{SignatureSet(signatures)});
  published.store(snap.get(), std::memory_order_release);
  snapshots.push_back(std::move(snap));
}

BOOL SetHooksOnChecker(SetHooksFn setHooks, BOOL install) {
  if (!CheckerWnd || !setHooks) return FALSE;
  pendingSetHooks.store(setHooks);
  pendingInstall.store(install ? 1 : 0);
  DWORD_PTR result = FALSE;
  const bool answered =
      SendMessageTimeoutA(CheckerWnd, kCheckerSetHooks, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
  pendingInstall.store(-1);  // a checker that did not answer in time must not act on it later
  return answered ? static_cast<BOOL>(result) : FALSE;
}

bool StartChecker() {
  if (TheSettings) PublishBindings(TheSettings->Hotkeys);
  windowReady = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  checkerThread = CreateThread(nullptr, 0, CheckerThreadProc, nullptr, 0, nullptr);
  if (!checkerThread) {
    CloseHandle(windowReady);
    windowReady = nullptr;
    return false;
  }
  // The window's handle goes into the shared block at the end of start-up.
  HANDLE waitFor[2] = {windowReady, checkerThread};
  WaitForMultipleObjects(2, waitFor, FALSE, 10000);
  return true;
}

void StopChecker() {
  if (checkerThread) {
    if (CheckerWnd) SendMessageTimeoutA(CheckerWnd, kCheckerQuit, 0, 0, SMTO_NORMAL, 5000, nullptr);
    else PostThreadMessageA(GetThreadId(checkerThread), WM_QUIT, 0, 0);
    if (WaitForSingleObject(checkerThread, 5000) == WAIT_TIMEOUT) {
      // A checker that does not end must not run on in a library about to be unloaded.
      TerminateThread(checkerThread, 0);
    }
    CloseHandle(checkerThread);
    checkerThread = nullptr;
  }
  if (windowReady) CloseHandle(windowReady);
  windowReady = nullptr;
  CheckerWnd = nullptr;
  published.store(nullptr, std::memory_order_release);
  snapshots.clear();
}

}  // namespace lyrane
