// Winamp's input plug-ins: extensions, lookup order, libraries that are no input plug-in, and
// file-information boxes of plug-ins taking names in the code page and of Unicode ones.
#include <map>

#include "base/widetext_win.h"
#include "commands/cmdutil.h"
#include "tests/win/commands/fixture.h"

namespace {

using namespace lyrane;
using lyrane_test::StandIn;

class InputPlugins : public StandIn {};

std::string BaseName(const std::string& path) { return path.substr(path.find_last_of('\\') + 1); }

TEST_F(InputPlugins, LoadsOnlyInputPluginsWithLowerCasedExtensions) {
  ASSERT_EQ(inPlugins.size(), 3u) << "in_bogus.dll has no winampGetInModule2 and is skipped";
  const std::map<std::string, std::vector<std::string>> want = {
      {"in_test.dll", {"mp3", "mp2", "ogg"}},
      {"in_test2.dll", {"ogg", ""}},
      {"in_testw.dll", {"wv", "opus"}},  // a Unicode plug-in's list is char* too
  };
  const InPlugin* firstOgg = nullptr;
  for (const auto& p : inPlugins) {
    SCOPED_TRACE(p->FileName());
    ASSERT_EQ(want.count(BaseName(p->FileName())), 1u);
    EXPECT_EQ(p->Extensions(), want.at(BaseName(p->FileName())));
    EXPECT_EQ(TakesWideNames(*p->Module()), BaseName(p->FileName()) == "in_testw.dll");
    if (!firstOgg && BaseName(p->FileName()) != "in_testw.dll") firstOgg = p.get();
  }
  // Enumeration order decides between two plug-ins naming the same extension.
  EXPECT_EQ(FindInPlugin(inPlugins, "ogg"), firstOgg);
  EXPECT_EQ(BaseName(FindInPlugin(inPlugins, "OPUS")->FileName()), "in_testw.dll");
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
  const std::string folder = Narrow(temp) + "lyrane-Плагины-東京-" + std::to_string(GetCurrentProcessId());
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

// What a test plug-in recorded of the calls of its file-information box.
struct InfoBoxRecord {
  explicit InfoBoxRecord(const char* dll) : module(GetModuleHandleA(dll)) {}
  int calls() const { return Get<int (__cdecl*)()>("InTest_InfoBoxCalls")(); }
  std::string file() const { return Get<const char*(__cdecl*)()>("InTest_LastFile")(); }
  std::wstring fileW() const { return Get<const wchar_t*(__cdecl*)()>("InTest_LastFileW")(); }
  HWND parent() const { return Get<HWND(__cdecl*)()>("InTest_LastParent")(); }
  template <typename F>
  F Get(const char* name) const {
    F f = reinterpret_cast<F>(GetProcAddress(module, name));
    if (!f) throw std::runtime_error(std::string("no export ") + name);
    return f;
  }
  HMODULE module;
};

TEST(InModuleKind, WideNamesOnlyWithAllTheUnicodeBits) {
  const struct {
    int version;
    bool wide;
  } cases[] = {
      {.version = 0x100, .wide = false},
      {.version = 0x101, .wide = false},
      {.version = 0x100 | winamp::IN_UNICODE, .wide = true},
      {.version = 0x101 | winamp::IN_UNICODE, .wide = true},
      {.version = static_cast<int>(0xF0000000u) | winamp::IN_UNICODE | 0x101, .wide = true},  // Init returns a value
      {.version = static_cast<int>(0xF0000000u) | 0x101, .wide = false},
  };
  for (const auto& c : cases) {
    winamp::InModule m = {};
    m.version = c.version;
    EXPECT_EQ(TakesWideNames(m), c.wide) << std::hex << c.version;
  }
}

// Names outside the code page, and one longer than MAX_PATH (given as Winamp gives it, without
// the long-path prefix).
const std::string kInfoNames[] = {
    "C:\\Музыка\\Кино — Группа крови",
    "C:\\音楽\\東京事変 - 群青日和",
    "C:\\music\\Plain Song",
    [] {
      std::string s = "C:";
      for (int i = 0; i < 20; ++i) s += "\\a rather long folder name";
      return s + "\\song";
    }(),
};

TEST_F(InputPlugins, FileInfoGivesEachKindOfPluginTheNameItTakes) {
  const InPlugin* wide = FindInPlugin(inPlugins, "wv");
  const InPlugin* ansi = FindInPlugin(inPlugins, "mp3");
  ASSERT_TRUE(wide && ansi);
  InfoBoxRecord wideBox("in_testw.dll"), ansiBox("in_test.dll");
  ASSERT_TRUE(wideBox.module && ansiBox.module);
  ASSERT_GT(kInfoNames[3].size(), static_cast<size_t>(MAX_PATH));
  for (const std::string& base : kInfoNames) {
    SCOPED_TRACE(base);
    const int wideBefore = wideBox.calls(), ansiBefore = ansiBox.calls();
    ShowInfoBox(*wide, base + ".wv", sim->main());
    EXPECT_EQ(wideBox.calls(), wideBefore + 1);
    EXPECT_EQ(wideBox.fileW(), Widen(base + ".wv"));
    EXPECT_EQ(Narrow(wideBox.fileW()), base + ".wv") << "the name arrives whole";
    EXPECT_EQ(wideBox.parent(), sim->main());

    ShowInfoBox(*ansi, base + ".mp3", sim->main());
    EXPECT_EQ(ansiBox.calls(), ansiBefore + 1);
    EXPECT_EQ(ansiBox.file(), Utf8ToAnsi(base + ".mp3")) << "in the code page, as before";
    EXPECT_EQ(ansiBox.parent(), sim->main());
    // Each kind was called with its own kind of name only.
    EXPECT_EQ(wideBox.calls(), wideBefore + 1);
    EXPECT_EQ(wideBox.file(), "");
    EXPECT_EQ(ansiBox.fileW(), L"");
  }
}

// The File Info command, from the playlist's current entry to the plug-in's box.
TEST_F(InputPlugins, FileInfoCommandReachesTheUnicodePluginWhole) {
  if (sim->answersLikeWinamp2()) GTEST_SKIP() << "Winamp 2 names its entries in the code page only";
  InfoBoxRecord wideBox("in_testw.dll"), ansiBox("in_test.dll");
  ASSERT_TRUE(wideBox.module && ansiBox.module);
  for (const char* file : {"C:\\Музыка\\Кино — Кукушка.opus", "C:\\音楽\\東京事変.WV"}) {
    SCOPED_TRACE(file);
    sim->playlist.clear();
    sim->AddFile(file);
    const int before = wideBox.calls(), ansiBefore = ansiBox.calls();
    RunCommand(WinampCommand::wacFileInfo, "", targets);
    EXPECT_EQ(wideBox.calls(), before + 1);
    EXPECT_EQ(Narrow(wideBox.fileW()), file);
    EXPECT_EQ(ansiBox.calls(), ansiBefore);
  }
  sim->playlist.clear();
  sim->AddFile("C:\\Музыка\\Кино.mp3");
  const int ansiBefore = ansiBox.calls();
  RunCommand(WinampCommand::wacFileInfo, "", targets);
  EXPECT_EQ(ansiBox.calls(), ansiBefore + 1);
  EXPECT_EQ(ansiBox.file(), Utf8ToAnsi("C:\\Музыка\\Кино.mp3"));
}

TEST(ExtensionBlock, Parsing) {
  EXPECT_EQ(ParseExtensionBlock("MP3;mp2\0Audio\0OGG\0Vorbis\0"), (std::vector<std::string>{"mp3", "mp2", "ogg"}));
  EXPECT_EQ(ParseExtensionBlock("a;;b;\0D\0"), (std::vector<std::string>{"a", "", "b", ""}));
  EXPECT_EQ(ParseExtensionBlock("mod\0"), (std::vector<std::string>{"mod"})) << "no description: the block ends";
  EXPECT_TRUE(ParseExtensionBlock("").empty());
  EXPECT_TRUE(ParseExtensionBlock(nullptr).empty());
}

}  // namespace
