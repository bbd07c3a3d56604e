// Display names of the system's power actions (POWER_ACTION codes).
#pragma once
#include <string>

namespace lyrane {

std::string PowerActionName(int code);

}  // namespace lyrane
