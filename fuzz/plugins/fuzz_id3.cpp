// libFuzzer target: the MP3 reader (ID3v1 and ID3v2) over arbitrary bytes, and the text
// decoding of one frame's content.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/codepage.h"
#include "plugins/common/bytesource.h"
#include "plugins/id3info/id3v2.h"
#include "plugins/id3info/tagreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lyrane;
  CodePage1252 ansi;
  MemorySource mem(data, size);
  TagFields direct = ReadMpegTags(mem, ansi);
  BufferedSource buffered(mem, 64);
  TagFields windowed = ReadMpegTags(buffered, ansi);
  if (direct.title != windowed.title || direct.artist != windowed.artist ||
      direct.album != windowed.album || direct.track != windowed.track ||
      direct.year != windowed.year)
    std::abort();
  // The reader never sets these, whatever the file holds.
  if (direct.valid || direct.duration != -1 || !direct.genre.empty() || !direct.bitrate.empty())
    std::abort();
  // A value never carries its terminating NUL.
  for (const auto* s : {&direct.title, &direct.artist, &direct.album, &direct.track, &direct.year})
    if (s->find(u'\0') != std::u16string::npos) std::abort();
  std::u16string text =
      DecodeId3Text(std::string_view(reinterpret_cast<const char*>(data), size), ansi);
  if (text.find(u'\0') != std::u16string::npos) std::abort();
  return 0;
}
