// The window guard inside the Winamp stand-in (statically linked, on this thread): real mouse
// presses on Winamp's windows, the filters' decisions, and the password prompts and the
// configuration dialog driven from a second thread with real keystrokes while they run modally.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cctype>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "guard/digest_win.h"
#include "guard/filters_win.h"
#include "guard/password_win.h"
#include "host/subclass_win.h"
#include "menu/lyranemenu_win.h"
#include "player/winampapi_win.h"
#include "settings/config_win.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "tests/support/uitest.h"
#include "ui/app_win.h"

// Points compared and printed in the global namespace, where POINT lives.
bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
std::ostream& operator<<(std::ostream& os, const POINT& p) { return os << '(' << p.x << ", " << p.y << ')'; }

namespace {

using namespace lyrane;

using uitest::WaitFor;

// The plug-in's settings, data module, and subclass of Winamp's windows with the guard's filters in
// front, made as its start-up makes them.
std::unique_ptr<Settings> settings;
// The plug-in's data module, and its subclass of Winamp's windows with the guard's filters in
// front, made as its start-up makes them.
std::unique_ptr<DataModule> dm;
std::unique_ptr<Subclass> subclass;

// Types the text with real keystrokes (letters, digits and blanks).
void Type(const std::string& text) {
  for (char c : text) {
    // The character functions take values of unsigned char; a negative char would be outside their
    // range.
    const unsigned char u = static_cast<unsigned char>(c);
    // Virtual-key codes of letters and digits equal their upper-case ASCII codes: 'S' goes as
    // Shift with 0x53, 's' as 0x53 alone, '1' as 0x31. Punctuation would press some other key, so
    // scripts keep to letters, digits and blanks.
    if (std::isupper(u))
      uitest::PressKeys({VK_SHIFT, static_cast<WORD>(u)});
    else if (std::islower(u))
      uitest::PressKeys({static_cast<WORD>(std::toupper(u))});
    else if (c == ' ')
      uitest::PressKeys({VK_SPACE});
    else
      uitest::PressKeys({static_cast<WORD>(u)});
    Sleep(30);
  }
}

bool Foreground(HWND wnd) {
  // Keystrokes go to whichever window is in front, so typing has to wait for this one; false means
  // it did not get there in time.
  if (!WaitFor([&] { return GetForegroundWindow() == wnd; })) return false;
  uitest::LetWineTakeKeyState();
  return true;
}

// Run looks for these captions in this order, and a window with another caption is left alone,
// which lets the configuration dialog be driven by a separate thread.
const char* const kPromptCaptions[] = {"Check password", "Old password", "New password"};

// Plays the user at the password prompts: answers each prompt in turn as the script says (a
// text typed then Enter, or Escape), and records every prompt that shows; one the script does
// not expect is recorded and cancelled.
struct Answer {
  std::string caption;
  std::optional<std::string> typed;  // none: Escape
};

class PromptUser {
 public:
  explicit PromptUser(std::vector<Answer> script = {}) : script_(std::move(script)), thread_([this] { Run(); }) {}
  ~PromptUser() { Stop(); }
  // Raises the flag and waits for the thread, which first finishes the prompt it is answering. The
  // joinable test lets Pick call this and the destructor call it again.
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  std::vector<std::string> seen() {
    // The thread may be adding a caption at this moment, so the list is copied under the lock.
    std::lock_guard<std::mutex> lock(mu_);
    return seen_;
  }

 private:
  void Run() {
    // Counts prompts shown, not answers used: a prompt that does not match still uses up its
    // script entry. With a script of one "New password" answer, an "Old password" prompt is
    // cancelled and leaves next at 1, so a "New password" prompt after it is cancelled too.
    size_t next = 0;
    while (!stop_) {
      HWND prompt = nullptr;
      std::string caption;
      for (const char* c : kPromptCaptions)
        if ((prompt = uitest::FindTopWindow("LyraneForm", c))) {
          caption = c;
          break;
        }
      if (!prompt) {
        Sleep(20);
        continue;
      }
      {
        std::lock_guard<std::mutex> lock(mu_);
        // Recorded before it is answered, so an unexpected prompt also reaches the caller's
        // comparison.
        seen_.push_back(caption);
      }
      Foreground(prompt);
      // An empty string counts as an answer here: nothing is typed and Enter confirms the empty
      // field. No value at all leads to Escape.
      if (next < script_.size() && script_[next].caption == caption && script_[next].typed) {
        Type(*script_[next].typed);
        uitest::PressKeys({VK_RETURN});
      } else {
        uitest::PressKeys({VK_ESCAPE});
      }
      ++next;
      // Without this wait the next round could find the same prompt still closing, record it twice
      // and use up another answer.
      WaitFor([&] { return !IsWindow(prompt) || !IsWindowVisible(prompt); });
    }
  }
  std::vector<Answer> script_;
  std::atomic<bool> stop_{false};
  std::mutex mu_;
  std::vector<std::string> seen_;
  // Declared last because members are built in this order: the thread starts running at once and
  // uses the script, the flag, the lock and the list.
  std::thread thread_;
};

const char* const kWrongText = "You typed wrong password.\r\nPlease, note that password is a case-sensitive";

class Guard : public ::testing::Test {
 protected:
  void SetUp() override {
    WinampWnd = sim.main();
    PlaylistWnd = sim.playlistEditor();
    WinampDir = sim.folder();
    settings = CreateSettings();
    dm = std::make_unique<DataModule>(*settings);
    SubclassLinks links;
    links.mainFilter = [this](HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
      return guard::MainWndFilter(G(), w, m, wp, lp, r);
    };
    links.playlistFilter = [this](HWND w, UINT m, WPARAM wp, LPARAM lp, LRESULT& r) {
      return guard::PlaylistWndFilter(G(), w, m, wp, lp, r);
    };
    subclass = std::make_unique<Subclass>(WinampWnd, PlaylistWnd, *settings, *dm, std::move(links));
  }
  void TearDown() override {
    subclass.reset();
    dm.reset();
    settings.reset();
    WinampWnd = PlaylistWnd = nullptr;
  }
  WinampGuard& G() { return settings->winampGuard; }
  static MenuItem& Item(const char* name) { return dm->lmm[name]; }
  // Picks a guard menu item with `user` at the prompts; returns the prompts seen.
  std::vector<std::string> Pick(const char* item, std::vector<Answer> script = {}) {
    PromptUser user(std::move(script));
    Item(item).Click();
    user.Stop();
    return user.seen();
  }
  std::string DigestOf(const std::string& password) { return DigestToHex(PasswordDigest(md5, password)); }
  POINT OnMain(int x, int y) { return {20 + x, 20 + y}; }  // the stand-in's main window is at (20, 20)
  std::vector<POINT> Reached(UINT msg) {
    std::vector<POINT> out;
    for (const auto& r : sim.ReceivedOf(msg, sim.main())) out.push_back({LOWORD(r.lParam), HIWORD(r.lParam)});
    return out;
  }
  testhost::WinampSim sim;
  CryptoApiDigest md5;
};

TEST_F(Guard, WithTheDefaultsTheTitleStripIsHeldWhileButtonsStillWork) {
  EXPECT_TRUE(Pick("Enable2").empty()) << "switching on asks nothing";
  ASSERT_TRUE(G().Enabled);
  EXPECT_TRUE(Item("Enable2").Checked());
  EXPECT_FALSE(Item("Setpassword1").Enabled());

  // Empties the record so that the comparison below sees just the clicks that follow.
  sim.ClearRecord();
  uitest::ClickAt(OnMain(100, 6));  // title strip
  uitest::ClickAt(OnMain(5, 50));   // background, region 0
  uitest::ClickAt(OnMain(185, 95)); // button 16
  uitest::ClickAt(OnMain(70, 97));  // button 20
  // Of four clicks two arrive: the strip and the background are held, down and up alike, while
  // both buttons pass.
  EXPECT_EQ(Reached(WM_LBUTTONDOWN), (std::vector<POINT>{{185, 95}, {70, 97}}));
  EXPECT_EQ(Reached(WM_LBUTTONUP), (std::vector<POINT>{{185, 95}, {70, 97}}));

  EXPECT_TRUE(Pick("Enable2").empty()) << "no password set: switching off asks nothing";
  ASSERT_FALSE(G().Enabled);
  sim.ClearRecord();
  uitest::ClickAt(OnMain(100, 6));
  EXPECT_EQ(Reached(WM_LBUTTONDOWN), (std::vector<POINT>{{100, 6}})) << "the guard is off";
}

// Winamp's volume slider takes the press and follows the pointer until the release; a release
// over the title strip must still reach it, or the slider stays held.
TEST_F(Guard, ASliderDragLetGoOverTheTitleStripEndsInWinamp) {
  G().Enabled = true;
  sim.ClearRecord();
  uitest::MoveTo(OnMain(130, 63));
  uitest::MouseAt(OnMain(130, 63), MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(uitest::KeyStateIs(VK_LBUTTON, true));
  uitest::MoveTo(OnMain(100, 6));
  uitest::MouseAt(OnMain(100, 6), MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(uitest::KeyStateIs(VK_LBUTTON, false));
  EXPECT_EQ(Reached(WM_LBUTTONDOWN), (std::vector<POINT>{{130, 63}}));
  EXPECT_EQ(Reached(WM_LBUTTONUP), (std::vector<POINT>{{100, 6}}));
  // And a swallowed press keeps its release from Winamp, wherever it is let go.
  sim.ClearRecord();
  uitest::MoveTo(OnMain(100, 6));
  uitest::MouseAt(OnMain(100, 6), MOUSEEVENTF_LEFTDOWN);
  ASSERT_TRUE(uitest::KeyStateIs(VK_LBUTTON, true));
  uitest::MoveTo(OnMain(130, 63));
  uitest::MouseAt(OnMain(130, 63), MOUSEEVENTF_LEFTUP);
  ASSERT_TRUE(uitest::KeyStateIs(VK_LBUTTON, false));
  EXPECT_TRUE(Reached(WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(Reached(WM_LBUTTONUP).empty());
}

// The filters' decisions, message by message, with the options, the main window's height and
// the player's state of each case.
struct Step {
  // For mouse messages wParam carries the MK_ button flags, and for WM_COMMAND and WM_SYSCOMMAND
  // the command's number.
  UINT msg;
  WPARAM wParam;
  // Client coordinates, packed into lParam; zero for commands.
  int x, y;
  bool swallowed;
};
// The steps of a case run in order and build on each other, since the filters remember a press or
// a drag until its release. A swallowed release therefore needs its swallowed press before it.
struct FilterCase {
  const char* what;
  bool playlist;  // which window the messages go to
  std::uint32_t mainOptions, playlistOptions;
  // Tells the filter which layout is showing: 116 is the normal window, 232 double size and 14 the
  // window shade.
  int mainHeight;
  // 0 is stopped, 1 playing and 3 paused.
  int state;  // the stand-in's IPC_ISPLAYING answer
  std::vector<Step> steps;
};

constexpr std::uint32_t kMove = 1u << mwgsDontMove, kResize = 1u << mwgsDontResize;
constexpr std::uint32_t kPlMove = 1u << plgsDontMove, kPlResize = 1u << plgsDontResize,
                        kPlShowHide = 1u << plgsBlockShowHide;

TEST_F(Guard, FiltersDecideByOptionsRegionAndState) {
  // In double size the point is halved before the regions are looked up: (370, 190) becomes (185,
  // 95), which is button 16 at normal size, and (100, 10) becomes (50, 5), on the title strip.
  const FilterCase cases[] = {
      {"double size: (100, 10) is the title strip", false, kMove, 0, 232, 0,
       {{WM_LBUTTONDOWN, MK_LBUTTON, 100, 10, true}, {WM_LBUTTONUP, 0, 100, 10, true}}},
      {"double size: (370, 190) is button 16", false, kMove, 0, 232, 0,
       {{WM_LBUTTONDOWN, MK_LBUTTON, 370, 190, false}, {WM_LBUTTONUP, 0, 370, 190, false}}},
      {"window shade: off the 13 rectangles is the title strip", false, kMove, 0, 14, 0,
       {{WM_LBUTTONDOWN, MK_LBUTTON, 50, 8, true}}},
      {"window shade: k6 is button 20", false, kMove, 0, 14, 0, {{WM_LBUTTONDOWN, MK_LBUTTON, 190, 8, false}}},
      {"position bar while stopped drags the window", false, kMove, 0, 116, 0,
       {{WM_LBUTTONDOWN, MK_LBUTTON, 100, 75, true}}},
      {"position bar while playing seeks", false, kMove, 0, 116, 1, {{WM_LBUTTONDOWN, MK_LBUTTON, 100, 75, false}}},
      {"position bar while paused seeks", false, kMove, 0, 116, 3, {{WM_LBUTTONDOWN, MK_LBUTTON, 100, 75, false}}},
      {"shade button with size held", false, kResize, 0, 116, 0,
       {{WM_LBUTTONDOWN, MK_LBUTTON, 256, 8, true}, {WM_LBUTTONUP, 0, 256, 8, true}}},
      {"shade button with only position held", false, kMove, 0, 116, 0,
       {{WM_LBUTTONDOWN, MK_LBUTTON, 256, 8, false}}},
      {"double click on the title strip with size held", false, kResize, 0, 116, 0,
       {{WM_LBUTTONDBLCLK, MK_LBUTTON, 100, 6, true}, {WM_LBUTTONUP, 0, 100, 6, true}}},
      {"double click on the title strip with only position held", false, kMove, 0, 116, 0,
       {{WM_LBUTTONDBLCLK, MK_LBUTTON, 100, 6, false}}},
      {"the right button is never held", false, kMove | kResize, 0, 116, 0,
       {{WM_RBUTTONDOWN, MK_RBUTTON, 100, 6, false}}},
      {"nothing is held with no options", false, 0, 0, 116, 0, {{WM_LBUTTONDOWN, MK_LBUTTON, 100, 6, false}}},
      {"main: double size command with size held", false, kResize, 0, 116, 0,
       {{WM_COMMAND, guard::kToggleDoubleSize, 0, 0, true}, {WM_SYSCOMMAND, guard::kToggleDoubleSize, 0, 0, true}}},
      {"main: double size command with position held only", false, kMove, 0, 116, 0,
       {{WM_COMMAND, guard::kToggleDoubleSize, 0, 0, false}}},
      {"main: show/hide playlist with show/hide held", false, 0, kPlShowHide, 116, 0,
       {{WM_COMMAND, guard::kTogglePlaylist, 0, 0, true}, {WM_SYSCOMMAND, guard::kTogglePlaylist, 0, 0, true},
        {WM_COMMAND, guard::kClosePlaylist, 0, 0, false}}},
      {"playlist: commands", true, kResize, kPlShowHide, 116, 0,
       {{WM_COMMAND, guard::kTogglePlaylist, 0, 0, true}, {WM_COMMAND, guard::kClosePlaylist, 0, 0, true},
        {WM_COMMAND, guard::kToggleDoubleSize, 0, 0, true}, {WM_SYSCOMMAND, guard::kTogglePlaylist, 0, 0, false}}},
      {"playlist: the close button with show/hide held", true, 0, kPlShowHide, 116, 0,
       {{WM_LBUTTONDOWN, MK_LBUTTON, 270, 8, true}, {WM_LBUTTONUP, 0, 270, 8, true}}},
      {"playlist: resize corner, shade button and its neighbour with size held", true, 0, kPlResize, 116, 0,
       {{WM_LBUTTONDOWN, MK_LBUTTON, 270, 225, true}, {WM_LBUTTONUP, 0, 270, 225, true},
        {WM_LBUTTONDOWN, MK_LBUTTON, 258, 8, true}, {WM_LBUTTONUP, 0, 258, 8, true},
        {WM_LBUTTONDOWN, MK_LBUTTON, 251, 2, true}, {WM_LBUTTONUP, 0, 251, 2, true}}},
      {"playlist: title strip drag goes nowhere with position held", true, 0, kPlMove, 116, 0,
       {{WM_LBUTTONDOWN, MK_LBUTTON, 100, 6, false}, {WM_MOUSEMOVE, MK_LBUTTON, 150, 9, true},
        {WM_LBUTTONUP, 0, 150, 9, false}, {WM_MOUSEMOVE, 0, 151, 9, false}}},
      {"playlist: a press on the list starts no drag", true, 0, kPlMove, 116, 0,
       {{WM_LBUTTONDOWN, MK_LBUTTON, 100, 100, false}, {WM_MOUSEMOVE, MK_LBUTTON, 101, 100, false},
        {WM_LBUTTONUP, 0, 101, 100, false}}},
      {"playlist: double click on the title strip with size held", true, 0, kPlResize, 116, 0,
       {{WM_LBUTTONDBLCLK, MK_LBUTTON, 100, 6, true}, {WM_LBUTTONUP, 0, 100, 6, true}}},
      // A release that happened where the playlist never saw it ends the drag too: the next move
      // without the button reaches Winamp.
      {"playlist: the drag ends when the button is no longer held", true, 0, kPlMove, 116, 0,
       {{WM_LBUTTONDOWN, MK_LBUTTON, 100, 6, false}, {WM_MOUSEMOVE, MK_LBUTTON, 120, 9, true},
        {WM_MOUSEMOVE, 0, 130, 9, false}, {WM_MOUSEMOVE, 0, 131, 9, false}}},
      // Pressed on a button (let through), let go over the resize corner: Winamp sees the release.
      {"playlist: a release follows its press", true, 0, kPlResize | kPlShowHide, 116, 0,
       {{WM_LBUTTONDOWN, MK_LBUTTON, 20, 215, false}, {WM_LBUTTONUP, 0, 270, 225, false},
        {WM_LBUTTONDOWN, MK_LBUTTON, 270, 8, true}, {WM_LBUTTONUP, 0, 20, 215, true}}},
  };
  for (const auto& c : cases) {
    G().Enabled = true;
    G().Options.MainWindow = c.mainOptions;
    G().Options.PlaylistWindow = c.playlistOptions;
    // Only the height changes; the width stays 275 even for double size, so the layout has to be
    // told from the height. SWP_NOMOVE makes the zero position count for nothing.
    SetWindowPos(sim.main(), nullptr, 0, 0, 275, c.mainHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    sim.state = c.state;
    HWND wnd = c.playlist ? sim.playlistEditor() : sim.main();
    // The filters are called directly, not through the window procedure, so a step's outcome is
    // the return value alone.
    auto filter = c.playlist ? guard::PlaylistWndFilter : guard::MainWndFilter;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      const Step& s = c.steps[i];
      // Starts at a value no step expects: the filter has to set the result to 0 both when it
      // swallows a message and when it lets it through.
      LRESULT result = 42;
      EXPECT_EQ(filter(G(), wnd, s.msg, s.wParam, MAKELPARAM(s.x, s.y), result), s.swallowed) << c.what << ", step " << i;
      EXPECT_EQ(result, 0) << c.what;
    }
    // Several cases end on a press, such as those of the window shade. A remembered press would
    // otherwise decide the fate of a release in the next case.
    LRESULT result;
    filter(G(), wnd, WM_LBUTTONUP, 0, 0, result);  // no case leaves a press behind
  }
}

TEST_F(Guard, NothingIsHeldWhileTheGuardIsOff) {
  LRESULT result;
  G().Options.MainWindow = kMove | kResize;
  G().Options.PlaylistWindow = kPlMove | kPlResize | kPlShowHide;
  G().Enabled = false;
  settings->Enabled = true;
  EXPECT_FALSE(guard::MainWndFilter(G(), sim.main(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 6), result));
  EXPECT_FALSE(guard::PlaylistWndFilter(G(), sim.playlistEditor(), WM_COMMAND, guard::kTogglePlaylist, 0, result));
  // The guard's own switch counts, not the plug-in's.
  G().Enabled = true;
  settings->Enabled = false;
  EXPECT_TRUE(guard::MainWndFilter(G(), sim.main(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 6), result));
  EXPECT_TRUE(guard::MainWndFilter(G(), sim.main(), WM_LBUTTONUP, 0, MAKELPARAM(100, 6), result));
}

TEST_F(Guard, APasswordDifferingInCaseOrByATrailingBlankIsRefused) {
  G().Options.Password = DigestOf("Secret");
  ASSERT_TRUE(Pick("Enable2").empty()) << "switching on never asks";
  ASSERT_TRUE(G().Enabled);
  for (const char* wrong : {"secret", "SECRET", "Secret "}) {
    testhost::BoxWatcher boxes;
    EXPECT_EQ(Pick("Enable2", {{"Check password", std::string(wrong)}}), std::vector<std::string>{"Check password"});
    EXPECT_TRUE(G().Enabled) << '"' << wrong << '"';
    EXPECT_TRUE(Item("Enable2").Checked());
    ASSERT_TRUE(WaitFor([&] { return !boxes.boxes().empty(); })) << '"' << wrong << '"';
    const auto seen = boxes.boxes();
    ASSERT_EQ(seen.size(), 1u) << boxes.Describe();
    EXPECT_EQ(seen[0].caption, "Wrong password");
    EXPECT_EQ(seen[0].text, kWrongText);
    EXPECT_EQ(seen[0].owner, sim.main());
  }
  testhost::BoxWatcher boxes;
  EXPECT_EQ(Pick("Enable2", {{"Check password", std::string("Secret")}}), std::vector<std::string>{"Check password"});
  EXPECT_FALSE(G().Enabled);
  EXPECT_FALSE(Item("Enable2").Checked());
  EXPECT_TRUE(Item("Setpassword1").Enabled());
  uitest::PumpUntil([] { return true; });  // what the pick posted; a box it shows is modal
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
  // A cancelled prompt changes nothing and shows nothing.
  G().Enabled = true;
  EXPECT_EQ(Pick("Enable2", {{"Check password", std::nullopt}}), std::vector<std::string>{"Check password"});
  EXPECT_TRUE(G().Enabled);
  uitest::PumpUntil([] { return true; });  // what the pick posted; a box it shows is modal
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

TEST_F(Guard, SettingChangingAndRemovingThePassword) {
  // With no password stored there is no old one to ask for, and the first prompt is already the
  // new one's.
  ASSERT_EQ(Pick("Setpassword1", {{"New password", std::string("Abc1")}}), std::vector<std::string>{"New password"});
  EXPECT_EQ(G().Options.Password, DigestOf("Abc1"));

  // Cancelling the old password's prompt, or a wrong one, leaves the digest as it was.
  EXPECT_EQ(Pick("Setpassword1", {{"Old password", std::nullopt}}), std::vector<std::string>{"Old password"});
  EXPECT_EQ(G().Options.Password, DigestOf("Abc1"));
  {
    testhost::BoxWatcher boxes;
    // Differs in case alone. The wrong answer ends the action at once: the "New password" prompt
    // is not reached.
    EXPECT_EQ(Pick("Setpassword1", {{"Old password", std::string("abc1")}}), std::vector<std::string>{"Old password"});
    EXPECT_EQ(G().Options.Password, DigestOf("Abc1"));
    ASSERT_TRUE(WaitFor([&] { return !boxes.boxes().empty(); }));
    EXPECT_EQ(boxes.boxes()[0].caption, "Wrong password");
  }
  // Cancelling the new one after the right old one keeps it too.
  EXPECT_EQ(Pick("Setpassword1", {{"Old password", std::string("Abc1")}, {"New password", std::nullopt}}),
            (std::vector<std::string>{"Old password", "New password"}));
  EXPECT_EQ(G().Options.Password, DigestOf("Abc1"));

  // OK on an empty field removes the password: switching off then asks nothing.
  EXPECT_EQ(Pick("Setpassword1", {{"Old password", std::string("Abc1")}, {"New password", std::string()}}),
            (std::vector<std::string>{"Old password", "New password"}));
  // The empty password is stored as its own digest, not as an empty string, which the guard
  // reports as damaged.
  EXPECT_EQ(G().Options.Password, kEmptyPasswordDigest);
  // The first pick switches the guard on and the second off; the second would ask if a password
  // were still set.
  EXPECT_TRUE(Pick("Enable2").empty());
  ASSERT_TRUE(G().Enabled);
  EXPECT_TRUE(Pick("Enable2").empty());
  EXPECT_FALSE(G().Enabled);
}

// Answers the prompt captioned `caption`, once it shows, with `text` put into its edit as it is
// (letters no key of this keyboard types) and OK; true when it came.
bool AnswerPrompt(const std::string& caption, const std::string& text) {
  HWND prompt = nullptr;
  if (!WaitFor([&] { return (prompt = uitest::FindTopWindow("LyraneForm", caption)) != nullptr; })) return false;
  uitest::Answering(prompt);
  SetWindowTextUtf8(uitest::FindChild(prompt, "Edit"), text);
  PostMessageW(uitest::FindChild(prompt, "Button", "OK"), BM_CLICK, 0, 0);
  return WaitFor([&] { return !IsWindow(prompt) || !IsWindowVisible(prompt); });
}

// A password of letters beyond ASCII: one the ANSI code page holds is digested in that code page,
// as earlier versions stored it, so their digest still lets the user in; one it cannot hold is
// digested as UTF-8 and checks against itself.
TEST_F(Guard, APasswordBeyondAsciiIsStoredAsEarlierVersionsDidAndChecks) {
  const struct {
    std::string typed, digested;
  } cases[] = {
      {"\u00DCber", "\xDC" "ber"},       // code page 1252
      {"\u0416\u0443\u043A", "\u0416\u0443\u043A"},  // Cyrillic: not in it
  };
  ASSERT_EQ(GetACP(), 1252u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    G().Enabled = false;
    G().Options.Password = kEmptyPasswordDigest;
    bool asked = false;
    std::thread user([&] { asked = AnswerPrompt("New password", c.typed); });
    Item("Setpassword1").Click();
    user.join();
    ASSERT_TRUE(asked);
    EXPECT_EQ(G().Options.Password, DigestOf(c.digested));

    ASSERT_TRUE(Pick("Enable2").empty());
    ASSERT_TRUE(G().Enabled);
    testhost::BoxWatcher boxes;
    std::thread checker([&] { asked = AnswerPrompt("Check password", c.typed); });
    Item("Enable2").Click();
    checker.join();
    EXPECT_TRUE(asked);
    EXPECT_FALSE(G().Enabled) << "the right password switches the guard off";
    uitest::PumpUntil([] { return true; });  // what the click posted; a box it shows is modal
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
  }
}

// A stored password that is no digest could never be matched: switching on would lock the user
// in. Every guard action reports it and changes nothing.
TEST_F(Guard, ADamagedStoredPasswordIsReportedAndNothingChanges) {
  for (const std::string damaged :
       {std::string(), std::string("81051bcc2cf1bedf378224b0a93e287"), std::string("81051bcc2cf1bedf378224b0a93e28770"),
        std::string("81051bcc2cf1bedf378224b0a93e287g"), std::string("secret")}) {
    G().Options.Password = damaged;
    for (const char* item : {"Enable2", "Setpassword1", "Configure2"}) {
      testhost::BoxWatcher boxes;
      EXPECT_TRUE(Pick(item).empty()) << item << " asked for a password over \"" << damaged << '"';
      EXPECT_FALSE(G().Enabled) << item << ", \"" << damaged << '"';
      EXPECT_FALSE(Item("Enable2").Checked());
      EXPECT_TRUE(Item("Setpassword1").Enabled());
      EXPECT_EQ(G().Options.Password, damaged) << item;
      EXPECT_EQ(uitest::FindTopWindow("LyraneForm", "Winamp Guard Configuration"), nullptr);
      ASSERT_TRUE(WaitFor([&] { return !boxes.boxes().empty(); })) << item << ", \"" << damaged << '"';
      const auto seen = boxes.boxes();
      EXPECT_NE(seen[0].text.find("password is damaged"), std::string::npos) << boxes.Describe();
      EXPECT_EQ(seen[0].owner, sim.main());
    }
  }
}

TEST_F(Guard, ThePromptIsMaskedLimitedAndLaidOutInDialogUnits) {
  std::string text = "abc";
  LRESULT passwordChar = 0, limit = 0;
  // Starts at 9, which a three-letter text cannot give, so a query that wrote nothing would show.
  DWORD selStart = 9, selEnd = 9;
  RECT client = {}, label = {}, ok = {}, cancel = {};
  std::string okText, cancelText;
  HWND dialog = nullptr;
  // The first function finds the dialog and the second acts on it from another thread, because
  // PasswordQuery keeps this one until the dialog closes. The findings are stored and compared
  // afterwards on this thread.
  uitest::Driver driver([] { return uitest::FindTopWindow("LyraneForm", "Masked"); }, [&](HWND d) {
    dialog = d;
    HWND edit = uitest::FindChild(d, "Edit");
    passwordChar = SendMessageA(edit, EM_GETPASSWORDCHAR, 0, 0);
    limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
    GetClientRect(d, &client);
    HWND l = uitest::FindChild(d, "Static");
    GetWindowRect(l, &label);
    HWND okButton = uitest::FindChild(d, "Button", "OK"), cancelButton = uitest::FindChild(d, "Button", "Cancel");
    okText = uitest::TextOf(okButton);
    cancelText = uitest::TextOf(cancelButton);
    GetWindowRect(okButton, &ok);
    GetWindowRect(cancelButton, &cancel);
    Foreground(d);
    uitest::PressKeys({'X'});  // replaces the selected text
    // Enter must not overtake the letter, or the dialog would close with the old text. The wait
    // ignores case; the comparison after the dialog is the strict one.
    WaitFor([&] { return lstrcmpiA(uitest::TextOf(uitest::FindChild(d, "Edit")).c_str(), "x") == 0; });
    uitest::PressKeys({VK_RETURN});
  });
  const std::string longPrompt =
      "Please, enter new password or just press \"Ok\" button for empty password. Note that password is "
      "case-sensitive";
  // The text goes in as the field's selected start value and comes back as what was typed, if the
  // prompt is confirmed.
  ASSERT_TRUE(PasswordQuery("Masked", longPrompt, text));
  // The variables filled by the driver may be read only once it has finished with them.
  ASSERT_TRUE(WaitFor([&] { return driver.acted(); }));
  EXPECT_EQ(text, "x");
  EXPECT_EQ(passwordChar, '*');
  EXPECT_EQ(limit, 255);
  EXPECT_EQ(selStart, 0u);
  EXPECT_EQ(selEnd, 3u);
  EXPECT_EQ(okText, "OK");
  EXPECT_EQ(cancelText, "Cancel");

  // Dialog units from the dialog font: the letters' average width, the character height.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, DialogFont());
  SIZE unit;
  GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &unit);
  // Whole-number division, so the average width is rounded down before it is used in the sizes
  // below.
  unit.cx /= 52;
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Four horizontal units make one average width and eight vertical units one character height.
  // With letters 6 wide and 13 high, 180 units are 270 pixels and 14 units 22.75, which MulDiv
  // rounds to 23.
  EXPECT_EQ(client.right, MulDiv(180, unit.cx, 4));
  EXPECT_EQ(ok.right - ok.left, MulDiv(50, unit.cx, 4));
  EXPECT_EQ(ok.bottom - ok.top, MulDiv(14, unit.cy, 8));
  // Each edge is rounded by itself before subtracting. With a width of 7, 92 units give 161 and 38
  // give 67, a distance of 94, whereas rounding 54 units in one go would give 95.
  EXPECT_EQ(cancel.left - ok.left, MulDiv(92, unit.cx, 4) - MulDiv(38, unit.cx, 4));
  EXPECT_GT(label.bottom - label.top, unit.cy) << "the long prompt wraps onto more lines";
  EXPECT_LE(label.right - label.left, MulDiv(164, unit.cx, 4));
  // The rectangles are in screen coordinates, so just their differences are used. The label's top,
  // 8 units down, plus the distance to the button and the button's height give the button's bottom
  // within the client area.
  EXPECT_EQ(client.bottom, (ok.bottom - ok.top) + (ok.top - label.top) + MulDiv(8, unit.cy, 8) + 13)
      << "buttons' bottom plus 13";

  // Escape returns false and leaves the text alone.
  uitest::Driver cancelling([] { return uitest::FindTopWindow("LyraneForm", "Masked"); }, [&](HWND d) {
    Foreground(d);
    uitest::PressKeys({VK_ESCAPE});
  });
  text = "kept";
  EXPECT_FALSE(PasswordQuery("Masked", "Short", text));
  EXPECT_EQ(text, "kept");
}

TEST_F(Guard, TheConfigurationDialogStoresOnOkOnlyAndLeavesTheEqualiserAlone) {
  G().Options.MainWindow = kMove;
  G().Options.PlaylistWindow = kPlMove;
  G().Options.EQWindow = 0;
  const char* const caption = "Winamp Guard Configuration";
  // Filled on the driver's thread while the dialog is open and checked after it has closed.
  struct Shown {
    bool mwMove, mwSize, plMove, plSize, plShowHide, helpVisible;
    RECT client;
  } shown{};
  // "Position" and "Size" occur in both groups, so a text alone is ambiguous. The search starts
  // from the parent of the named group box, which relies on each group and its check boxes having
  // a parent of their own.
  auto box = [](HWND dialog, const char* group, const char* text) {
    return uitest::FindChild(GetParent(uitest::FindChild(dialog, "Button", group)), "Button", text);
  };
  auto checked = [](HWND b) { return SendMessageA(b, BM_GETCHECK, 0, 0) == BST_CHECKED; };
  {
    uitest::Driver user([&] { return uitest::FindTopWindow("LyraneForm", caption); }, [&](HWND d) {
      Foreground(d);
      shown.mwMove = checked(box(d, "&Main Winamp window", "Position"));
      shown.mwSize = checked(box(d, "&Main Winamp window", "Size"));
      shown.plMove = checked(box(d, "&Playlist window", "Position"));
      shown.plSize = checked(box(d, "&Playlist window", "Size"));
      shown.plShowHide = checked(box(d, "&Playlist window", "Block show/hide"));
      shown.helpVisible = IsWindowVisible(uitest::FindChild(d, "Button", "&Help"));
      GetClientRect(d, &shown.client);
      // Each click flips one box: the main window's size goes on, the playlist's position off and
      // its show/hide on. From kMove and kPlMove, OK must then store kMove | kResize and
      // kPlShowHide alone.
      uitest::ClickAt(uitest::CentreOf(box(d, "&Main Winamp window", "Size")));
      uitest::ClickAt(uitest::CentreOf(box(d, "&Playlist window", "Position")));
      uitest::ClickAt(uitest::CentreOf(box(d, "&Playlist window", "Block show/hide")));
      // Brought to the front again so that Enter reaches the dialog after the clicks.
      Foreground(d);
      uitest::PressKeys({VK_RETURN});
    });
    // Returns once the dialog is closed, so the options can be compared right after it.
    EXPECT_TRUE(Pick("Configure2").empty());
    ASSERT_TRUE(WaitFor([&] { return user.acted(); }));
  }
  EXPECT_TRUE(shown.mwMove);
  EXPECT_FALSE(shown.mwSize);
  EXPECT_TRUE(shown.plMove);
  EXPECT_FALSE(shown.plSize);
  EXPECT_FALSE(shown.plShowHide);
  EXPECT_FALSE(shown.helpVisible);
  EXPECT_EQ(shown.client.right, 319);
  EXPECT_EQ(shown.client.bottom, 169);
  EXPECT_EQ(G().Options.MainWindow, kMove | kResize);
  EXPECT_EQ(G().Options.PlaylistWindow, kPlShowHide);
  EXPECT_EQ(G().Options.EQWindow, 0u);

  // Cancel stores nothing; with a password set, the dialog opens only after it.
  G().Options.Password = DigestOf("pw");
  {
    // Two threads wait side by side here: Pick's user answers the password prompt and this driver
    // the dialog behind it. They look for different captions and so keep out of each other's way.
    uitest::Driver user([&] { return uitest::FindTopWindow("LyraneForm", caption); }, [&](HWND d) {
      Foreground(d);
      // Unticks a box that is on; had Escape stored it, kMove would be missing from the options
      // below.
      uitest::ClickAt(uitest::CentreOf(box(d, "&Main Winamp window", "Position")));
      Foreground(d);
      uitest::PressKeys({VK_ESCAPE});
    });
    EXPECT_EQ(Pick("Configure2", {{"Check password", std::string("pw")}}), std::vector<std::string>{"Check password"});
    ASSERT_TRUE(WaitFor([&] { return user.acted(); }));
  }
  EXPECT_EQ(G().Options.MainWindow, kMove | kResize);
  EXPECT_EQ(G().Options.PlaylistWindow, kPlShowHide);
  EXPECT_EQ(G().Options.EQWindow, 0u);
}

}  // namespace
