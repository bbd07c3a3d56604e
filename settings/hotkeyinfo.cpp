#include "settings/hotkeyinfo.h"

#include <climits>

#include "settings/keynames.h"

namespace lyrane {

namespace {

const EnumInfo& WheelEnum() {
  static const EnumInfo e{{"mhNone", "mhForward", "mhBackward"}};
  return e;
}

const EnumInfo& ModifierEnum() {
  static const EnumInfo e{{"hmWin", "hmCtrl", "hmShift", "hmAlt", "hmExt"}};
  return e;
}

const EnumInfo& CommandEnum() {
  static const EnumInfo e = [] {
    EnumInfo info;
    for (const char* id : WinampCommandIdentifiers()) info.members.emplace_back(id);
    return info;
  }();
  return e;
}

// The generic code of a sided modifier, or 0.
int GenericOf(int code) {
  switch (code) {
    case vk::LShift: case vk::RShift: return vk::Shift;
    case vk::LCtrl: case vk::RCtrl: return vk::Ctrl;
    case vk::LAlt: case vk::RAlt: return vk::Alt;
    default: return 0;
  }
}

// The left-hand sided code of a generic modifier (the right-hand one follows it), or 0.
int LeftSideOf(int generic) {
  switch (generic) {
    case vk::Shift: return vk::LShift;
    case vk::Ctrl: return vk::LCtrl;
    case vk::Alt: return vk::LAlt;
    default: return 0;
  }
}

[[noreturn]] void Malformed(const std::string& text) {
  std::string msg = WrongShortcutStringText();
  std::size_t at = msg.find("%s");
  if (at != std::string::npos) msg.replace(at, 2, text);
  throw EHotkeyInfo("SetShortcutString: " + msg);
}

// The number a run of digits stands for, as the system's integer conversion reads it.
int DigitsToInt(const std::string& digits) {
  long long v = 0;
  for (char c : digits) {
    v = v * 10 + (c - '0');
    if (v > INT_MAX)
      throw EHotkeyInfo("SetShortcutString: '" + digits + "' is not a valid integer value");
  }
  return static_cast<int>(v);
}

}  // namespace

bool IsModifierCode(int code) {
  switch (code) {
    case vk::Shift: case vk::Ctrl: case vk::Alt: case vk::LWin: case vk::RWin:
    case vk::LShift: case vk::RShift: case vk::LCtrl: case vk::RCtrl: case vk::LAlt:
    case vk::RAlt:
      return true;
    default:
      return false;
  }
}

std::string& WrongShortcutStringText() {
  static std::string text = "Wrong shortcut string \"%s\"";
  return text;
}

void AddKeyPaired(KeySet& keys, int code) {
  code &= 0xFF;
  keys.set(static_cast<std::size_t>(code));
  if (int g = GenericOf(code)) keys.set(static_cast<std::size_t>(g));
}

void RemoveKeyPaired(KeySet& keys, int code) {
  code &= 0xFF;
  keys.reset(static_cast<std::size_t>(code));
  if (int left = LeftSideOf(code)) {
    keys.reset(static_cast<std::size_t>(left));
    keys.reset(static_cast<std::size_t>(left + 1));
  } else if (int g = GenericOf(code)) {
    int l = LeftSideOf(g);
    if (!keys.test(static_cast<std::size_t>(l)) && !keys.test(static_cast<std::size_t>(l + 1)))
      keys.reset(static_cast<std::size_t>(g));
  }
}

HotkeyInfo::HotkeyInfo(StreamingClass* owner) : StreamingClass(owner) {}

const PropertyTable& HotkeyInfo::Properties() const {
  using P = Props<HotkeyInfo>;
  static const PropertyTable table = {
      P::Ordinal("Key", PropKind::UInt8, nullptr,
                 [](HotkeyInfo& h, std::int64_t v) { h.SetKey(static_cast<int>(v)); }),
      P::Ordinal("Mods", PropKind::Set, nullptr,
                 [](HotkeyInfo& h, std::int64_t v) { h.SetMods(static_cast<HotkeyModifiers>(v)); },
                 std::nullopt, &ModifierEnum()),
      P::String("ShortcutString", [](const HotkeyInfo& h) { return h.GetShortcutString(); },
                [](HotkeyInfo& h, const std::string& s) { h.SetShortcutString(s); }),
      P::Ordinal("MouseWheel", PropKind::Enumeration,
                 [](const HotkeyInfo& h) { return static_cast<std::int64_t>(h.GetMouseWheel()); },
                 [](HotkeyInfo& h, std::int64_t v) { h.SetMouseWheel(static_cast<MouseWheel>(v)); },
                 std::nullopt, &WheelEnum()),
      P::Ordinal("Command", PropKind::Enumeration,
                 [](const HotkeyInfo& h) { return static_cast<std::int64_t>(h.Command()); },
                 [](HotkeyInfo& h, std::int64_t v) { h.SetCommand(static_cast<WinampCommand>(v)); },
                 std::nullopt, &CommandEnum()),
      P::String("Props", [](const HotkeyInfo& h) { return h.GetProps(); },
                [](HotkeyInfo& h, const std::string& s) { h.SetProps(s); }),
  };
  return table;
}

void HotkeyInfo::SetKeySet(const KeySet& keys) {
  keys_ = keys;
  for (std::size_t i = 1; i < 256; ++i) signature_[i] = keys_.test(i) ? 0x80 : 0x00;
}

void HotkeyInfo::SetKey(int code) {
  KeySet k;
  for (std::size_t i = 0; i < 256; ++i)
    if (keys_.test(i) && IsModifierCode(static_cast<int>(i))) k.set(i);
  k.set(static_cast<std::size_t>(code & 0xFF));
  SetKeySet(k);
}

void HotkeyInfo::SetMods(HotkeyModifiers mods) {
  KeySet k = keys_;
  if (mods & ModifierBit(hmWin)) {
    AddKeyPaired(k, vk::LWin);
  } else {
    RemoveKeyPaired(k, vk::LWin);
    RemoveKeyPaired(k, vk::RWin);
  }
  if (mods & ModifierBit(hmCtrl)) AddKeyPaired(k, vk::LCtrl); else RemoveKeyPaired(k, vk::Ctrl);
  if (mods & ModifierBit(hmAlt)) AddKeyPaired(k, vk::LAlt); else RemoveKeyPaired(k, vk::Alt);
  if (mods & ModifierBit(hmShift)) AddKeyPaired(k, vk::LShift); else RemoveKeyPaired(k, vk::Shift);
  SetKeySet(k);
}

std::string HotkeyInfo::GetShortcutString() const {
  std::string s = "[";
  bool first = true;
  for (std::size_t i = 0; i < 256; ++i) {
    if (!keys_.test(i)) continue;
    if (!first) s += ", ";
    first = false;
    s += std::to_string(i);
  }
  return s + "]";
}

void HotkeyInfo::SetShortcutString(const std::string& text) {
  KeySet k;
  if (!text.empty()) {
    if (text[0] != '[') Malformed(text);
    std::string digits;
    bool inNumber = false;
    for (std::size_t i = 1; i < text.size(); ++i) {
      char c = text[i];
      bool digit = c >= '0' && c <= '9';
      if (!inNumber) {
        if (c == ' ' || c == ',') continue;
        if (c == ']') break;
        if (!digit) Malformed(text);
        inNumber = true;
        digits.assign(1, c);
        continue;
      }
      if (digit) {
        digits.push_back(c);
      } else if (c == ' ' || c == ',' || c == ']') {
        AddKeyPaired(k, DigitsToInt(digits) % 256);
        inNumber = false;
        if (c == ']') break;
      }
      // any other character inside a number is skipped
    }
    if (inNumber) Malformed(text);
  }
  SetKeySet(k);
}

void HotkeyInfo::SetMouseWheel(MouseWheel wheel) {
  if (static_cast<unsigned>(wheel) > static_cast<unsigned>(MouseWheel::mhBackward)) return;
  wheel_ = wheel;
  signature_[0] = static_cast<std::uint8_t>(wheel);
}

bool HotkeyInfo::HasShortcut() const { return keys_.any() || wheel_ != MouseWheel::mhNone; }

void HotkeyInfo::Assign(const HotkeyInfo& other) {
  SetKeySet(other.keys_);
  SetMouseWheel(other.wheel_);
  command_ = other.command_;
  props_ = other.props_;
}

bool SameShortcut(const HotkeyInfo& a, const HotkeyInfo& b) {
  return a.Keys() == b.Keys() && a.GetMouseWheel() == b.GetMouseWheel();
}

const PropertyTable& HotkeysInfo::Properties() const {
  using P = Props<HotkeysInfo>;
  static const PropertyTable table = {
      P::String("Info", nullptr, [](HotkeysInfo& l, const std::string& s) { l.SetInfo(s); }),
  };
  return table;
}

HotkeyInfo& HotkeysInfo::AddCopy(const HotkeyInfo& source) {
  auto h = std::make_unique<HotkeyInfo>();
  h->Assign(source);
  items_.push_back(std::move(h));
  return *items_.back();
}

void HotkeysInfo::Delete(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("Binding index out of range");
  items_.erase(items_.begin() + index);
}

void HotkeysInfo::Assign(const HotkeysInfo& other) {
  if (&other == this) return;
  Clear();
  for (const auto& h : other.items_) AddCopy(*h);
}

bool HotkeysInfo::IsUnique(const HotkeyInfo& binding) const {
  for (const auto& h : items_)
    if (SameShortcut(*h, binding)) return false;
  return true;
}

std::string HotkeysInfo::SaveListToText() const {
  std::string out;
  for (const auto& h : items_) out += h->SaveToText();
  return out;
}

void HotkeysInfo::SetInfo(const std::string& text) {
  std::vector<std::unique_ptr<HotkeyInfo>> read;
  for (const std::string& piece : SplitObjectTexts(text)) {
    std::unique_ptr<StreamingClass> obj = LoadFromText(piece, "THotkeyInfo");
    read.emplace_back(static_cast<HotkeyInfo*>(obj.release()));
  }
  for (auto& h : read) items_.push_back(std::move(h));
}

bool SignatureMatches(const Signature& signature, const std::uint8_t table[256]) {
  std::uint8_t w1 = signature[0], w2 = table[0];
  if (w1 <= 2 && w2 <= 2 && w1 != w2) return false;
  for (std::size_t i = 1; i < 256; ++i)
    if ((signature[i] & 0x80) != (table[i] & 0x80)) return false;
  return true;
}

std::string ShortcutText(const Signature& signature) {
  std::string text;
  auto append = [&text](const std::string& name) {
    if (!text.empty()) text += " + ";
    text += name;
  };
  static constexpr int kModifierOrder[] = {vk::LWin,   vk::RWin, vk::LCtrl,  vk::RCtrl,
                                           vk::LAlt,   vk::RAlt, vk::LShift, vk::RShift};
  for (int code : kModifierOrder)
    if (signature[static_cast<std::size_t>(code)] & 0x80) append(KeyName(code));
  for (int code = 1; code < 256; ++code) {
    bool skip = code == vk::Shift || code == vk::Ctrl || code == vk::Alt;
    for (int m : kModifierOrder) skip = skip || code == m;
    if (!skip && (signature[static_cast<std::size_t>(code)] & 0x80)) append(KeyName(code));
  }
  const KeyNameTexts& t = ActiveKeyNameTexts();
  if (signature[0] == 1) append(t.wheelForward);
  if (signature[0] == 2) append(t.wheelBackward);
  return text.empty() ? t.none : text;
}

}  // namespace lyrane
