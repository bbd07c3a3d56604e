// The tag text built from the shipped tag-reader libraries, loaded as the host loads them, over
// media files made by real encoders and tag tools.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "api/lplugin.h"
#include "base/codepage.h"
#include "trackinfo/pluginreader_win.h"

namespace {

using namespace lyrane;

std::string ExeDir() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string p(path, n);
  return p.substr(0, p.find_last_of("\\/") + 1);
}

// The media folder as Wine sees it: Z: is the root of the Linux file system.
std::string MediaFile(const char* name) {
  std::string p = std::string("Z:") + LYRANE_TAG_MEDIA_DIR + "/" + name;
  for (char& c : p)
    if (c == '/') c = '\\';
  return p;
}

// One library's reader, its plug-in reference dropped once the reader holds its own.
struct Loaded {
  HMODULE module = nullptr;
  std::unique_ptr<PluginTagReader> reader;
  explicit Loaded(const char* dll) {
    module = LoadLibraryA((ExeDir() + "Plugins\\" + dll).c_str());
    if (!module) return;
    auto load = reinterpret_cast<LoadPluginProc>(GetProcAddress(module, kLoadPluginExport));
    IPlugin* plugin = nullptr;
    if (load) load(&plugin);
    if (!plugin) return;
    void* r = nullptr;
    if (plugin->vtbl->QueryInterface(plugin, &IID_ITagReader, &r) == S_OK) {
      ITagReader* tr = static_cast<ITagReader*>(r);
      reader = std::make_unique<PluginTagReader>(tr);
      ReleasePluginRef(tr);
    }
    ReleasePluginRef(plugin);
  }
  ~Loaded() {
    reader.reset();
    if (module) FreeLibrary(module);
  }
};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t crlf; (crlf = text.find("\r\n", start)) != std::string::npos; start = crlf + 2)
    out.push_back(text.substr(start, crlf - start));
  out.push_back(text.substr(start));
  return out;
}

TEST(TagTextFromTheShippedReaders, EachFileGetsTheLinesOfItsOwnReader) {
  Loaded ogg("vorbinfo.dll"), mp3("id3info.dll");
  ASSERT_TRUE(ogg.reader && mp3.reader);
  const std::vector<TagReader*> readers = {ogg.reader.get(), mp3.reader.get()};
  const CodePage1252 cp;

  // Ogg: every comment, then the duration and bitrate lines the Vorbis reader knows.
  std::vector<std::string> lines = Lines(BuildTagText(MediaFile("stereo44.ogg"), readers, cp));
  ASSERT_EQ(lines.size(), 9u) << BuildTagText(MediaFile("stereo44.ogg"), readers, cp);
  const std::vector<std::string> head = {"File name: stereo44.ogg", "Title: Upper Title", "Artist: Upper Artist",
                                         "Album: Upper Album",      "Genre: Rock",        "Year: 2004",
                                         "Track number: 7"};
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), head);
  EXPECT_EQ(lines[7].rfind("Duration: 00:00:", 0), 0u) << lines[7];
  EXPECT_EQ(lines[8].rfind("Bitrate: ", 0), 0u) << lines[8];
  EXPECT_EQ(lines[8].substr(lines[8].size() - 5), " Kbps") << lines[8];

  // MP3 (ID3v1 only): never a duration or bitrate line; the Ogg reader is not asked.
  EXPECT_EQ(BuildTagText(MediaFile("v1only.mp3"), readers, cp),
            "File name: v1only.mp3\r\nTitle: V1 Title\r\nArtist: V1 Artist\r\nAlbum: V1 Album\r\nYear: 1999\r\n"
            "Track number: 07");
  // A type neither reader handles: the file-name line alone.
  EXPECT_EQ(BuildTagText("C:\\Music\\cover.jpg", readers, cp), "File name: cover.jpg");
}

}  // namespace
