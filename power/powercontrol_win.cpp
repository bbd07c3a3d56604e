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

namespace {
PowerControlParts* g_parts = nullptr;
// Kept apart from the watch's timer, which is off while its countdown is open: a click then
// still knows whether it disarms.
bool g_armed = false;
}  // namespace

void SetPowerControlParts(PowerControlParts* parts) {
  g_parts = parts;
  g_armed = false;  // neither trigger outlives the plug-in's run
}

PowerControlParts* ThePowerControlParts() { return g_parts; }

bool OnStopArmed() { return g_parts && g_armed; }

namespace {
// The action is worked out as the timer starts: a power policy that cannot be read is reported
// now, when the user asked for it, and the timer stays off rather than end in an error.
bool PowerActionKnown() {
  const Settings* s = TheSettings.get();
  if (!s || (s->PowerAction == LyranePowerAction::lpaPowerButtonAction && !s->GetPowerInfo())) return true;
  try {
    s->EffectivePowerAction();
    return true;
  } catch (const EPower& e) {
    ReportException(e, "Tdm.Sleep1Click");
    return false;
  }
}
}  // namespace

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

void Sleep1Click() {
  if (!g_parts) return;
  if (g_parts->sdTimer.Enabled()) {
    g_parts->sdTimer.SetEnabled(false);
  } else {
    std::string text = "0";
    const bool ok = InputQuery(Tr("Strings", "Shutdown timer"), Tr("Strings", "Please, enter shutdown timer in minutes"),
                               text);
    if (!g_parts) return;  // the plug-in quit while the prompt was open
    int minutes = 0;
    if (ok && !ParseMinutes(text, minutes)) {
      ShowMessageBox(Tr("Strings", "Wrong interval"), Tr("Strings", "Error"), MB_OK | MB_ICONERROR, WinampWnd);
      if (!g_parts) return;
    } else if (ok && minutes > 0 && PowerActionKnown()) {
      g_parts->sdTimer.tag = minutes;
      g_parts->sdTimer.SetEnabled(true);
    }
    if (!g_parts) return;  // the plug-in quit while a box was open
  }
  g_parts->Sleep1.SetChecked(g_parts->sdTimer.Enabled());
}

void sdTimerTimer() {
  if (!g_parts) return;
  if (--g_parts->sdTimer.tag > 0) return;
  g_parts->sdTimer.SetEnabled(false);
  g_parts->Sleep1.SetChecked(false);
  ShowShutdownWnd();
  if (!g_parts) return;
  // A timer started again while the countdown was open keeps its minutes.
  if (!g_parts->sdTimer.Enabled()) g_parts->sdTimer.tag = 0;
}

void OnStop1Click() {
  if (!g_parts) return;
  LastPlayingState = PlayState();
  g_armed = !g_armed;
  g_parts->sdOnStop.SetEnabled(g_armed);
  g_parts->OnStop1.SetChecked(g_armed);
}

void sdOnStopTimer() {
  if (!g_parts) return;
  g_parts->sdOnStop.SetEnabled(false);  // no tick while the countdown is open
  const PlayingStatus now = PlayState();
  if (now == psStop && LastPlayingState == psPlay) {
    ShowShutdownWnd();
    if (!g_parts) return;
  }
  LastPlayingState = now;
  // The watch stays armed after its countdown, whatever came of it, unless it was disarmed meanwhile.
  if (g_armed) g_parts->sdOnStop.SetEnabled(true);
}

}  // namespace lyrane
