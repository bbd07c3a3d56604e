// The configuration dialog of the loaded plug-in, opened as Winamp's configure button opens it,
// with real key presses going through the real lyranehk.dll: nothing matches while it is open,
// and after "&Ok" the changed bindings are the ones that act.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "settings/config_win.h"
#include "testhost/winampsim.h"
#include "tests/support/settingsfiles.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;

constexpr WPARAM kNext = 40048, kPrev = 40044;

using uitest::CentreOf;
using uitest::Chord;
using uitest::ClickAt;

using uitest::WaitFor;

HWND Child(HWND parent, const char* cls, const std::string& text = "") { return uitest::FindChild(parent, cls, text); }

// Answers the next confirmation box with Yes.
void ConfirmYes() {
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = uitest::FindTopWindow("#32770", "Confirm")) != nullptr; }));
  uitest::Answer(box, IDYES);
  WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
}

class ConfigDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    auto s = CreateSettings();
    Bind(*s, "[91, 39]", WinampCommand::wacNext);  // Left Windows + Right
    Bind(*s, "[91, 37]", WinampCommand::wacPrev);  // Left Windows + Left
    SaveSettings(*s, nullptr);
  }
  static void Bind(Settings& s, const char* keys, WinampCommand c) {
    HotkeyInfo h;
    h.SetShortcutString(keys);
    h.SetCommand(c);
    s.Hotkeys.AddCopy(h);
  }
  void TearDown() override {
    sim.QuitPlugins();
    const auto places = SettingsPlaces::OfThisModule();
    DeleteFileA((places.userFolder + "\\config." + places.suffix).c_str());
    DeleteFileA((places.userFolder + "\\hotkeys." + places.suffix).c_str());
  }
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (const auto& r : sim.ReceivedOf(WM_COMMAND, sim.main())) out.push_back(r.wParam);
    return out;
  }
  testhost::WinampSim sim;
};

TEST_F(ConfigDialog, NothingMatchesWhileOpenAndAfterOkTheChangedBindingsAct) {
  ASSERT_TRUE(uitest::Barrier().installed());  // before the plug-in's hooks, so called after them
  ASSERT_EQ(sim.LoadPlugins(), 1);
  // The windows of a case before this one (a dialog closed) moved the activation.
  uitest::LetWineTakeKeyState();
  sim.ClearRecord();
  Chord({VK_LWIN, VK_RIGHT});
  uitest::PumpUntil([&] { return !Commands().empty(); });
  ASSERT_EQ(Commands(), std::vector<WPARAM>{kNext});  // the bindings work before the dialog
  sim.ClearRecord();

  std::string boxShown;
  bool done = false;
  // Another thread plays the user while the plug-in's dialog runs its modal loop on this one.
  std::thread user([&] {
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = uitest::FindTopWindow("LyraneForm", "")) != nullptr; }, 10000)) return;
    WaitFor([&] { return GetForegroundWindow() == dialog; });
    uitest::LetWineTakeKeyState();
    Chord({VK_LWIN, VK_RIGHT});  // bound to Next: held off while the dialog is open

    // Delete the first binding (Next): the second, Previous, becomes binding 0.
    HWND list = Child(dialog, "SysListView32");
    auto rowPoint = [&](int row) {
      RECT r = {LVIR_LABEL};
      SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(&r));
      POINT p = {r.left + 10, (r.top + r.bottom) / 2};
      ClientToScreen(list, &p);
      return p;
    };
    ClickAt(rowPoint(0));
    uitest::LetWineTakeKeyState();  // the pointer entered the list
    Chord({VK_DELETE});
    ConfirmYes();
    WaitFor([&] { return SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 1; });

    // Give Previous a new shortcut, Left Ctrl + F9, through the shortcut box and "C&hange".
    ClickAt(rowPoint(0));
    HWND box = nullptr;
    WaitFor([&] { return (box = Child(dialog, "Edit", "Left Windows + Left")) != nullptr; });
    if (!box) return;
    ClickAt(CentreOf(box));
    uitest::LetWineTakeKeyState();
    Chord({VK_LCONTROL, VK_F9});
    WaitFor([&] { return uitest::TextOf(box) == "Left Ctrl + F9"; });
    boxShown = uitest::TextOf(box);
    HWND change = Child(dialog, "Button", "C&hange");
    WaitFor([&] { return IsWindowEnabled(change) != FALSE; });
    ClickAt(CentreOf(change));
    ClickAt(CentreOf(Child(dialog, "Button", "&Ok")));
    done = true;
  });
  sim.ConfigPlugin(0);
  user.join();
  ASSERT_TRUE(done);
  EXPECT_TRUE(Commands().empty());  // neither Next nor the keys pressed into the shortcut box ran anything
  EXPECT_EQ(boxShown, "Left Ctrl + F9");

  // Activation goes back to Winamp.
  uitest::PumpUntil([&] { return GetForegroundWindow() == sim.main(); }, 2000);
  uitest::LetWineTakeKeyState();
  const struct {
    std::vector<WORD> keys;
    std::vector<WPARAM> commands;
  } presses[] = {
      {{VK_LCONTROL, VK_F9}, {kPrev}},  // the new shortcut runs the binding's own command
      {{VK_LWIN, VK_LEFT}, {}},         // its old shortcut does nothing
      {{VK_LWIN, VK_RIGHT}, {}},        // nor does the deleted binding's, which was binding 0
  };
  for (const auto& p : presses) {
    sim.ClearRecord();
    Chord(p.keys);
    // Every hook before the barrier's has seen the keys, and what they sent Winamp has arrived.
    ASSERT_TRUE(uitest::Barrier().Settle());
    EXPECT_EQ(Commands(), p.commands) << "after key " << *(p.keys.end() - 1);
  }
}

BOOL CALLBACK CollectListViews(HWND w, LPARAM lp) {
  char cls[32] = {};
  GetClassNameA(w, cls, sizeof cls);
  if (std::string(cls) == "SysListView32") reinterpret_cast<std::vector<HWND>*>(lp)->push_back(w);
  return TRUE;
}

// "Plug-ins" opens the plug-ins dialog over the tag readers the plug-in loaded at start-up.
TEST_F(ConfigDialog, PluginsButtonListsTheLoadedPlugins) {
  ASSERT_EQ(sim.LoadPlugins(), 1);
  int rows = -1, readerRows = -1;
  bool done = false;
  std::thread user([&] {
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = uitest::FindTopWindow("LyraneForm", "")) != nullptr; }, 10000)) return;
    HWND plugins = nullptr;
    if (!WaitFor([&] { return (plugins = Child(dialog, "Button", "Plug-ins")) != nullptr; })) return;
    PostMessageA(plugins, BM_CLICK, 0, 0);
    HWND manager = nullptr;
    if (!WaitFor([&] { return (manager = uitest::FindTopWindow("LyraneForm", "Lyrane plug-ins manager")) != nullptr; }))
      return;
    std::vector<HWND> lists;
    EnumChildWindows(manager, CollectListViews, reinterpret_cast<LPARAM>(&lists));
    if (lists.size() == 2) {
      rows = static_cast<int>(SendMessageA(lists[0], LVM_GETITEMCOUNT, 0, 0));
      readerRows = static_cast<int>(SendMessageA(lists[1], LVM_GETITEMCOUNT, 0, 0));
    }
    PostMessageA(Child(manager, "Button", "Close"), BM_CLICK, 0, 0);
    WaitFor([&] { return !IsWindow(manager); });
    PostMessageA(Child(dialog, "Button", "&Cancel"), BM_CLICK, 0, 0);
    done = true;
  });
  sim.ConfigPlugin(0);
  user.join();
  ASSERT_TRUE(done);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(readerRows, 2);
}

}  // namespace
