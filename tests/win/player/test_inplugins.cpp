// Winamp's input plug-ins: extensions, lookup order, and libraries that are no input plug-in.
#include "base/widetext_win.h"
#include "commands/cmdutil.h"
#include "tests/win/commands/fixture.h"

namespace {

using namespace lyrane;
using lyrane_test::StandIn;

class InputPlugins : public StandIn {};

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

TEST_F(InputPlugins, LoadsOnlyInputPluginsWithLowerCasedExtensions) {
  ASSERT_EQ(inPlugins.size(), 2u) << "in_bogus.dll has no winampGetInModule2 and is skipped";
  const InPlugin* first = nullptr;
  for (const auto& p : inPlugins) {
    if (BaseName(p->FileName()) == "in_test.dll")
      EXPECT_EQ(p->Extensions(), (std::vector<std::string>{"mp3", "mp2", "ogg"}));
    else
      EXPECT_EQ(p->Extensions(), (std::vector<std::string>{"ogg", ""}));
    if (!first) first = p.get();
  }
  // Enumeration order decides between two plug-ins naming the same extension.
  EXPECT_EQ(FindInPlugin(inPlugins, "ogg"), first);
  EXPECT_EQ(BaseName(FindInPlugin(inPlugins, "MP2")->FileName()), "in_test.dll");
  EXPECT_EQ(BaseName(FindInPlugin(inPlugins, "")->FileName()), "in_test2.dll");
  EXPECT_EQ(FindInPlugin(inPlugins, "flac"), nullptr);
  // The skipped library was released again.
  EXPECT_EQ(GetModuleHandleA("in_bogus.dll"), nullptr);
}

TEST_F(InputPlugins, ConstructorErrors) {
  try {
    InPlugin p(sim->folder() + "Plugins\\in_missing.dll");
    FAIL() << "no error";
  } catch (const EInPlugin& e) {
    EXPECT_EQ(std::string(e.what()), "Can not load library - " + sim->folder() + "Plugins\\in_missing.dll");
  }
  try {
    InPlugin p(sim->folder() + "Plugins\\in_bogus.dll");
    FAIL() << "no error";
  } catch (const EInPlugin& e) {
    EXPECT_EQ(std::string(e.what()), "Wrong winamp in module - " + sim->folder() + "Plugins\\in_bogus.dll");
  }
  EXPECT_EQ(GetModuleHandleA("in_bogus.dll"), nullptr);

  InPluginList none;
  LoadInPlugins(none, sim->folder() + "NoSuchFolder");
  EXPECT_TRUE(none.empty());
}

// The loader lists and loads through the wide calls: plug-ins in a folder named outside the code
// page load, and their names come back whole.
TEST_F(InputPlugins, LoadsFromAFolderNamedOutsideTheCodePage) {
  wchar_t temp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, temp);
  const std::string folder = Narrow(temp) + u8"lyrane-Плагины-東京-" + std::to_string(GetCurrentProcessId());
  const std::string copy = folder + "\\in_test.dll";
  ASSERT_TRUE(CreateDirectoryW(WidePath(folder).c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(WidePath(sim->folder() + "Plugins\\in_test.dll").c_str(), WidePath(copy).c_str(), FALSE));
  {
    InPluginList list;
    LoadInPlugins(list, folder);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->FileName(), copy);
    EXPECT_EQ(list[0]->Extensions(), (std::vector<std::string>{"mp3", "mp2", "ogg"}));
  }
  DeleteFileW(WidePath(copy).c_str());
  RemoveDirectoryW(WidePath(folder).c_str());
}

TEST(ExtensionBlock, Parsing) {
  EXPECT_EQ(ParseExtensionBlock("MP3;mp2\0Audio\0OGG\0Vorbis\0"), (std::vector<std::string>{"mp3", "mp2", "ogg"}));
  EXPECT_EQ(ParseExtensionBlock("a;;b;\0D\0"), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(ParseExtensionBlock("mod\0"), (std::vector<std::string>{"mod"})) << "no description: the block ends";
  EXPECT_TRUE(ParseExtensionBlock("").empty());
  EXPECT_TRUE(ParseExtensionBlock(nullptr).empty());
}

}  // namespace
