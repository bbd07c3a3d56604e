#include "power/poweractions_win.h"

#include <string>
#include <vector>

#include "base/tr.h"

#include "power/capabilities.h"
#include "power/powersystem_win.h"

namespace lyrane {

namespace {

// Each failure's text, looked up with its literal so that the language files hold it.
std::string FailureText(int code, DWORD error) {
  const std::vector<std::string> args = {std::to_string(static_cast<int>(error))};
  switch (code) {
    case PowerActionSleep: return TrFormat("Strings", "Can't suspend your system (error code: %d)", args);
    case PowerActionHibernate: return TrFormat("Strings", "Can't hibernate your system (error code: %d)", args);
    case PowerActionShutdownReset: return TrFormat("Strings", "Can't reboot your system (error code: %d)", args);
    default: return TrFormat("Strings", "Can't shutdown your system (error code: %d)", args);
  }
}

// One routine of ExecutePowerAction: the privilege first on the NT family (its result does not
// matter: the call itself says whether it was allowed), then the one system call.
template <class Call>
void Perform(int code, Call call) {
  PowerSystem& system = ThePowerSystem();
  if (system.IsNtPlatform()) system.EnableShutdownPrivilege();
  if (!call(system)) throw EPower(FailureText(code, system.LastError()));
}

}  // namespace

SystemPowerInfo::SystemPowerInfo() { UpdateCapabilities(); }

void SystemPowerInfo::UpdateCapabilities() {
  PowerSystem& system = ThePowerSystem();
  CanShutdown = system.IsShutdownAllowed();
  CanHibernate = system.IsHibernateAllowed();
  CanSuspend = system.IsSuspendAllowed();
}

int SystemPowerInfo::GetPowerButtonAction() const {
  PowerSystem& system = ThePowerSystem();
  PowerButtonPolicies buttons;
  if (!system.ReadPowerButtons(buttons)) throw EPower(Tr("Strings", "Can't get current power policies"));
  SYSTEM_POWER_STATUS status = {};
  if (!system.GetPowerStatus(status)) throw EPower(Tr("Strings", "Can't get system power status"));
  return PolicyToAction(PowerButtonPolicyFor(status.ACLineStatus, buttons.ac, buttons.dc));
}

PowerCapabilities CurrentPowerCapabilities(Settings& settings) {
  PowerInfo* info = settings.GetPowerInfo();
  if (!info) return PowerCapabilities{};
  info->UpdateCapabilities();
  return PowerCapabilities{info->CanShutdown, info->CanHibernate, info->CanSuspend};
}

void ExecutePowerAction(int code) {
  switch (code) {
    case PowerActionSleep: return Perform(code, [](PowerSystem& s) { return s.SetSystemPowerState(true, false); });
    case PowerActionHibernate: return Perform(code, [](PowerSystem& s) { return s.SetSystemPowerState(false, false); });
    case PowerActionShutdown: return Perform(code, [](PowerSystem& s) { return s.ExitSession(EWX_SHUTDOWN, 1); });
    case PowerActionShutdownReset: return Perform(code, [](PowerSystem& s) { return s.ExitSession(EWX_REBOOT, 1); });
    case PowerActionShutdownOff:
      return Perform(code, [](PowerSystem& s) { return s.ExitSession(EWX_SHUTDOWN | EWX_POWEROFF, 1); });
    default: return;
  }
}

bool EnableShutdownPrivilege() { return ThePowerSystem().EnableShutdownPrivilege(); }

}  // namespace lyrane
