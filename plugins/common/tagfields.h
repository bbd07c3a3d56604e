// The values a tag reader hands to the host, as the reader fills them after one read.
#pragma once

#include <cstdint>
#include <string>

namespace lyrane {

struct TagFields {
  bool valid = false;  // the reader recognised the file
  std::u16string artist, title, album, genre, year, track;
  int32_t duration = -1;  // milliseconds; -1 when not determined
  std::u16string bitrate;
};

}  // namespace lyrane
