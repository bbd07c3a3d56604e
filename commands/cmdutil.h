// Small portable pieces of the command procedures.
#pragma once
#include <string>

#include "settings/commtypes.h"

namespace lyrane {

// The part of a file name after its last dot, provided that dot follows the last path separator
// ("\" or ":"); empty when there is no such dot.
std::string FileExtNoDot(const std::string& fileName);

// The command a multimedia key's application command runs (the command table says which), or -1
// for one that is not handled.
int AppCommandToCommand(int appCommand);

// The equaliser value after one step up (toward 0, more gain) or down (toward 63); the same value
// at either end.
int EqualiserStepUp(int value);
int EqualiserStepDown(int value);

// The switch value a toggle sends: off (0) only when Winamp answers exactly `onAnswer`.
constexpr int ToggleOf(long long answer, long long onAnswer) { return answer == onAnswer ? 0 : 1; }

}  // namespace lyrane
