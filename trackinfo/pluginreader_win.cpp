#include "trackinfo/pluginreader_win.h"

namespace lyrane {

PluginTagReader::PluginTagReader(ITagReader* reader) : reader_(reader) {
  if (reader_) CallPlugin([&] { reader_->vtbl->AddRef(reader_); });
}

PluginTagReader::~PluginTagReader() { ReleaseGuarded(reader_); }

template <class F>
void PluginTagReader::Call(F&& call) {
  if (faulted_) throw PluginFault();
  try {
    CallPlugin(call);
  } catch (const PluginFault&) {
    faulted_ = true;
    throw;
  }
}

std::u16string PluginTagReader::Text(PluginTextGetter<ITagReader> getter) {
  std::wstring w;
  Call([&] { w = CallTextGetter(reader_, getter); });
  return std::u16string(w.begin(), w.end());
}

std::u16string PluginTagReader::GetFileTypes() { return Text(reader_->vtbl->GetFileTypes); }

void PluginTagReader::SetFileName(const std::u16string& fileName) {
  const std::wstring name(fileName.begin(), fileName.end());
  Call([&] { CallSetFileName(reader_, name); });
}

std::u16string PluginTagReader::GetTitle() { return Text(reader_->vtbl->GetTitle); }
std::u16string PluginTagReader::GetArtist() { return Text(reader_->vtbl->GetArtist); }
std::u16string PluginTagReader::GetAlbum() { return Text(reader_->vtbl->GetAlbum); }
std::u16string PluginTagReader::GetGenre() { return Text(reader_->vtbl->GetGenre); }
std::u16string PluginTagReader::GetYear() { return Text(reader_->vtbl->GetYear); }
std::u16string PluginTagReader::GetTrack() { return Text(reader_->vtbl->GetTrack); }
std::int32_t PluginTagReader::GetDuration() {
  std::int32_t ms = -1;
  Call([&] { ms = reader_->vtbl->GetDuration(reader_); });
  return ms;
}
std::u16string PluginTagReader::GetBitrate() { return Text(reader_->vtbl->GetBitrate); }

}  // namespace lyrane
