// Binding to the key-hook library: the shared block and SetHooks.
#pragma once
#include <windows.h>

#include <string>

#include "api/sharedblock.h"
#include "host/checker_win.h"

namespace lyrane {

// Creates (readable and writable for the current user only) or opens the shared block, maps all
// of it and hands it to the checker. False when either step fails.
bool MapSharedBlock();
// Takes the block from the checker: TheSharedBlock is null from then on. A match answer begun
// before may still be reading it; see ~HookLibrary for when it may be unmapped.
void WithdrawSharedBlock();
// Withdraws and unmaps the block. Only once no checker thread can still be reading it.
void UnmapSharedBlock();
// Leaves the block mapped for the life of the process, for a checker that may still read it.
void AbandonSharedBlock();
// The block stays process-wide: the checker thread reads it for every match request, and the
// key-hook library maps the same block by name in every process it hooks. Null while unmapped or
// withdrawn.
SharedBlock* TheSharedBlock();

// Loads `path` (Winamp's Plugins\lyranehk.dll); null when it cannot be: the plug-in then runs
// without global shortcuts. Nothing of the library runs until HookLibrary binds it, so start-up
// loads it while the checker thread makes its window. It stays loaded, as Winamp's plug-ins expect.
HMODULE LoadHookLibrary(const std::string& path);

class HookLibrary {
 public:
  // Start-up's end: fill the shared block with the two windows and call `library`'s
  // SetHooks(TRUE) on `checker`'s thread. A missing library (null), export or mapping is silent.
  // The checker must outlive this object.
  HookLibrary(HMODULE library, HWND commandWnd, Checker& checker);
  // Shut-down: SetHooks(FALSE) on the checker thread, the broadcast that lets the system drop
  // the hooks elsewhere, CommandWindow := 0, and the mapping closed once the checker has shown
  // that it reads the block no more (else it stays mapped).
  ~HookLibrary();
  HookLibrary(const HookLibrary&) = delete;
  HookLibrary& operator=(const HookLibrary&) = delete;

 private:
  Checker& checker_;
  SetHooksFn setHooks_ = nullptr;
};

}  // namespace lyrane
