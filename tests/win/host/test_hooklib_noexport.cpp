// A lyranehk.dll without SetHooks: the plug-in starts and stops without global shortcuts.
#include <gtest/gtest.h>

#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"

namespace {

TEST(HookLibraryWithoutSetHooks, PluginRunsWithoutShortcuts) {
  testhost::BoxWatcher boxes;
  testhost::WinampSim sim;
  ASSERT_EQ(sim.LoadPlugins(), 1);
  EXPECT_EQ(sim.plugins[0].initResult, 0);
  EXPECT_NE(GetModuleHandleA("lyranehk.dll"), nullptr) << "the library was loaded";
  sim.QuitPlugins();
  EXPECT_EQ(FindWindowA("LyraneWin", "LyraneWin"), nullptr);
  EXPECT_TRUE(sim.ReceivedOf(WM_NULL, sim.main()).empty()) << "no SetHooks, so no broadcast";
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

}  // namespace
