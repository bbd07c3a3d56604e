#include "trackinfo/pluginreader_win.h"

namespace lyrane {

PluginTagReader::PluginTagReader(ITagReader* reader) : reader_(reader) {
  if (reader_) reader_->vtbl->AddRef(reader_);
}

PluginTagReader::~PluginTagReader() { ReleasePluginRef(reader_); }

std::u16string PluginTagReader::Text(PluginTextGetter<ITagReader> getter) {
  const std::wstring w = CallTextGetter(reader_, getter);
  return std::u16string(w.begin(), w.end());
}

std::u16string PluginTagReader::GetFileTypes() { return Text(reader_->vtbl->GetFileTypes); }

void PluginTagReader::SetFileName(const std::u16string& fileName) {
  CallSetFileName(reader_, std::wstring(fileName.begin(), fileName.end()));
}

std::u16string PluginTagReader::GetTitle() { return Text(reader_->vtbl->GetTitle); }
std::u16string PluginTagReader::GetArtist() { return Text(reader_->vtbl->GetArtist); }
std::u16string PluginTagReader::GetAlbum() { return Text(reader_->vtbl->GetAlbum); }
std::u16string PluginTagReader::GetGenre() { return Text(reader_->vtbl->GetGenre); }
std::u16string PluginTagReader::GetYear() { return Text(reader_->vtbl->GetYear); }
std::u16string PluginTagReader::GetTrack() { return Text(reader_->vtbl->GetTrack); }
std::int32_t PluginTagReader::GetDuration() { return reader_->vtbl->GetDuration(reader_); }
std::u16string PluginTagReader::GetBitrate() { return Text(reader_->vtbl->GetBitrate); }

}  // namespace lyrane
