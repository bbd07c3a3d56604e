// Names of keys for the shortcut texts. A few keys have fixed names; every other key takes the
// name the system gives it, through a provider the Windows build installs.
#pragma once
#include <map>
#include <string>

namespace lyrane {

class KeyNameProvider {
 public:
  virtual ~KeyNameProvider() = default;
  // The system's name of a virtual-key code; empty when the system has none.
  virtual std::string SystemKeyName(int code) const = 0;
};

// Installs the provider; nullptr (the default) means no system names.
void SetKeyNameProvider(const KeyNameProvider* provider);

// The user-interface texts of shortcut texts, replaceable as a whole by a translation.
struct KeyNameTexts {
  std::map<int, std::string> fixedNames;  // "Left Button", "Page Up", "Left Ctrl", ...
  std::string none = "None";
  std::string wheelForward = "MW Forward";
  std::string wheelBackward = "MW Backward";
};
const KeyNameTexts& BuiltInKeyNameTexts();
const KeyNameTexts& ActiveKeyNameTexts();
void SetKeyNameTexts(const KeyNameTexts& texts);
void ResetKeyNameTexts();
// The built-in texts through the text lookup (section "KeyNames"), made the active ones: called
// whenever the language changes.
void TranslateKeyNameTexts();

// The fixed name, else the system's name, else "[" code "]".
std::string KeyName(int code);

}  // namespace lyrane
