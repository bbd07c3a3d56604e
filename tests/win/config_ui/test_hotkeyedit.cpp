// The shortcut box on a real form under Wine, driven by real key presses, clicks and wheel turns
// through SendInput: what it captures and shows, what it keeps from the form (navigation,
// mnemonics, action shortcuts, closing, the context menu), and when it reports a change.
#include <gtest/gtest.h>

#include <windows.h>
#include <imm.h>

#include <atomic>
#include <initializer_list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "config_ui/hotkeyedit_win.h"
#include "settings/keynames.h"
#include "settings/system_win.h"
#include "tests/support/uitest.h"
#include "ui/form_win.h"

namespace {

using namespace lyrane;
using uitest::Chord;
using uitest::Key;
using uitest::Mouse;
using uitest::Pump;
using uitest::PumpUntil;

void MoveTo(HWND wnd) { uitest::MoveTo(uitest::CentreOf(wnd)); }

void Click(DWORD down, DWORD up) {
  Mouse(down);
  Mouse(up);
  // The release taken (a driving thread takes no input: its state is up already).
  uitest::KeyStateIs(up == MOUSEEVENTF_LEFTUP ? VK_LBUTTON : up == MOUSEEVENTF_RIGHTUP ? VK_RBUTTON : VK_MBUTTON, false);
}

KeySet KeysOf(std::initializer_list<int> codes) {
  KeySet keys;
  for (int c : codes) keys.set(static_cast<std::size_t>(c));
  return keys;
}

// A menu that opens (a context menu, the system menu, the menu mode of a lone Alt) holds this
// thread in its own loop. The watch ends each with Escape, so a test fails instead of hanging.
class MenuWatch {
 public:
  MenuWatch()
      : thread_(GetCurrentThreadId()), watcher_([this] {
          while (!stop_) {
            GUITHREADINFO gi = {sizeof gi};
            GetGUIThreadInfo(thread_, &gi);
            if ((gi.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) ||
                uitest::FindTopWindow("#32768", "")) {
              ++closed_;
              keybd_event(VK_ESCAPE, 0, 0, 0);
              keybd_event(VK_ESCAPE, 0, KEYEVENTF_KEYUP, 0);
            }
            Sleep(50);
          }
        }) {}
  ~MenuWatch() {
    stop_ = true;
    watcher_.join();
  }
  int Closed() const { return closed_; }

 private:
  DWORD thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> closed_{0};
  std::thread watcher_;
};

std::vector<ControlDecl> Rows() {
  return {
      {.name = "hkHotkey", .kind = ControlKind::Memo, .parent = "", .left = 8, .top = 16, .width = 249, .height = 19,
       .create = HotkeyEdit::Make},
      {.name = "butOk", .kind = ControlKind::Button, .parent = "", .left = 216, .top = 48, .width = 75, .height = 25,
       .text = "&Ok", .role = Role::Default, .modalResult = mrOk},
      {.name = "butCancel", .kind = ControlKind::Button, .parent = "", .left = 136, .top = 48, .width = 75,
       .height = 25, .text = "&Cancel", .role = Role::Cancel, .modalResult = mrCancel},
  };
}

// The configuration dialog's two action shortcuts.
const std::vector<ActionDecl> kActions = {{.name = "aAdd", .caption = "&Add", .shortcut = "Ctrl+Alt+A"},
                                          {.name = "aDelete", .caption = "&Delete", .shortcut = "Del"}};

class HotkeyEditTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstallSystemTextConversions(); }

  void SetUp() override {
    form = std::make_unique<Form>(
        FormDecl{.name = "HotkeyForm", .caption = "Shortcut", .clientWidth = 300, .clientHeight = 80}, Rows(),
        withActions ? kActions : std::vector<ActionDecl>{});
    form->Create();
    box = &form->Get<HotkeyEdit>("hkHotkey");
    box->onChange = [this](Control&) { ++changes; };
    form->Get<Button>("butOk").onClick = [this](Control&) { ++okClicks; };
    form->Get<Button>("butCancel").onClick = [this](Control&) { ++cancelClicks; };
    if (withActions) {
      form->action("aAdd").onExecute = [this](Action&) { ++addRuns; };
      form->action("aDelete").onExecute = [this](Action&) { ++deleteRuns; };
    }
    form->onMessage = [this](Form&, UINT msg, WPARAM, LPARAM, LRESULT&) {
      if (msg == WM_SYSCOMMAND || msg == WM_CLOSE) ++closeOrMenu;
      return false;
    };
    form->Show();
    ASSERT_TRUE(uitest::FocusWindow(form->hwnd(), box->hwnd()));
    MoveTo(box->hwnd());  // where every click and wheel turn of the tests happens
    SettleActivation();
  }

  // No key is held down across the moment Wine takes the key state afresh.
  static void SettleActivation() { uitest::LetWineTakeKeyState(); }

  void TearDown() override {
    Pump(50);
    EXPECT_EQ(menuWatch.Closed(), 0) << "a menu opened";
    form.reset();
  }

  std::string Shown() const { return uitest::TextOf(box->hwnd()); }
  bool Shows(const std::string& text) const {
    return PumpUntil([&] { return Shown() == text; }, 2000);
  }

  std::unique_ptr<Form> form;
  HotkeyEdit* box = nullptr;
  bool withActions = false;  // the configuration dialog's "&Add" and "&Delete" with their shortcuts
  int changes = 0, okClicks = 0, cancelClicks = 0, addRuns = 0, deleteRuns = 0, closeOrMenu = 0;
  MenuWatch menuWatch;
};

TEST_F(HotkeyEditTest, IsAOneLineMemoShowingNoneAtFirst) {
  EXPECT_EQ(Shown(), "None");
  EXPECT_TRUE(box->CapturedKeys().none());
  EXPECT_EQ(box->CapturedWheel(), MouseWheel::mhNone);
  EXPECT_EQ(box->kind(), ControlKind::Memo);
  const LONG_PTR style = GetWindowLongPtrA(box->hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & ES_MULTILINE);
  EXPECT_TRUE(style & ES_WANTRETURN);
  EXPECT_TRUE(style & ES_AUTOHSCROLL);  // no word wrap
  const LRESULT code = SendMessageA(box->hwnd(), WM_GETDLGCODE, 0, 0);
  EXPECT_EQ(code & (DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTARROWS),
            DLGC_WANTTAB | DLGC_WANTALLKEYS | DLGC_WANTARROWS);

  // A row without a size: 150 pixels wide, room for one line of its font.
  Form sized({.name = "SizedForm", .caption = "", .clientWidth = 200, .clientHeight = 60},
             {{.name = "hkHotkey", .kind = ControlKind::Memo, .parent = "", .left = 4, .top = 4, .width = 0,
               .height = 0, .create = HotkeyEdit::Make}});
  sized.Create();
  HWND w = sized["hkHotkey"].hwnd();
  RECT outer, client;
  GetWindowRect(w, &outer);
  GetClientRect(w, &client);
  HDC dc = GetDC(w);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(w, WM_GETFONT, 0, 0)));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(w, dc);
  EXPECT_EQ(outer.right - outer.left, 150);
  EXPECT_GE(client.bottom, tm.tmHeight);
  EXPECT_LT(client.bottom, 2 * tm.tmHeight);
}

// An input method (Chinese, Japanese, Korean) has no say in the box: it has no input context,
// and what an input method sends instead of a key (the key code 229, its characters and its
// finished text) is neither captured nor typed.
TEST_F(HotkeyEditTest, AnInputMethodNeitherTypesNorIsCaptured) {
  EXPECT_EQ(ImmGetContext(box->hwnd()), nullptr) << "the input method is on in the box";
  const struct {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  } cases[] = {
      {WM_KEYDOWN, VK_PROCESSKEY, 1},
      {WM_KEYUP, VK_PROCESSKEY, static_cast<LPARAM>(0xC0000001u)},
      {WM_IME_CHAR, 0x3042, 1},
      {WM_IME_STARTCOMPOSITION, 0, 0},
      {WM_IME_COMPOSITION, 0x3042, GCS_RESULTSTR},
      {WM_IME_ENDCOMPOSITION, 0, 0},
  };
  for (const auto& c : cases) {
    SendMessageW(box->hwnd(), c.msg, c.wParam, c.lParam);
    Pump(50);
    EXPECT_EQ(Shown(), "None") << std::hex << c.msg;
    EXPECT_TRUE(box->CapturedKeys().none()) << std::hex << c.msg;
  }
  // The same key code through the system's input, as an input method makes it.
  Key(VK_PROCESSKEY, false);
  EXPECT_TRUE(uitest::KeyStateIs(VK_PROCESSKEY, true));
  Key(VK_PROCESSKEY, true);
  EXPECT_TRUE(uitest::KeyStateIs(VK_PROCESSKEY, false));
  EXPECT_EQ(Shown(), "None");
  EXPECT_EQ(changes, 0);
}

TEST_F(HotkeyEditTest, LeftShiftThenAShowsBothAndReleasingKeepsThem) {
  Key(VK_LSHIFT, false);
  EXPECT_TRUE(Shows("Left Shift")) << Shown();
  Key('A', false);
  EXPECT_TRUE(Shows("Left Shift + A")) << Shown();
  Key('A', true);
  Key(VK_LSHIFT, true);
  EXPECT_TRUE(uitest::KeyStateIs(VK_LSHIFT, false));
  EXPECT_EQ(Shown(), "Left Shift + A");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(box->CapturedKeys(), KeysOf({VK_SHIFT, 'A', VK_LSHIFT}));
  EXPECT_EQ(box->CapturedWheel(), MouseWheel::mhNone);
}

TEST_F(HotkeyEditTest, AHeldKeyCapturesOnceAndTheSameTextReportsNoChange) {
  for (int i = 0; i < 6; ++i) Key('A', false);  // the first press and five repeats
  EXPECT_TRUE(PumpUntil([] { return GetKeyState('A') < 0; }));
  Key('A', true);
  EXPECT_TRUE(Shows("A")) << Shown();
  EXPECT_EQ(changes, 1);
  // Pressed again: captured again, but the text is the same.
  Chord({'A'});
  EXPECT_TRUE(Shows("A")) << Shown();
  EXPECT_EQ(changes, 1);
  // A held Ctrl repeats too, without flicker or change reports. Its repeats capture nothing:
  // a click in between stays in the text (the button is up again, but buttons are not compared).
  for (int i = 0; i < 4; ++i) Key(VK_LCONTROL, false);
  EXPECT_TRUE(Shows("Left Ctrl")) << Shown();
  Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(Shows("Left Ctrl + Left Button")) << Shown();
  for (int i = 0; i < 4; ++i) Key(VK_LCONTROL, false);
  Key(VK_LCONTROL, true);
  EXPECT_TRUE(uitest::KeyStateIs(VK_LCONTROL, false));
  EXPECT_EQ(Shown(), "Left Ctrl + Left Button");
  EXPECT_EQ(changes, 3);
}

TEST_F(HotkeyEditTest, DialogKeysMnemonicsAndShortcutsAreCaptured) {
  const struct {
    std::vector<WORD> keys;
    const char* shown;
  } cases[] = {
      {{VK_TAB}, "Tab"},
      {{VK_RETURN}, "Return"},
      {{VK_ESCAPE}, "Escape"},
      {{VK_LEFT}, "Left"},
      {{VK_UP}, "Up"},
      {{VK_RIGHT}, "Right"},
      {{VK_DOWN}, "Down"},
      {{VK_LMENU, VK_F4}, "Left Alt + F4"},
      {{VK_LMENU, 'O'}, "Left Alt + O"},  // the Ok button's mnemonic
      {{VK_LMENU, 'A'}, "Left Alt + A"},
      {{VK_LMENU}, "Left Alt"},           // alone: no menu mode either
      {{VK_F10}, "F10"},
      {{VK_DELETE}, "Delete"},                       // an action's shortcut, in a form without actions
      {{VK_LCONTROL, VK_LMENU, 'A'}, "Left Ctrl + Left Alt + A"},
      {{VK_LMENU, VK_SPACE}, "Left Alt + space"},    // the system menu's key
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const int before = changes;
    Chord(c.keys);
    EXPECT_TRUE(Shows(c.shown)) << Shown();
    EXPECT_EQ(changes - before, static_cast<int>(c.keys.size()));  // each key-down showed more
    EXPECT_EQ(GetFocus(), box->hwnd());
  }
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(okClicks, 0);
  EXPECT_EQ(cancelClicks, 0);
  EXPECT_EQ(closeOrMenu, 0);
}

class HotkeyEditWithActionsTest : public HotkeyEditTest {
 protected:
  void SetUp() override {
    withActions = true;
    HotkeyEditTest::SetUp();
  }
};

// A form's action shortcuts run before the box sees the key; everything else is still captured.
TEST_F(HotkeyEditWithActionsTest, TheFormsActionShortcutsRunFirst) {
  Chord({VK_DELETE});
  EXPECT_TRUE(PumpUntil([&] { return deleteRuns == 1; }));
  EXPECT_EQ(Shown(), "None");
  Chord({VK_LCONTROL, VK_LMENU, 'A'});
  EXPECT_TRUE(PumpUntil([&] { return addRuns == 1; }));
  EXPECT_EQ(Shown(), "Left Ctrl + Left Alt");  // the modifiers went down before the shortcut was whole
  Chord({VK_LMENU, 'A'});                        // not an action's shortcut
  EXPECT_TRUE(Shows("Left Alt + A")) << Shown();
  Chord({VK_LCONTROL, VK_LMENU, VK_DELETE});
  EXPECT_TRUE(Shows("Left Ctrl + Left Alt + Delete")) << Shown();
  EXPECT_EQ(addRuns, 1);
  EXPECT_EQ(deleteRuns, 1);
  EXPECT_EQ(GetFocus(), box->hwnd());
  EXPECT_EQ(closeOrMenu, 0);
}

TEST_F(HotkeyEditTest, KeysInAModalFormStayInTheBox) {
  form->Hide();
  std::vector<std::string> seen;
  bool acted = false;
  {
    // Another thread plays the user: a click into the box, then the keys.
    uitest::Driver driver([this] { return IsWindowVisible(form->hwnd()) ? form->hwnd() : nullptr; },
                          [&](HWND top) {
                            HWND edit = box->hwnd();
                            const DWORD thread = GetWindowThreadProcessId(top, nullptr);
                            auto focus = [&] {
                              GUITHREADINFO gi = {sizeof gi};
                              GetGUIThreadInfo(thread, &gi);
                              return gi.hwndFocus;
                            };
                            uitest::WaitFor([&] { return GetForegroundWindow() == top; }, 2000);
                            SettleActivation();
                            Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
                            uitest::WaitFor([&] { return focus() == edit; }, 2000);
                            // Once the modal loop has ended, the form's thread waits for this one
                            // and answers no message: the box is read only while the form is open.
                            auto open = [&] { return IsWindowVisible(top) != FALSE; };
                            auto text = [&] {
                              char buf[128] = {};
                              DWORD_PTR n = 0;
                              if (open())
                                SendMessageTimeoutA(edit, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf),
                                                    SMTO_NORMAL, 1000, &n);
                              return std::string(buf);
                            };
                            for (const auto& keys : std::vector<std::vector<WORD>>{
                                     {VK_LMENU, VK_F4}, {VK_LMENU, 'O'}, {VK_RETURN}, {VK_ESCAPE}, {VK_TAB}}) {
                              if (!open()) break;
                              const std::string before = text();
                              Chord(keys);
                              uitest::WaitFor([&] { return !open() || text() != before; }, 2000);
                              seen.push_back(text());
                            }
                            acted = true;
                            PostMessageA(top, WM_CLOSE, 0, 0);
                          });
    EXPECT_EQ(form->ShowModal(), mrCancel);  // from the closing message at the end, not Enter or Escape
  }
  EXPECT_TRUE(acted);
  EXPECT_EQ(seen, (std::vector<std::string>{"Left Alt + F4", "Left Alt + O", "Return", "Escape", "Tab"}));
  EXPECT_EQ(okClicks, 0);
  EXPECT_EQ(cancelClicks, 0);
}

TEST_F(HotkeyEditTest, AWheelTurnCapturesTheKeysHeldUntilTheNextKeyDown) {
  Key(VK_LMENU, false);
  Mouse(MOUSEEVENTF_WHEEL, WHEEL_DELTA);  // away from the user
  EXPECT_TRUE(Shows("Left Alt + MW Forward")) << Shown();
  EXPECT_EQ(box->CapturedWheel(), MouseWheel::mhForward);
  Mouse(MOUSEEVENTF_WHEEL, static_cast<DWORD>(-WHEEL_DELTA));  // towards the user
  EXPECT_TRUE(Shows("Left Alt + MW Backward")) << Shown();
  EXPECT_EQ(box->CapturedWheel(), MouseWheel::mhBackward);
  EXPECT_EQ(box->CapturedKeys(), KeysOf({VK_MENU, VK_LMENU}));
  Key(VK_LMENU, true);
  EXPECT_TRUE(uitest::KeyStateIs(VK_LMENU, false));
  EXPECT_EQ(Shown(), "Left Alt + MW Backward");
  Chord({'B'});
  EXPECT_TRUE(Shows("B")) << Shown();
  EXPECT_EQ(box->CapturedWheel(), MouseWheel::mhNone);
  EXPECT_EQ(closeOrMenu, 0);
}

TEST_F(HotkeyEditTest, AClickOnTheUnfocusedBoxOnlyFocusesIt) {
  HWND ok = form->Find("butOk")->hwnd();
  ASSERT_TRUE(uitest::FocusWindow(form->hwnd(), ok));
  Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(PumpUntil([&] { return GetFocus() == box->hwnd(); }));
  EXPECT_EQ(Shown(), "None");
  EXPECT_EQ(changes, 0);
  // Focused, the box captures the button (a quick second click arrives as a double click).
  Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(Shows("Left Button")) << Shown();
  EXPECT_EQ(box->CapturedKeys(), KeysOf({VK_LBUTTON}));
  // With a modifier held, and with the other buttons.
  Key(VK_LCONTROL, false);
  Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(Shows("Left Ctrl + Left Button")) << Shown();
  Key(VK_LCONTROL, true);
  Click(MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP);
  EXPECT_TRUE(Shows("Middle Button")) << Shown();
  // A right click is captured and opens no context menu (the watch would see it).
  Click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
  EXPECT_TRUE(Shows("Right Button")) << Shown();
  EXPECT_EQ(changes, 5);  // Left Button, Left Ctrl, Left Ctrl + Left Button, Middle, Right
  EXPECT_EQ(okClicks, 0);
}

TEST_F(HotkeyEditTest, AShortcutOfMouseButtonsOnly) {
  Mouse(MOUSEEVENTF_LEFTDOWN);
  Mouse(MOUSEEVENTF_RIGHTDOWN);
  EXPECT_TRUE(Shows("Left Button + Right Button")) << Shown();
  Mouse(MOUSEEVENTF_RIGHTUP);
  Mouse(MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(uitest::KeyStateIs(VK_LBUTTON, false));
  EXPECT_EQ(Shown(), "Left Button + Right Button");
  EXPECT_EQ(box->CapturedKeys(), KeysOf({VK_LBUTTON, VK_RBUTTON}));
  // Buttons never become the held key: a key held before a click still repeats in silence.
  Key('Q', false);
  EXPECT_TRUE(Shows("Q")) << Shown();
  Click(MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP);
  EXPECT_TRUE(Shows("Middle Button + Q")) << Shown();
  Key('Q', false);
  Key('Q', true);
  EXPECT_TRUE(uitest::KeyStateIs('Q', false));
  EXPECT_EQ(Shown(), "Middle Button + Q");
}

TEST_F(HotkeyEditTest, TheFocusLostForgetsTheHeldKey) {
  Key(VK_LSHIFT, false);
  EXPECT_TRUE(Shows("Left Shift")) << Shown();
  Key('A', false);
  EXPECT_TRUE(Shows("Left Shift + A")) << Shown();
  // Both keys come up while another control has the focus: the box sees no key-up.
  ASSERT_TRUE(uitest::FocusWindow(form->hwnd(), form->Find("butCancel")->hwnd()));
  Key('A', true);
  Key(VK_LSHIFT, true);
  ASSERT_TRUE(uitest::FocusWindow(form->hwnd(), box->hwnd()));
  Chord({'A'});
  EXPECT_TRUE(Shows("A")) << Shown();
}

TEST_F(HotkeyEditTest, ShowSignatureShowsABindingsText) {
  const struct {
    const char* keys;
    MouseWheel wheel;
    const char* shown;
  } bindings[] = {
      {"[17, 65, 162]", MouseWheel::mhForward, "Left Ctrl + A + MW Forward"},
      {"[91]", MouseWheel::mhBackward, "Left Windows + MW Backward"},
      {"[1, 2, 4]", MouseWheel::mhNone, "Left Button + Right Button + Middle Button"},
      {"[]", MouseWheel::mhNone, "None"},
  };
  int expectedChanges = 0;
  for (const auto& b : bindings) {
    SCOPED_TRACE(b.keys);
    HotkeyInfo h;
    h.SetShortcutString(b.keys);
    h.SetMouseWheel(b.wheel);
    box->ShowSignature(h.GetSignature());
    EXPECT_EQ(Shown(), b.shown);
    EXPECT_EQ(changes, ++expectedChanges);
    EXPECT_EQ(box->CapturedKeys(), h.Keys());
    EXPECT_EQ(box->CapturedWheel(), b.wheel);
    box->ShowSignature(h.GetSignature());  // the same text again: no change
    EXPECT_EQ(changes, expectedChanges);
  }
  // The names are interface texts: a new language shows at once.
  KeyNameTexts german = BuiltInKeyNameTexts();
  german.none = "Keine";
  SetKeyNameTexts(german);
  form->Retranslate();
  ResetKeyNameTexts();
  EXPECT_EQ(Shown(), "Keine");
}

}  // namespace
