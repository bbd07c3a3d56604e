// The plug-in's start-up failing at each of its steps in turn, inside the Winamp stand-in: every
// time the library unloads and leaves no window or thread behind. A start that succeeds (or whose
// failure comes after the point of no return) is followed by quit, with the same checks.
#include <gtest/gtest.h>

#include <windows.h>
#include <tlhelp32.h>

#include <set>
#include <string>
#include <vector>

#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "tests/support/uitest.h"

namespace {

using uitest::PluginWindowsLeft;
using uitest::ThreadsOfThisProcess;

struct Case {
  const char* faults;           // LYRANE_FAULT
  bool runs;                    // Init answers 0 and the plug-in runs until quit
  const char* box = nullptr;    // what start-up reports; null: "Deliberate fault at" the first point
};

const Case kCases[] = {
    // Each part of start-up fails just after it is made: everything made so far is undone.
    {"Init.Settings", false},
    {"Init.CommandWnd", false},
    {"Init.InPlugins", false},
    {"Init", false},  // the settings are read
    {"Init.Checker", false},
    // The checker thread cannot make its window: start-up is refused, not run without shortcuts.
    {.faults = "Checker.NoWindow", .runs = false, .box = "Cannot start the hotkey checker"},
    {"Init.DataModule", false},
    {"Init.NoticeHint", false},
    {"Init.PluginManager", false},
    {"Init.TrackInfo", false},
    // Undoing fails as well: the remaining steps still run.
    {"Init.TrackInfo;FreeTrackInfo;StopChecker;DestroyCommandWnd", false},
    // After the point of no return a failure is reported and the plug-in runs on.
    {"Init.Started", true},
    {"Init.HookLibrary", true},
    {"", true},
};

TEST(StartFaults, TheLibraryUnloadsAfterEveryFailedStepAndAfterQuit) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.faults);
    testhost::BoxWatcher boxes;
    testhost::WinampSim sim;
    const std::set<DWORD> threadsBefore = ThreadsOfThisProcess();
    SetEnvironmentVariableA("LYRANE_FAULT", c.faults);
    const int running = sim.LoadPlugins();  // a throw out of init would end this program
    EXPECT_EQ(running, c.runs ? 1 : 0);
    if (running) {
      EXPECT_NE(FindWindowA("LyraneWin", "LyraneWin"), nullptr);
      EXPECT_NE(GetModuleHandleA("gen_lyrane.dll"), nullptr);
      sim.QuitPlugins();
      sim.UnloadPlugins();  // Winamp 5 never frees it: the end of its process does
    }
    SetEnvironmentVariableA("LYRANE_FAULT", nullptr);

    EXPECT_EQ(GetModuleHandleA("gen_lyrane.dll"), nullptr) << "the plug-in's library is still loaded";
    EXPECT_EQ(GetModuleHandleA("vorbinfo.dll"), nullptr) << "a tag reader is still loaded";
    EXPECT_EQ(GetModuleHandleA("id3info.dll"), nullptr) << "a tag reader is still loaded";
    EXPECT_EQ(PluginWindowsLeft(), std::vector<std::string>{});
    std::vector<DWORD> newThreads;
    for (DWORD id : ThreadsOfThisProcess())
      if (!threadsBefore.count(id)) newThreads.push_back(id);
    EXPECT_EQ(newThreads, std::vector<DWORD>{}) << "a thread started by the plug-in lives on";
    const std::string first = std::string(c.faults).substr(0, std::string(c.faults).find(';'));
    const std::string box = c.box ? c.box : first.empty() ? "" : "Deliberate fault at " + first;
    if (!box.empty()) EXPECT_NE(boxes.Describe().find(box), std::string::npos) << boxes.Describe();
  }
}

}  // namespace
