// Which power actions the machine allows. The configuration dialog reads them afresh each time it
// opens to enable its power choices.
#pragma once

namespace lyrane {

struct PowerCapabilities {
  bool CanShutdown = true;
  bool CanHibernate = true;
  bool CanSuspend = true;
};

using PowerCapabilitiesReader = PowerCapabilities (*)();

// What the machine allows now. Until a reader is installed every action counts as available.
PowerCapabilities ReadPowerCapabilities();
// Installs the reader that asks the system; null goes back to "everything available".
void SetPowerCapabilitiesReader(PowerCapabilitiesReader reader);

}  // namespace lyrane
