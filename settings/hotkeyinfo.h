// Bindings: a set of keys and mouse buttons held together, optionally with one wheel turn, tied
// to a player command. Each binding keeps its 256-byte key-state signature in step with its keys
// so the matching thread can compare it with the key-hook library's table directly.
#pragma once
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "settings/commtypes.h"
#include "settings/streamclass.h"

namespace lyrane {

enum class MouseWheel : std::uint8_t { mhNone, mhForward, mhBackward };

enum HotkeyModifier : std::uint8_t { hmWin, hmCtrl, hmShift, hmAlt, hmExt };
// A set of HotkeyModifier: bit 1 << modifier.
using HotkeyModifiers = std::uint8_t;
constexpr HotkeyModifiers ModifierBit(HotkeyModifier m) { return HotkeyModifiers(1u << m); }

using KeySet = std::bitset<256>;
using Signature = std::array<std::uint8_t, 256>;

// A malformed shortcut string.
class EHotkeyInfo : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Virtual-key codes the bindings treat specially.
namespace vk {
inline constexpr int Shift = 16, Ctrl = 17, Alt = 18, LWin = 91, RWin = 92;
inline constexpr int LShift = 160, RShift = 161, LCtrl = 162, RCtrl = 163, LAlt = 164, RAlt = 165;
}  // namespace vk

// True for the eleven modifier codes (generic and sided Shift, Ctrl, Alt, and both Windows keys).
bool IsModifierCode(int code);

// The text-table entry for a malformed shortcut string; a translation may replace it. It holds
// one %s for the offending text.
std::string& WrongShortcutStringText();

class HotkeyInfo : public StreamingClass {
 public:
  explicit HotkeyInfo(StreamingClass* owner = nullptr);

  const char* ClassName() const override { return "THotkeyInfo"; }
  const PropertyTable& Properties() const override;

  const KeySet& Keys() const { return keys_; }
  void SetKeySet(const KeySet& keys);
  void SetKey(int code);
  void SetMods(HotkeyModifiers mods);

  std::string GetShortcutString() const;
  void SetShortcutString(const std::string& text);

  MouseWheel GetMouseWheel() const { return wheel_; }
  void SetMouseWheel(MouseWheel wheel);

  WinampCommand Command() const { return command_; }
  void SetCommand(WinampCommand c) { command_ = c; }
  const std::string& GetProps() const { return props_; }
  void SetProps(const std::string& p) { props_ = p; }

  const Signature& GetSignature() const { return signature_; }
  bool HasShortcut() const;
  void Assign(const HotkeyInfo& other);

 private:
  KeySet keys_;
  MouseWheel wheel_ = MouseWheel::mhNone;
  WinampCommand command_ = WinampCommand::wacPrev;
  std::string props_;
  Signature signature_{};
};

// Same keys and same wheel; the command and Props do not count.
bool SameShortcut(const HotkeyInfo& a, const HotkeyInfo& b);

// The pairing rule: adding a sided modifier also adds its generic code; removing a generic code
// removes both sided ones; removing a sided code removes the generic one once neither side is left.
void AddKeyPaired(KeySet& keys, int code);
void RemoveKeyPaired(KeySet& keys, int code);

// The ordered binding list; the first binding that matches wins.
class HotkeysInfo : public StreamingClass {
 public:
  explicit HotkeysInfo(StreamingClass* owner = nullptr) : StreamingClass(owner) {}

  const char* ClassName() const override { return "THotkeysInfo"; }
  const PropertyTable& Properties() const override;

  int Count() const { return static_cast<int>(items_.size()); }
  HotkeyInfo& operator[](int i) { return *items_.at(static_cast<std::size_t>(i)); }
  const HotkeyInfo& operator[](int i) const { return *items_.at(static_cast<std::size_t>(i)); }

  HotkeyInfo& AddCopy(const HotkeyInfo& source);
  void Delete(int index);
  void Clear() { items_.clear(); }
  void Assign(const HotkeysInfo& other);
  bool IsUnique(const HotkeyInfo& binding) const;

  // The object texts of all bindings in order; the empty text for an empty list.
  std::string SaveListToText() const;
  // Reads the bindings of a list text and appends them. Either all of them are appended or,
  // when any fails to read, none.
  void SetInfo(const std::string& text);

 private:
  std::vector<std::unique_ptr<HotkeyInfo>> items_;
};

// The matching rule: exactly the binding's keys down, and the same wheel unless either side
// reports a value above 2.
bool SignatureMatches(const Signature& signature, const std::uint8_t table[256]);
inline bool SignatureMatches(const Signature& signature, const Signature& table) {
  return SignatureMatches(signature, table.data());
}

// "Left Ctrl + A", "Left Windows + MW Backward", or "None".
std::string ShortcutText(const Signature& signature);

}  // namespace lyrane
