#include "host/hooklib_win.h"

#include <sddl.h>

#include <cstring>
#include <string>

#include "base/exclog_win.h"
#include "base/handles_win.h"
#include "base/widetext_win.h"

namespace lyrane {

namespace {

SharedBlockView block;

// A security descriptor that gives the current user, and nobody else, access to the block.
PSECURITY_DESCRIPTOR CurrentUserOnly() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  const UniqueKernelHandle tokenOwner(token);
  BYTE buf[256];
  DWORD len = 0;
  if (!GetTokenInformation(token, TokenUser, buf, sizeof buf, &len)) return nullptr;
  char* sid = nullptr;
  if (!ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(buf)->User.Sid, &sid)) return nullptr;
  std::string sddl = std::string("D:P(A;;GA;;;") + sid + ")";
  LocalFree(sid);
  PSECURITY_DESCRIPTOR sd = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &sd, nullptr)) return nullptr;
  return sd;
}

}  // namespace

bool MapSharedBlock() {
  PSECURITY_DESCRIPTOR sd = CurrentUserOnly();
  SECURITY_ATTRIBUTES sa = {sizeof sa, sd, FALSE};
  const bool mapped = block.Create(sd ? &sa : nullptr);
  if (sd) LocalFree(sd);
  return mapped;
}

void UnmapSharedBlock() { block.Close(); }

SharedBlock* TheSharedBlock() { return block.get(); }

HookLibrary::HookLibrary(const std::string& path, HWND commandWnd, Checker& checker) : checker_(checker) {
  // The library itself stays loaded, as Winamp's plug-ins expect of it; nothing of it runs once
  // the checker thread has ended. So its handle is not kept.
  // The path is UTF-8: Winamp's folder may have a name the code page lacks.
  HMODULE library = LoadLibraryW(WidePath(path).c_str());
  if (!library) return;  // no global shortcuts; everything else works
  AddFaultLogModule(library);
  if (MapSharedBlock()) {
    block->CommandWindow = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(commandWnd));
    block->CheckerWindow = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(checker_.window()));
    std::memset(block->KeyState, 0, sizeof block->KeyState);
  }
  setHooks_ = ProcAddress<SetHooksFn>(library, "SetHooks");
  // The hooks live on the checker thread, never on Winamp's: see checker_win.h.
  if (setHooks_) checker_.SetHooksOnChecker(setHooks_, TRUE);
}

HookLibrary::~HookLibrary() {
  if (setHooks_) {
    // Removed on the thread that installed them; a checker that does not answer is ended by
    // Checker::Stop, and its hooks end with it. Then every top-level window processes a message,
    // so the system can drop the hooks it placed in other processes. A hung window must not hold
    // Winamp's shut-down, hence the time-out.
    if (checker_.SetHooksOnChecker(setHooks_, FALSE))
      SendMessageTimeoutA(HWND_BROADCAST, WM_NULL, 0, 0, SMTO_ABORTIFHUNG | SMTO_NORMAL, 2000, nullptr);
    if (block) block->CommandWindow = 0;
  }
  UnmapSharedBlock();
}

}  // namespace lyrane
