// What the shortcut box has captured, and when a key-down, a button press or a wheel turn
// replaces it. The box (hotkeyedit_win.h) feeds it the thread's keyboard state; the rules here
// need no window, so they are tested natively.
#pragma once
#include <cstdint>

#include "settings/hotkeyinfo.h"

namespace lyrane {

// Pseudo key codes of the mouse buttons, as in a keyboard state.
namespace vk {
inline constexpr int LButton = 1, RButton = 2, MButton = 4;
}

// 256 bytes as GetKeyboardState gives them: bit 0x80 of byte i set while key i is down.
using KeyboardState = Signature;

class HotkeyCapture {
 public:
  // The key-down steps for `code` with the thread's keyboard state `state`. True when the
  // capture was replaced (its text may still be the same).
  bool KeyDown(int code, const KeyboardState& state);
  // The held key goes when its key-up comes; the capture stays.
  void KeyUp(int code);
  // The keys held now together with one turn: forward for a delta above 0, else backward.
  void WheelTurn(const KeyboardState& state, int delta);
  // A key released while the box had no focus sends it no key-up, so the held key is forgotten.
  void ForgetHeldKey() { heldKey_ = 0; }
  // A binding's signature becomes the capture.
  void Show(const Signature& signature) { capture_ = signature; }

  // Byte 0 the wheel (0 none, 1 forward, 2 backward), the other bytes the keyboard state.
  const Signature& Capture() const { return capture_; }
  int HeldKey() const { return heldKey_; }
  KeySet CapturedKeys() const;
  MouseWheel CapturedWheel() const;

 private:
  bool ModifierRepeat(int code, const KeyboardState& state) const;

  Signature capture_{};
  int heldKey_ = 0;
};

}  // namespace lyrane
