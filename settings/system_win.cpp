#include "settings/system_win.h"

#include <windows.h>

#include "base/codepage_win.h"
#include "base/widetext_win.h"

namespace lyrane {

std::string SystemKeyNames::SystemKeyName(int code) const {
  UINT scan = MapVirtualKeyW(static_cast<UINT>(code), MAPVK_VK_TO_VSC);
  // Scan code in bits 16-23, extended-key bit clear.
  LONG request = static_cast<LONG>((scan & 0xFF) << 16);
  // Wide, so a layout whose names the code page lacks (a Russian one under 1252) still names them.
  wchar_t name[257] = {};
  int n = GetKeyNameTextW(request, name, 256);
  return n > 0 ? Narrow(std::wstring_view(name, static_cast<std::size_t>(n))) : std::string();
}

void InstallSystemTextConversions() {
  static const SystemKeyNames keyNames;
  static const AnsiCodePage codePage;
  SetKeyNameProvider(&keyNames);
  SetActiveCodePage(&codePage);
}

}  // namespace lyrane
