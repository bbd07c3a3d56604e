#include "power/powernames.h"

#include <cstdio>

namespace lyrane {

std::string PowerActionName(int code) {
  switch (code) {
    case 0: return "None";
    case 2: return "Suspend";
    case 3: return "Hibernate";
    case 4: return "Shutdown";
    case 5: return "Reboot";
    case 6: return "Power Off";
    case 7: return "Warm Eject";
    default: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "Unknown power action - %u", static_cast<unsigned>(code));
      return buf;
    }
  }
}

}  // namespace lyrane
