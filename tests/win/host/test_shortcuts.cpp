// A binding loaded from the hotkeys file, a real key press made with SendInput, and the command
// that reaches Winamp.
#include <gtest/gtest.h>

#include <initializer_list>

#include "settings/config_win.h"
#include "testhost/winampsim.h"

namespace {

using namespace lyrane;

void Key(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  const bool extended = vk == VK_LWIN || vk == VK_RWIN || (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_RCONTROL;
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  SendInput(1, &in, sizeof in);
  testhost::WinampSim::Pump(60);
}

void Mouse(DWORD flags, DWORD data = 0) {
  INPUT in = {};
  in.type = INPUT_MOUSE;
  in.mi.dwFlags = flags;
  in.mi.mouseData = data;
  SendInput(1, &in, sizeof in);
  testhost::WinampSim::Pump(60);
}

// Presses the keys in order, then releases them in reverse order.
void Chord(std::initializer_list<WORD> keys) {
  for (WORD k : keys) Key(k, false);
  for (auto it = keys.end(); it != keys.begin();) Key(*--it, true);
  testhost::WinampSim::Pump(100);
}

class Shortcuts : public ::testing::Test {
 protected:
  // Writes the settings and hotkeys files the plug-in reads at start.
  void WriteSettings(bool enabled) {
    auto s = CreateSettings();
    s->Enabled = enabled;
    Bind(*s, "[91, 39]", WinampCommand::wacNext);                         // Left Windows + Right
    Bind(*s, "[17, 162]", WinampCommand::wacVolUp, MouseWheel::mhForward);  // Left Ctrl + wheel forward
    Bind(*s, "[17, 162, 4]", WinampCommand::wacStop);                     // Left Ctrl + Middle Button
    SaveSettings(*s, nullptr);
  }
  static void Bind(Settings& s, const char* keys, WinampCommand c, MouseWheel w = MouseWheel::mhNone) {
    HotkeyInfo h;
    h.SetShortcutString(keys);
    h.SetMouseWheel(w);
    h.SetCommand(c);
    s.Hotkeys.AddCopy(h);
  }
  void TearDown() override {
    sim.QuitPlugins();
    const auto places = SettingsPlaces::OfThisModule();
    DeleteFileA((places.userFolder + "\\config." + places.suffix).c_str());
    DeleteFileA((places.userFolder + "\\hotkeys." + places.suffix).c_str());
  }
  // The menu commands that reached Winamp's main window.
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (const auto& r : sim.ReceivedOf(WM_COMMAND, sim.main())) out.push_back(r.wParam);
    return out;
  }
  testhost::WinampSim sim;
};

TEST_F(Shortcuts, KeyPressRunsTheBoundCommand) {
  WriteSettings(true);
  ASSERT_EQ(sim.LoadPlugins(), 1);
  sim.AddFile("C:\\m\\a.mp3");
  sim.AddFile("C:\\m\\b.mp3");
  sim.ClearRecord();

  Chord({VK_LWIN, VK_RIGHT});
  EXPECT_EQ(Commands(), std::vector<WPARAM>{40048});
  EXPECT_EQ(sim.pos, 1);

  // An extra key held prevents the match; so does a wrong order of nothing: Right alone.
  sim.ClearRecord();
  Chord({VK_LSHIFT, VK_LWIN, VK_RIGHT});
  Chord({VK_RIGHT});
  EXPECT_TRUE(Commands().empty());

  // No key stays down: the swallowed key-down's key-up went through.
  EXPECT_FALSE(GetAsyncKeyState(VK_RIGHT) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(VK_LWIN) & 0x8000);
}

TEST_F(Shortcuts, WheelAndMouseButtonBindings) {
  WriteSettings(true);
  ASSERT_EQ(sim.LoadPlugins(), 1);
  sim.ClearRecord();

  Key(VK_LCONTROL, false);
  Mouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA));  // backward: not bound
  EXPECT_TRUE(Commands().empty());
  Mouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA);  // forward
  EXPECT_EQ(Commands(), std::vector<WPARAM>{40058});
  Mouse(MOUSEEVENTF_MIDDLEDOWN);
  Mouse(MOUSEEVENTF_MIDDLEUP);
  Key(VK_LCONTROL, true);
  testhost::WinampSim::Pump(100);
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{40058, 40047}));
  EXPECT_FALSE(GetAsyncKeyState(VK_MBUTTON) & 0x8000);

  // The wheel alone, without Ctrl, matches nothing.
  Mouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA);
  EXPECT_EQ(Commands().size(), 2u);
}

TEST_F(Shortcuts, DisabledPluginRunsNothing) {
  WriteSettings(false);
  ASSERT_EQ(sim.LoadPlugins(), 1);
  sim.ClearRecord();
  Chord({VK_LWIN, VK_RIGHT});
  EXPECT_TRUE(Commands().empty());
}

TEST_F(Shortcuts, NothingArrivesAfterQuit) {
  WriteSettings(true);
  ASSERT_EQ(sim.LoadPlugins(), 1);
  sim.QuitPlugins();
  sim.ClearRecord();
  Chord({VK_LWIN, VK_RIGHT});
  EXPECT_TRUE(Commands().empty());
  EXPECT_FALSE(GetAsyncKeyState(VK_RIGHT) & 0x8000);
  EXPECT_FALSE(GetAsyncKeyState(VK_LWIN) & 0x8000);
}

}  // namespace
