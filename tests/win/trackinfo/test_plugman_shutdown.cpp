// gen_lyrane's start-up and quit in the Winamp stand-in with two copies of the probe plug-in and a
// tag reader in Plugins\Lyrane\Plug-ins\: the probes log their Finalize and their unloading.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"

namespace {

std::vector<std::string> LinesOf(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(PluginManagerShutdown, EveryPluginIsFinalisedOnceBeforeAnyLibraryIsUnloaded) {
  testhost::BoxWatcher boxes;
  testhost::WinampSim sim;
  const std::string log = sim.folder() + "probe.log";
  DeleteFileA(log.c_str());
  ASSERT_TRUE(SetEnvironmentVariableA("LYRANE_PROBE_LOG", log.c_str()));

  ASSERT_EQ(sim.LoadPlugins(), 1);
  // Two copies under different names are two plug-ins, and both stay.
  EXPECT_NE(GetModuleHandleA("probe_a.dll"), nullptr);
  EXPECT_NE(GetModuleHandleA("probe_b.dll"), nullptr);
  EXPECT_NE(GetModuleHandleA("vorbinfo.dll"), nullptr);
  EXPECT_TRUE(LinesOf(log).empty()) << "nothing is finalised or unloaded while Winamp runs";

  sim.QuitPlugins();
  SetEnvironmentVariableA("LYRANE_PROBE_LOG", nullptr);
  EXPECT_EQ(GetModuleHandleA("probe_a.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleA("probe_b.dll"), nullptr);
  EXPECT_EQ(GetModuleHandleA("vorbinfo.dll"), nullptr);

  const std::vector<std::string> lines = LinesOf(log);
  std::ostringstream shown;
  for (const std::string& l : lines) shown << l << "\n";
  SCOPED_TRACE(shown.str());
  ASSERT_EQ(lines.size(), 4u);
  for (const char* probe : {"probe_a.dll", "probe_b.dll"}) {
    for (const char* event : {"finalize ", "unload "}) {
      const std::string line = event + std::string(probe);
      EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    }
  }
  // Every finalize line comes before the first unload line.
  size_t firstUnload = lines.size(), lastFinalize = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("unload ", 0) == 0 && firstUnload == lines.size()) firstUnload = i;
    if (lines[i].rfind("finalize ", 0) == 0) lastFinalize = i;
  }
  EXPECT_LT(lastFinalize, firstUnload);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
  DeleteFileA(log.c_str());
}

}  // namespace
