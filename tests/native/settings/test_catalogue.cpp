// The command catalogue: names, hints, categories, rows and equaliser positions.
#include <gtest/gtest.h>

#include <set>

#include "settings/commtypes.h"
#include "settings/config.h"

namespace lyrane::test {
namespace {

using C = WinampCommand;

TEST(Catalogue, SpotChecksOfTheTable) {
  struct {
    C command;
    const char* id;
    const char* name;
    const char* hint;
    const char* category;
  } rows[] = {
      {C::wacPrev, "wacPrev", "Previous", "This command plays previous track", "Play"},
      {C::wacForward, "wacForward", "Fast Forward", "This command fastwards 5 second", "Play"},
      {C::wacEQToggle, "wacEQToggle", "EQ", "This command turns on/off Equalizer", "Equalizer"},
      {C::wacHide, "wacHide", "Minimize", "This command minimizes Winamp window", "Winamp"},
      {C::wacEQ_60Hz, "wacEQ_60Hz", "+ 60 Hz", "60Hz+", "Equalizer"},
      {C::wacEQ_Preamp, "wacEQ_Preamp", "+ Preamp", "Preamp+", "Equalizer"},
      {C::wacEQ_Auto, "wacEQ_Auto", "Auto", "This command toggles EQ autoloading", "Equalizer"},
      {C::wac_EQ_1kHz, "wac_EQ_1kHz", "- 1 kHz", "1kHz-", "Equalizer"},
      {C::wacHotskin, "wacHotskin", "Hot Skin", "This command changes Winamp skin on user-defined",
       "Winamp"},
      {C::wacJumpToFile, "wacJumpToFile", "Jump To File",
       "This command shows Lyrane \"Jump to file\" dialog", "Playlist"},
      {C::wacOnStop, "wacOnStop", "Shutdown On Stop",
       "This command toggles Lyrane Power Control->On Stop feature", "Lyrane"},
      {C::wacHotFolder, "wacHotFolder", "Hot Folder",
       "This command clears the Winamp playlist and adds all files from the user-defined folder "
       "and its subfolders to the Winamp playlist",
       "Playlist"},
  };
  for (const auto& r : rows) {
    int v = static_cast<int>(r.command);
    EXPECT_STREQ(WinampCommandIdentifiers()[v], r.id);
    EXPECT_EQ(CommandName(v), r.name) << r.id;
    EXPECT_EQ(CommandHint(v), r.hint) << r.id;
    EXPECT_EQ(CategoryName(CommandCategory(v)), r.category) << r.id;
  }
  EXPECT_EQ(static_cast<int>(C::wacHotFolder), 47);
  EXPECT_EQ(CommandName(48), "");
  EXPECT_EQ(CommandCategory(-1), -1);
}

TEST(Catalogue, CategoryMembersInValueOrder) {
  struct {
    int category;
    std::vector<C> members;
  } cases[] = {
      {kCategoryWinamp, {C::wacHide, C::wacShow, C::wacClose, C::wacHotskin, C::wacShowHide}},
      {kCategoryPlay,
       {C::wacPrev, C::wacPlay, C::wacPause, C::wacStop, C::wacNext, C::wacVolUp, C::wacVolDown,
        C::wacForward, C::wacBackward, C::wacShuffle, C::wacRepeat, C::wacPlayPause,
        C::wacTrackInfo, C::wacFileInfo}},
      {kCategoryPlaylist, {C::wacHotPlaylist, C::wacJumpToFile, C::wacHotFolder}},
      {kCategoryLyrane, {C::wacTimer, C::wacOnStop}},
  };
  for (const auto& c : cases) EXPECT_EQ(CommandsOfCategory(c.category), c.members) << c.category;
  std::vector<C> eq = CommandsOfCategory(kCategoryEqualizer);
  ASSERT_EQ(eq.size(), 24u);
  EXPECT_EQ(eq.front(), C::wacEQToggle);
  EXPECT_EQ(eq[1], C::wacEQ_60Hz);
  EXPECT_EQ(eq.back(), C::wac_EQ_Preamp);
  EXPECT_TRUE(CommandsOfCategory(5).empty());
  std::vector<std::string> names;
  for (int k = 0; k < kCategoryCount; ++k) names.push_back(CategoryName(k));
  EXPECT_EQ(names, (std::vector<std::string>{"Winamp", "Play", "Equalizer", "Playlist", "Lyrane"}));
}

TEST(Catalogue, CommandAtRows) {
  struct {
    int category, row;
    C expected;
  } cases[] = {
      {kCategoryPlaylist, 1, C::wacJumpToFile}, {kCategoryPlaylist, 3, C::wacPrev},
      {kCategoryLyrane, 0, C::wacTimer},        {kCategoryLyrane, 1, C::wacOnStop},
      {kCategoryWinamp, 3, C::wacHotskin},      {kCategoryPlay, 13, C::wacFileInfo},
      {kCategoryPlay, -1, C::wacPrev},          {kCategoryEqualizer, 12, C::wacEQ_Auto},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CommandAt(c.category, c.row), c.expected) << c.category << "/" << c.row;
}

TEST(Catalogue, EqualiserPositions) {
  struct {
    C command;
    int position;
  } cases[] = {{C::wacEQ_60Hz, 0},   {C::wac_EQ_60Hz, 0},  {C::wacEQ_Preamp, 10},
               {C::wac_EQ_Preamp, 10}, {C::wacEQ_1kHz, 4}, {C::wac_EQ_16kHz, 9},
               {C::wacEQ_Auto, -1},  {C::wacEQToggle, -1}, {C::wacPlay, -1}};
  for (const auto& c : cases)
    EXPECT_EQ(EqualiserPosition(c.command), c.position) << static_cast<int>(c.command);
  EXPECT_TRUE(IsEqualiserBandUp(C::wacEQ_16kHz));
  EXPECT_FALSE(IsEqualiserBandUp(C::wac_EQ_60Hz));
  EXPECT_TRUE(IsEqualiserBandDown(C::wac_EQ_Preamp));
}

TEST(Catalogue, PropsKinds) {
  int withProps = 0;
  for (int v = 0; v < kCommandCount; ++v)
    if (CommandProps(static_cast<C>(v)) != CommandPropsKind::None) ++withProps;
  EXPECT_EQ(withProps, 3);
  EXPECT_EQ(CommandProps(C::wacHotPlaylist), CommandPropsKind::PlaylistFile);
  EXPECT_EQ(CommandProps(C::wacHotskin), CommandPropsKind::SkinFile);
  EXPECT_EQ(CommandProps(C::wacHotFolder), CommandPropsKind::Folder);
}

// The settings files name a binding's command by its identifier and the binding keeps its value:
// every row must write a name of its own that reads back as that row's value.
TEST(Catalogue, EveryCommandIsStoredByItsOwnIdentifierAndReadsBackAsItsValue) {
  RegisterStreamingClasses();
  std::set<std::string> seen;
  for (int v = 0; v < kCommandCount; ++v) {
    const std::string id = WinampCommandIdentifiers()[v];
    EXPECT_TRUE(seen.insert(id).second) << id << " stands for two commands";
    HotkeysInfo list;
    HotkeyInfo binding;
    binding.SetShortcutString("[17, 65, 162]");
    binding.SetCommand(static_cast<C>(v));
    list.AddCopy(binding);
    const std::string text = list.SaveListToText();
    EXPECT_NE(text.find("  Command = " + id + "\r\n"), std::string::npos) << text;
    HotkeysInfo back;
    back.SetInfo(text);
    ASSERT_EQ(back.Count(), 1) << id;
    EXPECT_EQ(static_cast<int>(back[0].Command()), v) << id;
  }
}

TEST(Catalogue, TranslationReplacesTheTexts) {
  CommandTexts t = BuiltInCommandTexts();
  t.names[1] = "Abspielen";
  t.categories[1] = "Wiedergabe";
  SetCommandTexts(t);
  EXPECT_EQ(CommandName(1), "Abspielen");
  EXPECT_EQ(CategoryName(kCategoryPlay), "Wiedergabe");
  ResetCommandTexts();
  EXPECT_EQ(CommandName(1), "Play");
}

}  // namespace
}  // namespace lyrane::test
