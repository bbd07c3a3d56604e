// Which power actions the machine allows. The configuration dialog asks for them afresh each time
// it opens to enable its power choices (through the reader its opener hands over).
#pragma once

namespace lyrane {

struct PowerCapabilities {
  bool CanShutdown = true;
  bool CanHibernate = true;
  bool CanSuspend = true;
};

}  // namespace lyrane
