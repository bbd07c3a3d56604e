// The tag text of a media file, shown as a tooltip over the track information bar and over the
// jump-to-file list: the file name, then what every tag reader that handles the file's type
// reports about it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/codepage.h"

namespace lyrane {

// One tag reader as the tag text asks it (the loaded reader plug-ins stand behind it). Texts are
// UTF-16; an empty text means the value is not there, a duration of -1 likewise.
class TagReader {
 public:
  virtual ~TagReader() = default;
  // The extensions the reader handles, separated by ";" ("mp3;mp2;mp1"); empty for every file.
  virtual std::u16string GetFileTypes() = 0;
  virtual void SetFileName(const std::u16string& fileName) = 0;
  virtual std::u16string GetTitle() = 0;
  virtual std::u16string GetArtist() = 0;
  virtual std::u16string GetAlbum() = 0;
  virtual std::u16string GetGenre() = 0;
  virtual std::u16string GetYear() = 0;
  virtual std::u16string GetTrack() = 0;
  virtual std::int32_t GetDuration() = 0;  // milliseconds
  virtual std::u16string GetBitrate() = 0;
};

// "File name: <name>" and the lines of every reader that handles the file, joined with CR LF.
// `fileName` is the full path in the text form of `cp` (UTF-8 with SystemUtf8Text, the plug-in's
// own form); the readers' values are converted to it. A reader that fails keeps the lines it
// gave and the next reader goes on.
std::string BuildTagText(const std::string& fileName, const std::vector<TagReader*>& readers,
                         const CodePageConverter& cp);

// True when the reader's type list holds the extension (without its dot), both lower-cased; a
// reader without a type list handles every file, and an empty extension no other.
bool ReaderHandlesExt(const std::string& ext, TagReader& reader, const CodePageConverter& cp);

// "hh:mm:ss" for a duration in milliseconds, the hours as many digits as they need; empty below 0.
std::string FormatDuration(std::int64_t ms);

// "mm:ss / mm:ss" of a playback position in milliseconds and a track length in seconds.
std::string FormatTime(int positionMs, int lengthSeconds);

}  // namespace lyrane
