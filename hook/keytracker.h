// The up/down state of every key and mouse button, kept by the key-hook library from the events
// it sees, in the form the checker matches: byte k has its top bit set while code k is down.
#pragma once
#include <cstdint>

namespace lyrane {

class KeyTracker {
 public:
  // A sided modifier (Left/Right Shift, Ctrl, Alt) also sets its generic code while either side
  // is down, as Windows reports them.
  void Press(int code);
  void Release(int code);
  void ReleaseAll();
  bool IsDown(int code) const { return code > 0 && code < 256 && (state_[code] & 0x80) != 0; }
  // Fills a 256-byte key-state table: byte 0 the wheel direction of this event (0 none,
  // 1 forward, 2 backward), bytes 1-255 the keys and buttons down.
  void Fill(uint8_t table[256], uint8_t wheel) const;

 private:
  uint8_t state_[256] = {};
};

// Wheel direction byte of a WM_MOUSEWHEEL delta.
constexpr uint8_t WheelDirection(int delta) { return delta > 0 ? 1 : delta < 0 ? 2 : 0; }

}  // namespace lyrane
