// The Ogg Vorbis tag reader plug-in.
#pragma once

#include "plugins/common/tagreaderbase_win.h"
#include "plugins/vorbinfo/oggvorbis.h"

namespace lyrane {

class Vorbinfos : public TagReader {
 public:
  void Read() override;
  std::u16string GetName() override { return u"Ogg Vorbis tag reader"; }
  std::u16string GetVendor() override { return u"Lyrane developers"; }
  std::u16string GetEMail() override { return u"lyrane@example.org"; }
  std::u16string GetID() override { return u"{12D2F61E-6637-476B-9964-DB7142B09325}"; }
  std::u16string GetFileTypes() override { return u"ogg"; }

 private:
  OggVorbis ogg_;
};

}  // namespace lyrane

extern "C" void LYRANE_PLUGIN_CALL LoadPlugin(lyrane::IPlugin** plugin);
