#include "settings/keynames.h"

#include "base/tr.h"

namespace lyrane {

namespace {

constexpr const char* kKeyNamesContext = "KeyNames";

KeyNameTexts MakeBuiltIn() {
  KeyNameTexts t;
  t.fixedNames = {
      {1, "Left Button"},  {2, "Right Button"},   {4, "Middle Button"}, {19, "Pause"},
      {33, "Page Up"},     {34, "Page Down"},     {35, "End"},          {36, "Home"},
      {37, "Left"},        {38, "Up"},            {39, "Right"},        {40, "Down"},
      {45, "Insert"},      {46, "Delete"},        {91, "Left Windows"}, {92, "Right Windows"},
      {93, "Apps"},        {144, "Num Lock"},     {160, "Left Shift"},  {161, "Right Shift"},
      {162, "Left Ctrl"},  {163, "Right Ctrl"},   {164, "Left Alt"},    {165, "Right Alt"},
  };
  return t;
}

KeyNameTexts& Active() {
  static KeyNameTexts texts = MakeBuiltIn();
  return texts;
}

const KeyNameProvider* gProvider = nullptr;

}  // namespace

void SetKeyNameProvider(const KeyNameProvider* provider) { gProvider = provider; }

const KeyNameTexts& BuiltInKeyNameTexts() {
  static const KeyNameTexts texts = MakeBuiltIn();
  return texts;
}
const KeyNameTexts& ActiveKeyNameTexts() { return Active(); }
void SetKeyNameTexts(const KeyNameTexts& texts) { Active() = texts; }
void ResetKeyNameTexts() { Active() = BuiltInKeyNameTexts(); }

void TranslateKeyNameTexts() {
  KeyNameTexts t = BuiltInKeyNameTexts();
  for (auto& [code, name] : t.fixedNames) name = Tr(kKeyNamesContext, name);
  t.none = Tr(kKeyNamesContext, t.none);
  t.wheelForward = Tr(kKeyNamesContext, t.wheelForward);
  t.wheelBackward = Tr(kKeyNamesContext, t.wheelBackward);
  Active() = t;
}

std::string KeyName(int code) {
  const KeyNameTexts& t = Active();
  auto it = t.fixedNames.find(code);
  if (it != t.fixedNames.end()) return it->second;
  if (gProvider) {
    std::string name = gProvider->SystemKeyName(code);
    if (!name.empty()) return name;
  }
  return "[" + std::to_string(code) + "]";
}

}  // namespace lyrane
