#include <gtest/gtest.h>

#include <cmath>

#include "base/textcodec.h"
#include "plugins/vorbinfo/oggvorbis.h"
#include "tests/native/plugins/builders.h"

namespace lyrane {
namespace {

using namespace lyrane::testing;

std::string U8(const std::u16string& s) { return ToUtf8(s); }

OggVorbis LoadBytes(const Bytes& bytes) {
  MemorySource src(bytes);
  OggVorbis ogg;
  ogg.Load(src);
  return ogg;
}

Bytes Stream(const std::vector<std::string>& comments, uint64_t granule = 132300,
             size_t segs_per_page = 255, Bytes id = VorbisIdPacket(2, 44100, 128000)) {
  return OggStream({id, VorbisCommentPacket("Xiph.Org libVorbis I 20200704", comments),
                    Bytes(3000, 0x55)},
                   granule, segs_per_page);
}

TEST(OggVorbis, ReadsHeaderCommentsAndLastGranule) {
  Bytes file = Stream({"TITLE=Song", "ARTIST=Band", "ALBUM=Record", "TRACKNUMBER=4",
                       "DATE=2001", "GENRE=Rock", "COMMENT=fine", "REPLAYGAIN=1.0"});
  OggVorbis ogg = LoadBytes(file);
  ASSERT_TRUE(ogg.Valid);
  EXPECT_EQ(ogg.FileSize, file.size());
  EXPECT_EQ(ogg.Channels, 2);
  EXPECT_EQ(ogg.SampleRate, 44100u);
  EXPECT_EQ(ogg.NominalBitrate, 128);
  EXPECT_EQ(ogg.TotalSamples, 132300u);
  EXPECT_EQ(U8(ogg.Title), "Song");
  EXPECT_EQ(U8(ogg.Artist), "Band");
  EXPECT_EQ(U8(ogg.Album), "Record");
  EXPECT_EQ(U8(ogg.TrackNumber), "4");
  EXPECT_EQ(U8(ogg.Date), "2001");
  EXPECT_EQ(U8(ogg.Genre), "Rock");
  EXPECT_EQ(U8(ogg.Comment), "fine");
  EXPECT_EQ(U8(ogg.Vendor), "Xiph.Org libVorbis I 20200704");

  TagFields f = VorbisTagFields(ogg);
  EXPECT_TRUE(f.valid);
  EXPECT_EQ(U8(f.title), "Song");
  EXPECT_EQ(U8(f.year), "2001");
  EXPECT_EQ(U8(f.track), "4");
  EXPECT_EQ(f.duration, 3000);  // 132300 / 44100 = 3 s
  // Average: size / 3 s / 125, rounded; then the nominal rate.
  long avg = std::lround(file.size() / 3.0 / 125);
  EXPECT_EQ(U8(f.bitrate), std::to_string(avg) + " / 128");
}

TEST(OggVorbis, HeaderRanges) {
  struct Case { uint8_t channels; uint32_t rate, nominal; int want_ch; uint32_t want_rate; int want_nom; };
  const Case cases[] = {
      {1, 8000, 16000, 1, 8000, 16},
      {2, 48000, 350999, 2, 48000, 350},
      {6, 7999, 15999, 0, 0, 0},
      {0, 96000, 351000, 0, 96000, 0},
      {2, 192000, 0xFFFFFFFF, 2, 192000, 0},  // "not set" is -1 in the header
      {2, 192001, 0, 2, 0, 0},
  };
  for (const auto& c : cases) {
    OggVorbis ogg = LoadBytes(Stream({}, 1000, 255, VorbisIdPacket(c.channels, c.rate, c.nominal)));
    ASSERT_TRUE(ogg.Valid);
    EXPECT_EQ(ogg.Channels, c.want_ch) << int(c.channels);
    EXPECT_EQ(ogg.SampleRate, c.want_rate) << c.rate;
    EXPECT_EQ(ogg.NominalBitrate, c.want_nom) << c.nominal;
  }
}

TEST(OggVorbis, CommentNamesAndValues) {
  struct Case { std::vector<std::string> comments; std::string title, artist; };
  const Case cases[] = {
      {{"title=lower", "Artist=Mixed"}, "lower", "Mixed"},
      {{"ARTIST=First", "ARTIST=Second"}, "", "Second"},
      {{"TITLE=a=b", "TITLEX=no", "XTITLE=no"}, "a=b", ""},
      {{std::string("TITLE=padded\0\0\0", 15)}, "padded", ""},
      {{"TITLE=Gr\xC3\xB6\xC3\x9F\x65 \xF0\x9F\x8E\xB5"}, "Gr\xC3\xB6\xC3\x9F\x65 \xF0\x9F\x8E\xB5", ""},
      {{"TITLE=bad \xC3(", "ARTIST=ok"}, "", "ok"},         // invalid UTF-8: that field only
      {{"TITLE=\xED\xA0\x80", "ARTIST=\xC0\xAF"}, "", ""},  // surrogate, overlong
      {{"TITLE=", "ARTIST=x"}, "", "x"},
      {{"no equals sign", "TITLE=t"}, "t", ""},
  };
  for (const auto& c : cases) {
    OggVorbis ogg = LoadBytes(Stream(c.comments));
    ASSERT_TRUE(ogg.Valid);
    EXPECT_EQ(U8(ogg.Title), c.title) << c.comments[0];
    EXPECT_EQ(U8(ogg.Artist), c.artist) << c.comments[0];
  }
}

TEST(OggVorbis, CommentPacketAcrossPagesWithOversizedValue) {
  std::string picture = "METADATA_BLOCK_PICTURE=" + std::string(100000, 'Q');
  for (size_t segs : {1, 2, 7, 255}) {
    OggVorbis ogg = LoadBytes(Stream({"ARTIST=Before", picture, "TITLE=After"}, 44100, segs));
    EXPECT_EQ(U8(ogg.Artist), "Before") << segs;
    EXPECT_EQ(U8(ogg.Title), "After") << segs;
    EXPECT_EQ(ogg.TotalSamples, 44100u) << segs;
  }
  // A wanted name with an oversized value is skipped too; the value before it stays.
  std::string long_title = "TITLE=" + std::string(OggVorbis::kMaxCommentLength, 'x');
  OggVorbis ogg = LoadBytes(Stream({"TITLE=short", long_title, "ALBUM=kept"}));
  EXPECT_EQ(U8(ogg.Title), "short");
  EXPECT_EQ(U8(ogg.Album), "kept");
}

TEST(OggVorbis, BogusCommentCountsAndLengths) {
  // A count of 2^31 and of 2^32-1 with two real comments: both read, then the packet ends.
  for (uint32_t count : {0x80000000u, 0xFFFFFFFFu}) {
    Bytes file = OggStream({VorbisIdPacket(2, 44100, 128000),
                            VorbisCommentPacket("v", {"TITLE=t", "ARTIST=a"}, count),
                            Bytes(500, 1)},
                           1000);
    OggVorbis ogg = LoadBytes(file);
    EXPECT_EQ(U8(ogg.Title), "t");
    EXPECT_EQ(U8(ogg.Artist), "a");
  }
  // A length pointing far past the packet: what came before stays, nothing after is taken.
  Bytes packet = VorbisCommentPacket("v", {"TITLE=t"}, 3);
  packet.pop_back();  // framing bit
  PutLe32(packet, 0x7FFFFFF0);
  Append(packet, B("ARTIST=never"));
  OggVorbis ogg = LoadBytes(OggStream({VorbisIdPacket(2, 44100, 128000), packet}, 1000));
  EXPECT_TRUE(ogg.Valid);
  EXPECT_EQ(U8(ogg.Title), "t");
  EXPECT_EQ(U8(ogg.Artist), "");
}

TEST(OggVorbis, EveryTruncationIsSafe) {
  Bytes file = Stream({"TITLE=Song", "ARTIST=Band"}, 88200, 3);
  for (size_t n = 0; n <= file.size(); ++n) {
    Bytes part(file.begin(), file.begin() + n);
    OggVorbis ogg = LoadBytes(part);
    EXPECT_EQ(ogg.Valid, n >= 58) << n;
    if (!ogg.Valid) {
      EXPECT_EQ(VorbisTagFields(ogg).duration, -1) << n;
      EXPECT_TRUE(VorbisTagFields(ogg).bitrate.empty()) << n;
    }
  }
}

TEST(OggVorbis, NotVorbis) {
  Bytes file = Stream({"TITLE=Song"});
  file[29] = 'V';  // "Vorbis"
  OggVorbis ogg = LoadBytes(file);
  EXPECT_FALSE(ogg.Valid);
  EXPECT_TRUE(ogg.Title.empty());
  TagFields f = VorbisTagFields(ogg);
  EXPECT_FALSE(f.valid);
  EXPECT_EQ(f.duration, -1);
  EXPECT_FALSE(LoadBytes(Bytes()).Valid);
  EXPECT_FALSE(LoadBytes(Bytes(4096, 0)).Valid);
}

TEST(OggVorbis, LastGranuleSearch) {
  // Pages placed by hand at chosen distances from the end of the file.
  auto page_at = [](Bytes& f, size_t pos, uint32_t granule) {
    const char* cap = "OggS";
    std::copy(cap, cap + 4, f.begin() + pos);
    for (int i = 0; i < 4; ++i) f[pos + 6 + i] = uint8_t(granule >> (8 * i));
  };
  Bytes base = Stream({});
  struct Case { std::vector<std::pair<size_t, uint32_t>> pages; uint32_t want; };
  const Case cases[] = {
      {{{20, 111}}, 111},                  // 20 bytes before the end
      {{{4000, 222}}, 222},
      {{{12010, 333}}, 333},               // the farthest place looked at
      {{{5000, 1}, {300, 2}}, 2},          // nearest the end first
      {{{245, 7}, {200, 8}}, 7},           // same window: the earlier page wins
  };
  for (const auto& c : cases) {
    Bytes f = base;
    f.resize(f.size() + 20000, 0x11);
    for (auto [back, g] : c.pages) page_at(f, f.size() - back, g);
    EXPECT_EQ(LoadBytes(f).TotalSamples, c.want) << c.pages[0].first;
  }
  Bytes far = base;
  far.resize(far.size() + 20000, 0x11);
  page_at(far, far.size() - 12011, 444);
  EXPECT_EQ(LoadBytes(far).TotalSamples, 0u);  // beyond the search: estimated instead
}

TEST(OggVorbis, PlayTimeAndAverageBitrate) {
  struct Case { uint64_t size; uint32_t rate, samples; uint16_t nominal; uint8_t ch;
                double play; int64_t avg; const char* text; int32_t duration; };
  const Case cases[] = {
      {40125, 8000, 16000, 128, 2, 2.0, 160, "160 / 128", 2000},   // 160.5: halves to even
      {40375, 8000, 16000, 128, 2, 2.0, 162, "162 / 128", 2000},   // 161.5
      {100000, 44100, 110250, 0, 2, 2.5, 320, "320 / 0", 2000},    // 2.5 s rounds to even
      {160000, 0, 44100, 128, 2, 0.0, 0, "0 / 128", 0},            // no usable rate
      {160000, 44100, 0, 128, 2, 10.0, 128, "128 / 128", 10000},   // estimated from the size
      {160000, 44100, 0, 128, 1, 20.0, 64, "64 / 128", 20000},     // mono: twice as long
      {160000, 44100, 0, 0, 2, 0.0, 0, "0 / 0", 0},
      {16000000, 8000, 8000, 16, 2, 1.0, 128000, "62464 / 16", 1000},  // modulo 65536
  };
  for (const auto& c : cases) {
    OggVorbis ogg;
    ogg.Valid = true;
    ogg.FileSize = c.size, ogg.SampleRate = c.rate, ogg.TotalSamples = c.samples;
    ogg.NominalBitrate = c.nominal, ogg.Channels = c.ch;
    EXPECT_DOUBLE_EQ(ogg.PlayTime(), c.play) << c.size;
    EXPECT_EQ(ogg.AverageBitrate(), c.avg) << c.size;
    TagFields f = VorbisTagFields(ogg);
    EXPECT_EQ(U8(f.bitrate), c.text) << c.size;
    EXPECT_EQ(f.duration, c.duration) << c.size;
  }
}

}  // namespace
}  // namespace lyrane
