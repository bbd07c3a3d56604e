// A loaded tag-reader plug-in seen as a TagReader: its calls through the plug-in contract, each
// under the guard against structured exceptions, the texts it returns freed as they arrive.
#pragma once
#include <stdexcept>

#include "api/lplugin.h"
#include "base/sehguard_win.h"
#include "trackinfo/tagtext.h"

namespace lyrane {

// A call into a plug-in ended in a structured exception (an access violation, another language's
// error): the plug-in is not asked again.
class PluginFault : public std::runtime_error {
 public:
  PluginFault() : std::runtime_error("A plug-in failed") {}
};

// Runs a call into a plug-in's code under the guard; throws PluginFault when it faulted.
template <class F>
void CallPlugin(F&& call) {
  if (!CallForeign(call)) throw PluginFault();
}

// ReleasePluginRef under the guard: a fault there costs the plug-in its object, not Winamp.
template <class I>
void ReleaseGuarded(I*& ref) {
  I* held = ref;
  ref = nullptr;
  if (held) CallForeign([&] { held->vtbl->Release(held); });
}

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

  // True once a call into the reader faulted: every later call throws PluginFault at once, and
  // the plug-in manager no longer lists it.
  bool Faulted() const { return faulted_; }

 private:
  template <class F>
  void Call(F&& call);
  std::u16string Text(PluginTextGetter<ITagReader> getter);
  ITagReader* reader_;
  bool faulted_ = false;
};

}  // namespace lyrane
