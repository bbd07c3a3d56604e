// The power actions: what the system allows, what its power button does, and performing an
// action. Every failure is an EPower whose message the caller shows.
#pragma once
#include "power/capabilities.h"
#include "power/policy.h"
#include "settings/config.h"

namespace lyrane {

// The settings' power information, asked of the system (through ThePowerSystem()).
class SystemPowerInfo : public PowerInfo {
 public:
  SystemPowerInfo();  // reads the capabilities
  void UpdateCapabilities() override;
  // The power button's action for the current power source, read anew on every call.
  int GetPowerButtonAction() const override;
};

// The capabilities of the settings' power information, read afresh (the configuration dialog's
// reader); everything counts as available without power information.
PowerCapabilities CurrentPowerCapabilities(Settings& settings);

// Performs the action with this code: 2 suspend, 3 hibernate, 4 shut down, 5 restart, 6 power
// off; any other code does nothing. Nothing is forced: a program may still refuse a shutdown.
void ExecutePowerAction(int code);

// Gives this process the shutdown privilege; true when every step succeeded.
bool EnableShutdownPrivilege();

}  // namespace lyrane
