// Binding to the key-hook library: the shared block and SetHooks.
#pragma once
#include <windows.h>

#include "api/sharedblock.h"

namespace lyrane {

// Creates (readable and writable for the current user only) or opens the shared block and maps
// all of it. False when either step fails.
bool MapSharedBlock();
void UnmapSharedBlock();
SharedBlock* TheSharedBlock();  // null while unmapped

// Start-up: load Plugins\lyranehk.dll from Winamp's folder, fill the shared block and call
// SetHooks(TRUE) on the checker thread. A missing library, export or mapping is silent.
void StartHookLibrary();
// Shut-down: SetHooks(FALSE) on the checker thread, the broadcast that lets the system drop the
// hooks elsewhere, CommandWindow := 0, and the mapping closed.
void StopHookLibrary();

}  // namespace lyrane
