// A key-hook library for tests, in place of lyranehk.dll: it installs no hook, it records each
// SetHooks call together with what the shared block held at that moment.
#include <windows.h>

#include <cstring>

#include "api/sharedblock.h"

namespace {

struct Call {
  BOOL install;
  uint32_t commandWindow;
  uint32_t checkerWindow;
  BOOL keyStateZero;
  BOOL blockMapped;
  DWORD thread;  // the thread that called
};
Call calls[64];
int callCount = 0;
BOOL answer = TRUE;

}  // namespace

extern "C" {

BOOL WINAPI SetHooks(BOOL install) {
  Call c = {install, 0, 0, FALSE, FALSE, GetCurrentThreadId()};
  if (HANDLE m = OpenFileMappingA(FILE_MAP_READ, FALSE, lyrane::kSharedBlockName)) {
    if (auto* b = static_cast<const lyrane::SharedBlock*>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, sizeof(lyrane::SharedBlock)))) {
      c.blockMapped = TRUE;
      c.commandWindow = b->CommandWindow;
      c.checkerWindow = b->CheckerWindow;
      c.keyStateZero = TRUE;
      for (uint8_t v : b->KeyState) c.keyStateZero &= v == 0;
      UnmapViewOfFile(b);
    }
    CloseHandle(m);
  }
  if (callCount < 64) calls[callCount++] = c;
  return answer;
}

// Test side.
int WINAPI TestHook_CallCount() { return callCount; }
BOOL WINAPI TestHook_Call(int i, BOOL* install, uint32_t* commandWindow, uint32_t* checkerWindow, BOOL* keyStateZero,
                          BOOL* blockMapped) {
  if (i < 0 || i >= callCount) return FALSE;
  *install = calls[i].install;
  *commandWindow = calls[i].commandWindow;
  *checkerWindow = calls[i].checkerWindow;
  *keyStateZero = calls[i].keyStateZero;
  *blockMapped = calls[i].blockMapped;
  return TRUE;
}
DWORD WINAPI TestHook_Thread(int i) { return i >= 0 && i < callCount ? calls[i].thread : 0; }
void WINAPI TestHook_Reset(BOOL newAnswer) {
  callCount = 0;
  answer = newAnswer;
}
}
