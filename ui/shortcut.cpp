#include "ui/shortcut.h"

#include <cctype>
#include <stdexcept>

#include "base/textutil.h"

namespace lyrane {

namespace {

// Names of the keys that are not a letter or a digit, as menus show them.
struct KeyName {
  uint8_t key;
  const char* name;
};
constexpr KeyName kKeyNames[] = {
    {0x08, "BkSp"}, {0x09, "Tab"},   {0x0D, "Enter"}, {0x1B, "Esc"},   {0x20, "Space"},
    {0x21, "PgUp"}, {0x22, "PgDn"},  {0x23, "End"},   {0x24, "Home"},  {0x25, "Left"},
    {0x26, "Up"},   {0x27, "Right"}, {0x28, "Down"},  {0x2D, "Ins"},   {0x2E, "Del"},
};

std::string KeyText(uint8_t key) {
  if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
  if (key >= 0x70 && key <= 0x87) return "F" + std::to_string(key - 0x70 + 1);
  for (const auto& k : kKeyNames)
    if (k.key == key) return k.name;
  return "#" + std::to_string(key);
}

uint8_t KeyFromText(const std::string& text) {
  std::string l = LowerAscii(text);
  if (l.size() == 1 && std::isalnum(static_cast<unsigned char>(l[0])))
    return static_cast<uint8_t>(std::toupper(static_cast<unsigned char>(l[0])));
  if (l.size() >= 2 && l[0] == 'f' && l.find_first_not_of("0123456789", 1) == std::string::npos &&
      l.size() <= 3) {
    int n = std::stoi(l.substr(1));
    if (n >= 1 && n <= 24) return static_cast<uint8_t>(0x70 + n - 1);
  }
  for (const auto& k : kKeyNames)
    if (LowerAscii(k.name) == l) return k.key;
  if (l == "delete") return 0x2E;
  if (l == "insert") return 0x2D;
  if (l == "escape") return 0x1B;
  return 0;
}

}  // namespace

std::string ShortcutToText(const Shortcut& s) {
  if (s.empty()) return std::string();
  std::string out;
  if (s.shift) out += "Shift+";
  if (s.ctrl) out += "Ctrl+";
  if (s.alt) out += "Alt+";
  return out + KeyText(s.key);
}

Shortcut TextToShortcut(const std::string& text) {
  Shortcut s;
  if (text.empty()) return s;
  std::string rest = text;
  for (;;) {
    size_t plus = rest.find('+');
    if (plus == std::string::npos || plus + 1 == rest.size()) break;  // "Ctrl++" names the key '+'
    std::string mod = LowerAscii(rest.substr(0, plus));
    if (mod == "shift") s.shift = true;
    else if (mod == "ctrl") s.ctrl = true;
    else if (mod == "alt") s.alt = true;
    else throw std::invalid_argument("Invalid shortcut: " + text);
    rest = rest.substr(plus + 1);
  }
  s.key = KeyFromText(rest);
  if (!s.key) throw std::invalid_argument("Invalid shortcut: " + text);
  return s;
}

}  // namespace lyrane
