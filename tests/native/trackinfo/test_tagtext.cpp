// The tag text of the tooltips and the bar's time texts, with readers that stand in for the
// loaded tag-reader plug-ins.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "trackinfo/tagtext.h"
#include "ui/tr.h"

namespace {

using namespace lyrane;

// A reader answering from fixed values; `failAfter` makes it throw once that many values were
// asked for after SetFileName.
class FixedReader : public TagReader {
 public:
  std::u16string types, title, artist, album, genre, year, track, bitrate;
  std::int32_t duration = -1;
  int failAfter = -1;
  std::u16string fileName;

  std::u16string GetFileTypes() override { return types; }
  void SetFileName(const std::u16string& f) override {
    fileName = f;
    asked_ = 0;
  }
  std::u16string GetTitle() override { return Ask(title); }
  std::u16string GetArtist() override { return Ask(artist); }
  std::u16string GetAlbum() override { return Ask(album); }
  std::u16string GetGenre() override { return Ask(genre); }
  std::u16string GetYear() override { return Ask(year); }
  std::u16string GetTrack() override { return Ask(track); }
  std::int32_t GetDuration() override {
    Ask(u"");
    return duration;
  }
  std::u16string GetBitrate() override { return Ask(bitrate); }

 private:
  std::u16string Ask(const std::u16string& v) {
    if (failAfter >= 0 && asked_++ >= failAfter) throw std::runtime_error("cannot read");
    return v;
  }
  int asked_ = 0;
};

TEST(TimeTexts, PositionAndLength) {
  const struct {
    int positionMs, lengthS;
    const char* text;
  } cases[] = {
      {83500, 245, "01:23 / 04:05"},
      {6000000, 60, "100:00 / 01:00"},  // 100 minutes
      {0, -1, "00:00 / 00:-1"},         // no length known
      {999, 9, "00:00 / 00:09"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTime(c.positionMs, c.lengthS), c.text) << c.positionMs;
}

TEST(TimeTexts, Duration) {
  const struct {
    std::int64_t ms;
    const char* text;
  } cases[] = {
      {245000, "00:04:05"}, {37230000, "10:20:30"}, {0, "00:00:00"}, {999, "00:00:00"},
      {360000000, "100:00:00"}, {-1, ""}, {-5000, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.ms), c.text) << c.ms;
}

TEST(TagText, ReaderHandlesWholeExtensionsOfItsListInAnyCase) {
  const struct {
    const char* ext;
    std::u16string types;
    bool handled;
  } cases[] = {
      {"MP3", u"mp3;mp2;mp1", true}, {"mp1", u"mp3;mp2;mp1", true}, {"mp", u"mp3;mp2;mp1", false},
      {"mp3;", u"mp3;mp2;mp1", false}, {"ogg", u"OGG", true},       {"", u"mp3", false},
      {"", u"", true},               {"wav", u"", true},          {"p3", u"mp3", false},
  };
  const CodePage1252 cp;
  for (const auto& c : cases) {
    FixedReader r;
    r.types = c.types;
    EXPECT_EQ(ReaderHandlesExt(c.ext, r, cp), c.handled) << c.ext;
  }
}

TEST(TagText, LinesInTheirOrderFromEveryReaderOfTheType) {
  const CodePage1252 cp;
  FixedReader ogg;
  ogg.types = u"ogg";
  ogg.title = u"Harbour Lights";
  ogg.artist = u"Ren\u00e9e";  // converted to the code page
  ogg.duration = 245000;
  ogg.bitrate = u"160";
  FixedReader all;  // no type list: every file
  all.year = u"1999";
  all.duration = 0;  // 0 is a duration; only -1 is none
  FixedReader mp3;
  mp3.types = u"mp3;mp2;mp1";
  mp3.title = u"not asked";
  std::vector<TagReader*> readers = {&ogg, &mp3, &all};

  EXPECT_EQ(BuildTagText("C:\\Music\\Song.OGG", readers, cp),
            "File name: Song.OGG\r\nTitle: Harbour Lights\r\nArtist: Ren\xe9" "e\r\nDuration: 00:04:05\r\n"
            "Bitrate: 160 Kbps\r\nYear: 1999\r\nDuration: 00:00:00");
  EXPECT_EQ(ogg.fileName, u"C:\\Music\\Song.OGG");
  EXPECT_TRUE(mp3.fileName.empty());

  // No extension (a dot in a folder name does not count): only the reader without a list.
  EXPECT_EQ(BuildTagText("C:\\a.b\\track", readers, cp), "File name: track\r\nYear: 1999\r\nDuration: 00:00:00");
  // No readers at all: the file-name line alone.
  EXPECT_EQ(BuildTagText("D:/x/y.mp3", {}, cp), "File name: y.mp3");
}

TEST(TagText, AFailingReaderKeepsItsEarlierLinesAndTheNextOneGoesOn) {
  const CodePage1252 cp;
  FixedReader failing;
  failing.title = u"Kept";
  failing.artist = u"Lost";
  failing.failAfter = 2;  // the title is asked twice, then the artist fails
  FixedReader next;
  next.album = u"Next";
  std::vector<TagReader*> readers = {&failing, &next};
  EXPECT_EQ(BuildTagText("song.ogg", readers, cp), "File name: song.ogg\r\nTitle: Kept\r\nAlbum: Next");
}

// A line's translation is used only when it keeps the built-in pattern's one "%s", like every
// other translated message; neither it nor a value is ever read as a format.
TEST(TagText, PatternsAndValuesAreNeverAFormat) {
  const CodePage1252 cp;
  FixedReader r;
  r.title = u"100% %s %n";
  std::vector<TagReader*> readers = {&r};
  const struct {
    const char* translation;
    const char* want;
  } cases[] = {
      {"Titel (100%%): %s", "File name: %s%n.ogg\r\nTitel (100%): 100% %s %n"},
      {"Titel %s (%d %n %%)", "File name: %s%n.ogg\r\nTitle: 100% %s %n"},
      {"Titel %s und %s", "File name: %s%n.ogg\r\nTitle: 100% %s %n"},
      {"Titel", "File name: %s%n.ogg\r\nTitle: 100% %s %n"},
  };
  for (const auto& c : cases) {
    const std::string translation = c.translation;
    SetTranslator([translation](const std::string&, const std::string& text) -> std::string {
      return text == "Title: %s" ? translation : "";
    });
    EXPECT_EQ(BuildTagText("%s%n.ogg", readers, cp), c.want) << c.translation;
  }
  SetTranslator(nullptr);
}

}  // namespace
