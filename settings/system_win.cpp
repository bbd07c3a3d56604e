#include "settings/system_win.h"

#include <windows.h>

namespace lyrane {

std::string SystemKeyNames::SystemKeyName(int code) const {
  UINT scan = MapVirtualKeyA(static_cast<UINT>(code), MAPVK_VK_TO_VSC);
  // Scan code in bits 16-23, extended-key bit clear.
  LONG request = static_cast<LONG>((scan & 0xFF) << 16);
  char name[257] = {};
  int n = GetKeyNameTextA(request, name, 256);
  return n > 0 ? std::string(name, static_cast<std::size_t>(n)) : std::string();
}

std::u16string AnsiCodePage::ToUnicode(const std::string& text) const {
  if (text.empty()) return std::u16string();
  int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (n <= 0) return std::u16string();
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], n);
  return std::u16string(wide.begin(), wide.end());
}

std::string AnsiCodePage::FromUnicode(const std::u16string& text) const {
  if (text.empty()) return std::string();
  std::wstring wide(text.begin(), text.end());
  int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                              nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), &out[0], n, nullptr,
                      nullptr);
  return out;
}

void InstallSystemTextConversions() {
  static const SystemKeyNames keyNames;
  static const AnsiCodePage codePage;
  SetKeyNameProvider(&keyNames);
  SetActiveCodePage(&codePage);
}

}  // namespace lyrane
