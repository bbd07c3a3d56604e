#include "settings/config.h"

#include <mutex>
#include <stdexcept>
#include <type_traits>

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

// Whether an ordinal property declares a default, which is then the value the class's constructor
// gives the field, read from a new object. Written out a second time, the two could drift, and a
// value equal to the declared default would be left out of the file and read back as the
// constructor's.
enum class Default : bool { None, Constructor };

template <class T, class F>
std::optional<std::int64_t> DeclaredDefault(F T::*field, Default d) {
  if (d == Default::None) return std::nullopt;
  const T fresh;
  if constexpr (std::is_same_v<F, bool> || std::is_same_v<F, std::atomic<bool>>)
    return fresh.*field ? 1 : 0;
  else
    return static_cast<std::int64_t>(fresh.*field);
}

template <class T, class F>
PropInfo Field(const char* name, PropKind kind, F T::*field, Default d, const EnumInfo* info = nullptr) {
  return Props<T>::Ordinal(
      name, kind, [field](const T& o) { return static_cast<std::int64_t>(o.*field); },
      [field](T& o, std::int64_t v) { o.*field = static_cast<F>(v); }, DeclaredDefault(field, d), info);
}

// B is bool or std::atomic<bool>; either is read and written as a whole value.
template <class T, class B>
PropInfo BoolField(const char* name, B T::*field, Default d) {
  return Props<T>::Ordinal(
      name, PropKind::Boolean, [field](const T& o) { return std::int64_t(o.*field ? 1 : 0); },
      [field](T& o, std::int64_t v) { o.*field = v != 0; }, DeclaredDefault(field, d));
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
      Field<T>("MainWindow", PropKind::Set, &T::MainWindow, Default::None, &MainWindowEnum()),
      Field<T>("EQWindow", PropKind::Set, &T::EQWindow, Default::None, &EQWindowEnum()),
      Field<T>("PlaylistWindow", PropKind::Set, &T::PlaylistWindow, Default::None,
               &PlaylistWindowEnum()),
      StringField<T>("Password", &T::Password, [] { return std::string(kEmptyPasswordDigest); }),
  };
  return table;
}

const PropertyTable& WinampGuard::Properties() const {
  using T = WinampGuard;
  static const PropertyTable table = {
      BoolField<T>("Enabled", &T::Enabled, Default::None),
      Props<T>::SubObject("Options", [](T& g) -> StreamingClass* { return &g.Options; }),
  };
  return table;
}

const PropertyTable& TrackInfoOptions::Properties() const {
  using T = TrackInfoOptions;
  static const PropertyTable table = {
      Field<T>("X", PropKind::Int32, &T::X, Default::None),
      Field<T>("Y", PropKind::Int32, &T::Y, Default::None),
      Field<T>("Delay", PropKind::Int32, &T::Delay, Default::Constructor),
      Field<T>("AlphaBlend", PropKind::UInt8, &T::AlphaBlend, Default::Constructor),
      BoolField<T>("AutoPopup", &T::AutoPopup, Default::Constructor),
      BoolField<T>("Tooltips", &T::Tooltips, Default::Constructor),
      BoolField<T>("SmartBlending", &T::SmartBlending, Default::Constructor),
      Field<T>("Width", PropKind::Int32, &T::Width, Default::None),
      StringField<T>("FontColor", &T::FontColor),
      StringField<T>("FontName", &T::FontName, [] { return std::string(kDefaultFontName); }),
  };
  return table;
}

const PropertyTable& MyPlaylistOptions::Properties() const {
  using T = MyPlaylistOptions;
  static const PropertyTable table = {
      BoolField<T>("Enabled", &T::Enabled, Default::Constructor),
      Field<T>("PLPos", PropKind::Int32, &T::PLPos, Default::Constructor),
      Field<T>("TrackPos", PropKind::Int32, &T::TrackPos, Default::Constructor),
      Field<T>("Mode", PropKind::Enumeration, &T::Mode, Default::Constructor, &PlayingStatusEnum()),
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
      BoolField<T>("Enabled", &T::Enabled, Default::Constructor),
      StringField<T>("Language", &T::Language, InitialLanguage),
      BoolField<T>("mkbSupport", &T::mkbSupport, Default::Constructor),
      Props<T>::SubObject("WinampGuard", [](T& s) -> StreamingClass* { return &s.winampGuard; }),
      Props<T>::SubObject("tiOptions", [](T& s) -> StreamingClass* { return &s.tiOptions; }),
      Field<T>("PowerActionDelay", PropKind::Int32, &T::PowerActionDelay, Default::Constructor),
      Field<T>("PowerAction", PropKind::Enumeration, &T::PowerAction, Default::Constructor, &PowerActionEnum()),
      BoolField<T>("jtfTooltips", &T::jtfTooltips, Default::Constructor),
      Field<T>("jtfWidth", PropKind::UInt16, &T::jtfWidth, Default::Constructor),
      Field<T>("jtfHeight", PropKind::UInt16, &T::jtfHeight, Default::Constructor),
      BoolField<T>("UseAltKey", &T::UseAltKey, Default::Constructor),
      // Written by older versions before My Playlist had its own options; read into them.
      Props<T>::Ordinal("MyPlaylist", PropKind::Boolean, nullptr,
                        [](T& s, std::int64_t v) { s.myPlaylistOptions.Enabled = v != 0; }),
      Props<T>::Ordinal("PLPos", PropKind::Int32, nullptr, [](T& s, std::int64_t v) {
        s.myPlaylistOptions.PLPos = static_cast<std::int32_t>(v);
      }),
      Props<T>::SubObject("MyPlaylistOptions",
                          [](T& s) -> StreamingClass* { return &s.myPlaylistOptions; }),
      Field<T>("HintHidePause", PropKind::Int32, &T::HintHidePause, Default::None),
      Field<T>("CfgWndCol1Width", PropKind::Int32, &T::CfgWndCol1Width, Default::Constructor),
      Field<T>("CfgWndCol2Width", PropKind::Int32, &T::CfgWndCol2Width, Default::Constructor),
      Field<T>("CfgWndCol3Width", PropKind::Int32, &T::CfgWndCol3Width, Default::Constructor),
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
