#include "hook/keytracker.h"

#include <cstring>

namespace lyrane {

namespace {

// Generic code of a sided modifier, 0 for every other code.
int GenericOf(int code) {
  switch (code) {
    case 0xA0: case 0xA1: return 0x10;  // Left/Right Shift -> Shift
    case 0xA2: case 0xA3: return 0x11;  // Left/Right Ctrl -> Ctrl
    case 0xA4: case 0xA5: return 0x12;  // Left/Right Alt -> Alt
    default: return 0;
  }
}

}  // namespace

void KeyTracker::Press(int code) {
  if (code <= 0 || code > 255) return;
  state_[code] = 0x80;
  if (int g = GenericOf(code)) state_[g] = 0x80;
}

void KeyTracker::Release(int code) {
  if (code <= 0 || code > 255) return;
  state_[code] = 0;
  if (int g = GenericOf(code)) {
    int left = g == 0x10 ? 0xA0 : g == 0x11 ? 0xA2 : 0xA4;
    if (!IsDown(left) && !IsDown(left + 1)) state_[g] = 0;
  } else if (code == 0x10 || code == 0x11 || code == 0x12) {
    // A generic code reported alone (some keyboards and injected input do): both sides go up.
    int left = code == 0x10 ? 0xA0 : code == 0x11 ? 0xA2 : 0xA4;
    state_[left] = state_[left + 1] = 0;
  }
}

void KeyTracker::ReleaseAll() { std::memset(state_, 0, sizeof state_); }

void KeyTracker::Fill(uint8_t table[256], uint8_t wheel) const {
  std::memcpy(table, state_, sizeof state_);
  table[0] = wheel;
}

}  // namespace lyrane
