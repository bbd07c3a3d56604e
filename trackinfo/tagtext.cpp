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

void AddLine(std::string& text, const std::string& line) {
  text += "\r\n";
  text += line;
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
      // Each value is asked for twice, to test and to show, as the readers expect. Every line is
      // looked up with its literal, so that the language files hold it.
      using Getter = std::u16string (TagReader::*)();
      const auto has = [r](Getter get) { return !(r->*get)().empty(); };
      const auto value = [r, &cp](Getter get) { return cp.FromUnicode((r->*get)()); };
      if (has(&TagReader::GetTitle)) AddLine(text, TrFormat(kContext, "Title: %s", {value(&TagReader::GetTitle)}));
      if (has(&TagReader::GetArtist)) AddLine(text, TrFormat(kContext, "Artist: %s", {value(&TagReader::GetArtist)}));
      if (has(&TagReader::GetAlbum)) AddLine(text, TrFormat(kContext, "Album: %s", {value(&TagReader::GetAlbum)}));
      if (has(&TagReader::GetGenre)) AddLine(text, TrFormat(kContext, "Genre: %s", {value(&TagReader::GetGenre)}));
      if (has(&TagReader::GetYear)) AddLine(text, TrFormat(kContext, "Year: %s", {value(&TagReader::GetYear)}));
      if (has(&TagReader::GetTrack))
        AddLine(text, TrFormat(kContext, "Track number: %s", {value(&TagReader::GetTrack)}));
      if (r->GetDuration() != -1)
        AddLine(text, TrFormat(kContext, "Duration: %s", {FormatDuration(r->GetDuration())}));
      if (has(&TagReader::GetBitrate))
        AddLine(text, TrFormat(kContext, "Bitrate: %s Kbps", {value(&TagReader::GetBitrate)}));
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
