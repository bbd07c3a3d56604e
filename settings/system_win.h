// The Windows side of the settings' text conversions: key names from the keyboard layout and
// the system's ANSI code page for characters above 127.
#pragma once
#include "settings/codepage.h"
#include "settings/keynames.h"

namespace lyrane {

// Key names as the system gives them (MapVirtualKey, then GetKeyNameText).
class SystemKeyNames final : public KeyNameProvider {
 public:
  std::string SystemKeyName(int code) const override;
};

// The system's ANSI code page (CP_ACP).
class AnsiCodePage final : public CodePageConverter {
 public:
  std::u16string ToUnicode(const std::string& text) const override;
  std::string FromUnicode(const std::u16string& text) const override;
};

// Installs both for the whole module; the plug-in does this when its library is loaded.
void InstallSystemTextConversions();

}  // namespace lyrane
