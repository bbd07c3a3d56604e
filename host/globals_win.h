// The record Winamp reads.
#pragma once
#include <windows.h>

#include "api/winamp.h"

namespace lyrane {

// Stays process-wide: Winamp takes its address from winampGetGeneralPurposePlugin and reads it
// for as long as the library is loaded.
extern winamp::GeneralPurposePlugin Plugin;

}  // namespace lyrane
