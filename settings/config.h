// The settings model: one TSettings object holds the bindings, every feature's switches and a
// few remembered window sizes. Its text is the settings file; the bindings go to the hotkeys file.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "player/playstatus.h"
#include "settings/hotkeyinfo.h"
#include "settings/streamclass.h"

namespace lyrane {

enum class LyranePowerAction : std::uint8_t {
  lpaPowerButtonAction, lpaSuspend, lpaHibernate, lpaShutdown, lpaShutdownReset, lpaPowerOff,
};

// The system's power-action codes.
enum SystemPowerAction : int {
  PowerActionSleep = 2,
  PowerActionHibernate = 3,
  PowerActionShutdown = 4,
  PowerActionShutdownReset = 5,
  PowerActionShutdownOff = 6,
};

// Guard option sets: bit 1 << member.
enum MainWindowGuard : std::uint8_t { mwgsDontMove, mwgsDontResize };
enum EQWindowGuard : std::uint8_t { eqgsDontMove };
enum PlaylistWindowGuard : std::uint8_t { plgsDontMove, plgsDontResize, plgsBlockShowHide };

// MD5 of CR LF alone: the guard's digest of the empty password, meaning "no password".
inline constexpr const char* kEmptyPasswordDigest = "81051bcc2cf1bedf378224b0a93e2877";
inline constexpr const char* kDefaultFontName = "Tahoma";  // the track-information bar's

class WinampGuardOptions : public StreamingClass {
 public:
  explicit WinampGuardOptions(StreamingClass* owner = nullptr) : StreamingClass(owner) {}
  const char* ClassName() const override { return "TWinampGuardOptions"; }
  const PropertyTable& Properties() const override;

  std::uint32_t MainWindow = 1u << mwgsDontMove;
  std::uint32_t EQWindow = 1u << eqgsDontMove;
  std::uint32_t PlaylistWindow = 1u << plgsDontMove;
  std::string Password = kEmptyPasswordDigest;
};

class WinampGuard : public StreamingClass {
 public:
  explicit WinampGuard(StreamingClass* owner = nullptr)
      : StreamingClass(owner), Options(this) {}
  const char* ClassName() const override { return "TWinampGuard"; }
  const PropertyTable& Properties() const override;

  bool Enabled = false;
  WinampGuardOptions Options;
};

class TrackInfoOptions : public StreamingClass {
 public:
  explicit TrackInfoOptions(StreamingClass* owner = nullptr) : StreamingClass(owner) {}
  const char* ClassName() const override { return "TTrackInfoOptions"; }
  const PropertyTable& Properties() const override;

  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Delay = 15;
  std::uint8_t AlphaBlend = 255;
  bool AutoPopup = true;
  bool Tooltips = true;
  bool SmartBlending = true;
  std::int32_t Width = 275;
  std::string FontColor;
  std::string FontName = kDefaultFontName;
};

// What CaptureFromPlayer asks the player: the playlist index of the current entry, the playing
// state (1 playing, 3 paused, 0 stopped) and the playback position in milliseconds.
class PlayerQueries {
 public:
  virtual ~PlayerQueries() = default;
  virtual int ListPos() = 0;
  virtual int IsPlaying() = 0;
  virtual int OutputTime() = 0;
};

class MyPlaylistOptions : public StreamingClass {
 public:
  explicit MyPlaylistOptions(StreamingClass* owner = nullptr) : StreamingClass(owner) {}
  const char* ClassName() const override { return "TMyPlaylistOptions"; }
  const PropertyTable& Properties() const override;

  void CaptureFromPlayer(PlayerQueries& player);

  bool Enabled = true;
  std::int32_t PLPos = 0;
  std::int32_t TrackPos = 0;
  PlayingStatus Mode = psStop;
};

// The power information the settings own: which actions the system allows and which one the
// power button performs. The power control subsystem supplies it; its failures are its own
// exceptions.
class PowerInfo {
 public:
  virtual ~PowerInfo() = default;
  virtual int GetPowerButtonAction() const = 0;
  virtual void UpdateCapabilities() {}

  bool CanShutdown = true;
  bool CanHibernate = true;
  bool CanSuspend = true;
};

// The language a new settings object starts with: the installer's choice, else "English".
void SetInstalledLanguage(const std::string& langFile);
std::string InitialLanguage();

class Settings : public StreamingClass {
 public:
  explicit Settings(StreamingClass* owner = nullptr);
  const char* ClassName() const override { return "TSettings"; }
  const PropertyTable& Properties() const override;

  HotkeysInfo Hotkeys;
  // Switched from the menu on the main thread, read by the checker thread on every match request.
  std::atomic<bool> Enabled{true};
  std::string Language;
  bool mkbSupport = true;
  WinampGuard winampGuard;  // persisted as "WinampGuard"
  TrackInfoOptions tiOptions;
  std::int32_t PowerActionDelay = 15;
  LyranePowerAction PowerAction = LyranePowerAction::lpaPowerButtonAction;
  bool jtfTooltips = true;
  std::uint16_t jtfWidth = 400;
  std::uint16_t jtfHeight = 400;
  bool UseAltKey = false;
  MyPlaylistOptions myPlaylistOptions;  // persisted as "MyPlaylistOptions"
  std::int32_t HintHidePause = 5000;
  std::int32_t CfgWndCol1Width = 87;
  std::int32_t CfgWndCol2Width = 87;
  std::int32_t CfgWndCol3Width = 87;

  // The system power action PowerAction stands for. The power-button choice asks the power
  // information; without it (the power subsystem has not supplied one) it throws.
  int EffectivePowerAction() const;

  // The part owned but never written: the power information, which the power subsystem supplies.
  void SetPowerInfo(std::unique_ptr<PowerInfo> info) { powerInfo_ = std::move(info); }
  const PowerInfo* GetPowerInfo() const { return powerInfo_.get(); }
  PowerInfo* GetPowerInfo() { return powerInfo_.get(); }
  // Moves the owned, never-written part from another settings object (used when a freshly read
  // object replaces the current one).
  void TakeOverOwnedParts(Settings& from);

 private:
  std::unique_ptr<PowerInfo> powerInfo_;
};

// The longest interval a window timer takes (the system's USER_TIMER_MAXIMUM), in milliseconds.
inline constexpr std::uint32_t kTimerMaximumMs = 0x7FFFFFFF;

// A delay setting in seconds (PowerActionDelay, tiOptions.Delay) as a timer interval. The settings
// put no bound on it, so it is computed in 64 bits and kept to the timer maximum; a delay that is
// not above 0 gives 0.
std::uint32_t DelayMilliseconds(std::int64_t seconds);

// Registers every streamable class of the settings in the class table. Safe to call repeatedly;
// the plug-in calls it when its library is loaded.
void RegisterStreamingClasses();

}  // namespace lyrane
