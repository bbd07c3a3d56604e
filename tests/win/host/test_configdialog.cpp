// The configuration dialog of the loaded plug-in, opened as Winamp's configure button opens it,
// with real key presses going through the real lyranehk.dll: nothing matches while it is open,
// and after "&Ok" the changed bindings are the ones that act.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <vector>

#include "settings/config_win.h"
#include "testhost/winampsim.h"

namespace {

using namespace lyrane;

constexpr WPARAM kNext = 40048, kPrev = 40044;

// The stand-in's thread must pump while it waits: the key hook and the dialog live on it. The
// user's thread just waits.
DWORD mainThread = GetCurrentThreadId();
void Wait(DWORD ms) {
  if (GetCurrentThreadId() == mainThread)
    testhost::WinampSim::Pump(ms);
  else
    Sleep(ms);
}

void Key(WORD vk, bool up) {
  INPUT in = {};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = vk;
  in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
  const bool extended = vk == VK_LWIN || (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_DELETE;
  in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (extended ? KEYEVENTF_EXTENDEDKEY : 0);
  SendInput(1, &in, sizeof in);
  Wait(60);
}

// Presses the keys in order, then releases them in reverse order.
void Chord(std::initializer_list<WORD> keys) {
  for (WORD k : keys) Key(k, false);
  for (auto it = keys.end(); it != keys.begin();) Key(*--it, true);
  Wait(100);
}

// A click at a screen point; the coordinates go with the button events too (Wine may deliver a
// button event without them where the pointer was before).
void ClickAt(POINT p) {
  for (DWORD flags : {DWORD(0), DWORD(MOUSEEVENTF_LEFTDOWN), DWORD(MOUSEEVENTF_LEFTUP)}) {
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dx = p.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
    in.mi.dy = p.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | flags;
    SendInput(1, &in, sizeof in);
    Sleep(40);
  }
  Sleep(300);  // Wine takes the key state afresh a moment after the pointer enters a window
}

POINT CentreOf(HWND wnd) {
  RECT r;
  GetWindowRect(wnd, &r);
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

bool WaitFor(const std::function<bool()>& done, int ms = 3000) {
  for (int waited = 0; waited < ms; waited += 20) {
    if (done()) return true;
    Sleep(20);
  }
  return done();
}

std::string TextOf(HWND wnd) {
  char buf[256] = {};
  DWORD_PTR n = 0;
  SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_NORMAL, 1000, &n);
  return buf;
}

struct Find {
  std::string cls, text;
  HWND found = nullptr;
};

BOOL CALLBACK MatchTop(HWND wnd, LPARAM lp) {
  auto* f = reinterpret_cast<Find*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  char cls[64] = {}, text[256] = {};
  GetClassNameA(wnd, cls, sizeof cls);
  GetWindowTextA(wnd, text, sizeof text);
  if (pid == GetCurrentProcessId() && IsWindowVisible(wnd) && f->cls == cls && std::string(text).find(f->text) != std::string::npos) {
    f->found = wnd;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK MatchChild(HWND wnd, LPARAM lp) {
  auto* f = reinterpret_cast<Find*>(lp);
  char cls[64] = {};
  GetClassNameA(wnd, cls, sizeof cls);
  if (f->cls == cls && (f->text.empty() || TextOf(wnd) == f->text)) {
    f->found = wnd;
    return FALSE;
  }
  return TRUE;
}

// A visible top-level window of this process whose caption holds `text`.
HWND TopWindow(const char* cls, const char* text) {
  Find f{cls, text};
  EnumWindows(MatchTop, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

HWND Child(HWND parent, const char* cls, const std::string& text = "") {
  Find f{cls, text};
  EnumChildWindows(parent, MatchChild, reinterpret_cast<LPARAM>(&f));
  return f.found;
}

// Answers the next confirmation box with Yes.
void ConfirmYes() {
  HWND box = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (box = TopWindow("#32770", "Confirm")) != nullptr; }));
  Sleep(200);
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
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
  ASSERT_EQ(sim.LoadPlugins(), 1);
  sim.ClearRecord();
  Chord({VK_LWIN, VK_RIGHT});
  ASSERT_EQ(Commands(), std::vector<WPARAM>{kNext});  // the bindings work before the dialog
  sim.ClearRecord();

  std::string boxShown;
  bool done = false;
  // Another thread plays the user while the plug-in's dialog runs its modal loop on this one.
  std::thread user([&] {
    HWND dialog = nullptr;
    if (!WaitFor([&] { return (dialog = TopWindow("LyraneForm", ": Config dialog")) != nullptr; }, 10000)) return;
    WaitFor([&] { return GetForegroundWindow() == dialog; });
    Sleep(300);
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
    Chord({VK_DELETE});
    ConfirmYes();
    WaitFor([&] { return SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) == 1; });

    // Give Previous a new shortcut, Left Ctrl + F9, through the shortcut box and "C&hange".
    ClickAt(rowPoint(0));
    HWND box = nullptr;
    WaitFor([&] { return (box = Child(dialog, "Edit", "Left Windows + Left")) != nullptr; });
    if (!box) return;
    ClickAt(CentreOf(box));
    Chord({VK_LCONTROL, VK_F9});
    WaitFor([&] { return TextOf(box) == "Left Ctrl + F9"; });
    boxShown = TextOf(box);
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

  testhost::WinampSim::Pump(400);  // activation went back to Winamp; Wine settles its key state
  const struct {
    std::initializer_list<WORD> keys;
    std::vector<WPARAM> commands;
  } presses[] = {
      {{VK_LCONTROL, VK_F9}, {kPrev}},  // the new shortcut runs the binding's own command
      {{VK_LWIN, VK_LEFT}, {}},         // its old shortcut does nothing
      {{VK_LWIN, VK_RIGHT}, {}},        // nor does the deleted binding's, which was binding 0
  };
  for (const auto& p : presses) {
    sim.ClearRecord();
    Chord(p.keys);
    testhost::WinampSim::Pump(200);
    EXPECT_EQ(Commands(), p.commands) << "after key " << *(p.keys.end() - 1);
  }
}

}  // namespace
