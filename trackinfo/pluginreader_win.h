// A loaded tag-reader plug-in seen as a TagReader: its calls through the plug-in contract, the
// texts it returns freed as they arrive.
#pragma once
#include "api/lplugin.h"
#include "trackinfo/tagtext.h"

namespace lyrane {

class PluginTagReader : public TagReader {
 public:
  // Holds a reference of its own to `reader` for as long as it lives.
  explicit PluginTagReader(ITagReader* reader);
  ~PluginTagReader() override;
  PluginTagReader(const PluginTagReader&) = delete;
  PluginTagReader& operator=(const PluginTagReader&) = delete;

  std::u16string GetFileTypes() override;
  void SetFileName(const std::u16string& fileName) override;
  std::u16string GetTitle() override;
  std::u16string GetArtist() override;
  std::u16string GetAlbum() override;
  std::u16string GetGenre() override;
  std::u16string GetYear() override;
  std::u16string GetTrack() override;
  std::int32_t GetDuration() override;
  std::u16string GetBitrate() override;

 private:
  std::u16string Text(PluginTextGetter<ITagReader> getter);
  ITagReader* reader_;
};

}  // namespace lyrane
