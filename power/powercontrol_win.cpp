#include "power/powercontrol_win.h"

#include <cctype>
#include <climits>

#include "base/errors_win.h"
#include "player/winampapi_win.h"
#include "power/policy.h"
#include "power/shutdownwnd_win.h"
#include "settings/config.h"
#include "ui/dialogs_win.h"
#include "ui/tr.h"

namespace lyrane {

PlayingStatus LastPlayingState = psStop;

PowerControl::PowerControl(Settings& settings, PowerControlParts parts) : settings_(settings), parts_(parts) {}

void PowerControl::Stop() {
  if (stopped_) return;
  stopped_ = true;
  armed_ = false;  // neither trigger outlives the plug-in's run
  parts_.sdTimer.SetEnabled(false);
  parts_.sdOnStop.SetEnabled(false);
  if (countdown_) countdown_->Abandon();
}

bool PowerControl::TimerOn() const { return !stopped_ && parts_.Sleep1.Checked(); }

bool PowerControl::OnStopArmed() const { return !stopped_ && armed_; }

// The action is worked out as the timer starts: a power policy that cannot be read is reported
// now, when the user asked for it, and the timer stays off rather than end in an error.
bool PowerControl::PowerActionKnown() const {
  const Settings& s = settings_;
  if (s.PowerAction == LyranePowerAction::lpaPowerButtonAction && !s.GetPowerInfo()) return true;
  try {
    s.EffectivePowerAction();
    return true;
  } catch (const EPower& e) {
    ReportException(e, "Tdm.Sleep1Click");
    return false;
  }
}

void PowerControl::ShowCountdown() { ShowShutdownWnd(settings_, &countdown_); }

bool ParseMinutes(const std::string& text, int& minutes) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return false;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
    if (value > INT_MAX) return false;
  }
  if (negative && value != 0) return false;
  minutes = static_cast<int>(value);
  return true;
}

void PowerControl::Sleep1Click() {
  if (stopped_) return;
  if (parts_.sdTimer.Enabled()) {
    parts_.sdTimer.SetEnabled(false);
  } else {
    std::string text = "0";
    const bool ok = InputQuery(Tr("Strings", "Shutdown timer"), Tr("Strings", "Please, enter shutdown timer in minutes"),
                               text);
    if (stopped_) return;  // the plug-in quit while the prompt was open
    int minutes = 0;
    if (ok && !ParseMinutes(text, minutes)) {
      ShowMessageBox(Tr("Strings", "Wrong interval"), Tr("Strings", "Error"), MB_OK | MB_ICONERROR, WinampWnd);
      if (stopped_) return;
    } else if (ok && minutes > 0 && PowerActionKnown()) {
      parts_.sdTimer.tag = minutes;
      parts_.sdTimer.SetEnabled(true);
    }
    if (stopped_) return;  // the plug-in quit while a box was open
  }
  parts_.Sleep1.SetChecked(parts_.sdTimer.Enabled());
}

void PowerControl::sdTimerTimer() {
  if (stopped_) return;
  if (--parts_.sdTimer.tag > 0) return;
  parts_.sdTimer.SetEnabled(false);
  parts_.Sleep1.SetChecked(false);
  ShowCountdown();
  if (stopped_) return;
  // A timer started again while the countdown was open keeps its minutes.
  if (!parts_.sdTimer.Enabled()) parts_.sdTimer.tag = 0;
}

void PowerControl::OnStop1Click() {
  if (stopped_) return;
  LastPlayingState = PlayState();
  armed_ = !armed_;
  parts_.sdOnStop.SetEnabled(armed_);
  parts_.OnStop1.SetChecked(armed_);
}

void PowerControl::sdOnStopTimer() {
  if (stopped_) return;
  parts_.sdOnStop.SetEnabled(false);  // no tick while the countdown is open
  const PlayingStatus now = PlayState();
  if (now == psStop && LastPlayingState == psPlay) {
    ShowCountdown();
    if (stopped_) return;
  }
  LastPlayingState = now;
  // The watch stays armed after its countdown, whatever came of it, unless it was disarmed meanwhile.
  if (armed_) parts_.sdOnStop.SetEnabled(true);
}

}  // namespace lyrane
