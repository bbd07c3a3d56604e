#include <gtest/gtest.h>

#include "commands/cmdutil.h"

namespace lyrane {
namespace {

TEST(FileExtNoDot, Table) {
  struct Case { const char* in; const char* want; };
  const Case cases[] = {
      {"C:\\music\\song.mp3", "mp3"}, {"song.Tar.OGG", "OGG"}, {"C:\\dir.v2\\noext", ""},
      {"C:\\dir\\trailing.", ""},     {"C:name", ""},          {"C:x.y:z", ""},
      {"", ""},                       {".hidden", "hidden"},
  };
  for (const auto& c : cases) EXPECT_EQ(FileExtNoDot(c.in), c.want) << c.in;
}

TEST(AppCommands, TableAndUnhandled) {
  const std::pair<int, WinampCommand> handled[] = {
      {9, WinampCommand::wacVolDown},  {10, WinampCommand::wacVolUp},   {11, WinampCommand::wacNext},
      {12, WinampCommand::wacPrev},    {13, WinampCommand::wacStop},    {14, WinampCommand::wacPlayPause},
      {46, WinampCommand::wacPlay},    {47, WinampCommand::wacPause},   {49, WinampCommand::wacForward},
      {50, WinampCommand::wacBackward},
  };
  for (const auto& [app, cmd] : handled) EXPECT_EQ(AppCommandToCommand(app), static_cast<int>(cmd)) << app;
  for (int app : {0, 1, 8, 15, 48, 51, 255}) EXPECT_EQ(AppCommandToCommand(app), -1) << app;
}

// A key given to two rows would run only the first of them.
TEST(AppCommands, EveryKeyInTheCommandTableRunsItsOwnRow) {
  std::vector<std::pair<int, int>> rows;  // application command, command value
#define ROW(ID, CATEGORY, PROPS, APP_COMMAND, PROCEDURE, NAME, HINT) \
  if ((APP_COMMAND) != 0) rows.emplace_back(APP_COMMAND, static_cast<int>(WinampCommand::ID));
  LYRANE_COMMANDS(ROW)
#undef ROW
  ASSERT_FALSE(rows.empty());
  for (const auto& [app, command] : rows) EXPECT_EQ(AppCommandToCommand(app), command) << "application command " << app;
}

TEST(Equaliser, StepsStopAtTheEnds) {
  EXPECT_EQ(EqualiserStepUp(31), 30);
  EXPECT_EQ(EqualiserStepUp(0), 0);
  EXPECT_EQ(EqualiserStepDown(10), 11);
  EXPECT_EQ(EqualiserStepDown(63), 63);
  EXPECT_EQ(ToggleOf(1, 1), 0);
  EXPECT_EQ(ToggleOf(0, 1), 1);
  EXPECT_EQ(ToggleOf(2, 1), 1);
}

}  // namespace
}  // namespace lyrane
