// What the host benchmarks share: the user's settings files kept aside while a run writes its
// own, and the set of bindings a run starts the plug-in with.
#pragma once
#include <string>

namespace lyrane_bench {

// The plug-in's files in the prefix's user folder (settings, bindings, My Playlist's backup),
// read when made and put back as they were when it goes.
class KeptSettings {
 public:
  KeptSettings();
  ~KeptSettings();
  KeptSettings(const KeptSettings&) = delete;
  KeptSettings& operator=(const KeptSettings&) = delete;
  // False (with a message) when a file exists that could not be read: nothing may be written then.
  bool ok() const { return ok_; }
  // Puts every file back as it was (once); false, with a message, when one could not be.
  bool PutBack();

 private:
  struct Kept {
    std::string path;
    bool existed = false;
    std::string bytes;
  };
  Kept files_[3];
  bool ok_ = true;
  bool putBack_ = false;
};

// Writes the settings and bindings files with eight bindings like a user's, F9 -> Next among
// them; `myPlaylist` is the My Playlist option.
void WriteUserSettings(bool myPlaylist);

// The whole file, false when it cannot be read.
bool ReadWhole(const std::string& path, std::string& bytes);

}  // namespace lyrane_bench
