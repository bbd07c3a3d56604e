// The ready-made binding sets the configuration dialog offers on its "De&fault" button.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "settings/commtypes.h"
#include "settings/hotkeyinfo.h"

namespace lyrane {

struct PresetEntry {
  std::uint8_t key;
  HotkeyModifiers mods;
  WinampCommand command;
};

struct Preset {
  std::string name;  // the menu text, with its "&" accelerator
  std::vector<PresetEntry> entries;
};

// "&Mini preset", "&Base preset", "RuvuZezaz", "Winamp TIP 1.602", in menu order.
const std::vector<Preset>& Presets();

// The binding of one entry: SetKey with the key, then SetMods with the modifiers.
void MakePresetBinding(const PresetEntry& entry, HotkeyInfo& binding);
// Replaces every binding of the list by the preset's, in the preset's order.
void ApplyPreset(const Preset& preset, HotkeysInfo& list);

}  // namespace lyrane
