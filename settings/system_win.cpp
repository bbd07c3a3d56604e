#include "settings/system_win.h"

#include <windows.h>

#include "base/codepage_win.h"

namespace lyrane {

std::string SystemKeyNames::SystemKeyName(int code) const {
  UINT scan = MapVirtualKeyA(static_cast<UINT>(code), MAPVK_VK_TO_VSC);
  // Scan code in bits 16-23, extended-key bit clear.
  LONG request = static_cast<LONG>((scan & 0xFF) << 16);
  char name[257] = {};
  int n = GetKeyNameTextA(request, name, 256);
  return n > 0 ? std::string(name, static_cast<std::size_t>(n)) : std::string();
}

void InstallSystemTextConversions() {
  static const SystemKeyNames keyNames;
  static const AnsiCodePage codePage;
  SetKeyNameProvider(&keyNames);
  SetActiveCodePage(&codePage);
}

}  // namespace lyrane
