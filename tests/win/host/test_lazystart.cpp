// What the plug-in's start leaves for later: the common controls, the file dialog and the bar's
// transparent copy are system libraries loaded on their first call. Start-up does not load them,
// and the parts that need them still work when the user first opens them.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>

#include "base/info_win.h"
#include "settings/config_win.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "tests/support/settingsfiles.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;

bool Loaded(const char* library) { return GetModuleHandleA(library) != nullptr; }

// The 32-bit build imports them with the library as before (its toolchain's delay-load libraries
// are broken), so there only the parts that use them are checked.
constexpr bool kLoadedOnFirstCall = sizeof(void*) == 8;

HWND FindConfigDialog() { return uitest::FindTopWindow("LyraneForm", info().ProductTitle + ": Config dialog"); }

class LazyStart : public ::testing::Test {
 protected:
  void SetUp() override {
    lyrane_test::RemoveSettingsFiles();
    auto s = CreateSettings();
    s->myPlaylistOptions.Enabled = false;  // the stand-in's playlist stays as the test made it
    s->tiOptions.AutoPopup = true;
    s->tiOptions.Delay = 0;
    SaveSettings(*s, nullptr);
  }
  void TearDown() override {
    sim.QuitPlugins();
    lyrane_test::RemoveSettingsFiles();
  }
  testhost::WinampSim sim;
};

// One test for the whole way, since a library once loaded stays for the rest of the process.
TEST_F(LazyStart, StartLoadsNoneOfThemAndEachLoadsWhenItsPartIsFirstUsed) {
  sim.AddFile("C:\\Music\\one.mp3");
  // This program itself uses none of them, so whatever loads them later is the plug-in.
  if (kLoadedOnFirstCall)
    for (const char* library : {"comctl32.dll", "comdlg32.dll", "msimg32.dll"}) ASSERT_FALSE(Loaded(library)) << library;
  ASSERT_EQ(sim.LoadPlugins(), 1);
  if (kLoadedOnFirstCall)
    for (const char* library : {"comctl32.dll", "comdlg32.dll", "msimg32.dll"})
      EXPECT_FALSE(Loaded(library)) << library << " was loaded by the plug-in's start";

  // A new track: the bar pops up and lays its text over the skin with TransparentBlt, without the
  // common controls.
  SendMessageA(sim.main(), WM_COMMAND, winamp::WINAMP_BUTTON2, 0);  // Play
  EXPECT_TRUE(uitest::PumpUntil(
      [] {
        HWND bar = FindWindowA("LyraneForm", "");
        return bar && IsWindowVisible(bar) && Loaded("msimg32.dll");
      },
      3000))
      << "the bar did not show and draw";
  if (kLoadedOnFirstCall) EXPECT_FALSE(Loaded("comctl32.dll"));

  // The configuration dialog is a form of common controls: Winamp's configure button opens it,
  // another thread plays the user who sees it and closes it.
  testhost::BoxWatcher boxes;
  std::atomic<bool> seen{false};
  std::thread user([&] {
    HWND dialog = nullptr;
    if (!uitest::WaitFor([&] { return (dialog = FindConfigDialog()) != nullptr; }, 10000)) return;
    seen = true;
    PostMessageA(dialog, WM_CLOSE, 0, 0);
  });
  sim.ConfigPlugin(0);
  user.join();
  EXPECT_TRUE(seen) << "the configuration dialog did not show";
  EXPECT_TRUE(Loaded("comctl32.dll")) << "the dialog's controls were made without the common controls";
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

}  // namespace
