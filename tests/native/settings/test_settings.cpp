// The settings model: initial values, the fresh-installation text, hand-written files.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "settings/config.h"

namespace lyrane::test {
namespace {

class SettingsModel : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterStreamingClasses();
    SetInstalledLanguage("");
  }
  void TearDown() override { SetInstalledLanguage(""); }

  static std::unique_ptr<Settings> Load(const std::string& text) {
    std::unique_ptr<StreamingClass> obj = LoadFromText(text, "TSettings");
    return std::unique_ptr<Settings>(static_cast<Settings*>(obj.release()));
  }
};

TEST_F(SettingsModel, FreshInstallationText) {
  Settings s;
  EXPECT_EQ(s.SaveToText(),
            "object TSettings\r\n"
            "  Language = 'English'\r\n"
            "  WinampGuard.Enabled = False\r\n"
            "  WinampGuard.Options.MainWindow = [mwgsDontMove]\r\n"
            "  WinampGuard.Options.EQWindow = [eqgsDontMove]\r\n"
            "  WinampGuard.Options.PlaylistWindow = [plgsDontMove]\r\n"
            "  WinampGuard.Options.Password = '81051bcc2cf1bedf378224b0a93e2877'\r\n"
            "  tiOptions.X = 0\r\n"
            "  tiOptions.Y = 0\r\n"
            "  tiOptions.Width = 275\r\n"
            "  tiOptions.FontName = 'Tahoma'\r\n"
            "  HintHidePause = 5000\r\n"
            "end\r\n");
}

// A string whose new object starts non-empty is written even when empty, so an empty value reads
// back empty instead of turning into the start value (found by fuzz_objecttext).
TEST_F(SettingsModel, EmptyStringsWhoseStartIsNotEmptySurviveARoundTrip) {
  const std::string text =
      "object TSettings\r\n"
      "  Language = ''\r\n"
      "  WinampGuard.Options.Password = ''\r\n"
      "  tiOptions.FontName = ''\r\n"
      "end\r\n";
  std::unique_ptr<Settings> s = Load(text);
  EXPECT_EQ(s->Language, "");
  EXPECT_EQ(s->winampGuard.Options.Password, "");
  EXPECT_EQ(s->tiOptions.FontName, "");
  const std::string written = s->SaveToText();
  EXPECT_NE(written.find("  Language = ''\r\n"), std::string::npos) << written;
  std::unique_ptr<Settings> again = Load(written);
  EXPECT_EQ(again->Language, "");
  EXPECT_EQ(again->winampGuard.Options.Password, "");
  EXPECT_EQ(again->tiOptions.FontName, "");
  EXPECT_EQ(again->SaveToText(), written);
}

TEST_F(SettingsModel, InitialValues) {
  Settings s;
  EXPECT_EQ(s.Hotkeys.Count(), 0);
  EXPECT_TRUE(s.Enabled);
  EXPECT_TRUE(s.mkbSupport);
  EXPECT_EQ(s.PowerActionDelay, 15);
  EXPECT_EQ(s.PowerAction, LyranePowerAction::lpaPowerButtonAction);
  EXPECT_TRUE(s.jtfTooltips);
  EXPECT_EQ(s.jtfWidth, 400);
  EXPECT_EQ(s.jtfHeight, 400);
  EXPECT_FALSE(s.UseAltKey);
  EXPECT_TRUE(s.myPlaylistOptions.Enabled);
  EXPECT_EQ(s.myPlaylistOptions.Mode, PlayingStatus::psStop);
  EXPECT_EQ(s.tiOptions.Delay, 15);
  EXPECT_EQ(s.tiOptions.AlphaBlend, 255);
  EXPECT_EQ(s.tiOptions.FontColor, "");
  EXPECT_EQ(s.CfgWndCol1Width, 87);
  EXPECT_EQ(s.CfgWndCol3Width, 87);
}

TEST_F(SettingsModel, InstalledLanguageIsTheInitialLanguage) {
  SetInstalledLanguage("Russian");
  Settings s;
  EXPECT_EQ(s.Language, "Russian");
}

TEST_F(SettingsModel, WriteOnlyMyPlaylistPLPosAndVersion) {
  auto s = Load("object TSettings\r\n  MyPlaylist = False\r\n  PLPos = 3\r\n  Version = 5\r\nend\r\n");
  EXPECT_FALSE(s->myPlaylistOptions.Enabled);
  EXPECT_EQ(s->myPlaylistOptions.PLPos, 3);
  // Written back under the sub-object's own path, never as the old names.
  std::string text = s->SaveToText();
  EXPECT_NE(text.find("  MyPlaylistOptions.Enabled = False\r\n"), std::string::npos);
  EXPECT_NE(text.find("  MyPlaylistOptions.PLPos = 3\r\n"), std::string::npos);
  EXPECT_EQ(text.find("  MyPlaylist ="), std::string::npos);
  EXPECT_EQ(text.find("Version"), std::string::npos);
}

// A settings file as a person might write it: hex numbers, an object name, strings over
// several lines, the write-only properties and bindings inside the settings text.
TEST_F(SettingsModel, HandWrittenText) {
  const std::string text =
      "object Settings1: TSettings\r\n"
      "  enabled = false\r\n"
      "  Language = 'Deu' +\r\n"
      "    'tsch'\r\n"
      "  WinampGuard.Enabled = TRUE\r\n"
      "  WinampGuard.Options.MainWindow = [mwgsDontResize, mwgsDontMove]\r\n"
      "  WinampGuard.Options.PlaylistWindow = []\r\n"
      "  tiOptions.X = $10\r\n"
      "  tiOptions.Y = -20\r\n"
      "  tiOptions.AlphaBlend = $C0\r\n"
      "  tiOptions.FontColor = '#FF8000'\r\n"
      "  tiOptions.FontName = \r\n"
      "    'Lucida' +\r\n"
      "    ' Console'\r\n"
      "  PowerActionDelay = $3C\r\n"
      "  PowerAction = lpaHibernate\r\n"
      "  jtfWidth = $258\r\n"
      "  MyPlaylist = False\r\n"
      "  PLPos = 7\r\n"
      "  MyPlaylistOptions.TrackPos = 61000\r\n"
      "  MyPlaylistOptions.Mode = psPause\r\n"
      "  Version = $10\r\n"
      "  Hotkeys.Info = \r\n"
      "    'object THotkeyInfo'#13#10'  ShortcutString = '#39'[17, 74, 91, 162]'#39 +\r\n"
      "    #13#10'  Command = wacJumpToFile'#13#10'end'#13#10\r\n"
      "  HintHidePause = 2500\r\n"
      "end\r\n";
  auto s = Load(text);
  EXPECT_FALSE(s->Enabled);
  EXPECT_EQ(s->Language, "Deutsch");
  EXPECT_TRUE(s->winampGuard.Enabled);
  EXPECT_EQ(s->winampGuard.Options.MainWindow, 3u);
  EXPECT_EQ(s->winampGuard.Options.EQWindow, 1u);
  EXPECT_EQ(s->winampGuard.Options.PlaylistWindow, 0u);
  EXPECT_EQ(s->tiOptions.X, 16);
  EXPECT_EQ(s->tiOptions.Y, -20);
  EXPECT_EQ(s->tiOptions.AlphaBlend, 192);
  EXPECT_EQ(s->tiOptions.FontColor, "#FF8000");
  EXPECT_EQ(s->tiOptions.FontName, "Lucida Console");
  EXPECT_EQ(s->PowerActionDelay, 60);
  EXPECT_EQ(s->PowerAction, LyranePowerAction::lpaHibernate);
  EXPECT_EQ(s->jtfWidth, 600);
  EXPECT_FALSE(s->myPlaylistOptions.Enabled);
  EXPECT_EQ(s->myPlaylistOptions.PLPos, 7);
  EXPECT_EQ(s->myPlaylistOptions.TrackPos, 61000);
  EXPECT_EQ(s->myPlaylistOptions.Mode, PlayingStatus::psPause);
  EXPECT_EQ(s->HintHidePause, 2500);
  ASSERT_EQ(s->Hotkeys.Count(), 1);
  EXPECT_EQ(s->Hotkeys[0].GetShortcutString(), "[17, 74, 91, 162]");
  EXPECT_EQ(s->Hotkeys[0].Command(), WinampCommand::wacJumpToFile);
  // The bindings never go into the settings text.
  EXPECT_EQ(s->SaveToText().find("Hotkeys"), std::string::npos);
}

TEST_F(SettingsModel, ChangedSettingsRoundTrip) {
  Settings s;
  s.Enabled = false;
  s.Language = "Fran\u00E7ais";
  s.tiOptions.SmartBlending = false;
  s.tiOptions.Delay = 0;
  s.PowerAction = LyranePowerAction::lpaPowerOff;
  s.UseAltKey = true;
  s.jtfHeight = 65535;
  s.CfgWndCol2Width = -1;
  s.winampGuard.Options.Password = "0123456789abcdef0123456789abcdef";
  s.winampGuard.Options.PlaylistWindow = 0b111;
  std::string text = s.SaveToText();
  auto back = Load(text);
  EXPECT_EQ(back->SaveToText(), text);
  EXPECT_EQ(back->Language, s.Language);
  EXPECT_FALSE(back->tiOptions.SmartBlending);
  EXPECT_EQ(back->jtfHeight, 65535);
  EXPECT_EQ(back->CfgWndCol2Width, -1);
  EXPECT_NE(text.find("  Language = 'Fran'#231'ais'\r\n"), std::string::npos);
  EXPECT_NE(text.find("[plgsDontMove, plgsDontResize, plgsBlockShowHide]"), std::string::npos);
}

// Enabled is shared with the checker thread, yet reads and writes like any other Boolean: only
// False is written, and a read or a later switch comes back as it was stored.
TEST_F(SettingsModel, EnabledRoundTripsThroughTheText) {
  static_assert(std::is_same_v<decltype(Settings::Enabled), std::atomic<bool>>);
  for (bool on : {false, true}) {
    Settings s;
    s.Enabled.store(on);
    const std::string text = s.SaveToText();
    EXPECT_EQ(text.find("  Enabled = False\r\n") != std::string::npos, !on) << text;
    EXPECT_EQ(text.find("Enabled = True"), std::string::npos) << text;
    auto back = Load(text);
    EXPECT_EQ(back->Enabled.load(), on);
    back->Enabled.store(!on);
    EXPECT_EQ(Load(back->SaveToText())->Enabled.load(), !on);
  }
  EXPECT_TRUE(Load("object TSettings Enabled = False Enabled = TRUE end")->Enabled.load());
}

TEST_F(SettingsModel, RootMustBeSettings) {
  EXPECT_THROW(LoadFromText("object THotkeyInfo end", "TSettings"), StreamingError);
  EXPECT_THROW(LoadFromText("", "TSettings"), StreamingError);
}

struct PowerCase {
  LyranePowerAction action;
  int expected;
};

class EffectivePower : public SettingsModel, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(EffectivePower, FixedActions) {
  Settings s;
  s.PowerAction = GetParam().action;
  EXPECT_EQ(s.EffectivePowerAction(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EffectivePower,
    ::testing::Values(PowerCase{LyranePowerAction::lpaSuspend, 2},
                      PowerCase{LyranePowerAction::lpaHibernate, 3},
                      PowerCase{LyranePowerAction::lpaShutdown, 4},
                      PowerCase{LyranePowerAction::lpaShutdownReset, 5},
                      PowerCase{LyranePowerAction::lpaPowerOff, 6}));

class FixedButton : public PowerInfo {
 public:
  explicit FixedButton(int action) : action_(action) {}
  int GetPowerButtonAction() const override { return action_; }

 private:
  int action_;
};

TEST_F(SettingsModel, PowerButtonActionAsksThePowerInformation) {
  Settings s;
  EXPECT_THROW(s.EffectivePowerAction(), std::runtime_error);
  s.SetPowerInfo(std::make_unique<FixedButton>(6));
  EXPECT_EQ(s.EffectivePowerAction(), 6);
  Settings replacement;
  replacement.TakeOverOwnedParts(s);
  EXPECT_EQ(replacement.EffectivePowerAction(), 6);
  EXPECT_EQ(s.GetPowerInfo(), nullptr);
}

struct CaptureCase {
  int isPlaying;
  PlayingStatus mode;
  int trackPos;
};

class ScriptedPlayer : public PlayerQueries {
 public:
  explicit ScriptedPlayer(int state) : state_(state) {}
  int ListPos() override { return 4; }
  int IsPlaying() override { return state_; }
  int OutputTime() override {
    ++timeAsked;
    return 12345;
  }
  int timeAsked = 0;

 private:
  int state_;
};

class Capture : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(Capture, FromPlayer) {
  MyPlaylistOptions o;
  o.TrackPos = 99;
  ScriptedPlayer player(GetParam().isPlaying);
  o.CaptureFromPlayer(player);
  EXPECT_EQ(o.PLPos, 4);
  EXPECT_EQ(o.Mode, GetParam().mode);
  EXPECT_EQ(o.TrackPos, GetParam().trackPos);
  EXPECT_EQ(player.timeAsked, GetParam().mode == PlayingStatus::psStop ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Capture,
                         ::testing::Values(CaptureCase{1, PlayingStatus::psPlay, 12345},
                                           CaptureCase{2, PlayingStatus::psPause, 12345},
                                           CaptureCase{3, PlayingStatus::psPause, 12345},
                                           CaptureCase{0, PlayingStatus::psStop, 0},
                                           CaptureCase{-1, PlayingStatus::psStop, 0}));

// The ordinal properties of `o` and its sub-objects, by path ("tiOptions.Delay"), that are both
// written and read.
void WrittenOrdinals(StreamingClass& o, const std::string& prefix, std::vector<std::string>& paths) {
  for (const PropInfo& p : o.Properties()) {
    if (p.kind == PropKind::SubObject)
      WrittenOrdinals(*p.getSubObject(o), prefix + p.name + ".", paths);
    else if (p.kind != PropKind::String && p.HasReader() && p.HasWriter())
      paths.push_back(prefix + p.name);
  }
}

// The object a path leads to, and the property it names there.
std::pair<StreamingClass*, const PropInfo*> Resolve(StreamingClass& root, const std::string& path) {
  StreamingClass* o = &root;
  size_t start = 0;
  for (size_t dot; (dot = path.find('.', start)) != std::string::npos; start = dot + 1)
    o = o->FindProperty(path.substr(start, dot - start))->getSubObject(*o);
  return {o, o->FindProperty(path.substr(start))};
}

// A value that is left out because it equals its declared default must read back as itself, so
// every declared default has to be the constructor's value. Each written ordinal of the settings
// is set to its start value, its declared default and one other value, and read back.
TEST_F(SettingsModel, EveryOrdinalValueReadsBackAsWritten) {
  Settings fresh;
  std::vector<std::string> paths;
  WrittenOrdinals(fresh, "", paths);
  ASSERT_GE(paths.size(), 20u);
  for (const std::string& path : paths) {
    const auto [owner, prop] = Resolve(fresh, path);
    const std::int64_t start = prop->getOrdinal(*owner);
    std::int64_t other = start + 1;
    if (prop->kind == PropKind::Boolean) other = !start;
    if (prop->kind == PropKind::UInt8) other &= 0xFF;
    if (prop->kind == PropKind::UInt16) other &= 0xFFFF;
    if (prop->kind == PropKind::Enumeration) other %= static_cast<std::int64_t>(prop->enumInfo->members.size());
    if (prop->kind == PropKind::Set) other = start ^ 1;
    std::vector<std::int64_t> values = {start, other};
    if (prop->defaultValue) values.push_back(*prop->defaultValue);
    for (const std::int64_t value : values) {
      Settings s;
      const auto [o, p] = Resolve(s, path);
      p->setOrdinal(*o, value);
      const std::string text = s.SaveToText();
      std::unique_ptr<Settings> back = Load(text);
      const auto [bo, bp] = Resolve(*back, path);
      EXPECT_EQ(bp->getOrdinal(*bo), value) << path << " = " << value << " written as\n" << text;
    }
  }
}

// The delay settings have no bound in the file or the dialog; seconds × 1000 must neither wrap
// in 32 bits nor pass the longest timer interval.
TEST(DelayMilliseconds, ClampedToTheTimerMaximum) {
  const struct {
    std::int64_t seconds;
    std::uint32_t ms;
  } cases[] = {
      {15, 15000},
      {1, 1000},
      {0, 0},
      {-5, 0},
      {2147483, 2147483000u},      // the last whole second below the maximum
      {2147484, kTimerMaximumMs},  // × 1000 passes 2^31 - 1
      {4294968, kTimerMaximumMs},  // × 1000 wraps 32 bits to a small number
      {INT32_MAX, kTimerMaximumMs},
  };
  for (const auto& c : cases) EXPECT_EQ(DelayMilliseconds(c.seconds), c.ms) << c.seconds;
}

}  // namespace
}  // namespace lyrane::test
