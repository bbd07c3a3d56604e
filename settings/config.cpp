#include "settings/config.h"

#include <mutex>
#include <stdexcept>

namespace lyrane {

namespace {

const EnumInfo& MainWindowEnum() {
  static const EnumInfo e{{"mwgsDontMove", "mwgsDontResize"}};
  return e;
}
const EnumInfo& EQWindowEnum() {
  static const EnumInfo e{{"eqgsDontMove"}};
  return e;
}
const EnumInfo& PlaylistWindowEnum() {
  static const EnumInfo e{{"plgsDontMove", "plgsDontResize", "plgsBlockShowHide"}};
  return e;
}
const EnumInfo& PowerActionEnum() {
  static const EnumInfo e{{"lpaPowerButtonAction", "lpaSuspend", "lpaHibernate", "lpaShutdown",
                           "lpaShutdownReset", "lpaPowerOff"}};
  return e;
}
const EnumInfo& PlayingStatusEnum() {
  static const EnumInfo e{{"psStop", "psPlay", "psPause"}};
  return e;
}

std::string& InstalledLanguage() {
  static std::string lang;
  return lang;
}

// Property helpers for plain fields of a class T.
template <class T, class F>
PropInfo Field(const char* name, PropKind kind, F T::*field, std::optional<std::int64_t> def,
               const EnumInfo* info = nullptr) {
  return Props<T>::Ordinal(
      name, kind, [field](const T& o) { return static_cast<std::int64_t>(o.*field); },
      [field](T& o, std::int64_t v) { o.*field = static_cast<F>(v); }, def, info);
}

// B is bool or std::atomic<bool>; either is read and written as a whole value.
template <class T, class B>
PropInfo BoolField(const char* name, B T::*field, std::optional<bool> def) {
  return Props<T>::Ordinal(
      name, PropKind::Boolean, [field](const T& o) { return std::int64_t(o.*field ? 1 : 0); },
      [field](T& o, std::int64_t v) { o.*field = v != 0; },
      def ? std::optional<std::int64_t>(*def ? 1 : 0) : std::nullopt);
}

template <class T>
PropInfo StringField(const char* name, std::string T::*field, std::function<std::string()> initial = nullptr) {
  PropInfo p = Props<T>::String(
      name, [field](const T& o) { return o.*field; },
      [field](T& o, const std::string& v) { o.*field = v; });
  p.initialString = std::move(initial);
  return p;
}

}  // namespace

const PropertyTable& WinampGuardOptions::Properties() const {
  using T = WinampGuardOptions;
  static const PropertyTable table = {
      Field<T>("MainWindow", PropKind::Set, &T::MainWindow, std::nullopt, &MainWindowEnum()),
      Field<T>("EQWindow", PropKind::Set, &T::EQWindow, std::nullopt, &EQWindowEnum()),
      Field<T>("PlaylistWindow", PropKind::Set, &T::PlaylistWindow, std::nullopt,
               &PlaylistWindowEnum()),
      StringField<T>("Password", &T::Password, [] { return std::string(kEmptyPasswordDigest); }),
  };
  return table;
}

const PropertyTable& WinampGuard::Properties() const {
  using T = WinampGuard;
  static const PropertyTable table = {
      BoolField<T>("Enabled", &T::Enabled, std::nullopt),
      Props<T>::SubObject("Options", [](T& g) -> StreamingClass* { return &g.Options; }),
  };
  return table;
}

const PropertyTable& TrackInfoOptions::Properties() const {
  using T = TrackInfoOptions;
  static const PropertyTable table = {
      Field<T>("X", PropKind::Int32, &T::X, std::nullopt),
      Field<T>("Y", PropKind::Int32, &T::Y, std::nullopt),
      Field<T>("Delay", PropKind::Int32, &T::Delay, 15),
      Field<T>("AlphaBlend", PropKind::UInt8, &T::AlphaBlend, 255),
      BoolField<T>("AutoPopup", &T::AutoPopup, true),
      BoolField<T>("Tooltips", &T::Tooltips, true),
      BoolField<T>("SmartBlending", &T::SmartBlending, true),
      Field<T>("Width", PropKind::Int32, &T::Width, std::nullopt),
      StringField<T>("FontColor", &T::FontColor),
      StringField<T>("FontName", &T::FontName, [] { return std::string(kDefaultFontName); }),
  };
  return table;
}

const PropertyTable& MyPlaylistOptions::Properties() const {
  using T = MyPlaylistOptions;
  static const PropertyTable table = {
      BoolField<T>("Enabled", &T::Enabled, true),
      Field<T>("PLPos", PropKind::Int32, &T::PLPos, 0),
      Field<T>("TrackPos", PropKind::Int32, &T::TrackPos, 0),
      Field<T>("Mode", PropKind::Enumeration, &T::Mode, 0, &PlayingStatusEnum()),
  };
  return table;
}

void MyPlaylistOptions::CaptureFromPlayer(PlayerQueries& player) {
  PLPos = player.ListPos();
  Mode = PlayingStatusFromAnswer(player.IsPlaying());
  TrackPos = Mode == psStop ? 0 : player.OutputTime();
}

void SetInstalledLanguage(const std::string& langFile) { InstalledLanguage() = langFile; }

std::string InitialLanguage() {
  const std::string& lang = InstalledLanguage();
  return lang.empty() ? std::string("English") : lang;
}

Settings::Settings(StreamingClass* owner)
    : StreamingClass(owner),
      Hotkeys(this),
      Language(InitialLanguage()),
      winampGuard(this),
      tiOptions(this),
      myPlaylistOptions(this) {}

const PropertyTable& Settings::Properties() const {
  using T = Settings;
  static const PropertyTable table = {
      Props<T>::SubObject("Hotkeys", [](T& s) -> StreamingClass* { return &s.Hotkeys; }),
      BoolField<T>("Enabled", &T::Enabled, true),
      StringField<T>("Language", &T::Language, InitialLanguage),
      BoolField<T>("mkbSupport", &T::mkbSupport, true),
      Props<T>::SubObject("WinampGuard", [](T& s) -> StreamingClass* { return &s.winampGuard; }),
      Props<T>::SubObject("tiOptions", [](T& s) -> StreamingClass* { return &s.tiOptions; }),
      Field<T>("PowerActionDelay", PropKind::Int32, &T::PowerActionDelay, 15),
      Field<T>("PowerAction", PropKind::Enumeration, &T::PowerAction, 0, &PowerActionEnum()),
      BoolField<T>("jtfTooltips", &T::jtfTooltips, true),
      Field<T>("jtfWidth", PropKind::UInt16, &T::jtfWidth, 400),
      Field<T>("jtfHeight", PropKind::UInt16, &T::jtfHeight, 400),
      BoolField<T>("UseAltKey", &T::UseAltKey, false),
      // Written by older versions before My Playlist had its own options; read into them.
      Props<T>::Ordinal("MyPlaylist", PropKind::Boolean, nullptr,
                        [](T& s, std::int64_t v) { s.myPlaylistOptions.Enabled = v != 0; }),
      Props<T>::Ordinal("PLPos", PropKind::Int32, nullptr, [](T& s, std::int64_t v) {
        s.myPlaylistOptions.PLPos = static_cast<std::int32_t>(v);
      }),
      Props<T>::SubObject("MyPlaylistOptions",
                          [](T& s) -> StreamingClass* { return &s.myPlaylistOptions; }),
      Field<T>("HintHidePause", PropKind::Int32, &T::HintHidePause, std::nullopt),
      Field<T>("CfgWndCol1Width", PropKind::Int32, &T::CfgWndCol1Width, 87),
      Field<T>("CfgWndCol2Width", PropKind::Int32, &T::CfgWndCol2Width, 87),
      Field<T>("CfgWndCol3Width", PropKind::Int32, &T::CfgWndCol3Width, 87),
      // Accepted for old files and consulted nowhere.
      Props<T>::Ordinal("Version", PropKind::UInt16, nullptr, [](T&, std::int64_t) {}),
  };
  return table;
}

std::uint32_t DelayMilliseconds(std::int64_t seconds) {
  if (seconds <= 0) return 0;
  if (seconds > kTimerMaximumMs / 1000) return kTimerMaximumMs;
  return static_cast<std::uint32_t>(seconds * 1000);
}

int Settings::EffectivePowerAction() const {
  switch (PowerAction) {
    case LyranePowerAction::lpaSuspend: return PowerActionSleep;
    case LyranePowerAction::lpaHibernate: return PowerActionHibernate;
    case LyranePowerAction::lpaShutdown: return PowerActionShutdown;
    case LyranePowerAction::lpaShutdownReset: return PowerActionShutdownReset;
    case LyranePowerAction::lpaPowerOff: return PowerActionShutdownOff;
    case LyranePowerAction::lpaPowerButtonAction: break;
  }
  if (!powerInfo_) throw std::runtime_error("The power button action is not available");
  return powerInfo_->GetPowerButtonAction();
}

void Settings::TakeOverOwnedParts(Settings& from) {
  if (&from == this) return;
  powerInfo_ = std::move(from.powerInfo_);
}

void RegisterStreamingClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterStreamingClass("TStreamingClass", [] { return std::make_unique<StreamingClass>(); });
    RegisterStreamingClass("THotkeyInfo", [] { return std::make_unique<HotkeyInfo>(); });
    RegisterStreamingClass("THotkeysInfo", [] { return std::make_unique<HotkeysInfo>(); });
    RegisterStreamingClass("TSettings", [] { return std::make_unique<Settings>(); });
    RegisterStreamingClass("TTrackInfoOptions", [] { return std::make_unique<TrackInfoOptions>(); });
    RegisterStreamingClass("TWinampGuard", [] { return std::make_unique<WinampGuard>(); });
    RegisterStreamingClass("TWinampGuardOptions",
                           [] { return std::make_unique<WinampGuardOptions>(); });
  });
}

}  // namespace lyrane
