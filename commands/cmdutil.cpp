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
  if (appCommand <= 0) return -1;  // 0 in the table means no key
#define LYRANE_APP_COMMAND(ID, CATEGORY, PROPS, APP_COMMAND, PROCEDURE, NAME, HINT) \
  if (appCommand == (APP_COMMAND)) return static_cast<int>(WinampCommand::ID);
  LYRANE_COMMANDS(LYRANE_APP_COMMAND)
#undef LYRANE_APP_COMMAND
  return -1;
}

int EqualiserStepUp(int value) { return value > 0 ? value - 1 : value; }
int EqualiserStepDown(int value) { return value < 63 ? value + 1 : value; }

}  // namespace lyrane
