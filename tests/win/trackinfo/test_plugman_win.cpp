// The plug-in manager over a real plug-in folder: the shipped tag readers, a second copy of one
// of them, a library that is no plug-in and a file that is no library.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/widetext_win.h"
#include "trackinfo/plugman_win.h"

namespace {

using namespace lyrane;

std::string PluginsFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1) + "Plugins\\";
}

bool Loaded(const char* dll) { return GetModuleHandleA(dll) != nullptr; }

TEST(PluginManager, LoadsEachPluginOnceAndUnloadsTheRest) {
  const std::string folder = PluginsFolder();
  std::ofstream(folder + "broken.dll") << "not a library";
  auto manager = std::make_unique<PluginManager>();
  manager->LoadPlugins(folder);

  // vorbinfo and one of the two libraries with the MP3 reader's identifier.
  ASSERT_EQ(manager->Plugins().size(), 2u);
  std::vector<std::u16string> types;
  for (TagReader* r : manager->TagReaders()) types.push_back(r->GetFileTypes());
  std::sort(types.begin(), types.end());
  EXPECT_EQ(types, (std::vector<std::u16string>{u"mp3;mp2;mp1", u"ogg"}));
  EXPECT_TRUE(Loaded("vorbinfo.dll"));
  EXPECT_NE(Loaded("id3info.dll"), Loaded("zz_id3copy.dll")) << "the copy with the same identifier stays loaded";
  EXPECT_FALSE(Loaded("lyranehk.dll"));  // no LoadPlugin export
  EXPECT_FALSE(Loaded("broken.dll"));

  // The readers serve the tag text.
  const std::string mp3 = std::string("Z:") + LYRANE_TAG_MEDIA_DIR + "/v1only.mp3";
  EXPECT_EQ(BuildTagText(mp3, manager->TagReaders(), CodePage1252()),
            "File name: v1only.mp3\r\nTitle: V1 Title\r\nArtist: V1 Artist\r\nAlbum: V1 Album\r\nYear: 1999\r\n"
            "Track number: 07");

  manager.reset();
  EXPECT_FALSE(Loaded("vorbinfo.dll"));
  EXPECT_FALSE(Loaded("id3info.dll"));
  EXPECT_FALSE(Loaded("zz_id3copy.dll"));
  DeleteFileA((folder + "broken.dll").c_str());
}

// The plug-ins' folder under a user folder named in Cyrillic (code page 1252): the readers in it
// are found and loaded, and a Cyrillic tag comes back whole through them.
TEST(PluginManager, LoadsFromAFolderWithACyrillicName) {
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string folder = Narrow(temp) + "\u0418\u0432\u0430\u043D\\Plug-ins\\";
  CreateDirectoryW(Widen(Narrow(temp) + "\u0418\u0432\u0430\u043D").c_str(), nullptr);
  CreateDirectoryW(Widen(folder).c_str(), nullptr);
  const std::wstring copy = Widen(folder + "vorbinfo.dll");
  ASSERT_TRUE(CopyFileW(Widen(PluginsFolder() + "vorbinfo.dll").c_str(), copy.c_str(), FALSE));
  {
    PluginManager manager;
    manager.LoadPlugins(folder);
    ASSERT_EQ(manager.TagReaders().size(), 1u);
    const std::string ogg = std::string("Z:") + LYRANE_TAG_MEDIA_DIR + "/cyrillic.ogg";
    const std::string text = BuildTagText(ogg, manager.TagReaders(), SystemUtf8Text());
    EXPECT_EQ(text.rfind("File name: cyrillic.ogg\r\nTitle: \u0413\u0440\u0443\u043F\u043F\u0430 "
                         "\u043A\u0440\u043E\u0432\u0438\r\nArtist: \u041A\u0438\u043D\u043E\r\n", 0),
              0u)
        << text;
  }
  DeleteFileW(copy.c_str());
  RemoveDirectoryW(Widen(folder).c_str());
  RemoveDirectoryW(Widen(Narrow(temp) + "\u0418\u0432\u0430\u043D").c_str());
}

TEST(PluginManager, AMissingFolderOrANullPluginGivesNothing) {
  PluginManager manager;
  manager.LoadPlugins("C:\\no such folder\\");
  EXPECT_TRUE(manager.Plugins().empty());
  EXPECT_TRUE(manager.TagReaders().empty());
  EXPECT_FALSE(manager.AddPlugin(nullptr));
  EXPECT_EQ(BuildTagText("C:\\Music\\a.mp3", manager.TagReaders(), CodePage1252()), "File name: a.mp3");
}

}  // namespace
