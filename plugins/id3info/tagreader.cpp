#include "plugins/id3info/tagreader.h"

#include <cstring>
#include <string_view>

#include "plugins/id3info/id3v2.h"

namespace lyrane {

namespace {

// A fixed-width ID3v1 field: the value ends at its first NUL, trailing blanks are padding.
std::u16string Field(const uint8_t* p, size_t width, const CodePageConverter& ansi) {
  std::string_view s(reinterpret_cast<const char*>(p), width);
  s = s.substr(0, s.find('\0'));
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return ansi.ToUnicode(s);
}

}  // namespace

std::u16string Id3v1TrackText(uint8_t track) {
  if (track == 0 || track == ' ') return {};
  std::string s = track < 10 ? "0" + std::to_string(track) : std::to_string(track);
  return std::u16string(s.begin(), s.end());
}

Id3v1 ParseId3v1(const uint8_t block[128], const CodePageConverter& ansi) {
  Id3v1 v;
  if (std::memcmp(block, "TAG", 3) != 0) return v;
  v.present = true;
  v.title = Field(block + 3, 30, ansi);
  v.artist = Field(block + 33, 30, ansi);
  v.album = Field(block + 63, 30, ansi);
  v.year = Field(block + 93, 4, ansi);
  // ID3v1.1 keeps the track in the comment's last byte, marked by a NUL before it; in a
  // version 1.0 block that byte is still comment text.
  if (block[125] == 0) v.track = Id3v1TrackText(block[126]);
  return v;
}

TagFields ReadMpegTags(ByteSource& src, const CodePageConverter& ansi) {
  TagFields f;
  const uint64_t size = src.Size();
  if (size < 128) return f;
  uint8_t block[128];
  if (!src.ReadExact(size - 128, block, sizeof block)) return f;
  Id3v1 v1 = ParseId3v1(block, ansi);
  if (v1.present) {
    f.title = v1.title;
    f.artist = v1.artist;
    f.album = v1.album;
    f.year = v1.year;
    f.track = v1.track;
  }
  JvId3v2 v2;
  v2.ReadFrom(src, ansi);
  const Id3Text& t = v2.Texts;
  if (!t.Album.empty()) f.album = t.Album;
  if (!t.Title.empty()) f.title = t.Title;
  if (!t.Artist.empty()) f.artist = t.Artist;
  if (!t.Track.empty()) f.track = t.Track;
  if (!t.Year.empty()) f.year = t.Year;
  return f;
}

}  // namespace lyrane
