// Every dialog of the plug-in at 96, 120, 144 and 192 dpi. Each dpi runs in a child of this
// program started at that dpi (the Winamp stand-in inside it, system-dpi aware like Winamp 5);
// the child opens the dialogs one after the other, measures the text of every static, button,
// check box, radio button and edit against the control in the control's own font, and writes
// what it found to a report that the test here reads. The 96-dpi child also sends each form
// WM_DPICHANGED, as a per-monitor host would, and measures it again.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/widetext_win.h"
#include "config_ui/choosearg_win.h"
#include "config_ui/configwnd_win.h"
#include "config_ui/newhotkeywnd_win.h"
#include "guard/digest_win.h"
#include "guard/password_win.h"
#include "guard/wgconfigwnd_win.h"
#include "jumptofile/jumptofilewnd_win.h"
#include "menu/aboutwnd_win.h"
#include "player/winampapi_win.h"
#include "power/powersystem_win.h"
#include "power/shutdownwnd_win.h"
#include "settings/commtypes.h"
#include "settings/config.h"
#include "settings/presets.h"
#include "settings/system_win.h"
#include "testhost/winampsim.h"
#include "tests/win/ui/dpichild_win.h"
#include "trackinfo/plugman_win.h"
#include "trackinfo/plugmanwnd_win.h"
#include "trackinfo/trackinfowin_win.h"
#include "ui/dialogs_win.h"
#include "ui/dpi_win.h"
#include "ui/form_win.h"
#include "ui/app_win.h"
#include "ui/listcontrols_win.h"
#include "ui/simplecontrols_win.h"
#include "ui/tr.h"

using namespace lyrane;

namespace {

const int kDpis[] = {96, 120, 144, 192};
// The 96-dpi child scales each form to this with WM_DPICHANGED.
const int kChangedDpi = 144;

// ---- In the child: measuring a window ----

std::string ClassOf(HWND wnd) {
  wchar_t name[64] = {};
  GetClassNameW(wnd, name, 64);
  CharLowerW(name);
  return Narrow(name);
}

// What a control needs for its text, and what it has.
struct Measure {
  std::string control;
  SIZE need, have;
};

// The part of `child` that shows: its client area, cut by every window it lies in.
SIZE VisibleClient(HWND child, HWND top) {
  RECT r;
  GetClientRect(child, &r);
  MapWindowPoints(child, nullptr, reinterpret_cast<POINT*>(&r), 2);
  for (HWND p = GetParent(child); p; p = p == top ? nullptr : GetParent(p)) {
    RECT pr;
    GetClientRect(p, &pr);
    MapWindowPoints(p, nullptr, reinterpret_cast<POINT*>(&pr), 2);
    IntersectRect(&r, &r, &pr);
  }
  return {std::max<LONG>(r.right - r.left, 0), std::max<LONG>(r.bottom - r.top, 0)};
}

std::string ControlName(HWND top, HWND child) {
  if (Form* form = Form::FromWindow(top))
    if (Control* c = form->FindByWindow(child)) return c->name();
  return "id" + std::to_string(GetDlgCtrlID(child));
}

// The text of one control in its font, as the control lays it out; false for a control whose
// text is not measured (an icon, a picture, an owner-drawn button, an empty text).
bool MeasureControl(HWND top, HWND child, Measure& m) {
  const std::string cls = ClassOf(child);
  const LONG style = static_cast<LONG>(GetWindowLongPtrW(child, GWL_STYLE));
  if (!(style & WS_VISIBLE)) return false;
  const std::wstring text = Widen(WindowText(child));
  if (text.empty()) return false;
  const int dpi = WindowDpi(child);
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(child, WM_GETFONT, 0, 0));
  HDC dc = GetDC(child);
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  TEXTMETRICW tm = {};
  GetTextMetricsW(dc, &tm);
  RECT client;
  GetClientRect(child, &client);
  const SIZE visible = VisibleClient(child, top);
  auto box = [&](UINT flags, int width) {
    RECT r = {0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, flags | DT_CALCRECT);
    return SIZE{r.right, r.bottom};
  };
  bool measured = true;
  m.control = ControlName(top, child);
  m.have = visible;
  if (cls == "static") {
    const LONG type = style & SS_TYPEMASK;
    const UINT prefix = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) {
      m.need = box(DT_WORDBREAK | prefix, client.right);
    } else if (type == SS_LEFTNOWORDWRAP || type == SS_SIMPLE) {
      m.need = box(DT_SINGLELINE | prefix, 0);
    } else {
      measured = false;
    }
  } else if (cls == "button") {
    const LONG type = style & BS_TYPEMASK;
    const UINT wrap = (style & BS_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE;
    if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) {
      // The border and the focus rectangle take their room on each side.
      const int edge = 2 * GetSystemMetrics(SM_CXEDGE);
      m.need = box(wrap, client.right - 2 * edge);
      m.need.cx += 2 * edge;
      m.need.cy += 2 * GetSystemMetrics(SM_CYEDGE);
    } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON ||
               type == BS_AUTORADIOBUTTON || type == BS_3STATE || type == BS_AUTO3STATE) {
      // The box and the gap after it come before the text: 12 pixels at 96 dpi and one, then half
      // the width of a digit, as the system's button draws them.
      int digit = 0;
      GetCharWidth32W(dc, L'0', L'0', &digit);
      const int check = 12 * dpi / 96 + 1 + digit / 2;
      m.need = box(wrap, std::max<int>(client.right - check, 1));
      m.need.cx += check;
    } else if (type == BS_GROUPBOX) {
      // The caption sits in the top line, indented from the frame.
      m.need = box(DT_SINGLELINE, 0);
      m.need.cx += MulDiv(16, dpi, 96);
      m.need.cy = 0;
    } else {
      measured = false;
    }
  } else if (cls == "edit") {
    RECT format = {};
    SendMessageW(child, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const bool multiline = (style & ES_MULTILINE) != 0;
    m.need = box(DT_SINGLELINE | DT_NOPREFIX, 0);
    m.need.cy = tm.tmHeight;
    if (multiline) {
      const int lines = static_cast<int>(SendMessageW(child, EM_GETLINECOUNT, 0, 0));
      m.need.cy = tm.tmHeight * std::max(lines, 1);
    }
    m.have.cx = std::min<LONG>(visible.cx, format.right - format.left);
    m.have.cy = std::min<LONG>(visible.cy, multiline ? format.bottom - format.top : client.bottom);
  } else {
    measured = false;
  }
  SelectObject(dc, old);
  ReleaseDC(child, dc);
  return measured;
}

struct WindowMeasures {
  int controls = 0;
  std::vector<Measure> cut;
};

WindowMeasures MeasureWindow(HWND top) {
  WindowMeasures result;
  std::vector<HWND> children;
  EnumChildWindows(
      top,
      [](HWND w, LPARAM p) CALLBACK -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&children));
  for (HWND child : children) {
    Measure m;
    if (!MeasureControl(top, child, m)) continue;
    ++result.controls;
    if (m.need.cx > m.have.cx || m.need.cy > m.have.cy) result.cut.push_back(m);
  }
  return result;
}

// ---- In the child: opening every dialog ----

// The report the child writes: one line a finding.
class Report {
 public:
  explicit Report(const std::string& path) : out_(path, std::ios::binary) {}
  template <class... T>
  void Line(const T&... parts) {
    std::ostringstream s;
    ((s << parts << ' '), ...);
    std::string line = s.str();
    line.pop_back();
    out_ << line << '\n';
    out_.flush();
  }

 private:
  std::ofstream out_;
};

std::set<HWND> ThreadWindows() {
  std::set<HWND> windows;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM p) CALLBACK -> BOOL {
        reinterpret_cast<std::set<HWND>*>(p)->insert(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  return windows;
}

// Waits, while the dialog's own loop runs, for the first new visible and enabled top-level window
// of this thread; measures it and closes it.
class Watcher {
 public:
  Watcher(const std::string& dialog, Report& report, bool changeDpi)
      : dialog_(dialog), report_(report), changeDpi_(changeDpi), before_(ThreadWindows()) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 150, &Watcher::Tick);
  }
  ~Watcher() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
    if (!done_) report_.Line("missed", dialog_);
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_) current_->Look();
  }

  void Look() {
    if (done_) return;
    for (HWND w : ThreadWindows()) {
      if (before_.count(w) || !IsWindowVisible(w) || !IsWindowEnabled(w)) continue;
      done_ = true;
      MeasureAndChange(w);
      Close(w);
      return;
    }
    if (++ticks_ > 150) {  // about 20 seconds: whatever came up goes
      done_ = true;
      for (HWND w : ThreadWindows())
        if (!before_.count(w)) PostMessageW(w, WM_CLOSE, 0, 0);
    }
  }

  void Record(HWND w, const std::string& at) {
    const WindowMeasures m = MeasureWindow(w);
    RECT client;
    GetClientRect(w, &client);
    report_.Line("size", dialog_, at, client.right, client.bottom, m.controls, Form::FromWindow(w) ? "ours" : "foreign");
    for (const Measure& c : m.cut)
      report_.Line("cut", dialog_, at, c.control, c.need.cx, c.need.cy, c.have.cx, c.have.cy);
  }

  void MeasureAndChange(HWND w) {
    Record(w, "created");
    Form* form = Form::FromWindow(w);
    if (!changeDpi_ || !form) return;
    // As Windows sends it to a per-monitor aware window moved to a monitor of another scale: the
    // client area scaled, the frame as the system draws it.
    RECT now, client;
    GetWindowRect(w, &now);
    GetClientRect(w, &client);
    const int frameX = (now.right - now.left) - client.right, frameY = (now.bottom - now.top) - client.bottom;
    const RECT suggested = {now.left, now.top, now.left + MulDiv(client.right, kChangedDpi, form->Dpi()) + frameX,
                            now.top + MulDiv(client.bottom, kChangedDpi, form->Dpi()) + frameY};
    SendMessageW(w, WM_DPICHANGED, MAKEWPARAM(kChangedDpi, kChangedDpi), reinterpret_cast<LPARAM>(&suggested));
    RECT after;
    GetWindowRect(w, &after);
    report_.Line("dpichanged", dialog_, EqualRect(&after, &suggested) ? "taken" : "not-taken", form->Dpi());
    Record(w, "changed");
  }

  static void Close(HWND w) {
    if (Form* form = Form::FromWindow(w)) {
      if (form->IsModal())
        form->SetModalResult(mrCancel);
      else
        form->Close();
    } else {
      PostMessageW(w, WM_COMMAND, IDCANCEL, 0);
    }
  }

  static inline Watcher* current_ = nullptr;
  std::string dialog_;
  Report& report_;
  bool changeDpi_;
  std::set<HWND> before_;
  UINT_PTR timer_ = 0;
  int ticks_ = 0;
  bool done_ = false;
};

// The countdown may run out: nothing it asks of the system is done.
class RefusingPowerSystem : public PowerSystem {
 public:
  bool ReadPowerButtons(PowerButtonPolicies&) override { return false; }
  bool GetPowerStatus(SYSTEM_POWER_STATUS&) override { return false; }
  bool IsShutdownAllowed() override { return true; }
  bool IsHibernateAllowed() override { return true; }
  bool IsSuspendAllowed() override { return true; }
  bool IsNtPlatform() override { return true; }
  bool EnableShutdownPrivilege() override { return false; }
  bool SetSystemPowerState(bool, bool) override { return false; }
  bool ExitSession(UINT, DWORD) override { return false; }
  DWORD LastError() override { return ERROR_ACCESS_DENIED; }
};

// A set-up as a user keeps it: the base preset, a playlist on a shortcut of its own, a long
// delay, a power action.
void FillSettings(Settings& settings) {
  for (const PresetEntry& e : Presets().at(1).entries) {
    HotkeyInfo binding;
    MakePresetBinding(e, binding);
    settings.Hotkeys.AddCopy(binding);
  }
  HotkeyInfo playlist;
  playlist.SetShortcutString("[17, 18, 72, 162, 164]");  // Left Ctrl + Left Alt + H
  playlist.SetCommand(WinampCommand::wacHotPlaylist);
  playlist.SetProps("C:\\Music\\Lists\\Evening.m3u");
  settings.Hotkeys.AddCopy(playlist);
  settings.PowerAction = LyranePowerAction::lpaSuspend;
  settings.PowerActionDelay = 30;
  settings.tiOptions.Delay = 5;
}

int RunChild(const std::string& reportPath) {
  InstallSystemTextConversions();
  testhost::WinampSim sim;
  WinampWnd = sim.main();
  WinampDir = sim.folder();
  for (const char* title : {"Evening Song", "Morning Song"}) {
    sim.AddFile(sim.folder() + title + ".mp3");
    sim.playlist.back().title = title;
  }
  RefusingPowerSystem power;
  SetPowerSystem(&power);
  Report report(reportPath);
  report.Line("dpi", ScreenDpi(), WindowDpi(sim.main()));

  const bool changeDpi = dpichild::ChildDpi() == 96;
  Settings settings;
  FillSettings(settings);
  PluginManager plugins;
  const struct {
    const char* name;
    std::function<void()> open;
  } dialogs[] = {
      {"ConfigWnd", [&] { ShowConfigWnd(settings, {}); }},
      {"NewCommand", [&] {
         HotkeysInfo working;
         ShowNewCommandWnd(nullptr, working, [](const HotkeyInfo&) {});
       }},
      {"ChoosePlaylist", [&] {
         HotkeyInfo b;
         b.SetCommand(WinampCommand::wacHotPlaylist);
         ChooseArgument(nullptr, b);
       }},
      {"ChooseFolder", [&] {
         HotkeyInfo b;
         b.SetCommand(WinampCommand::wacHotFolder);
         ChooseArgument(nullptr, b);
       }},
      {"PlugIns", [&] { ShowPlugManWnd(plugins, nullptr); }},
      {"JumpToFile", [&] { ShowJumpToFileWnd(settings, {}); }},
      {"GuardConfig", [&] {
         WinampGuardOptions options;
         WgConfigWnd(options).ShowModal();
       }},
      {"GuardPassword", [&] {
         Md5Digest digest{};
         AskNewPassword(CryptoApiDigest(), digest);
       }},
      {"TimerPrompt", [&] {
         std::string text = "0";
         InputQuery(Tr("Strings", "Shutdown timer"), Tr("Strings", "Please, enter shutdown timer in minutes"), text);
       }},
      {"Countdown", [&] { ShowShutdownWnd(settings); }},
      {"About", [&] { ShowAboutWnd(); }},
  };
  for (const auto& d : dialogs) {
    Watcher watch(d.name, report, changeDpi);
    d.open();
  }
  {
    // The bar with its built-in look, at a stored width of 330 (96-dpi pixels).
    settings.tiOptions.Width = 330;
    TrackInfoWnd bar(settings, GetModuleHandleW(nullptr));
    bar.ShowNoActivate();
    auto line = [&](const char* at) {
      RECT r;
      GetClientRect(bar.hwnd(), &r);
      TEXTMETRICW tm = {};
      HDC dc = GetDC(bar.hwnd());
      HGDIOBJ old = SelectObject(dc, bar.look().Font());
      GetTextMetricsW(dc, &tm);
      SelectObject(dc, old);
      ReleaseDC(bar.hwnd(), dc);
      report.Line("bar", at, r.right, r.bottom, tm.tmHeight, settings.tiOptions.Width);
    };
    line("created");
    if (changeDpi) {
      RECT now;
      GetWindowRect(bar.hwnd(), &now);
      const RECT suggested = {now.left, now.top, now.left + MulDiv(now.right - now.left, kChangedDpi, 96),
                              now.top + MulDiv(now.bottom - now.top, kChangedDpi, 96)};
      SendMessageW(bar.hwnd(), WM_DPICHANGED, MAKEWPARAM(kChangedDpi, kChangedDpi), reinterpret_cast<LPARAM>(&suggested));
      line("changed");
    }
  }
  SetPowerSystem(nullptr);
  WinampWnd = nullptr;
  report.Line("end");
  return 0;
}

// ---- The tests: the children's reports ----

struct DpiRun {
  int exitCode = -1;
  std::vector<std::vector<std::string>> lines;
  std::vector<std::string> Find(const std::string& kind, const std::string& dialog, const std::string& at) const {
    for (const auto& l : lines)
      if (l.size() > 2 && l[0] == kind && l[1] == dialog && l[2] == at) return l;
    return {};
  }
};

std::string TempReport(int dpi) {
  wchar_t dir[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, dir);
  return Narrow(dir) + "lyrane_dpi_" + std::to_string(dpi) + ".txt";
}

// Each dpi's child runs once for the whole program.
const DpiRun& RunAt(int dpi) {
  static std::map<int, DpiRun> runs;
  auto it = runs.find(dpi);
  if (it != runs.end()) return it->second;
  DpiRun run;
  const std::string path = TempReport(dpi);
  DeleteFileW(Widen(path).c_str());
  run.exitCode = dpichild::RunAtDpi(dpi, L"--report \"" + Widen(path) + L"\"", 240000);
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::vector<std::string> parts;
    for (std::string w; words >> w;) parts.push_back(w);
    if (!parts.empty()) run.lines.push_back(parts);
  }
  DeleteFileW(Widen(path).c_str());
  return runs[dpi] = run;
}

const char* const kDialogs[] = {"ConfigWnd", "NewCommand", "ChoosePlaylist", "ChooseFolder", "PlugIns", "JumpToFile",
                                "GuardConfig", "GuardPassword", "TimerPrompt", "Countdown", "About"};

class EveryDpi : public ::testing::TestWithParam<int> {};

TEST_P(EveryDpi, TheChildSeesItsDpiAndOpensEveryDialog) {
  const DpiRun& run = RunAt(GetParam());
  ASSERT_EQ(run.exitCode, 0);
  ASSERT_FALSE(run.lines.empty());
  const auto& first = run.lines.front();
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], "dpi");
  EXPECT_EQ(std::stoi(first[1]), GetParam()) << "LOGPIXELSY";
  EXPECT_EQ(std::stoi(first[2]), GetParam()) << "GetDpiForWindow";
  for (const char* d : kDialogs) {
    const auto size = run.Find("size", d, "created");
    ASSERT_EQ(size.size(), 7u) << d << " did not open";
    EXPECT_GT(std::stoi(size[5]), 0) << d << " has no text to measure";
  }
  EXPECT_EQ(run.lines.back(), std::vector<std::string>{"end"});
}

// Our own forms; the choosers are the system's dialogs, whose texts are the system's to fit.
TEST_P(EveryDpi, NoTextIsCutInOurForms) {
  const DpiRun& run = RunAt(GetParam());
  std::set<std::string> foreign;
  for (const auto& l : run.lines)
    if (l[0] == "size" && l.size() == 7 && l[6] == "foreign") foreign.insert(l[1]);
  std::string cut, foreignCut;
  for (const auto& l : run.lines) {
    if (l[0] != "cut" || l.size() != 8) continue;
    std::string entry = l[1] + "." + l[3] + " (" + l[2] + "): needs " + l[4] + "x" + l[5] + ", has " + l[6] + "x" + l[7] + "\n";
    (foreign.count(l[1]) ? foreignCut : cut) += entry;
  }
  EXPECT_EQ(cut, "") << "at " << GetParam() << " dpi";
  if (!foreignCut.empty()) std::printf("System dialogs at %d dpi, texts cut:\n%s", GetParam(), foreignCut.c_str());
}

INSTANTIATE_TEST_SUITE_P(Dpi, EveryDpi, ::testing::ValuesIn(kDpis), [](const auto& info) {
  return std::to_string(info.param);
});

// At 144 dpi each form is half as large again as at 96.
TEST(DpiScale, FormsAt144AreOneAndAHalfTimesTheirSizeAt96) {
  const DpiRun& at96 = RunAt(96);
  const DpiRun& at144 = RunAt(144);
  for (const char* d : kDialogs) {
    const auto a = at96.Find("size", d, "created"), b = at144.Find("size", d, "created");
    ASSERT_EQ(a.size(), 7u) << d;
    ASSERT_EQ(b.size(), 7u) << d;
    if (a[6] != "ours") continue;
    for (int i : {3, 4}) {
      const double ratio = std::stod(b[i]) / std::stod(a[i]);
      EXPECT_NEAR(ratio, 1.5, 1.5 * 0.05) << d << (i == 3 ? " width " : " height ") << a[i] << " -> " << b[i];
    }
  }
}

// WM_DPICHANGED, as a per-monitor host gets it: the form takes the rectangle suggested, and what
// it lays out again fits as well as a form made at that dpi.
TEST(DpiScale, AFormTakesTheSuggestedRectangleAndLaysOutAgain) {
  const DpiRun& at96 = RunAt(96);
  const DpiRun& made = RunAt(kChangedDpi);
  int forms = 0;
  for (const char* d : kDialogs) {
    const auto created = at96.Find("size", d, "created");
    if (created.size() != 7 || created[6] != "ours") continue;
    ++forms;
    const auto changed = at96.Find("dpichanged", d, "taken");
    EXPECT_EQ(changed.size(), 4u) << d << " did not take the suggested rectangle";
    if (changed.size() == 4) EXPECT_EQ(std::stoi(changed[3]), kChangedDpi) << d;
    const auto after = at96.Find("size", d, "changed"), native = made.Find("size", d, "created");
    ASSERT_EQ(after.size(), 7u) << d;
    ASSERT_EQ(native.size(), 7u) << d;
    // The same controls measured, at the size a form made at that dpi has.
    EXPECT_EQ(after[5], native[5]) << d;
    for (int i : {3, 4}) EXPECT_NEAR(std::stod(after[i]), std::stod(native[i]), std::stod(native[i]) * 0.05) << d;
  }
  EXPECT_GT(forms, 5);
  std::string cut;
  for (const auto& l : at96.lines)
    if (l[0] == "cut" && l.size() == 8 && l[2] == "changed") cut += l[1] + "." + l[3] + " needs " + l[4] + "x" + l[5] + "\n";
  EXPECT_EQ(cut, "") << "after WM_DPICHANGED to " << kChangedDpi;
}

// The bar's built-in look: as high as its pieces at the dpi, the font inside it, the stored width
// kept at 96 dpi and shown at the dpi.
TEST(DpiScale, TheBarScalesItsHeightFontAndWidth) {
  for (int dpi : kDpis) {
    const DpiRun& run = RunAt(dpi);
    std::vector<std::vector<std::string>> bars;
    for (const auto& l : run.lines)
      if (l[0] == "bar" && l.size() == 6) bars.push_back(l);
    ASSERT_FALSE(bars.empty()) << dpi;
    for (const auto& b : bars) {
      const int shownAt = b[1] == "changed" ? kChangedDpi : dpi;
      const int width = std::stoi(b[2]), height = std::stoi(b[3]), text = std::stoi(b[4]);
      EXPECT_EQ(height, (TrackInfoWnd::kHeight * shownAt + 48) / 96) << dpi << " " << b[1];
      EXPECT_LE(text, height) << dpi << " " << b[1] << ": the text is cut";
      EXPECT_GT(text, TrackInfoWnd::kHeight * shownAt / 96 / 2) << dpi << " " << b[1] << ": the font did not grow";
      EXPECT_EQ(width, MulDiv(330, shownAt, 96)) << dpi << " " << b[1];
      EXPECT_EQ(std::stoi(b[5]), 330) << dpi << " " << b[1] << ": the stored width changed";
    }
  }
}

// The layer's own part of WM_DPICHANGED, on a sizeable form of this process: the rectangle taken,
// every control at its new font and place, the anchors kept, the columns the user set scaled.
TEST(DpiScale, WmDpiChangedScalesControlsFontsColumnsAndAnchors) {
  Form form({.name = "TDpiForm", .caption = "Dpi", .clientWidth = 300, .clientHeight = 200,
             .border = BorderStyle::Sizeable, .translated = false},
            {
                {.name = "lCaption", .kind = ControlKind::Label, .parent = "", .left = 8, .top = 8, .width = 0,
                 .height = 0, .text = "A label that sizes itself"},
                {.name = "lvList", .kind = ControlKind::ListView, .parent = "", .left = 8, .top = 30, .width = 200,
                 .height = 100, .text = "One|Two", .anchors = anchor::All},
                {.name = "seCount", .kind = ControlKind::SpinEdit, .parent = "", .left = 8, .top = 140, .width = 60,
                 .height = 21, .text = "30"},
                {.name = "butClose", .kind = ControlKind::Button, .parent = "", .left = 217, .top = 167, .width = 75,
                 .height = 25, .text = "Close", .anchors = anchor::Right | anchor::Bottom},
            });
  form.Create();
  const int from = form.Dpi(), to = from * 2;
  auto& list = form.Get<ListView>("lvList");
  list.SetColumnWidth(0, form.Scale(70));  // as the user dragged it
  RECT now, client;
  GetWindowRect(form.hwnd(), &now);
  GetClientRect(form.hwnd(), &client);
  const int frameX = (now.right - now.left) - client.right, frameY = (now.bottom - now.top) - client.bottom;
  // Twice the scale, and a little larger than that, so the anchors have something to do.
  const RECT suggested = {now.left, now.top, now.left + client.right * 2 + 40 + frameX, now.top + client.bottom * 2 + 20 + frameY};
  SendMessageW(form.hwnd(), WM_DPICHANGED, MAKEWPARAM(to, to), reinterpret_cast<LPARAM>(&suggested));

  RECT after;
  GetWindowRect(form.hwnd(), &after);
  EXPECT_TRUE(EqualRect(&after, &suggested));
  EXPECT_EQ(form.Dpi(), to);
  EXPECT_EQ(form.Scale(100), MulDiv(100, to, 96));
  for (const auto& c : form.controls())
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageW(c->hwnd(), WM_GETFONT, 0, 0)), DialogFontAt(to)) << c->name();
  EXPECT_NEAR(list.ColumnWidth(0), MulDiv(70, to, 96), 1);
  EXPECT_NEAR(list.ColumnWidth(1), MulDiv(100, to, 96), 1);
  // The button keeps its distance, at the new scale, to the right and bottom edges.
  GetClientRect(form.hwnd(), &client);
  const RECT button = form["butClose"].Bounds();
  EXPECT_EQ(client.right - button.right, MulDiv(8, to, 96));
  EXPECT_EQ(client.bottom - button.bottom, MulDiv(8, to, 96));
  EXPECT_EQ(button.right - button.left, MulDiv(75, to, 96));
  // The list stretches with both; the spin edit with its up-down fills its row at the new scale.
  const RECT lv = form["lvList"].Bounds();
  EXPECT_EQ(lv.right - lv.left, MulDiv(200, to, 96) + 40);
  EXPECT_EQ(lv.bottom - lv.top, MulDiv(100, to, 96) + 20);
  auto& spin = form.Get<SpinEdit>("seCount");
  RECT ud;
  GetWindowRect(spin.UpDown(), &ud);
  MapWindowPoints(nullptr, form.hwnd(), reinterpret_cast<POINT*>(&ud), 2);
  EXPECT_EQ(ud.right, MulDiv(8 + 60, to, 96));
  EXPECT_EQ(spin.Value(), 30);
  // The label grew to its text in the new font.
  Measure m;
  ASSERT_TRUE(MeasureControl(form.hwnd(), form["lCaption"].hwnd(), m));
  EXPECT_LE(m.need.cx, m.have.cx);
  EXPECT_LE(m.need.cy, m.have.cy);
  EXPECT_GT(m.have.cx, MulDiv(100, to, 96));
}

}  // namespace

int main(int argc, char** argv) {
  if (dpichild::ChildDpi()) {
    for (int i = 1; i + 1 < argc; ++i)
      if (std::string(argv[i]) == "--report") return RunChild(argv[i + 1]);
    return 2;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
