// Keyboard shortcuts of actions and menu items ("Ctrl+N", "Del", "Ctrl+Alt+A", "F1"): a virtual
// key with modifiers, read from and written as the texts a menu shows.
#pragma once

#include <cstdint>
#include <string>

namespace lyrane {

struct Shortcut {
  uint8_t key = 0;  // Windows virtual-key code; 0: no shortcut
  bool shift = false, ctrl = false, alt = false;
  bool empty() const { return key == 0; }
  bool operator==(const Shortcut& o) const {
    return key == o.key && shift == o.shift && ctrl == o.ctrl && alt == o.alt;
  }
  bool operator!=(const Shortcut& o) const { return !(*this == o); }
};

// "Shift+", "Ctrl+", "Alt+" in that order, then the key's name; empty for no shortcut.
std::string ShortcutToText(const Shortcut& s);
// The reverse; modifiers in any order and case. Throws std::invalid_argument for a text that
// names no key (an empty text is the empty shortcut).
Shortcut TextToShortcut(const std::string& text);

}  // namespace lyrane
