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
  // The key-down of `code` went on to the system. Until then (a key-down the hook swallowed) the
  // system does not count the key as down, and Resync keeps it.
  void Passed(int code);
  void Release(int code);
  void ReleaseAll();
  // Brings the state back in line with the system's after key-ups that never arrived (a secure
  // desktop, a hook call the system skipped): every key down here that `systemDown` reports up is
  // released, except a key whose key-down the system never saw (see Passed). A generic modifier
  // code stays down while either side does. Nothing is ever added.
  void Resync(bool (*systemDown)(int code));
  bool IsDown(int code) const { return code > 0 && code < 256 && (state_[code] & 0x80) != 0; }
  // Fills a 256-byte key-state table: byte 0 the wheel direction of this event (0 none,
  // 1 forward, 2 backward), bytes 1-255 the keys and buttons down.
  void Fill(uint8_t table[256], uint8_t wheel) const;

 private:
  uint8_t state_[256] = {};
  bool unseen_[256] = {};  // down here, but its key-down never reached the system
};

// Wheel direction byte of a WM_MOUSEWHEEL delta.
constexpr uint8_t WheelDirection(int delta) { return delta > 0 ? 1 : delta < 0 ? 2 : 0; }

// The code to ask the system's key state about for tracked code `code`. The hook's button
// messages name the logical buttons, the system's key state the physical ones: with the buttons
// swapped, the logical left button is the physical right one and the other way round.
constexpr int PhysicalCode(int code, bool buttonsSwapped) {
  return buttonsSwapped && (code == 1 || code == 2) ? 3 - code : code;
}

}  // namespace lyrane
