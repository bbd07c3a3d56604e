#include "plugins/vorbinfo/oggvorbis.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/textcodec.h"

namespace lyrane {

namespace {

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Walks the packets of the logical stream that starts on the first page, crossing page
// boundaries through the segment tables. Every length comes from the file and is checked
// against what the file holds; reads past a packet's end fail instead of running on.
class OggPacketReader {
 public:
  explicit OggPacketReader(ByteSource& src) : src_(src) {}

  // Opens the first page (at offset 0) and positions at the start of the first packet.
  bool Start() {
    next_page_ = 0;
    if (!LoadPage(true)) return false;
    return BeginPacket();
  }

  // Moves to the start of the following packet.
  bool NextPacket() {
    if (!Skip(UINT64_MAX) && !ended_) return false;
    return BeginPacket();
  }

  // Reads exactly n bytes of the current packet; false if the packet or the file ends first.
  bool Read(void* dst, size_t n) {
    auto* out = static_cast<uint8_t*>(dst);
    while (n > 0) {
      if (!EnsureSegmentBytes()) return false;
      size_t take = static_cast<size_t>(std::min<uint64_t>(n, seg_left_));
      if (!src_.ReadExact(data_pos_, out, take)) return Fail();
      data_pos_ += take, seg_left_ -= take, out += take, n -= take;
    }
    return true;
  }

  // Skips n bytes of the current packet (UINT64_MAX: the rest of it); false if it ends first.
  bool Skip(uint64_t n) {
    while (n > 0) {
      if (!EnsureSegmentBytes()) return false;
      uint64_t take = std::min<uint64_t>(n, seg_left_);
      data_pos_ += take, seg_left_ -= take, n -= take;
    }
    return true;
  }

  bool ReadLe32(uint32_t& v) {
    uint8_t b[4];
    if (!Read(b, 4)) return false;
    v = Le32(b);
    return true;
  }

 private:
  bool Fail() {
    failed_ = true;
    return false;
  }

  // Reads the page header at next_page_; pages of other logical streams are passed over.
  bool LoadPage(bool first) {
    for (;;) {
      if (failed_) return false;
      uint8_t h[27];
      if (!src_.ReadExact(next_page_, h, sizeof h)) return Fail();
      if (std::memcmp(h, "OggS", 4) != 0 || h[4] != 0) return Fail();
      uint32_t serial = Le32(h + 14);
      uint8_t nsegs = h[26];
      uint8_t table[255];
      if (!src_.ReadExact(next_page_ + 27, table, nsegs)) return Fail();
      uint64_t body = 0;
      for (int i = 0; i < nsegs; ++i) body += table[i];
      uint64_t data = next_page_ + 27 + nsegs;
      next_page_ = data + body;
      if (first) serial_ = serial;
      else if (serial != serial_) continue;
      segs_.assign(table, table + nsegs);
      seg_index_ = 0;
      data_pos_ = data;
      return true;
    }
  }

  bool NextSegment() {
    while (seg_index_ >= segs_.size())
      if (!LoadPage(false)) return false;
    seg_left_ = segs_[seg_index_++];
    continues_ = seg_left_ == 255;
    return true;
  }

  bool BeginPacket() {
    if (failed_) return false;
    ended_ = false;
    return NextSegment();
  }

  // True when the current segment has bytes left, moving on to the packet's next segment
  // (perhaps on the next page) when needed.
  bool EnsureSegmentBytes() {
    while (seg_left_ == 0) {
      if (ended_ || failed_) return false;
      if (!continues_) {
        ended_ = true;
        return false;
      }
      if (!NextSegment()) return false;
    }
    return true;
  }

  ByteSource& src_;
  uint64_t next_page_ = 0;
  uint64_t data_pos_ = 0;
  uint32_t serial_ = 0;
  std::vector<uint8_t> segs_;
  size_t seg_index_ = 0;
  uint64_t seg_left_ = 0;
  bool continues_ = false;
  bool ended_ = false;
  bool failed_ = false;
};

std::u16string DecodeValue(std::string raw) {
  while (!raw.empty() && raw.back() == '\0') raw.pop_back();
  std::u16string out;
  DecodeUtf8(raw, out);  // invalid UTF-8 leaves the field empty
  return out;
}

}  // namespace

struct OggVorbis::RawComments {
  std::string vendor, title, artist, album, track, date, genre, comment;

  // One vendor string or comment: NAME=value, or the vendor when there is no "=".
  void Parse(const std::string& text) {
    size_t eq = text.find('=');
    if (eq == std::string::npos) {
      vendor = text;
      return;
    }
    std::string name = text.substr(0, eq);
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    std::string* slot = nullptr;
    if (name == "TITLE") slot = &title;
    else if (name == "ARTIST") slot = &artist;
    else if (name == "ALBUM") slot = &album;
    else if (name == "TRACKNUMBER") slot = &track;
    else if (name == "DATE") slot = &date;
    else if (name == "GENRE") slot = &genre;
    else if (name == "COMMENT") slot = &comment;
    if (slot) *slot = text.substr(eq + 1);  // a later comment of the same name wins
  }
};

void OggVorbis::Reset() { *this = OggVorbis(); }

void OggVorbis::Load(ByteSource& src) {
  Reset();
  uint8_t id[30];
  if (!src.ReadExact(28, id, sizeof id)) return;
  if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0) return;
  Valid = true;
  FileSize = src.Size();
  Channels = (id[11] == 1 || id[11] == 2) ? id[11] : 0;
  uint32_t rate = Le32(id + 12);
  SampleRate = (rate >= 8000 && rate <= 192000) ? rate : 0;
  uint32_t nominal = Le32(id + 20) / 1000;
  NominalBitrate = (nominal >= 16 && nominal <= 350) ? uint16_t(nominal) : 0;

  RawComments raw;
  ReadComments(src, raw);
  Vendor = DecodeValue(raw.vendor);
  Title = DecodeValue(raw.title);
  Artist = DecodeValue(raw.artist);
  Album = DecodeValue(raw.album);
  TrackNumber = DecodeValue(raw.track);
  Date = DecodeValue(raw.date);
  Genre = DecodeValue(raw.genre);
  Comment = DecodeValue(raw.comment);
  TotalSamples = LastGranule(src);
}

// The comment header is the stream's second packet. It may start on the first page's heels or
// span many pages (a large embedded picture); any fault keeps the comments read so far.
void OggVorbis::ReadComments(ByteSource& src, RawComments& raw) {
  OggPacketReader packets(src);
  if (!packets.Start() || !packets.NextPacket()) return;
  uint8_t head[7];
  if (!packets.Read(head, sizeof head) || head[0] != 3 || std::memcmp(head + 1, "vorbis", 6) != 0)
    return;

  std::string text;
  // Reads one length-prefixed string; false ends the header. Oversized strings are skipped.
  auto next_string = [&](bool& skipped) {
    uint32_t len;
    if (!packets.ReadLe32(len)) return false;
    skipped = len > kMaxCommentLength;
    if (skipped) return packets.Skip(len);
    text.resize(len);
    return packets.Read(text.data(), len);
  };

  bool skipped;
  if (!next_string(skipped)) return;
  if (!skipped) raw.Parse(text);
  uint32_t count;
  if (!packets.ReadLe32(count)) return;
  // Each comment takes at least its four length bytes, so a bogus count ends with the packet.
  for (uint32_t i = 0; i < count; ++i) {
    if (!next_string(skipped)) return;
    if (!skipped) raw.Parse(text);
  }
}

// The granule position of the page that starts nearest the end of the file, looked for in
// 250-byte windows stepping back 240 bytes at a time; within a window the earliest page wins.
// Ten windows are read at a time, nearest the end first.
uint32_t OggVorbis::LastGranule(ByteSource& src) const {
  constexpr uint64_t kWindows = 50, kBatch = 10;
  const uint64_t size = src.Size();
  uint8_t block[240 * kBatch + 10];
  for (uint64_t first = 1; first <= kWindows; first += kBatch) {
    uint64_t last = first + kBatch - 1;  // windows first..last, last farthest from the end
    if (size < 240 * first + 10) break;
    uint64_t lowest = size >= 240 * last + 10 ? size - 240 * last - 10 : 0;
    uint64_t end = size - 240 * (first - 1);
    if (!src.ReadExact(lowest, block, static_cast<size_t>(end - lowest))) return 0;
    for (uint64_t k = first; k <= last; ++k) {
      if (size < 240 * k + 10) return 0;  // a window before the start of the file
      const uint8_t* w = block + (size - 240 * k - 10 - lowest);
      for (int q = 0; q < 240; ++q)
        if (w[q] == 'O' && w[q + 1] == 'g' && w[q + 2] == 'g' && w[q + 3] == 'S')
          return Le32(w + q + 6);
    }
  }
  return 0;
}

double OggVorbis::PlayTime() const {
  if (TotalSamples > 0) return SampleRate ? double(TotalSamples) / SampleRate : 0.0;
  if (NominalBitrate > 0 && Channels > 0)
    return double(FileSize) / NominalBitrate / Channels / 125 * 2;
  return 0.0;
}

int64_t OggVorbis::AverageBitrate() const {
  double t = PlayTime();
  if (t <= 0) return 0;
  return static_cast<int64_t>(std::nearbyint(double(FileSize) / t / 125));  // halves to even
}

TagFields VorbisTagFields(const OggVorbis& ogg) {
  TagFields f;
  if (!ogg.Valid) return f;
  f.valid = true;
  f.title = ogg.Title;
  f.artist = ogg.Artist;
  f.album = ogg.Album;
  f.genre = ogg.Genre;
  f.year = ogg.Date;
  f.track = ogg.TrackNumber;
  std::string rate = std::to_string(uint64_t(ogg.AverageBitrate()) % 65536) + " / " +
                     std::to_string(ogg.NominalBitrate);
  f.bitrate.assign(rate.begin(), rate.end());
  double seconds = std::nearbyint(ogg.PlayTime());
  f.duration = seconds * 1000 > INT32_MAX ? INT32_MAX : int32_t(seconds) * 1000;
  return f;
}

}  // namespace lyrane
