// The Windows side of the settings' text conversions: key names (in UTF-8) from the keyboard
// layout, and the system's ANSI code page (base/codepage_win.h) as the files' code page.
#pragma once
#include "settings/keynames.h"

namespace lyrane {

// Key names as the system gives them (MapVirtualKey, then GetKeyNameText).
class SystemKeyNames final : public KeyNameProvider {
 public:
  std::string SystemKeyName(int code) const override;
};

// Installs both for the whole module; the plug-in does this when its library is loaded.
void InstallSystemTextConversions();

}  // namespace lyrane
