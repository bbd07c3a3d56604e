// Ogg Vorbis file information: the identification header, the comment header and the last
// granule position, from which the play time and an average bitrate follow.
#pragma once

#include <cstdint>
#include <string>

#include "plugins/common/bytesource.h"
#include "plugins/common/tagfields.h"

namespace lyrane {

class OggVorbis {
 public:
  // A comment longer than this (an embedded picture, say) is skipped, never held in memory.
  static constexpr uint32_t kMaxCommentLength = 64 * 1024;

  bool Valid = false;          // a Vorbis identification packet sits at byte 28
  uint64_t FileSize = 0;
  uint8_t Channels = 0;        // 1 or 2; 0 for any other count
  uint32_t SampleRate = 0;     // Hz; 0 outside 8000..192000
  uint16_t NominalBitrate = 0; // kbit/s; 0 outside 16..350
  uint32_t TotalSamples = 0;   // low 32 bits of the last page's granule position; 0 when none
  std::u16string Title, Artist, Album, TrackNumber, Date, Genre, Comment, Vendor;

  void Reset();
  // Reads everything from src. Never throws for bad input: what could not be read stays reset.
  void Load(ByteSource& src);
  double PlayTime() const;       // seconds
  int64_t AverageBitrate() const;  // kbit/s

 private:
  struct RawComments;
  void ReadComments(ByteSource& src, RawComments& raw);
  uint32_t LastGranule(ByteSource& src) const;
};

// The host-visible values of a loaded file: bitrate text "average / nominal", duration in
// whole seconds as milliseconds; everything cleared when the file was not recognised.
TagFields VorbisTagFields(const OggVorbis& ogg);

}  // namespace lyrane
