// Every call that asks the system about power or changes the machine's power state goes through
// one seam, so tests put a recorder in its place: no test may suspend, hibernate, restart or
// switch off the machine it runs on.
#pragma once
#include <windows.h>

#include "power/policy.h"

namespace lyrane {

// The power-button records of the global power policy.
struct PowerButtonPolicies {
  PowerActionPolicy ac, dc;
};

class PowerSystem {
 public:
  virtual ~PowerSystem() = default;
  virtual bool ReadPowerButtons(PowerButtonPolicies& out) = 0;  // ReadGlobalPwrPolicy
  virtual bool GetPowerStatus(SYSTEM_POWER_STATUS& out) = 0;     // GetSystemPowerStatus
  virtual bool IsShutdownAllowed() = 0;
  virtual bool IsHibernateAllowed() = 0;
  virtual bool IsSuspendAllowed() = 0;
  virtual bool IsNtPlatform() = 0;
  // Gives this process the shutdown privilege; true when every step succeeded.
  virtual bool EnableShutdownPrivilege() = 0;
  virtual bool SetSystemPowerState(bool suspend, bool force) = 0;
  virtual bool ExitSession(UINT flags, DWORD reason) = 0;
  // The error code of the last failed call.
  virtual DWORD LastError() = 0;
};

// The system's own, with powrprof loaded at run time (a system without it allows nothing and
// cannot read its policy).
PowerSystem& WindowsPowerSystem();
// The one in use; tests install a recorder, null goes back to the system's.
PowerSystem& ThePowerSystem();
void SetPowerSystem(PowerSystem* system);

}  // namespace lyrane
