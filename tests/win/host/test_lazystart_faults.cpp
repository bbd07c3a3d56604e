// The key-hook library is loaded while the checker thread makes its window and bound at the end of
// start-up: a start that fails or ends before binding it unloads it again, as nothing of it ran;
// a bound one stays loaded, as Winamp's plug-ins expect of it.
#include <gtest/gtest.h>

#include <windows.h>

#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"

namespace {

struct Case {
  const char* faults;  // LYRANE_FAULT of the plug-in's test copy
  bool runs;           // init answers 0
  bool stays;          // lyranehk.dll is still loaded once the plug-in has gone
};

// The bound library stays for the rest of the process, so that case comes last.
const Case kCases[] = {
    {.faults = "Checker.NoWindow", .runs = false, .stays = false},  // refused after the load
    {.faults = "Init.Started", .runs = true, .stays = false},        // runs on, never bound
    {.faults = "", .runs = true, .stays = true},
};

TEST(LazyStartFaults, TheKeyHookLibraryStaysOnlyOnceBound) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.faults);
    ASSERT_EQ(GetModuleHandleA("lyranehk.dll"), nullptr);
    testhost::BoxWatcher boxes;  // the refused and the failed start report themselves
    testhost::WinampSim sim;
    SetEnvironmentVariableA("LYRANE_FAULT", c.faults);
    EXPECT_EQ(sim.LoadPlugins(), c.runs ? 1 : 0);
    if (c.runs) {
      EXPECT_NE(GetModuleHandleA("lyranehk.dll"), nullptr);
      sim.QuitPlugins();
      sim.UnloadPlugins();
    }
    SetEnvironmentVariableA("LYRANE_FAULT", nullptr);
    EXPECT_EQ(GetModuleHandleA("gen_lyrane.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleA("lyranehk.dll") != nullptr, c.stays);
  }
}

}  // namespace
