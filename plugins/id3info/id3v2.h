// ID3v2 tags (versions 2.2, 2.3 and 2.4) at the start of an MPEG audio file: the header and the
// text frames for album, title, artist, track and year (in 2.4 also from the recording time).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/codepage.h"
#include "base/textcodec.h"
#include "plugins/common/bytesource.h"

namespace lyrane {

struct Id3Text {
  std::u16string Album, Title, Artist, Track, Year;
  std::u16string RecordingTime;  // TDRC of version 2.4: "2019-05-04", "2019", ...
  void Clear() { *this = Id3Text(); }
};

class JvId3v2 {
 public:
  // The largest text frame taken; larger frames are passed over.
  static constexpr uint32_t kWorkingBuffer = 64001;

  bool TagFound = false;
  double Version = 0;  // major + revision / 100
  bool Unsynchronisation = false, Experimental = false, ExtendedHeader = false;
  uint32_t Size = 0;   // body size from the header
  Id3Text Texts;

  // Reads the tag at the start of src. Bad sizes end the walk; frames read before stay.
  void ReadFrom(ByteSource& src, const CodePageConverter& ansi);

 private:
  void WalkFrames(ByteSource& body, uint64_t start, int major, bool tag_unsync,
                  const CodePageConverter& ansi);
};

// Drops every 0x00 that directly follows a 0xFF.
std::vector<uint8_t> RemoveUnsynchronisation(const uint8_t* data, size_t size);

// One text frame's content (encoding byte first) as text: ISO codes 0 (the system code page),
// 1 (UTF-16 with byte-order mark), 2 (UTF-16 big-endian), 3 (UTF-8). The value ends at its
// first NUL; an unknown encoding gives empty text.
std::u16string DecodeId3Text(std::string_view content, const CodePageConverter& ansi);

}  // namespace lyrane
