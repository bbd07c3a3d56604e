// The command vocabulary: the player commands a binding can run, the five categories the
// new-command dialog offers them under, and which commands take a path from the binding's Props.
// The display texts sit in one replaceable table so a translation can swap them as a whole.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lyrane {

// Every command, one row each, in value order. A row's place is its value: bindings store it as
// one byte and the settings files store the identifier, so rows are only ever added at the end.
//   V(identifier, category, props, appCommand, procedure, name, hint)
// category: a LYRANE_COMMAND_CATEGORIES row; props: what the command takes from its binding's
// Props (a CommandPropsKind); appCommand: the application command of a multimedia key that runs
// it, 0 for none; procedure: the Command_<procedure> of the Windows layer that carries it out.
// Name and hint are the built-in texts (scripts/lng-english reads them from here).
#define LYRANE_COMMANDS(V)                                                                        \
  V(wacPrev, Play, None, 12, Prev, "Previous", "This command plays previous track")               \
  V(wacPlay, Play, None, 46, Play, "Play", "This command starts playing selected track")          \
  V(wacPause, Play, None, 47, Pause, "Pause", "This command pauses playing")                      \
  V(wacStop, Play, None, 13, Stop, "Stop", "This command stops playing")                          \
  V(wacNext, Play, None, 11, Next, "Next", "This command plays next track")                       \
  V(wacVolUp, Play, None, 10, VolUp, "Volume Up", "This command increases volume level")          \
  V(wacVolDown, Play, None, 9, VolDown, "Volume Down", "This command decreases volume level")     \
  V(wacForward, Play, None, 49, Forward, "Fast Forward", "This command fastwards 5 second")       \
  V(wacBackward, Play, None, 50, Backward, "Rewind", "This command rewinds 5 second")             \
  V(wacEQToggle, Equalizer, None, 0, EQToggle, "EQ", "This command turns on/off Equalizer")       \
  V(wacHide, Winamp, None, 0, Hide, "Minimize", "This command minimizes Winamp window")           \
  V(wacShow, Winamp, None, 0, Show, "Show", "This command shows Winamp window")                   \
  V(wacClose, Winamp, None, 0, Close, "Close", "This command closes Winamp window")               \
  V(wacEQ_60Hz, Equalizer, None, 0, EQBandUp, "+ 60 Hz", "60Hz+")                                 \
  V(wacEQ_170Hz, Equalizer, None, 0, EQBandUp, "+ 170 Hz", "170Hz+")                              \
  V(wacEQ_310Hz, Equalizer, None, 0, EQBandUp, "+ 310 Hz", "310Hz+")                              \
  V(wacEQ_600Hz, Equalizer, None, 0, EQBandUp, "+ 600 Hz", "600Hz+")                              \
  V(wacEQ_1kHz, Equalizer, None, 0, EQBandUp, "+ 1 kHz", "1kHz+")                                 \
  V(wacEQ_3kHz, Equalizer, None, 0, EQBandUp, "+ 3 kHz", "3kHz+")                                 \
  V(wacEQ_6kHz, Equalizer, None, 0, EQBandUp, "+ 6 kHz", "6kHz+")                                 \
  V(wacEQ_12kHz, Equalizer, None, 0, EQBandUp, "+ 12 kHz", "12kHz+")                              \
  V(wacEQ_14kHz, Equalizer, None, 0, EQBandUp, "+ 14 kHz", "14kHz+")                              \
  V(wacEQ_16kHz, Equalizer, None, 0, EQBandUp, "+ 16 kHz", "16kHz+")                              \
  V(wacEQ_Preamp, Equalizer, None, 0, EQBandUp, "+ Preamp", "Preamp+")                            \
  V(wacEQ_Auto, Equalizer, None, 0, EQAuto, "Auto", "This command toggles EQ autoloading")        \
  V(wac_EQ_60Hz, Equalizer, None, 0, EQBandDown, "- 60 Hz", "60Hz-")                              \
  V(wac_EQ_170Hz, Equalizer, None, 0, EQBandDown, "- 170 Hz", "170Hz-")                           \
  V(wac_EQ_310Hz, Equalizer, None, 0, EQBandDown, "- 310 Hz", "310Hz-")                           \
  V(wac_EQ_600Hz, Equalizer, None, 0, EQBandDown, "- 600 Hz", "600Hz-")                           \
  V(wac_EQ_1kHz, Equalizer, None, 0, EQBandDown, "- 1 kHz", "1kHz-")                              \
  V(wac_EQ_3kHz, Equalizer, None, 0, EQBandDown, "- 3 kHz", "3kHz-")                              \
  V(wac_EQ_6kHz, Equalizer, None, 0, EQBandDown, "- 6 kHz", "6kHz-")                              \
  V(wac_EQ_12kHz, Equalizer, None, 0, EQBandDown, "- 12 kHz", "12kHz-")                           \
  V(wac_EQ_14kHz, Equalizer, None, 0, EQBandDown, "- 14 kHz", "14kHz-")                           \
  V(wac_EQ_16kHz, Equalizer, None, 0, EQBandDown, "- 16 kHz", "16kHz-")                           \
  V(wac_EQ_Preamp, Equalizer, None, 0, EQBandDown, "- Preamp", "Preamp-")                         \
  V(wacHotPlaylist, Playlist, PlaylistFile, 0, HotPlaylist, "Hot Playlist",                       \
    "This command loads user-defined playlist")                                                   \
  V(wacHotskin, Winamp, SkinFile, 0, HotSkin, "Hot Skin",                                         \
    "This command changes Winamp skin on user-defined")                                           \
  V(wacJumpToFile, Playlist, None, 0, JumpToFile, "Jump To File",                                 \
    "This command shows Lyrane \"Jump to file\" dialog")                                          \
  V(wacShuffle, Play, None, 0, Shuffle, "Shuffle", "This command toggles shuffle mode")           \
  V(wacRepeat, Play, None, 0, Repeat, "Repeat", "This command toggles repeat mode")               \
  V(wacPlayPause, Play, None, 14, PlayPause, "Play/Pause",                                        \
    "This command starts playing or pauses playing")                                              \
  V(wacShowHide, Winamp, None, 0, ShowHide, "Show/Hide",                                          \
    "This command shows hidden or hides visible Winamp window")                                   \
  V(wacTimer, Lyrane, None, 0, Timer, "Timer",                                                    \
    "This command toggles Lyrane Power Control->Timer feature")                                   \
  V(wacOnStop, Lyrane, None, 0, OnStop, "Shutdown On Stop",                                       \
    "This command toggles Lyrane Power Control->On Stop feature")                                 \
  V(wacTrackInfo, Play, None, 0, TrackInfo, "Track Info",                                         \
    "This command shows name and length of current track")                                        \
  V(wacFileInfo, Play, None, 0, FileInfo, "File Info",                                            \
    "This command shows the file info window, like Alt+3")                                        \
  V(wacHotFolder, Playlist, Folder, 0, HotFolder, "Hot Folder",                                   \
    "This command clears the Winamp playlist and adds all files from the user-defined folder "    \
    "and its subfolders to the Winamp playlist")

// The categories, in the order of their numbers: V(identifier, name).
#define LYRANE_COMMAND_CATEGORIES(V) \
  V(Winamp, "Winamp")                \
  V(Play, "Play")                    \
  V(Equalizer, "Equalizer")          \
  V(Playlist, "Playlist")            \
  V(Lyrane, "Lyrane")

#define LYRANE_COMMAND_ENUMERATOR(id, category, props, appCommand, procedure, name, hint) id,
enum class WinampCommand : std::uint8_t { LYRANE_COMMANDS(LYRANE_COMMAND_ENUMERATOR) };
#undef LYRANE_COMMAND_ENUMERATOR

#define LYRANE_COMMAND_ONE(...) +1
inline constexpr int kCommandCount = 0 LYRANE_COMMANDS(LYRANE_COMMAND_ONE);
inline constexpr int kCategoryCount = 0 LYRANE_COMMAND_CATEGORIES(LYRANE_COMMAND_ONE);
#undef LYRANE_COMMAND_ONE
// The byte a binding stores holds every value.
static_assert(kCommandCount <= 256);

// Category numbers, in the order of the category-name table.
#define LYRANE_CATEGORY_ENUMERATOR(id, name) kCategory##id,
enum CommandCategoryIndex : int { LYRANE_COMMAND_CATEGORIES(LYRANE_CATEGORY_ENUMERATOR) };
#undef LYRANE_CATEGORY_ENUMERATOR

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

// Values outside the table (or outside the categories) give the empty text.
std::string CommandName(int value);
std::string CommandHint(int value);
std::string CategoryName(int category);
// The category of a command, or -1 for a value outside the table.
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
