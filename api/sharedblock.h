// The block of memory shared with the key-hook library (lyranehk), by name.
#pragma once
#include <cstdint>
#ifdef _WIN32
#include <windows.h>
#endif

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

#ifdef _WIN32
// The block mapped into this process: the mapping and its view, which go together. The plug-in
// creates the block; the hook library and the tests open it by name.
class SharedBlockView {
 public:
  SharedBlockView() = default;
  SharedBlockView(const SharedBlockView&) = delete;
  SharedBlockView& operator=(const SharedBlockView&) = delete;
  ~SharedBlockView() { Close(); }

  // Creates the block with `security` (null: the default), or maps it when it exists already. A
  // block this call created starts zeroed.
  bool Create(SECURITY_ATTRIBUTES* security) {
    Close();
    mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, security, PAGE_READWRITE, 0,
                                  sizeof(SharedBlock), kSharedBlockName);
    const bool created = mapping_ && GetLastError() != ERROR_ALREADY_EXISTS;
    if (!MapView(FILE_MAP_ALL_ACCESS)) return false;
    if (created) ZeroMemory(block_, sizeof(SharedBlock));
    return true;
  }
  // Maps the block that another module created; false when there is none. FILE_MAP_READ for a
  // reader that only looks.
  bool Open(DWORD access = FILE_MAP_ALL_ACCESS) {
    Close();
    mapping_ = OpenFileMappingA(access, FALSE, kSharedBlockName);
    return MapView(access);
  }
  void Close() noexcept {
    if (block_) UnmapViewOfFile(block_);
    if (mapping_) CloseHandle(mapping_);
    block_ = nullptr;
    mapping_ = nullptr;
  }
  SharedBlock* get() const noexcept { return block_; }
  SharedBlock* operator->() const noexcept { return block_; }
  explicit operator bool() const noexcept { return block_ != nullptr; }

 private:
  bool MapView(DWORD access) {
    if (mapping_)
      block_ = static_cast<SharedBlock*>(MapViewOfFile(mapping_, access, 0, 0, sizeof(SharedBlock)));
    if (!block_) Close();
    return block_ != nullptr;
  }

  HANDLE mapping_ = nullptr;
  SharedBlock* block_ = nullptr;
};
#endif

}  // namespace lyrane
