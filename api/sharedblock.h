// The block of memory shared with the key-hook library (lyranehk), by name.
#pragma once
#include <cstdint>

namespace lyrane {

inline constexpr const char* kSharedBlockName = "{CBE83BC1-3C88-4BBE-A08D-87C6C3F95EB9}.mem";

#pragma pack(push, 1)
struct SharedBlock {
  uint32_t CommandWindow;  // "LyraneWin"; 0 after shut-down
  uint32_t CheckerWindow;  // "Hotkey Checker"
  uint8_t KeyState[256];   // [0] wheel direction of the event, [k] top bit while key k is down
  uint8_t Reserved[37];
};
#pragma pack(pop)
static_assert(sizeof(SharedBlock) == 301, "the shared block is 301 bytes");

// Window handles are 32-bit values even in 64-bit processes, so they fit the block's fields.
inline constexpr int kMatchRequest = 1024 + 200;  // to CheckerWindow: index of the matching binding
inline constexpr int kRunBinding = 1024 + 201;    // to CommandWindow: run binding wParam

}  // namespace lyrane
