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

bool IsGeneric(int code) { return code == 0x10 || code == 0x11 || code == 0x12; }

// Left side of a generic modifier code; the right side follows it.
int LeftOf(int generic) { return generic == 0x10 ? 0xA0 : generic == 0x11 ? 0xA2 : 0xA4; }

}  // namespace

void KeyTracker::Press(int code) {
  if (code <= 0 || code > 255) return;
  if (!IsDown(code)) unseen_[code] = true;
  state_[code] = 0x80;
  if (int g = GenericOf(code)) state_[g] = 0x80;
}

void KeyTracker::Passed(int code) {
  if (code <= 0 || code > 255) return;
  unseen_[code] = false;
}

void KeyTracker::Release(int code) {
  if (code <= 0 || code > 255) return;
  state_[code] = 0;
  unseen_[code] = false;
  if (int g = GenericOf(code)) {
    int left = LeftOf(g);
    if (!IsDown(left) && !IsDown(left + 1)) {
      state_[g] = 0;
      unseen_[g] = false;
    }
  } else if (IsGeneric(code)) {
    // A generic code reported alone (some keyboards and injected input do): both sides go up.
    int left = LeftOf(code);
    state_[left] = state_[left + 1] = 0;
    unseen_[left] = unseen_[left + 1] = false;
  }
}

void KeyTracker::ReleaseAll() {
  std::memset(state_, 0, sizeof state_);
  std::memset(unseen_, 0, sizeof unseen_);
}

void KeyTracker::Resync(bool (*systemDown)(int code)) {
  for (int c = 1; c < 256; ++c)
    if (IsDown(c) && !IsGeneric(c) && !unseen_[c] && !systemDown(c)) state_[c] = 0;
  for (int g = 0x10; g <= 0x12; ++g) {
    const int left = LeftOf(g);
    if (IsDown(left) || IsDown(left + 1)) state_[g] = 0x80;
    else if (IsDown(g) && !unseen_[g] && !systemDown(g)) state_[g] = 0;
  }
}

void KeyTracker::Fill(uint8_t table[256], uint8_t wheel) const {
  std::memcpy(table, state_, sizeof state_);
  table[0] = wheel;
}

}  // namespace lyrane
