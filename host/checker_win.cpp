#include "host/checker_win.h"

#include "base/errors_win.h"
#include "base/exclog_win.h"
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

}  // namespace

Checker::Checker(const Settings& settings) : settings_(settings) {}

Checker::~Checker() { Stop(); }

LRESULT Checker::Answer(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kMatchRequest: {
      const SharedBlock* block = TheSharedBlock();
      return block ? MatchKeyState(block->KeyState) : -1;
    }
    case kCheckerSetHooks: {
      const int install = pendingInstall_.exchange(-1);
      const SetHooksFn setHooks = pendingSetHooks_.load();
      return install >= 0 && setHooks ? setHooks(install) : FALSE;
    }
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

DWORD WINAPI Checker::ThreadProc(LPVOID param) {
  auto* self = static_cast<Checker*>(param);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  HINSTANCE instance = ThisModule();
  const bool registered = RegisterHiddenWindowClass(kCheckerClass, ObjectWndProc<Checker, &Checker::Answer>);
  self->window_ = registered ? CreateWindowExW(0, kCheckerClass, kCheckerClass, 0, 0, 0, 0, 0, nullptr, nullptr,
                                               instance, self)
                             : nullptr;
  SetEvent(self->windowReady_.get());  // start-up goes on; a box below must not hold it
  // Without its window no shortcut ever matches; the rest of the plug-in works on.
  if (!registered) ReportError("Cannot register the window class", "", nullptr);
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  UnregisterClassW(kCheckerClass, instance);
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
  auto snap = std::make_unique<Snapshot>(Snapshot{SignatureSet(signatures)});
  published_.store(snap.get(), std::memory_order_release);
  snapshots_.push_back(std::move(snap));
}

BOOL Checker::SetHooksOnChecker(SetHooksFn setHooks, BOOL install) {
  if (!window_ || !setHooks) return FALSE;
  pendingSetHooks_.store(setHooks);
  pendingInstall_.store(install ? 1 : 0);
  DWORD_PTR result = FALSE;
  const bool answered =
      SendMessageTimeoutA(window_, kCheckerSetHooks, 0, 0, SMTO_NORMAL, 5000, &result) != 0;
  pendingInstall_.store(-1);  // a checker that did not answer in time must not act on it later
  return answered ? static_cast<BOOL>(result) : FALSE;
}

bool Checker::Start() {
  PublishBindings(settings_.Hotkeys);
  windowReady_.reset(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  thread_.reset(CreateThread(nullptr, 0, ThreadProc, this, 0, nullptr));
  if (!thread_) {
    windowReady_.reset();
    return false;
  }
  // The window's handle goes into the shared block at the end of start-up.
  HANDLE waitFor[2] = {windowReady_.get(), thread_.get()};
  WaitForMultipleObjects(2, waitFor, FALSE, 10000);
  return true;
}

void Checker::Stop() {
  if (thread_) {
    if (window_) SendMessageTimeoutA(window_, kCheckerQuit, 0, 0, SMTO_NORMAL, 5000, nullptr);
    else PostThreadMessageA(GetThreadId(thread_.get()), WM_QUIT, 0, 0);
    if (WaitForSingleObject(thread_.get(), 5000) == WAIT_TIMEOUT) {
      // A checker that does not end must not run on in a library about to be unloaded.
      TerminateThread(thread_.get(), 0);
    }
    thread_.reset();
  }
  windowReady_.reset();
  window_ = nullptr;
  published_.store(nullptr, std::memory_order_release);
  snapshots_.clear();
}

}  // namespace lyrane
