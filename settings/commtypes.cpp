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
  CommandPropsKind props;
};

#define LYRANE_CATALOGUE_ROW(ID, CATEGORY, PROPS, APP_COMMAND, PROCEDURE, NAME, HINT) \
  {.identifier = #ID, .name = NAME, .hint = HINT, .category = kCategory##CATEGORY, .props = CommandPropsKind::PROPS},
constexpr CatalogueEntry kCatalogue[kCommandCount] = {LYRANE_COMMANDS(LYRANE_CATALOGUE_ROW)};
#undef LYRANE_CATALOGUE_ROW

#define LYRANE_CATEGORY_NAME(id, name) name,
constexpr const char* kCategoryNames[kCategoryCount] = {LYRANE_COMMAND_CATEGORIES(LYRANE_CATEGORY_NAME)};
#undef LYRANE_CATEGORY_NAME

// The equaliser procedures take their position from the place in these two runs.
static_assert(static_cast<int>(kFirstBandUp) + kBandCount - 1 == static_cast<int>(WinampCommand::wacEQ_Preamp));
static_assert(static_cast<int>(kFirstBandDown) + kBandCount - 1 == static_cast<int>(WinampCommand::wac_EQ_Preamp));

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
  const int v = static_cast<int>(command);
  return InRange(v, kCommandCount) ? kCatalogue[v].props : CommandPropsKind::None;
}

}  // namespace lyrane
