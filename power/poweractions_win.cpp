#include "power/poweractions_win.h"

#include <string>

#include "base/tr.h"

#include "power/capabilities.h"
#include "power/powersystem_win.h"

namespace lyrane {

namespace {

[[noreturn]] void Fail(const char* format, DWORD error) {
  throw EPower(TrFormat("Strings", format, {std::to_string(static_cast<int>(error))}));
}

// One routine of ExecutePowerAction: the privilege first on the NT family (its result does not
// matter: the call itself says whether it was allowed), then the one system call.
template <class Call>
void Perform(Call call, const char* failure) {
  PowerSystem& system = ThePowerSystem();
  if (system.IsNtPlatform()) system.EnableShutdownPrivilege();
  if (!call(system)) Fail(failure, system.LastError());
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
  if (!system.ReadPowerButtons(buttons)) throw EPower("Can't get current power policies");
  SYSTEM_POWER_STATUS status = {};
  if (!system.GetPowerStatus(status)) throw EPower("Can't get system power status");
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
    case PowerActionSleep:
      return Perform([](PowerSystem& s) { return s.SetSystemPowerState(true, false); },
                     "Can't suspend your system (error code: %d)");
    case PowerActionHibernate:
      return Perform([](PowerSystem& s) { return s.SetSystemPowerState(false, false); },
                     "Can't hibernate your system (error code: %d)");
    case PowerActionShutdown:
      return Perform([](PowerSystem& s) { return s.ExitSession(EWX_SHUTDOWN, 1); },
                     "Can't shutdown your system (error code: %d)");
    case PowerActionShutdownReset:
      return Perform([](PowerSystem& s) { return s.ExitSession(EWX_REBOOT, 1); },
                     "Can't reboot your system (error code: %d)");
    case PowerActionShutdownOff:
      return Perform([](PowerSystem& s) { return s.ExitSession(EWX_SHUTDOWN | EWX_POWEROFF, 1); },
                     "Can't shutdown your system (error code: %d)");
    default: return;
  }
}

bool EnableShutdownPrivilege() { return ThePowerSystem().EnableShutdownPrivilege(); }

}  // namespace lyrane
