#include "power/powernames.h"

#include "ui/tr.h"

namespace lyrane {

std::string PowerActionName(int code) {
  switch (code) {
    case 0: return Tr("Strings", "None");
    case 2: return Tr("Strings", "Suspend");
    case 3: return Tr("Strings", "Hibernate");
    case 4: return Tr("Strings", "Shutdown");
    case 5: return Tr("Strings", "Reboot");
    case 6: return Tr("Strings", "Power Off");
    case 7: return Tr("Strings", "Warm Eject");
    default: return TrFormat("Strings", "Unknown power action - %u", {std::to_string(static_cast<unsigned>(code))});
  }
}

}  // namespace lyrane
