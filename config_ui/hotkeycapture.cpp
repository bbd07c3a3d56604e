#include "config_ui/hotkeycapture.h"

namespace lyrane {

namespace {

bool IsMouseButton(int code) { return code == vk::LButton || code == vk::RButton || code == vk::MButton; }

bool IsGenericModifier(int code) { return code == vk::Shift || code == vk::Ctrl || code == vk::Alt; }

bool Down(std::uint8_t b) { return (b & 0x80) != 0; }

}  // namespace

bool HotkeyCapture::ModifierRepeat(int code, const KeyboardState& state) const {
  if (!IsGenericModifier(code)) return false;
  // The held key may have become another key meanwhile, so a repeat is told by the state alone;
  // the comparison covers the sided codes, so the other side going down is no repeat.
  for (int i = 1; i < 256; ++i)
    if (!IsMouseButton(i) && state[i] != capture_[i]) return false;
  return true;
}

bool HotkeyCapture::KeyDown(int code, const KeyboardState& state) {
  if (code == heldKey_ && !IsGenericModifier(code)) return false;  // an auto-repeat
  if (ModifierRepeat(code, state)) return false;
  if (!IsMouseButton(code)) heldKey_ = code;
  capture_ = state;  // byte 0 belongs to no key and reads 0: no wheel
  return true;
}

void HotkeyCapture::KeyUp(int code) {
  if (code == heldKey_) heldKey_ = 0;
}

void HotkeyCapture::WheelTurn(const KeyboardState& state, int delta) {
  capture_ = state;
  capture_[0] = delta > 0 ? 1 : 2;
}

KeySet HotkeyCapture::CapturedKeys() const {
  KeySet keys;
  for (int i = 0; i < 256; ++i)
    if (Down(capture_[i])) keys.set(static_cast<std::size_t>(i));
  return keys;
}

MouseWheel HotkeyCapture::CapturedWheel() const {
  switch (capture_[0]) {
    case 1: return MouseWheel::mhForward;
    case 2: return MouseWheel::mhBackward;
    default: return MouseWheel::mhNone;
  }
}

}  // namespace lyrane
