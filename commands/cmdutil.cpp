#include "commands/cmdutil.h"

namespace lyrane {

std::string FileExtNoDot(const std::string& fileName) {
  const auto dot = fileName.find_last_of('.');
  if (dot == std::string::npos) return {};
  const auto sep = fileName.find_last_of("\\:");
  if (sep != std::string::npos && sep > dot) return {};
  return fileName.substr(dot + 1);
}

int AppCommandToCommand(int appCommand) {
  switch (appCommand) {
    case 9: return static_cast<int>(WinampCommand::wacVolDown);
    case 10: return static_cast<int>(WinampCommand::wacVolUp);
    case 11: return static_cast<int>(WinampCommand::wacNext);
    case 12: return static_cast<int>(WinampCommand::wacPrev);
    case 13: return static_cast<int>(WinampCommand::wacStop);
    case 14: return static_cast<int>(WinampCommand::wacPlayPause);
    case 46: return static_cast<int>(WinampCommand::wacPlay);
    case 47: return static_cast<int>(WinampCommand::wacPause);
    case 49: return static_cast<int>(WinampCommand::wacForward);
    case 50: return static_cast<int>(WinampCommand::wacBackward);
    default: return -1;
  }
}

int EqualiserStepUp(int value) { return value > 0 ? value - 1 : value; }
int EqualiserStepDown(int value) { return value < 63 ? value + 1 : value; }

}  // namespace lyrane
