// The capture rules of the shortcut box, fed by a small keyboard that keeps its state as the
// system does: bit 0x80 while down, bit 0x01 flipped on each press, a sided modifier with its
// generic code, and key messages that carry the generic code of a sided modifier.
#include <gtest/gtest.h>

#include <vector>

#include "config_ui/hotkeycapture.h"

namespace lyrane {
namespace {

int GenericOf(int key) {
  if (key == vk::LShift || key == vk::RShift) return vk::Shift;
  if (key == vk::LCtrl || key == vk::RCtrl) return vk::Ctrl;
  if (key == vk::LAlt || key == vk::RAlt) return vk::Alt;
  return 0;
}

class Keyboard {
 public:
  // The code the key-down message carries.
  int Press(int key) {
    Set(key, true);
    if (int g = GenericOf(key)) {
      Set(g, true);
      return g;
    }
    return key;
  }
  int Release(int key) {
    state[key] &= 0x7F;
    int g = GenericOf(key);
    if (!g) return key;
    const int left = key % 2 == 0 ? key : key - 1;
    if (!(state[left] & 0x80) && !(state[left + 1] & 0x80)) state[g] &= 0x7F;
    return g;
  }
  KeyboardState state{};

 private:
  void Set(int key, bool down) {
    if (down && !(state[key] & 0x80)) state[key] ^= 0x01;
    state[key] |= 0x80;
  }
};

// UpElsewhere: released while another window has the focus, so the box sees no key-up.
enum class Ev { Down, Repeat, Up, UpElsewhere, Wheel, FocusLost };

struct Step {
  Ev ev;
  int key;  // a virtual-key code, or the delta of a wheel turn
  bool replaced;  // for Down and Repeat: whether the capture was replaced
  int held;
  std::vector<int> keys;
  MouseWheel wheel = MouseWheel::mhNone;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

const int A = 'A', B = 'B';
const auto kNone = MouseWheel::mhNone, kFwd = MouseWheel::mhForward, kBack = MouseWheel::mhBackward;

TEST(HotkeyCapture, KeySequences) {
  const Case cases[] = {
      {"a held key's repeats change nothing; pressed again it captures again",
       {{Ev::Down, A, true, A, {A}},
        {Ev::Repeat, A, false, A, {A}},
        {Ev::Repeat, A, false, A, {A}},
        {Ev::Up, A, false, 0, {A}},
        {Ev::Down, A, true, A, {A}}}},
      {"left Shift then A; releasing both keeps the capture",
       {{Ev::Down, vk::LShift, true, vk::Shift, {vk::Shift, vk::LShift}},
        {Ev::Down, A, true, A, {vk::Shift, A, vk::LShift}},
        {Ev::Up, A, false, 0, {vk::Shift, A, vk::LShift}},
        {Ev::Up, vk::LShift, false, 0, {vk::Shift, A, vk::LShift}}}},
      {"a repeating Ctrl captures once",
       {{Ev::Down, vk::LCtrl, true, vk::Ctrl, {vk::Ctrl, vk::LCtrl}},
        {Ev::Repeat, vk::LCtrl, false, vk::Ctrl, {vk::Ctrl, vk::LCtrl}},
        {Ev::Repeat, vk::LCtrl, false, vk::Ctrl, {vk::Ctrl, vk::LCtrl}}}},
      {"a repeating modifier captures again once the state has changed, then no more",
       {{Ev::Down, vk::RAlt, true, vk::Alt, {vk::Alt, vk::RAlt}},
        {Ev::Down, B, true, B, {vk::Alt, B, vk::RAlt}},
        {Ev::Up, B, false, 0, {vk::Alt, B, vk::RAlt}},
        {Ev::Down, B, true, B, {vk::Alt, B, vk::RAlt}},
        {Ev::Up, B, false, 0, {vk::Alt, B, vk::RAlt}},
        {Ev::Down, vk::LShift, true, vk::Shift, {vk::Shift, vk::Alt, vk::LShift, vk::RAlt}},
        {Ev::Up, vk::LShift, false, 0, {vk::Shift, vk::Alt, vk::LShift, vk::RAlt}},
        {Ev::Repeat, vk::RAlt, true, vk::Alt, {vk::Alt, vk::RAlt}},
        {Ev::Repeat, vk::RAlt, false, vk::Alt, {vk::Alt, vk::RAlt}}}},
      {"the other side of a held modifier is a new key, though its code is the same",
       {{Ev::Down, vk::LCtrl, true, vk::Ctrl, {vk::Ctrl, vk::LCtrl}},
        {Ev::Down, vk::RCtrl, true, vk::Ctrl, {vk::Ctrl, vk::LCtrl, vk::RCtrl}},
        {Ev::Up, vk::LCtrl, false, 0, {vk::Ctrl, vk::LCtrl, vk::RCtrl}},  // its key-up says 17
        {Ev::Repeat, vk::RCtrl, true, vk::Ctrl, {vk::Ctrl, vk::RCtrl}}}},
      {"a modifier pressed anew captures again (its toggle bit moved)",
       {{Ev::Down, vk::LShift, true, vk::Shift, {vk::Shift, vk::LShift}},
        {Ev::Up, vk::LShift, false, 0, {vk::Shift, vk::LShift}},
        {Ev::Down, vk::LShift, true, vk::Shift, {vk::Shift, vk::LShift}}}},
      {"mouse buttons capture every press and never become the held key",
       {{Ev::Down, vk::LCtrl, true, vk::Ctrl, {vk::Ctrl, vk::LCtrl}},
        {Ev::Down, vk::LButton, true, vk::Ctrl, {vk::LButton, vk::Ctrl, vk::LCtrl}},
        {Ev::Up, vk::LButton, false, vk::Ctrl, {vk::LButton, vk::Ctrl, vk::LCtrl}},
        {Ev::Down, vk::LButton, true, vk::Ctrl, {vk::LButton, vk::Ctrl, vk::LCtrl}},
        {Ev::Up, vk::LButton, false, vk::Ctrl, {vk::LButton, vk::Ctrl, vk::LCtrl}},
        // Buttons do not count when a modifier repeat is told from a new state.
        {Ev::Repeat, vk::LCtrl, false, vk::Ctrl, {vk::LButton, vk::Ctrl, vk::LCtrl}},
        {Ev::Down, vk::RButton, true, vk::Ctrl, {vk::RButton, vk::Ctrl, vk::LCtrl}},
        {Ev::Down, vk::MButton, true, vk::Ctrl, {vk::RButton, vk::MButton, vk::Ctrl, vk::LCtrl}}}},
      {"a button press leaves the held key held",
       {{Ev::Down, A, true, A, {A}},
        {Ev::Down, vk::MButton, true, A, {vk::MButton, A}},
        {Ev::Repeat, A, false, A, {vk::MButton, A}}}},
      {"buttons alone",
       {{Ev::Down, vk::LButton, true, 0, {vk::LButton}},
        {Ev::Down, vk::RButton, true, 0, {vk::LButton, vk::RButton}}}},
      {"a wheel turn takes the keys held; the next key-down drops it",
       {{Ev::Down, vk::LAlt, true, vk::Alt, {vk::Alt, vk::LAlt}},
        {Ev::Wheel, 120, false, vk::Alt, {vk::Alt, vk::LAlt}, kFwd},
        {Ev::Wheel, -120, false, vk::Alt, {vk::Alt, vk::LAlt}, kBack},
        {Ev::Wheel, 0, false, vk::Alt, {vk::Alt, vk::LAlt}, kBack},
        {Ev::Down, A, true, A, {vk::Alt, A, vk::LAlt}, kNone},
        {Ev::Wheel, 1, false, A, {vk::Alt, A, vk::LAlt}, kFwd},
        // The held key's repeats still change nothing, the wheel stays.
        {Ev::Repeat, A, false, A, {vk::Alt, A, vk::LAlt}, kFwd}}},
      {"the focus lost forgets the held key, so its next press captures",
       {{Ev::Down, vk::LShift, true, vk::Shift, {vk::Shift, vk::LShift}},
        {Ev::Down, A, true, A, {vk::Shift, A, vk::LShift}},
        {Ev::FocusLost, 0, false, 0, {vk::Shift, A, vk::LShift}},
        {Ev::UpElsewhere, A, false, 0, {vk::Shift, A, vk::LShift}},
        {Ev::UpElsewhere, vk::LShift, false, 0, {vk::Shift, A, vk::LShift}},
        {Ev::Down, A, true, A, {A}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Keyboard kb;
    HotkeyCapture capture;
    int n = 0;
    for (const Step& s : c.steps) {
      SCOPED_TRACE("step " + std::to_string(++n));
      switch (s.ev) {
        case Ev::Down: EXPECT_EQ(capture.KeyDown(kb.Press(s.key), kb.state), s.replaced); break;
        case Ev::Repeat: EXPECT_EQ(capture.KeyDown(GenericOf(s.key) ? GenericOf(s.key) : s.key, kb.state), s.replaced); break;
        case Ev::Up: capture.KeyUp(kb.Release(s.key)); break;
        case Ev::UpElsewhere: kb.Release(s.key); break;
        case Ev::Wheel: capture.WheelTurn(kb.state, s.key); break;
        case Ev::FocusLost: capture.ForgetHeldKey(); break;
      }
      EXPECT_EQ(capture.HeldKey(), s.held);
      KeySet want;
      for (int k : s.keys) want.set(static_cast<std::size_t>(k));
      EXPECT_EQ(capture.CapturedKeys(), want);
      EXPECT_EQ(capture.CapturedWheel(), s.wheel);
      // A replaced capture is the keyboard state as it stands (byte 0, no wheel, included).
      if ((s.ev == Ev::Down || s.ev == Ev::Repeat) && s.replaced) EXPECT_EQ(capture.Capture(), kb.state);
    }
  }
}

TEST(HotkeyCapture, StartsEmptyAndShowsASignature) {
  HotkeyCapture capture;
  EXPECT_TRUE(capture.CapturedKeys().none());
  EXPECT_EQ(capture.CapturedWheel(), kNone);
  EXPECT_EQ(capture.HeldKey(), 0);

  const struct {
    const char* shortcut;
    MouseWheel wheel;
  } bindings[] = {{"[17, 65, 162]", kNone}, {"[91]", kBack}, {"[]", kFwd}, {"[1, 2, 4]", kNone}};
  for (const auto& b : bindings) {
    SCOPED_TRACE(b.shortcut);
    HotkeyInfo h;
    h.SetShortcutString(b.shortcut);
    h.SetMouseWheel(b.wheel);
    capture.Show(h.GetSignature());
    EXPECT_EQ(capture.Capture(), h.GetSignature());
    EXPECT_EQ(capture.CapturedKeys(), h.Keys());
    EXPECT_EQ(capture.CapturedWheel(), b.wheel);
  }
  // A byte 0 other than 1 or 2 is no wheel.
  Signature odd{};
  odd[0] = 7;
  capture.Show(odd);
  EXPECT_EQ(capture.CapturedWheel(), kNone);
}

}  // namespace
}  // namespace lyrane
