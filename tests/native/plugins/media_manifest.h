// What scripts/make-media told the tagging tools to write (expected.tsv), and what ogginfo
// reports about each Ogg file (FILE.ogginfo), read back for the media tests.
#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace lyrane::testing {

struct MediaExpectation {
  std::map<std::string, std::string> fields;  // title, artist, album, year, track, genre
  std::string Field(const std::string& name) const {
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
  }
};

// file name -> expectations; empty when the manifest is missing.
inline std::map<std::string, MediaExpectation> ReadManifest(const std::string& dir) {
  std::map<std::string, MediaExpectation> out;
  std::ifstream in(dir + "/expected.tsv");
  std::string line;
  while (std::getline(in, line)) {
    size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    out[line.substr(0, a)].fields[line.substr(a + 1, b - a - 1)] = line.substr(b + 1);
  }
  return out;
}

struct OggInfo {
  bool ok = false;
  double seconds = 0;      // "Playback length: 0m:02.600s"
  long rate = 0;           // "Rate: 44100"
  double nominal_kbps = 0; // "Nominal bitrate: 128.000000 kb/s"; 0 when not set
};

inline OggInfo ParseOggInfo(std::istream& in) {
  OggInfo info;
  std::string line;
  while (std::getline(in, line)) {
    size_t p;
    if ((p = line.find("Playback length: ")) != std::string::npos) {
      std::string v = line.substr(p + 17);
      size_t m = v.find("m:");
      if (m == std::string::npos) continue;
      info.seconds = std::atof(v.substr(0, m).c_str()) * 60 + std::atof(v.substr(m + 2).c_str());
      info.ok = true;
    } else if (line.rfind("Rate: ", 0) == 0) {
      info.rate = std::atol(line.c_str() + 6);
    } else if (line.rfind("Nominal bitrate: ", 0) == 0) {
      info.nominal_kbps = std::atof(line.c_str() + 17);
    }
  }
  return info;
}

inline OggInfo ReadOggInfo(const std::filesystem::path& path) {
  std::ifstream in(path);
  return ParseOggInfo(in);
}

// The bitrate text's nominal part from ogginfo's figure: kbit/s, 0 outside 16..350.
inline long NominalPart(double kbps) {
  long n = long(kbps);
  return n >= 16 && n <= 350 ? n : 0;
}

}  // namespace lyrane::testing
