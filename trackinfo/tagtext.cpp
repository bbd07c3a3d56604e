#include "trackinfo/tagtext.h"

#include "base/textutil.h"
#include "ui/tr.h"

namespace lyrane {

namespace {

// The tag lines' texts are the plug-in's resource strings.
constexpr const char* kContext = "ResourceStrings";

size_t AfterLastSeparator(const std::string& path) {
  const size_t sep = path.find_last_of("\\/:");
  return sep == std::string::npos ? 0 : sep + 1;
}

std::string TwoDigits(long long n) {
  std::string s = std::to_string(n);
  return s.size() == 1 ? "0" + s : s;
}

void AddLine(std::string& text, const char* pattern, const std::string& value) {
  text += "\r\n";
  text += TrFormat(kContext, pattern, {value});
}

}  // namespace

bool ReaderHandlesExt(const std::string& ext, TagReader& reader, const CodePageConverter& cp) {
  const std::string types = LowerAscii(cp.FromUnicode(reader.GetFileTypes()));
  if (types.empty()) return true;
  if (ext.empty()) return false;
  const std::string e = LowerAscii(ext);
  size_t start = 0;
  for (;;) {
    const size_t semi = types.find(';', start);
    if (types.compare(start, semi == std::string::npos ? std::string::npos : semi - start, e) == 0) return true;
    if (semi == std::string::npos) return false;
    start = semi + 1;
  }
}

std::string BuildTagText(const std::string& fileName, const std::vector<TagReader*>& readers,
                         const CodePageConverter& cp) {
  const size_t nameStart = AfterLastSeparator(fileName);
  std::string text = TrFormat(kContext, "File name: %s", {fileName.substr(nameStart)});
  if (readers.empty()) return text;
  const size_t dot = fileName.rfind('.');
  const std::string ext = dot != std::string::npos && dot >= nameStart ? fileName.substr(dot + 1) : std::string();
  for (TagReader* r : readers) {
    try {
      if (!ReaderHandlesExt(ext, *r, cp)) continue;
      r->SetFileName(cp.ToUnicode(fileName));
      // Each value is asked for twice, to test and to show, as the readers expect.
      const struct {
        const char* pattern;
        std::u16string (TagReader::*get)();
      } lines[] = {
          {"Title: %s", &TagReader::GetTitle},   {"Artist: %s", &TagReader::GetArtist},
          {"Album: %s", &TagReader::GetAlbum},   {"Genre: %s", &TagReader::GetGenre},
          {"Year: %s", &TagReader::GetYear},     {"Track number: %s", &TagReader::GetTrack},
      };
      for (const auto& line : lines)
        if (!(r->*line.get)().empty()) AddLine(text, line.pattern, cp.FromUnicode((r->*line.get)()));
      if (r->GetDuration() != -1) AddLine(text, "Duration: %s", FormatDuration(r->GetDuration()));
      if (!r->GetBitrate().empty()) AddLine(text, "Bitrate: %s Kbps", cp.FromUnicode(r->GetBitrate()));
    } catch (...) {
      // A reader's failure costs only its own remaining lines.
    }
  }
  return text;
}

std::string FormatDuration(std::int64_t ms) {
  if (ms < 0) return std::string();
  const std::int64_t s = ms / 1000;
  return TwoDigits(s / 3600) + ":" + TwoDigits((s % 3600) / 60) + ":" + TwoDigits(s % 60);
}

std::string FormatTime(int positionMs, int lengthSeconds) {
  return TwoDigits(positionMs / 60000) + ":" + TwoDigits((positionMs / 1000) % 60) + " / " +
         TwoDigits(lengthSeconds / 60) + ":" + TwoDigits(lengthSeconds % 60);
}

}  // namespace lyrane
