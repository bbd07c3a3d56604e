#include "settings/presets.h"

namespace lyrane {

namespace {

using C = WinampCommand;
constexpr HotkeyModifiers kWin = ModifierBit(hmWin);
constexpr HotkeyModifiers kWinExt = ModifierBit(hmWin) | ModifierBit(hmExt);
constexpr HotkeyModifiers kWinCtrl = ModifierBit(hmWin) | ModifierBit(hmCtrl);
constexpr HotkeyModifiers kWinCtrlExt = kWinCtrl | ModifierBit(hmExt);

}  // namespace

const std::vector<Preset>& Presets() {
  static const std::vector<Preset> presets = {
      {"&Mini preset",
       {{37, kWinExt, C::wacPrev},
        {39, kWinExt, C::wacNext},
        {34, kWinExt, C::wacPlay},
        {33, kWinExt, C::wacStop}}},
      {"&Base preset",
       {{37, kWinExt, C::wacPrev},
        {39, kWinExt, C::wacNext},
        {34, kWinExt, C::wacPlayPause},
        {33, kWinExt, C::wacStop},
        {38, kWinExt, C::wacVolUp},
        {40, kWinExt, C::wacVolDown},
        {74, kWin, C::wacJumpToFile},
        {88, kWin, C::wacClose},
        {36, kWinExt, C::wacShowHide}}},
      {"RuvuZezaz",
       {{90, kWinCtrl, C::wacPrev},
        {88, kWinCtrl, C::wacPlay},
        {67, kWinCtrl, C::wacPause},
        {86, kWinCtrl, C::wacStop},
        {66, kWinCtrl, C::wacNext},
        {37, kWinCtrlExt, C::wacBackward},
        {39, kWinCtrlExt, C::wacForward},
        {32, kWinCtrl, C::wacPlayPause},
        {74, kWinCtrl, C::wacJumpToFile},
        {83, kWinCtrl, C::wacShow},
        {65, kWinCtrl, C::wacHide},
        {38, kWinCtrlExt, C::wacVolUp},
        {40, kWinCtrlExt, C::wacVolDown}}},
      {"Winamp TIP 1.602",
       {{90, kWin, C::wacPrev},
        {88, kWin, C::wacPlayPause},
        {67, kWin, C::wacStop},
        {86, kWin, C::wacNext},
        {37, kWinExt, C::wacBackward},
        {39, kWinExt, C::wacForward},
        {74, kWin, C::wacJumpToFile},
        {78, kWin, C::wacRepeat},
        {83, kWin, C::wacShuffle},
        {38, kWinExt, C::wacVolUp},
        {40, kWinExt, C::wacVolDown},
        {78, kWinCtrl, C::wacEQToggle},
        {65, kWin, C::wacShowHide},
        {32, kWin, C::wacTrackInfo},
        {88, kWin, C::wacClose}}},
  };
  return presets;
}

void MakePresetBinding(const PresetEntry& entry, HotkeyInfo& binding) {
  binding.SetKey(entry.key);
  binding.SetMods(entry.mods);
  binding.SetCommand(entry.command);
}

void ApplyPreset(const Preset& preset, HotkeysInfo& list) {
  list.Clear();
  for (const PresetEntry& e : preset.entries) {
    HotkeyInfo h;
    MakePresetBinding(e, h);
    list.AddCopy(h);
  }
}

}  // namespace lyrane
