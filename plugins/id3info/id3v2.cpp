#include "plugins/id3info/id3v2.h"

#include <algorithm>
#include <cstring>

#include "plugins/common/subsource.h"

namespace lyrane {

namespace {

uint32_t Be32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t SyncSafe32(const uint8_t* p) {
  return uint32_t(p[0] & 0x7F) << 21 | uint32_t(p[1] & 0x7F) << 14 | uint32_t(p[2] & 0x7F) << 7 |
         (p[3] & 0x7F);
}

std::u16string CutAtNul(std::u16string s) {
  size_t nul = s.find(u'\0');
  if (nul != std::u16string::npos) s.resize(nul);
  return s;
}

// Which Id3Text value a frame identifier carries, if any.
std::u16string* SlotOf(Id3Text& t, std::string_view id) {
  if (id == "TALB" || id == "TAL") return &t.Album;
  if (id == "TIT2" || id == "TT2") return &t.Title;
  if (id == "TPE1" || id == "TP1") return &t.Artist;
  if (id == "TRCK" || id == "TRK") return &t.Track;
  if (id == "TYER" || id == "TYE") return &t.Year;
  if (id == "TDRC") return &t.RecordingTime;
  return nullptr;
}

// The year of a recording time: its first four characters when they are all digits.
std::u16string YearOf(const std::u16string& time) {
  if (time.size() < 4) return {};
  for (size_t i = 0; i < 4; ++i)
    if (time[i] < u'0' || time[i] > u'9') return {};
  return time.substr(0, 4);
}

}  // namespace

std::vector<uint8_t> RemoveUnsynchronisation(const uint8_t* data, size_t size) {
  std::vector<uint8_t> out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i)
    if (!(data[i] == 0x00 && i > 0 && data[i - 1] == 0xFF)) out.push_back(data[i]);
  return out;
}

std::u16string DecodeId3Text(std::string_view content, const CodePageConverter& ansi) {
  if (content.empty()) return {};
  unsigned char encoding = static_cast<unsigned char>(content[0]);
  std::string_view c = content.substr(1);
  switch (encoding) {
    case 0: {
      size_t nul = c.find('\0');
      return ansi.ToUnicode(c.substr(0, nul));
    }
    case 1:
    case 2: {
      bool big_endian = encoding == 2;
      if (c.size() >= 2) {
        unsigned char a = c[0], b = c[1];
        if (a == 0xFF && b == 0xFE) big_endian = false, c.remove_prefix(2);
        else if (a == 0xFE && b == 0xFF) big_endian = true, c.remove_prefix(2);
      }
      return CutAtNul(DecodeUtf16(c, big_endian));
    }
    case 3: {
      size_t nul = c.find('\0');
      std::u16string out;
      DecodeUtf8(c.substr(0, nul), out);
      return out;
    }
    default:
      return {};
  }
}

void JvId3v2::ReadFrom(ByteSource& src, const CodePageConverter& ansi) {
  *this = JvId3v2();
  uint8_t h[10];
  if (!src.ReadExact(0, h, sizeof h) || std::memcmp(h, "ID3", 3) != 0) return;
  TagFound = true;
  const int major = h[3];
  Version = major + h[4] / 100.0;
  Unsynchronisation = h[5] & 0x80;
  ExtendedHeader = h[5] & 0x40;
  Experimental = h[5] & 0x20;
  Size = ((((uint32_t(h[6]) * 128) | h[7]) * 128 | h[8]) * 128) | h[9];
  if (major == 2 && ExtendedHeader) return;  // bit 6 means a compressed tag in 2.2

  // A body cut short by the end of the file still yields the frames that are there.
  // The size field holds at most 28 bits; more comes only from set top bits.
  constexpr uint64_t kLargestTag = uint64_t(1) << 28;
  uint64_t avail = src.Size() > 10 ? src.Size() - 10 : 0;
  uint64_t length = std::min<uint64_t>({Size, avail, kLargestTag});
  SubSource body(src, 10, length);

  // Versions 2.2 and 2.3 unsynchronise the whole tag: undo it before anything is parsed.
  // Version 2.4 marks each frame instead (the tag flag then marks them all).
  std::vector<uint8_t> plain;
  MemorySource plain_src(nullptr, 0);
  ByteSource* frames = &body;
  if (Unsynchronisation && major < 4) {
    std::vector<uint8_t> raw(static_cast<size_t>(length));
    raw.resize(body.ReadAt(0, raw.data(), raw.size()));
    plain = RemoveUnsynchronisation(raw.data(), raw.size());
    plain_src = MemorySource(plain);
    frames = &plain_src;
  }

  uint64_t start = 0;
  if (ExtendedHeader) {
    uint8_t e[4];
    if (!frames->ReadExact(0, e, 4)) return;
    start = major >= 4 ? SyncSafe32(e) : uint64_t(Be32(e)) + 4;
  }
  WalkFrames(*frames, start, major, Unsynchronisation && major >= 4, ansi);
  // Version 2.4 replaced TYER by TDRC; most tools write only TDRC now.
  if (major >= 4 && Texts.Year.empty()) Texts.Year = YearOf(Texts.RecordingTime);
}

void JvId3v2::WalkFrames(ByteSource& body, uint64_t p, int major, bool tag_unsync,
                         const CodePageConverter& ansi) {
  const uint64_t length = body.Size();
  const unsigned header = major == 2 ? 6 : 10;
  std::string content;
  while (p < length && length - p > header) {
    uint8_t h[10];
    if (!body.ReadExact(p, h, header)) return;
    if (h[0] == 0) return;  // padding: no frames follow
    std::string_view id(reinterpret_cast<const char*>(h), major == 2 ? 3 : 4);
    uint64_t size;
    uint8_t flags = 0;
    if (major == 2) {
      size = uint32_t(h[3]) << 16 | uint32_t(h[4]) << 8 | h[5];
    } else {
      size = major >= 4 ? SyncSafe32(h + 4) : Be32(h + 4);
      flags = h[9];
    }
    p += header;
    if (size > length - p) return;  // a frame past the end of the data ends the walk
    uint64_t at = p;
    p += size;

    std::u16string* slot = SlotOf(Texts, id);
    if (!slot) continue;
    // Compressed or encrypted frames cannot be read as text.
    bool compressed = major >= 4 ? (flags & 0x0C) != 0 : major == 3 && (flags & 0xC0) != 0;
    if (compressed) continue;
    uint64_t n = size;
    unsigned skip = 0;
    if (major == 3 && (flags & 0x20)) skip = 1;  // group identifier
    if (major >= 4) skip = ((flags & 0x40) ? 1 : 0) + ((flags & 0x01) ? 4 : 0);
    if (n < skip) continue;
    at += skip, n -= skip;
    if (n == 0 || n > kWorkingBuffer) continue;
    content.resize(static_cast<size_t>(n));
    if (!body.ReadExact(at, content.data(), content.size())) return;
    if (major >= 4 && (tag_unsync || (flags & 0x02))) {
      auto plain = RemoveUnsynchronisation(reinterpret_cast<const uint8_t*>(content.data()),
                                           content.size());
      content.assign(plain.begin(), plain.end());
    }
    std::u16string value = DecodeId3Text(content, ansi);
    if (!value.empty()) *slot = std::move(value);  // an empty value replaces nothing
  }
}

}  // namespace lyrane
