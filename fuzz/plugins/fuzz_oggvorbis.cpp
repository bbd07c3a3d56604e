// libFuzzer target: the Ogg Vorbis reader over arbitrary bytes, read directly and through the
// windowed source the plug-in uses.
#include <cstdint>
#include <cstdlib>

#include "plugins/common/bytesource.h"
#include "plugins/vorbinfo/oggvorbis.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lyrane;
  MemorySource mem(data, size);
  OggVorbis direct;
  direct.Load(mem);
  BufferedSource buffered(mem, 64);
  OggVorbis windowed;
  windowed.Load(buffered);
  // Where the bytes come from must not change what is read.
  if (direct.Valid != windowed.Valid || direct.Title != windowed.Title ||
      direct.Artist != windowed.Artist || direct.TotalSamples != windowed.TotalSamples)
    std::abort();
  TagFields f = VorbisTagFields(direct);
  if (!direct.Valid && (f.duration != -1 || !f.bitrate.empty() || !f.title.empty())) std::abort();
  if (direct.Valid && (f.duration < 0 || f.bitrate.empty())) std::abort();
  return 0;
}
