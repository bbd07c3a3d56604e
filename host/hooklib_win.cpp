#include "host/hooklib_win.h"

#include <sddl.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/exclog_win.h"
#include "base/handles_win.h"
#include "base/widetext_win.h"

namespace lyrane {

namespace {

// The mapping, touched by the main thread only. The checker thread sees the block through
// gCheckerBlock alone, which is set once the view exists and cleared before it may go.
std::unique_ptr<SharedBlockView> gView;
std::atomic<SharedBlock*> gCheckerBlock{nullptr};

// A security descriptor that gives the current user, and nobody else, access to the block.
UniqueLocal CurrentUserOnly() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return {};
  const UniqueKernelHandle tokenOwner(token);
  DWORD len = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &len);
  if (len == 0) return {};
  // TOKEN_USER starts with a pointer: the buffer is aligned for one, whatever the SID's size.
  static_assert(alignof(TOKEN_USER) <= alignof(uint64_t));
  std::vector<uint64_t> buf((len + sizeof(uint64_t) - 1) / sizeof(uint64_t));
  if (!GetTokenInformation(token, TokenUser, buf.data(), static_cast<DWORD>(buf.size() * sizeof(uint64_t)), &len))
    return {};
  char* sid = nullptr;
  if (!ConvertSidToStringSidA(reinterpret_cast<const TOKEN_USER*>(buf.data())->User.Sid, &sid)) return {};
  const UniqueLocal sidOwner(sid);
  const std::string sddl = std::string("D:P(A;;GA;;;") + sid + ")";
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr)) return {};
  return UniqueLocal(sd);
}

}  // namespace

bool MapSharedBlock() {
  if (gView) {  // mapped already (tests map it themselves)
    gCheckerBlock.store(gView->get(), std::memory_order_release);
    return true;
  }
  const UniqueLocal sd = CurrentUserOnly();
  SECURITY_ATTRIBUTES sa = {sizeof sa, sd.get(), FALSE};
  auto view = std::make_unique<SharedBlockView>();
  if (!view->Create(sd ? &sa : nullptr)) return false;
  gView = std::move(view);
  gCheckerBlock.store(gView->get(), std::memory_order_release);
  return true;
}

void WithdrawSharedBlock() { gCheckerBlock.store(nullptr, std::memory_order_release); }

void UnmapSharedBlock() {
  WithdrawSharedBlock();
  gView.reset();
}

void AbandonSharedBlock() {
  WithdrawSharedBlock();
  // Deliberately never unmapped: a few hundred bytes until the process ends, which comes soon
  // after Winamp's quit, against a checker reading memory that is gone.
  static_cast<void>(gView.release());
}

SharedBlock* TheSharedBlock() { return gCheckerBlock.load(std::memory_order_acquire); }

HMODULE LoadHookLibrary(const std::string& path) {
  // The path is UTF-8: Winamp's folder may have a name the code page lacks.
  HMODULE library = LoadLibraryW(WidePath(path).c_str());
  if (library) AddFaultLogModule(library);
  return library;
}

HookLibrary::HookLibrary(HMODULE library, HWND commandWnd, Checker& checker) : checker_(checker) {
  // The library itself stays loaded; nothing of it runs once the checker thread has ended. So its
  // handle is not kept.
  if (!library) return;  // no global shortcuts; everything else works
  if (MapSharedBlock()) {
    SharedBlock* block = gView->get();
    block->CommandWindow = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(commandWnd));
    block->CheckerWindow = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(checker_.window()));
    std::memset(block->KeyState, 0, sizeof block->KeyState);
  }
  setHooks_ = ProcAddress<SetHooksFn>(library, "SetHooks");
  // The hooks live on the checker thread, never on Winamp's: see checker_win.h.
  if (setHooks_) checker_.SetHooksOnChecker(setHooks_, TRUE);
}

HookLibrary::~HookLibrary() {
  // The block stays with the checker until the hooks are gone: they ask it for matches.
  bool checkerAnswers = true;
  if (setHooks_) {
    // Removed on the thread that installed them; a checker that does not answer is ended by
    // Checker::Stop, and its hooks end with it. Then every top-level window processes a message,
    // so the system can drop the hooks it placed in other processes. A hung window must not hold
    // Winamp's shut-down, hence the time-out.
    const std::optional<BOOL> removed = checker_.SetHooksOnChecker(setHooks_, FALSE);
    if (removed.value_or(FALSE))
      SendMessageTimeoutA(HWND_BROADCAST, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, 2000, nullptr);
    checkerAnswers = removed.has_value();
  }
  if (gView && gView->get()) gView->get()->CommandWindow = 0;
  // The checker reads the block only inside its match answer, which neither waits nor handles
  // another message: once it answers a message sent after the withdrawal, no read is left. One
  // that did not answer may be inside a read, so the block stays mapped for it.
  WithdrawSharedBlock();
  if (checkerAnswers && checker_.Sync()) UnmapSharedBlock();
  else AbandonSharedBlock();
}

}  // namespace lyrane
