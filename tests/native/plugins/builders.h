// Small hand-made tag and stream images for the parser tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lyrane::testing {

using Bytes = std::vector<uint8_t>;

inline Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }
inline void PutLe32(Bytes& to, uint32_t v) {
  for (int i = 0; i < 4; ++i) to.push_back(uint8_t(v >> (8 * i)));
}
inline void PutBe32(Bytes& to, uint32_t v) {
  for (int i = 3; i >= 0; --i) to.push_back(uint8_t(v >> (8 * i)));
}
inline void PutSyncSafe(Bytes& to, uint32_t v) {
  for (int i = 3; i >= 0; --i) to.push_back(uint8_t((v >> (7 * i)) & 0x7F));
}

// --- Ogg Vorbis -----------------------------------------------------------------------------

inline Bytes VorbisIdPacket(uint8_t channels, uint32_t rate, uint32_t nominal) {
  Bytes p = {1};
  Append(p, B("vorbis"));
  PutLe32(p, 0);  // version
  p.push_back(channels);
  PutLe32(p, rate);
  PutLe32(p, 0);  // maximum
  PutLe32(p, nominal);
  PutLe32(p, 0);  // minimum
  p.push_back(0xB8);
  p.push_back(1);
  return p;
}

inline Bytes VorbisCommentPacket(const std::string& vendor, const std::vector<std::string>& comments,
                                 int64_t count = -1) {
  Bytes p = {3};
  Append(p, B("vorbis"));
  PutLe32(p, uint32_t(vendor.size()));
  Append(p, B(vendor));
  PutLe32(p, count < 0 ? uint32_t(comments.size()) : uint32_t(count));
  for (const auto& c : comments) {
    PutLe32(p, uint32_t(c.size()));
    Append(p, B(c));
  }
  p.push_back(1);  // framing bit
  return p;
}

inline void OggPage(Bytes& out, uint8_t type, uint64_t granule, uint32_t seq,
                    const std::vector<uint8_t>& lacing, const Bytes& body) {
  Append(out, B("OggS"));
  out.push_back(0);
  out.push_back(type);
  for (int i = 0; i < 8; ++i) out.push_back(uint8_t(granule >> (8 * i)));
  PutLe32(out, 0x1234);  // serial
  PutLe32(out, seq);
  PutLe32(out, 0);  // checksum, not looked at
  out.push_back(uint8_t(lacing.size()));
  Append(out, lacing);
  Append(out, body);
}

// Pages for packets [first, last), laced into pages of at most segs_per_page segments; the
// last of them carries granule.
inline void OggPages(Bytes& out, uint32_t& seq, const std::vector<Bytes>& packets, size_t first,
                     size_t last, uint64_t granule, size_t segs_per_page) {
  std::vector<uint8_t> lacing;
  Bytes body;
  for (size_t i = first; i < last; ++i) {
    size_t n = packets[i].size();
    while (n >= 255) lacing.push_back(255), n -= 255;
    lacing.push_back(uint8_t(n));
    Append(body, packets[i]);
  }
  size_t li = 0, bi = 0;
  bool continued = false;
  while (li < lacing.size()) {
    size_t take = std::min(segs_per_page, lacing.size() - li);
    std::vector<uint8_t> part(lacing.begin() + li, lacing.begin() + li + take);
    size_t bytes = 0;
    for (auto l : part) bytes += l;
    bool final_page = li + take == lacing.size();
    OggPage(out, uint8_t(continued ? 1 : 0), final_page ? granule : 0, seq++, part,
            Bytes(body.begin() + bi, body.begin() + bi + bytes));
    continued = part.back() == 255;
    li += take, bi += bytes;
  }
}

// An Ogg stream: the first packet alone on the first page (so it starts at byte 28), the
// header packets after it laced into pages of at most segs_per_page segments, and a last
// packet of audio, when there are more than two, on a final page carrying last_granule.
inline Bytes OggStream(const std::vector<Bytes>& packets, uint64_t last_granule,
                       size_t segs_per_page = 255) {
  Bytes out;
  uint32_t seq = 0;
  OggPage(out, 2, 0, seq++, {uint8_t(packets[0].size())}, packets[0]);
  size_t headers_end = packets.size() > 2 ? packets.size() - 1 : packets.size();
  OggPages(out, seq, packets, 1, headers_end, last_granule, segs_per_page);
  if (headers_end < packets.size())
    OggPages(out, seq, packets, headers_end, packets.size(), last_granule, 255);
  return out;
}

// --- ID3 ------------------------------------------------------------------------------------

inline Bytes Id3v1Block(const std::string& title, const std::string& artist,
                        const std::string& album, const std::string& year, uint8_t track,
                        uint8_t byte125 = 0) {
  Bytes b = B("TAG");
  auto field = [&](const std::string& s, size_t w) {
    Bytes f(w, 0);
    std::copy(s.begin(), s.begin() + std::min(s.size(), w), f.begin());
    Append(b, f);
  };
  field(title, 30);
  field(artist, 30);
  field(album, 30);
  field(year, 4);
  field("a comment", 28);
  b.push_back(byte125);
  b.push_back(track);
  b.push_back(12);  // genre
  return b;
}

// One frame; sizes plain for 2.3, sync-safe for 2.4, three bytes for 2.2.
inline Bytes Id3Frame(int major, const std::string& id, const Bytes& content, uint8_t flags2 = 0) {
  Bytes f = B(id);
  if (major == 2) {
    uint32_t n = uint32_t(content.size());
    f.push_back(uint8_t(n >> 16)), f.push_back(uint8_t(n >> 8)), f.push_back(uint8_t(n));
  } else {
    if (major >= 4) PutSyncSafe(f, uint32_t(content.size()));
    else PutBe32(f, uint32_t(content.size()));
    f.push_back(0);
    f.push_back(flags2);
  }
  Append(f, content);
  return f;
}

inline Bytes TextContent(uint8_t encoding, const Bytes& text) {
  Bytes c = {encoding};
  Append(c, text);
  return c;
}

inline Bytes Id3v2Tag(int major, uint8_t flags, const Bytes& body, size_t padding = 0) {
  Bytes t = B("ID3");
  t.push_back(uint8_t(major));
  t.push_back(0);
  t.push_back(flags);
  PutSyncSafe(t, uint32_t(body.size() + padding));
  Append(t, body);
  t.resize(t.size() + padding, 0);
  return t;
}

// Some MPEG audio-like bytes between the tags.
inline Bytes Audio(size_t n) {
  Bytes a(n);
  for (size_t i = 0; i < n; ++i) a[i] = uint8_t(i * 37 + 11);
  return a;
}

}  // namespace lyrane::testing
