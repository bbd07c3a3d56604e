// The readers over real files made by oggenc, vorbiscomment, lame, id3v2, eyeD3 and mid3v2
// (scripts/make-media, run by the test fixture into the build folder).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/codepage.h"
#include "plugins/id3info/tagreader.h"
#include "plugins/vorbinfo/oggvorbis.h"
#include "tests/native/plugins/media_manifest.h"

namespace lyrane {
namespace {

using namespace lyrane::testing;

const std::string kDir = LYRANE_TAG_MEDIA_DIR;

std::vector<uint8_t> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class Media : public ::testing::Test {
 protected:
  void SetUp() override {
    manifest_ = ReadManifest(kDir);
    ASSERT_FALSE(manifest_.empty()) << "no media in " << kDir;
  }
  std::map<std::string, MediaExpectation> manifest_;
};

void ExpectTextFields(const TagFields& f, const MediaExpectation& want, const std::string& file) {
  EXPECT_EQ(ToUtf8(f.title), want.Field("title")) << file;
  EXPECT_EQ(ToUtf8(f.artist), want.Field("artist")) << file;
  EXPECT_EQ(ToUtf8(f.album), want.Field("album")) << file;
  EXPECT_EQ(ToUtf8(f.year), want.Field("year")) << file;
  EXPECT_EQ(ToUtf8(f.track), want.Field("track")) << file;
  EXPECT_EQ(ToUtf8(f.genre), want.Field("genre")) << file;
}

TEST_F(Media, OggFilesMatchTheToolsAndOgginfo) {
  int seen = 0;
  for (const auto& [file, want] : manifest_) {
    if (!EndsWith(file, ".ogg")) continue;
    ++seen;
    auto bytes = Slurp(kDir + "/" + file);
    ASSERT_FALSE(bytes.empty()) << file;
    MemorySource src(bytes);
    OggVorbis ogg;
    ogg.Load(src);
    ASSERT_TRUE(ogg.Valid) << file;
    TagFields f = VorbisTagFields(ogg);
    ExpectTextFields(f, want, file);

    OggInfo info = ReadOggInfo(kDir + "/" + file + ".ogginfo");
    ASSERT_TRUE(info.ok) << file;
    EXPECT_EQ(long(ogg.SampleRate), info.rate) << file;
    EXPECT_DOUBLE_EQ(f.duration, std::nearbyint(info.seconds) * 1000) << file;
    // Bitrate text: average over the whole file, " / ", nominal.
    long nominal = NominalPart(info.nominal_kbps);
    std::string text = ToUtf8(f.bitrate);
    std::string tail = " / " + std::to_string(nominal);
    ASSERT_TRUE(EndsWith(text, tail)) << file << ": " << text;
    long average = std::atol(text.c_str());
    double from_ogginfo = bytes.size() / info.seconds / 125;
    EXPECT_NEAR(average, from_ogginfo, 1.0) << file << ": " << text;
  }
  EXPECT_EQ(seen, 8);
}

TEST_F(Media, Mp3FilesMatchTheTaggingTools) {
  int seen = 0;
  for (const auto& [file, want] : manifest_) {
    if (!EndsWith(file, ".mp3")) continue;
    ++seen;
    auto bytes = Slurp(kDir + "/" + file);
    ASSERT_FALSE(bytes.empty()) << file;
    MemorySource src(bytes);
    TagFields f = ReadMpegTags(src, CodePage1252());
    ExpectTextFields(f, want, file);
    EXPECT_FALSE(f.valid) << file;
    EXPECT_EQ(f.duration, -1) << file;
    EXPECT_TRUE(f.bitrate.empty()) << file;
  }
  EXPECT_EQ(seen, 10);
}

}  // namespace
}  // namespace lyrane
