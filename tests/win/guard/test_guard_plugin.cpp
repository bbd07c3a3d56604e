// The window guard as Winamp gets it: gen_lyrane.dll in the stand-in, the guard switched on from
// the plug-in's submenu in Winamp's main menu, then real presses on Winamp's main window.
#include <gtest/gtest.h>

#include <string>

#include "settings/config_win.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "tests/support/uitest.h"

namespace {

std::string ItemText(HMENU menu, int position) {
  char buf[256] = {};
  GetMenuStringA(menu, static_cast<UINT>(position), buf, sizeof buf, MF_BYPOSITION);
  return buf;
}

HMENU SubmenuNamed(HMENU menu, const std::string& text) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (ItemText(menu, i) == text) return GetSubMenu(menu, i);
  return nullptr;
}

void RemoveSettingsFiles() {
  const auto places = lyrane::SettingsPlaces::OfThisModule();
  for (const char* base : {"\\config.", "\\hotkeys."}) DeleteFileA((places.userFolder + base + places.suffix).c_str());
}

TEST(GuardPlugin, SwitchedOnFromWinampsMenuItHoldsTheMainWindowsTitleStrip) {
  RemoveSettingsFiles();
  {
    // Suspend rather than the power button's action, whose policy this Wine cannot read: the
    // power items then carry a name.
    auto settings = lyrane::CreateSettings();
    settings->PowerAction = lyrane::LyranePowerAction::lpaSuspend;
    lyrane::SaveSettings(*settings, nullptr);
  }
  testhost::BoxWatcher boxes;
  testhost::WinampSim sim;
  ASSERT_EQ(sim.LoadPlugins(), 1);
  sim.OpenMainMenu();
  HMENU ours = nullptr;
  for (int i = 0; i < GetMenuItemCount(sim.mainMenu()) && !ours; ++i)
    if (ItemText(sim.mainMenu(), i).rfind("Lyrane v", 0) == 0) ours = GetSubMenu(sim.mainMenu(), i);
  ASSERT_NE(ours, nullptr);
  HMENU guard = SubmenuNamed(ours, "&Winamp Guard");
  ASSERT_NE(guard, nullptr);
  ASSERT_EQ(ItemText(guard, 0), "Enabled");
  const UINT enable = GetMenuItemID(guard, 0);

  auto pressesReached = [&] { return sim.ReceivedOf(WM_LBUTTONDOWN, sim.main()).size(); };
  uitest::ClickAt({20 + 100, 20 + 6});
  EXPECT_EQ(pressesReached(), 1u) << "the guard starts off";

  SendMessageA(sim.main(), WM_COMMAND, enable, 0);
  EXPECT_TRUE(GetMenuState(guard, enable, MF_BYCOMMAND) & MF_CHECKED);
  sim.ClearRecord();
  uitest::ClickAt({20 + 100, 20 + 6});  // title strip
  EXPECT_EQ(pressesReached(), 0u);
  uitest::ClickAt({20 + 185, 20 + 95});  // a button
  EXPECT_EQ(pressesReached(), 1u);

  // The pointer leaves the place where the next program's windows appear: Wine takes the key
  // state afresh when a window maps under it, and would drop the keys that program sends.
  uitest::MoveTo({1000, 740});
  sim.QuitPlugins();
  RemoveSettingsFiles();
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

}  // namespace
