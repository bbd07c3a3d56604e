#include "power/capabilities.h"

#include <atomic>

namespace lyrane {

namespace {
std::atomic<PowerCapabilitiesReader> reader{nullptr};
}

PowerCapabilities ReadPowerCapabilities() {
  const PowerCapabilitiesReader r = reader.load();
  return r ? r() : PowerCapabilities{};
}

void SetPowerCapabilitiesReader(PowerCapabilitiesReader r) { reader.store(r); }

}  // namespace lyrane
