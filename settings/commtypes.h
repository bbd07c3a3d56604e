// The command vocabulary: the 48 player commands a binding can run, the five categories the
// new-command dialog offers them under, and which commands take a path from the binding's Props.
// The display texts sit in one replaceable table so a translation can swap them as a whole.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lyrane {

enum class WinampCommand : std::uint8_t {
  wacPrev, wacPlay, wacPause, wacStop, wacNext, wacVolUp, wacVolDown, wacForward, wacBackward,
  wacEQToggle, wacHide, wacShow, wacClose,
  wacEQ_60Hz, wacEQ_170Hz, wacEQ_310Hz, wacEQ_600Hz, wacEQ_1kHz, wacEQ_3kHz, wacEQ_6kHz,
  wacEQ_12kHz, wacEQ_14kHz, wacEQ_16kHz, wacEQ_Preamp,
  wacEQ_Auto,
  wac_EQ_60Hz, wac_EQ_170Hz, wac_EQ_310Hz, wac_EQ_600Hz, wac_EQ_1kHz, wac_EQ_3kHz, wac_EQ_6kHz,
  wac_EQ_12kHz, wac_EQ_14kHz, wac_EQ_16kHz, wac_EQ_Preamp,
  wacHotPlaylist, wacHotskin, wacJumpToFile, wacShuffle, wacRepeat, wacPlayPause, wacShowHide,
  wacTimer, wacOnStop, wacTrackInfo, wacFileInfo, wacHotFolder,
};
inline constexpr int kCommandCount = 48;
inline constexpr int kCategoryCount = 5;

// Category numbers, in the order of the category-name table.
enum CommandCategoryIndex : int {
  kCategoryWinamp = 0, kCategoryPlay = 1, kCategoryEqualizer = 2, kCategoryPlaylist = 3,
  kCategoryLyrane = 4,
};

// What a command takes from its binding's Props text.
enum class CommandPropsKind { None, PlaylistFile, SkinFile, Folder };

// The enumeration identifiers as they stand in the settings files ("wacPrev" ... "wacHotFolder").
const std::array<const char*, kCommandCount>& WinampCommandIdentifiers();

// The display texts: command names, hints and category names.
struct CommandTexts {
  std::array<std::string, kCommandCount> names;
  std::array<std::string, kCommandCount> hints;
  std::array<std::string, kCategoryCount> categories;
};
// The built-in (English) texts.
const CommandTexts& BuiltInCommandTexts();
// Replaces the texts in use (a language file does this); ResetCommandTexts goes back to English.
void SetCommandTexts(const CommandTexts& texts);
void ResetCommandTexts();

// Indices outside 0..47 (or 0..4 for categories) give the empty text.
std::string CommandName(int value);
std::string CommandHint(int value);
std::string CategoryName(int category);
// The category of a command, or -1 for a value outside 0..47.
int CommandCategory(int value);
std::vector<WinampCommand> CommandsOfCategory(int category);
// The command at 0-based row of CommandsOfCategory(category); wacPrev when there is no such row.
WinampCommand CommandAt(int category, int row);
// Position 0-10 (ten bands, then the preamp) of an equaliser band command; -1 for any other.
int EqualiserPosition(WinampCommand command);
bool IsEqualiserBandUp(WinampCommand command);
bool IsEqualiserBandDown(WinampCommand command);
CommandPropsKind CommandProps(WinampCommand command);

}  // namespace lyrane
