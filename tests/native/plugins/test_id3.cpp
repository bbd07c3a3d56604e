#include <gtest/gtest.h>

#include "base/codepage.h"
#include "base/textcodec.h"
#include "plugins/id3info/id3v2.h"
#include "plugins/id3info/tagreader.h"
#include "tests/native/plugins/builders.h"

namespace lyrane {
namespace {

using namespace lyrane::testing;

std::string U8(const std::u16string& s) { return ToUtf8(s); }

TagFields ReadBytes(const Bytes& file) {
  MemorySource src(file);
  return ReadMpegTags(src, CodePage1252());
}

// An MP3 image: optional ID3v2 tag, some audio, optional ID3v1 block.
Bytes Mp3(const Bytes& v2, const Bytes& v1 = {}) {
  Bytes f = v2;
  Append(f, Audio(1000));
  Append(f, v1);
  return f;
}

TEST(Id3v1, FieldTrimming) {
  struct Case { std::string title; std::string want; };
  const Case cases[] = {
      {"Abcd", "Abcd"},                                 // then 26 NULs
      {"Ab  ", "Ab"},                                   // trailing blanks are padding
      {"   ", ""},
      {"", ""},
      {" lead", " lead"},
      {std::string("A\0junk", 6), "A"},                 // the value ends at its NUL
      {std::string(30, 'x'), std::string(30, 'x')},
      {"caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},     // Windows-1252
  };
  for (const auto& c : cases) {
    TagFields f = ReadBytes(Mp3({}, Id3v1Block(c.title, "Art", "Alb", "1999", 0)));
    EXPECT_EQ(U8(f.title), c.want) << c.title;
    EXPECT_EQ(U8(f.artist), "Art");
    EXPECT_EQ(U8(f.album), "Alb");
    EXPECT_EQ(U8(f.year), "1999");
    EXPECT_FALSE(f.valid);
    EXPECT_EQ(f.duration, -1);
    EXPECT_TRUE(f.genre.empty());
    EXPECT_TRUE(f.bitrate.empty());
  }
}

TEST(Id3v1, TrackByte) {
  struct Case { uint8_t byte125, track; const char* want; };
  const Case cases[] = {
      {0, 0, ""},   {0, 32, ""},    {0, 1, "01"},   {0, 7, "07"},  {0, 9, "09"},
      {0, 10, "10"}, {0, 12, "12"}, {0, 255, "255"},
      {'x', 'y', ""},  // version 1.0: the byte is comment text, not a track
  };
  for (const auto& c : cases) {
    TagFields f = ReadBytes(Mp3({}, Id3v1Block("t", "a", "b", "2000", c.track, c.byte125)));
    EXPECT_EQ(U8(f.track), c.want) << int(c.track);
  }
  EXPECT_EQ(U8(ReadBytes(Mp3({}, Bytes(128, 'x'))).title), "");  // no "TAG"
}

TEST(Id3v2, TextEncodings) {
  struct Case { Bytes content; std::string want; };
  const Case cases[] = {
      {TextContent(0, B("plain")), "plain"},
      {TextContent(0, B(std::string("term\0", 5))), "term"},
      {TextContent(0, B("\xE9t\xE9")), "\xC3\xA9t\xC3\xA9"},
      {TextContent(1, {0xFF, 0xFE, 'A', 0, 'B', 0}), "AB"},
      {TextContent(1, {0xFE, 0xFF, 0, 'A', 0, 'B'}), "AB"},
      {TextContent(1, {0xFF, 0xFE, 0x14, 0x04, 0x30, 0x04, 0, 0}), "\xD0\x94\xD0\xB0"},  // Да
      {TextContent(1, {'A', 0, 'B', 0}), "AB"},   // no byte-order mark
      {TextContent(2, {0, 'A', 0, 'B'}), "AB"},
      {TextContent(2, {0xD8, 0x3C, 0xDF, 0xB5}), "\xF0\x9F\x8E\xB5"},  // surrogate pair
      {TextContent(3, B("Gr\xC3\xB6\xC3\x9F\x65")), "Gr\xC3\xB6\xC3\x9F\x65"},
      {TextContent(3, B(std::string("one\0two", 7))), "one"},
      {TextContent(3, B("bad \xC3(")), ""},
      {TextContent(7, B("what")), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(U8(DecodeId3Text(std::string(c.content.begin(), c.content.end()), CodePage1252())),
              c.want);
    for (int major : {3, 4}) {
      TagFields f = ReadBytes(Mp3(Id3v2Tag(major, 0, Id3Frame(major, "TIT2", c.content), 100)));
      EXPECT_EQ(U8(f.title), c.want) << "v2." << major;
    }
  }
}

TEST(Id3v2, BothTagsV2Wins) {
  Bytes body = Id3Frame(3, "TIT2", TextContent(0, B("V2 Title")));
  Append(body, Id3Frame(3, "TPE1", TextContent(1, {0xFF, 0xFE, 'V', 0, '2', 0})));
  Append(body, Id3Frame(3, "TRCK", TextContent(0, B("12/14"))));
  Append(body, Id3Frame(3, "TXXX", TextContent(0, B("desc\0value"))));
  Append(body, Id3Frame(3, "TCON", TextContent(0, B("(17)"))));
  Append(body, Id3Frame(3, "TALB", TextContent(0, B(std::string("\0", 1)))));  // empty value
  Bytes file = Mp3(Id3v2Tag(3, 0, body, 50), Id3v1Block("V1 Title", "V1 Artist", "V1 Album",
                                                         "1995", 7));
  TagFields f = ReadBytes(file);
  EXPECT_EQ(U8(f.title), "V2 Title");
  EXPECT_EQ(U8(f.artist), "V2");
  EXPECT_EQ(U8(f.album), "V1 Album");  // an empty value replaces nothing
  EXPECT_EQ(U8(f.track), "12/14");
  EXPECT_EQ(U8(f.year), "1995");
  EXPECT_TRUE(f.genre.empty());
}

TEST(Id3v2, LaterFrameOfSameIdWins) {
  Bytes body = Id3Frame(4, "TIT2", TextContent(3, B("first")));
  Append(body, Id3Frame(4, "TYER", TextContent(3, B("2010"))));
  Append(body, Id3Frame(4, "TIT2", TextContent(3, B("second"))));
  TagFields f = ReadBytes(Mp3(Id3v2Tag(4, 0, body)));
  EXPECT_EQ(U8(f.title), "second");
  EXPECT_EQ(U8(f.year), "2010");
}

// Version 2.4 dropped TYER for TDRC, a timestamp; its year shows when no TYER gives one.
TEST(Id3v2, YearFromRecordingTime) {
  struct Case {
    const char* label;
    int major;
    std::vector<std::pair<std::string, Bytes>> frames;  // in tag order
    std::string v1year;                                 // empty: no ID3v1 block
    std::string want;
  };
  auto text = [](const std::string& s) { return TextContent(3, B(s)); };
  const Case cases[] = {
      {"date", 4, {{"TDRC", text("2019-05-04")}}, "", "2019"},
      {"year_only", 4, {{"TDRC", text("2019")}}, "", "2019"},
      {"date_and_time", 4, {{"TDRC", text("2019-05-04T21:30")}}, "", "2019"},
      {"utf16", 4, {{"TDRC", TextContent(1, {0xFF, 0xFE, '1', 0, '9', 0, '8', 0, '7', 0})}}, "",
       "1987"},
      {"latin1", 4, {{"TDRC", TextContent(0, B("2001-12"))}}, "", "2001"},
      {"two_digits", 4, {{"TDRC", text("19")}}, "", ""},
      {"three_digits", 4, {{"TDRC", text("201")}}, "", ""},
      {"letters", 4, {{"TDRC", text("abcd")}}, "", ""},
      {"letter_among_digits", 4, {{"TDRC", text("20x9-01-01")}}, "", ""},
      {"leading_blank", 4, {{"TDRC", text(" 2019")}}, "", ""},
      {"fullwidth_digits", 4, {{"TDRC", text("\xEF\xBC\x92\xEF\xBC\x90\xEF\xBC\x91\xEF\xBC\x99")}},
       "", ""},
      {"empty_value", 4, {{"TDRC", text(std::string("\0", 1))}}, "", ""},
      {"tyer_before_wins", 4, {{"TYER", text("2001")}, {"TDRC", text("2019-05-04")}}, "", "2001"},
      {"tyer_after_wins", 4, {{"TDRC", text("2019-05-04")}, {"TYER", text("2001")}}, "", "2001"},
      {"empty_tyer_gives_way", 4, {{"TYER", text(std::string("\0", 1))}, {"TDRC", text("2019")}},
       "", "2019"},
      {"over_id3v1_year", 4, {{"TDRC", text("2019-05-04")}}, "1995", "2019"},
      {"no_year_keeps_id3v1_year", 4, {{"TDRC", text("19")}}, "1995", "1995"},
      {"later_tdrc_wins", 4, {{"TDRC", text("2018")}, {"TDRC", text("2019")}}, "", "2019"},
      // TDRC is a version 2.4 frame; an older tag gives its year in TYER.
      {"not_in_v23", 3, {{"TDRC", text("2019-05-04")}}, "", ""},
  };
  for (const auto& c : cases) {
    Bytes body;
    for (const auto& [id, content] : c.frames) Append(body, Id3Frame(c.major, id, content));
    Bytes v1 = c.v1year.empty() ? Bytes() : Id3v1Block("t", "a", "b", c.v1year, 0);
    TagFields f = ReadBytes(Mp3(Id3v2Tag(c.major, 0, body, 20), v1));
    EXPECT_EQ(U8(f.year), c.want) << c.label;
  }
}

TEST(Id3v2, RemoveUnsynchronisation) {
  struct Case { Bytes in, out; };
  const Case cases[] = {
      {{0xFF, 0x00, 0xFF, 0x00}, {0xFF, 0xFF}},
      {{0xFF, 0xFF, 0x00}, {0xFF, 0xFF}},
      {{0xFF, 0x00, 0x00}, {0xFF, 0x00}},
      {{0x00, 0xFF}, {0x00, 0xFF}},
      {{0xFF}, {0xFF}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(RemoveUnsynchronisation(c.in.data(), c.in.size()), c.out);
}

TEST(Id3v2, UnsynchronisationOnlyWhereFlagged) {
  // A binary frame full of FF 00 ahead of the title. Unflagged, those bytes are data and the
  // frame sizes hold; flagged (tag in 2.3, frame in 2.4), they are removed before parsing.
  Bytes priv = B("owner");
  priv.push_back(0);
  for (int i = 0; i < 40; ++i) priv.push_back(0xFF), priv.push_back(0x00);
  Bytes plain = Id3Frame(3, "PRIV", priv);
  Append(plain, Id3Frame(3, "TIT2", TextContent(0, B("after"))));
  EXPECT_EQ(U8(ReadBytes(Mp3(Id3v2Tag(3, 0, plain))).title), "after");

  // Version 2.3 with the tag flag: a stuffed FF 00 inside the title.
  Bytes stuffed = Id3Frame(3, "TIT2", TextContent(0, {'a', 0xFF, 'b'}));
  Bytes wire;
  for (uint8_t b : stuffed) {
    wire.push_back(b);
    if (b == 0xFF) wire.push_back(0x00);
  }
  EXPECT_EQ(U8(ReadBytes(Mp3(Id3v2Tag(3, 0x80, wire, 20))).title), "a\xC3\xBF" "b");

  // Version 2.4: the frame says so (with a data-length indicator), sizes count stuffed bytes.
  Bytes content = {0, 0, 0, 4, 0};  // data length 4, then encoding 0
  Bytes text = {'x', 0xFF, 0x00, 'y'};
  Append(content, text);
  Bytes v24 = Id3Frame(4, "TIT2", content, 0x03);
  Append(v24, Id3Frame(4, "TPE1", TextContent(0, {'p', 0xFF, 0x00, 'q'})));  // unflagged
  TagFields f = ReadBytes(Mp3(Id3v2Tag(4, 0, v24)));
  EXPECT_EQ(U8(f.title), "x\xC3\xBFy");
  EXPECT_EQ(U8(f.artist), "p\xC3\xBF");  // the 00 is data here: it ends the value

  // Version 2.4 with the tag flag: every frame is unsynchronised.
  Bytes all = Id3Frame(4, "TIT2", TextContent(0, {'m', 0xFF, 0x00, 'n'}));
  EXPECT_EQ(U8(ReadBytes(Mp3(Id3v2Tag(4, 0x80, all))).title), "m\xC3\xBFn");
}

TEST(Id3v2, SyncSafeFrameSizesIn24) {
  // A 200-byte frame (sync-safe 00 00 01 48) ahead of the text frames.
  Bytes body = Id3Frame(4, "PRIV", Bytes(200, 0x41));
  ASSERT_EQ(body[6], 0x01);
  ASSERT_EQ(body[7], 0x48);
  Append(body, Id3Frame(4, "TIT2", TextContent(3, B("behind"))));
  Append(body, Id3Frame(4, "TRCK", TextContent(3, B("3"))));
  TagFields f = ReadBytes(Mp3(Id3v2Tag(4, 0, body, 64)));
  EXPECT_EQ(U8(f.title), "behind");
  EXPECT_EQ(U8(f.track), "3");
}

TEST(Id3v2, ExtendedHeaderAndVersion22) {
  Bytes ext23 = {0, 0, 0, 6, 0, 0, 0, 0, 0, 0};  // size 6, no flags, no padding
  Append(ext23, Id3Frame(3, "TIT2", TextContent(0, B("ext 2.3"))));
  EXPECT_EQ(U8(ReadBytes(Mp3(Id3v2Tag(3, 0x40, ext23))).title), "ext 2.3");

  Bytes ext24 = {0, 0, 0, 6, 1, 0};  // sync-safe size 6 including itself
  Append(ext24, Id3Frame(4, "TIT2", TextContent(3, B("ext 2.4"))));
  EXPECT_EQ(U8(ReadBytes(Mp3(Id3v2Tag(4, 0x40, ext24))).title), "ext 2.4");

  Bytes v22 = Id3Frame(2, "TT2", TextContent(0, B("old")));
  Append(v22, Id3Frame(2, "TP1", TextContent(1, {0xFF, 0xFE, 'o', 0})));
  Append(v22, Id3Frame(2, "TYE", TextContent(0, B("1990"))));
  TagFields f = ReadBytes(Mp3(Id3v2Tag(2, 0, v22, 10)));
  EXPECT_EQ(U8(f.title), "old");
  EXPECT_EQ(U8(f.artist), "o");
  EXPECT_EQ(U8(f.year), "1990");
}

TEST(Id3v2, BadSizes) {
  const Bytes v1 = Id3v1Block("V1", "V1 Artist", "", "", 0);
  // A frame size past the end of the tag: earlier frames stay, the walk ends.
  Bytes body = Id3Frame(3, "TIT2", TextContent(0, B("kept")));
  Bytes bad = Id3Frame(3, "TPE1", TextContent(0, B("lost")));
  bad[4] = 0x7F;
  Append(body, bad);
  TagFields f = ReadBytes(Mp3(Id3v2Tag(3, 0, body), v1));
  EXPECT_EQ(U8(f.title), "kept");
  EXPECT_EQ(U8(f.artist), "V1 Artist");

  // A text frame larger than the working buffer is passed over; the next one is read.
  Bytes big = Id3Frame(3, "TALB", TextContent(0, Bytes(JvId3v2::kWorkingBuffer + 10, 'z')));
  Append(big, Id3Frame(3, "TIT2", TextContent(0, B("after big"))));
  f = ReadBytes(Mp3(Id3v2Tag(3, 0, big)));
  EXPECT_EQ(U8(f.title), "after big");
  EXPECT_TRUE(f.album.empty());

  // A tag whose size runs past the end of the file: the frames that are there count.
  Bytes tag = Id3v2Tag(3, 0, Id3Frame(3, "TIT2", TextContent(0, B("short file"))));
  tag[6] = 0x7F, tag[7] = 0xFF, tag[8] = 0xFF, tag[9] = 0xFF;  // top bits set too
  Append(tag, Bytes(200, 0));
  EXPECT_EQ(U8(ReadBytes(tag).title), "short file");

  // The body's last byte is 0xFF (2.3 tag flagged as unsynchronised).
  Bytes ff = Id3Frame(3, "TIT2", TextContent(0, B("ff")));
  ff.push_back(0xFF);
  EXPECT_EQ(U8(ReadBytes(Mp3(Id3v2Tag(3, 0x80, ff))).title), "ff");
}

TEST(Id3v2, ShortAndEmptyFiles) {
  EXPECT_TRUE(ReadBytes({}).title.empty());
  // Shorter than 128 bytes: not even the ID3v2 tag is read.
  Bytes tiny = Id3v2Tag(3, 0, Id3Frame(3, "TIT2", TextContent(0, B("tiny"))));
  ASSERT_LT(tiny.size(), 128u);
  EXPECT_TRUE(ReadBytes(tiny).title.empty());
  // Every prefix of a file with both tags reads safely, and never invents a title.
  Bytes body = Id3Frame(4, "TIT2", TextContent(1, {0xFF, 0xFE, 'T', 0, 'i', 0}));
  Append(body, Id3Frame(4, "TPE1", TextContent(3, B("artist"))));
  Bytes file = Mp3(Id3v2Tag(4, 0, body, 30), Id3v1Block("One", "Two", "Three", "2000", 5));
  for (size_t n = 0; n <= file.size(); ++n) {
    std::string title = U8(ReadBytes(Bytes(file.begin(), file.begin() + n)).title);
    EXPECT_TRUE(title.empty() || title == "Ti" || title == "One") << n << ": " << title;
  }
  EXPECT_EQ(U8(ReadBytes(file).title), "Ti");
}

TEST(Id3v2, HeaderRecorded) {
  Bytes file = Mp3(Id3v2Tag(3, 0xE0, Bytes(20, 0)));
  MemorySource src(file);
  JvId3v2 tag;
  tag.ReadFrom(src, CodePage1252());
  EXPECT_TRUE(tag.TagFound);
  EXPECT_DOUBLE_EQ(tag.Version, 3.0);
  EXPECT_TRUE(tag.Unsynchronisation);
  EXPECT_TRUE(tag.ExtendedHeader);
  EXPECT_TRUE(tag.Experimental);
  EXPECT_EQ(tag.Size, 20u);
  MemorySource none(Audio(500));
  tag.ReadFrom(none, CodePage1252());
  EXPECT_FALSE(tag.TagFound);
}

}  // namespace
}  // namespace lyrane
