// The MP3 reader's rules: the ID3v1 block at the end of the file, then the ID3v2 tag at its
// start, whose non-empty values win. Genre, duration and bitrate are not determined.
#pragma once

#include <cstdint>

#include "base/codepage.h"
#include "base/textcodec.h"
#include "plugins/common/bytesource.h"
#include "plugins/common/tagfields.h"

namespace lyrane {

struct Id3v1 {
  bool present = false;
  std::u16string title, artist, album, year, track;
};

// The ID3v1 block of a 128-byte buffer (absent unless it starts with "TAG").
Id3v1 ParseId3v1(const uint8_t block[128], const CodePageConverter& ansi);

// Track text of the ID3v1.1 track byte: nothing for 0 and space, "01".."09", "10".."255".
std::u16string Id3v1TrackText(uint8_t track);

// Reads both tags of an MPEG audio file. valid stays false and duration -1, as the host expects
// from this reader; a file shorter than 128 bytes yields nothing at all.
TagFields ReadMpegTags(ByteSource& src, const CodePageConverter& ansi);

}  // namespace lyrane
