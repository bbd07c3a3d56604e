#include "settings/commtypes.h"

namespace lyrane {

namespace {

constexpr WinampCommand kFirstBandUp = WinampCommand::wacEQ_60Hz;
constexpr WinampCommand kFirstBandDown = WinampCommand::wac_EQ_60Hz;
constexpr int kBandCount = 11;

struct CatalogueEntry {
  const char* identifier;
  const char* name;
  const char* hint;
  int category;
};

// One row per command, in value order.
constexpr CatalogueEntry kCatalogue[kCommandCount] = {
    {"wacPrev", "Previous", "This command plays previous track", kCategoryPlay},
    {"wacPlay", "Play", "This command starts playing selected track", kCategoryPlay},
    {"wacPause", "Pause", "This command pauses playing", kCategoryPlay},
    {"wacStop", "Stop", "This command stops playing", kCategoryPlay},
    {"wacNext", "Next", "This command plays next track", kCategoryPlay},
    {"wacVolUp", "Volume Up", "This command increases volume level", kCategoryPlay},
    {"wacVolDown", "Volume Down", "This command decreases volume level", kCategoryPlay},
    {"wacForward", "Fast Forward", "This command fastwards 5 second", kCategoryPlay},
    {"wacBackward", "Rewind", "This command rewinds 5 second", kCategoryPlay},
    {"wacEQToggle", "EQ", "This command turns on/off Equalizer", kCategoryEqualizer},
    {"wacHide", "Minimize", "This command minimizes Winamp window", kCategoryWinamp},
    {"wacShow", "Show", "This command shows Winamp window", kCategoryWinamp},
    {"wacClose", "Close", "This command closes Winamp window", kCategoryWinamp},
    {"wacEQ_60Hz", "+ 60 Hz", "60Hz+", kCategoryEqualizer},
    {"wacEQ_170Hz", "+ 170 Hz", "170Hz+", kCategoryEqualizer},
    {"wacEQ_310Hz", "+ 310 Hz", "310Hz+", kCategoryEqualizer},
    {"wacEQ_600Hz", "+ 600 Hz", "600Hz+", kCategoryEqualizer},
    {"wacEQ_1kHz", "+ 1 kHz", "1kHz+", kCategoryEqualizer},
    {"wacEQ_3kHz", "+ 3 kHz", "3kHz+", kCategoryEqualizer},
    {"wacEQ_6kHz", "+ 6 kHz", "6kHz+", kCategoryEqualizer},
    {"wacEQ_12kHz", "+ 12 kHz", "12kHz+", kCategoryEqualizer},
    {"wacEQ_14kHz", "+ 14 kHz", "14kHz+", kCategoryEqualizer},
    {"wacEQ_16kHz", "+ 16 kHz", "16kHz+", kCategoryEqualizer},
    {"wacEQ_Preamp", "+ Preamp", "Preamp+", kCategoryEqualizer},
    {"wacEQ_Auto", "Auto", "This command toggles EQ autoloading", kCategoryEqualizer},
    {"wac_EQ_60Hz", "- 60 Hz", "60Hz-", kCategoryEqualizer},
    {"wac_EQ_170Hz", "- 170 Hz", "170Hz-", kCategoryEqualizer},
    {"wac_EQ_310Hz", "- 310 Hz", "310Hz-", kCategoryEqualizer},
    {"wac_EQ_600Hz", "- 600 Hz", "600Hz-", kCategoryEqualizer},
    {"wac_EQ_1kHz", "- 1 kHz", "1kHz-", kCategoryEqualizer},
    {"wac_EQ_3kHz", "- 3 kHz", "3kHz-", kCategoryEqualizer},
    {"wac_EQ_6kHz", "- 6 kHz", "6kHz-", kCategoryEqualizer},
    {"wac_EQ_12kHz", "- 12 kHz", "12kHz-", kCategoryEqualizer},
    {"wac_EQ_14kHz", "- 14 kHz", "14kHz-", kCategoryEqualizer},
    {"wac_EQ_16kHz", "- 16 kHz", "16kHz-", kCategoryEqualizer},
    {"wac_EQ_Preamp", "- Preamp", "Preamp-", kCategoryEqualizer},
    {"wacHotPlaylist", "Hot Playlist", "This command loads user-defined playlist", kCategoryPlaylist},
    {"wacHotskin", "Hot Skin", "This command changes Winamp skin on user-defined", kCategoryWinamp},
    {"wacJumpToFile", "Jump To File", "This command shows Lyrane \"Jump to file\" dialog",
     kCategoryPlaylist},
    {"wacShuffle", "Shuffle", "This command toggles shuffle mode", kCategoryPlay},
    {"wacRepeat", "Repeat", "This command toggles repeat mode", kCategoryPlay},
    {"wacPlayPause", "Play/Pause", "This command starts playing or pauses playing", kCategoryPlay},
    {"wacShowHide", "Show/Hide", "This command shows hidden or hides visible Winamp window",
     kCategoryWinamp},
    {"wacTimer", "Timer", "This command toggles Lyrane Power Control->Timer feature",
     kCategoryLyrane},
    {"wacOnStop", "Shutdown On Stop", "This command toggles Lyrane Power Control->On Stop feature",
     kCategoryLyrane},
    {"wacTrackInfo", "Track Info", "This command shows name and length of current track",
     kCategoryPlay},
    {"wacFileInfo", "File Info", "This command shows the file info window, like Alt+3",
     kCategoryPlay},
    {"wacHotFolder", "Hot Folder",
     "This command clears the Winamp playlist and adds all files from the user-defined folder and "
     "its subfolders to the Winamp playlist",
     kCategoryPlaylist},
};

constexpr const char* kCategoryNames[kCategoryCount] = {"Winamp", "Play", "Equalizer", "Playlist",
                                                        "Lyrane"};

CommandTexts MakeBuiltInTexts() {
  CommandTexts t;
  for (int i = 0; i < kCommandCount; ++i) {
    t.names[i] = kCatalogue[i].name;
    t.hints[i] = kCatalogue[i].hint;
  }
  for (int k = 0; k < kCategoryCount; ++k) t.categories[k] = kCategoryNames[k];
  return t;
}

CommandTexts& ActiveTexts() {
  static CommandTexts texts = MakeBuiltInTexts();
  return texts;
}

bool InRange(int value, int count) { return value >= 0 && value < count; }

}  // namespace

const std::array<const char*, kCommandCount>& WinampCommandIdentifiers() {
  static const std::array<const char*, kCommandCount> ids = [] {
    std::array<const char*, kCommandCount> a{};
    for (int i = 0; i < kCommandCount; ++i) a[i] = kCatalogue[i].identifier;
    return a;
  }();
  return ids;
}

const CommandTexts& BuiltInCommandTexts() {
  static const CommandTexts texts = MakeBuiltInTexts();
  return texts;
}

void SetCommandTexts(const CommandTexts& texts) { ActiveTexts() = texts; }
void ResetCommandTexts() { ActiveTexts() = BuiltInCommandTexts(); }

std::string CommandName(int value) {
  return InRange(value, kCommandCount) ? ActiveTexts().names[value] : std::string();
}

std::string CommandHint(int value) {
  return InRange(value, kCommandCount) ? ActiveTexts().hints[value] : std::string();
}

std::string CategoryName(int category) {
  return InRange(category, kCategoryCount) ? ActiveTexts().categories[category] : std::string();
}

int CommandCategory(int value) {
  return InRange(value, kCommandCount) ? kCatalogue[value].category : -1;
}

std::vector<WinampCommand> CommandsOfCategory(int category) {
  std::vector<WinampCommand> out;
  for (int v = 0; v < kCommandCount; ++v)
    if (kCatalogue[v].category == category) out.push_back(static_cast<WinampCommand>(v));
  return out;
}

WinampCommand CommandAt(int category, int row) {
  int seen = 0;
  for (int v = 0; v < kCommandCount; ++v) {
    if (kCatalogue[v].category != category) continue;
    if (seen == row) return static_cast<WinampCommand>(v);
    ++seen;
  }
  return WinampCommand::wacPrev;
}

bool IsEqualiserBandUp(WinampCommand command) {
  int v = static_cast<int>(command), first = static_cast<int>(kFirstBandUp);
  return v >= first && v < first + kBandCount;
}

bool IsEqualiserBandDown(WinampCommand command) {
  int v = static_cast<int>(command), first = static_cast<int>(kFirstBandDown);
  return v >= first && v < first + kBandCount;
}

int EqualiserPosition(WinampCommand command) {
  if (IsEqualiserBandUp(command)) return static_cast<int>(command) - static_cast<int>(kFirstBandUp);
  if (IsEqualiserBandDown(command))
    return static_cast<int>(command) - static_cast<int>(kFirstBandDown);
  return -1;
}

CommandPropsKind CommandProps(WinampCommand command) {
  switch (command) {
    case WinampCommand::wacHotPlaylist: return CommandPropsKind::PlaylistFile;
    case WinampCommand::wacHotskin: return CommandPropsKind::SkinFile;
    case WinampCommand::wacHotFolder: return CommandPropsKind::Folder;
    default: return CommandPropsKind::None;
  }
}

}  // namespace lyrane
