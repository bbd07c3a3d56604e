#include "host/globals_win.h"

namespace lyrane {

winamp::GeneralPurposePlugin Plugin{};

}  // namespace lyrane
