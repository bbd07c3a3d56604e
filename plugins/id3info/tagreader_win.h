// The MP3 tag reader plug-in.
#pragma once

#include "plugins/common/tagreaderbase_win.h"

namespace lyrane {

class Id3info : public TagReader {
 public:
  void Read() override;
  std::u16string GetName() override { return u"MP3 Tag Reader"; }
  std::u16string GetVendor() override { return u"Lyrane developers"; }
  std::u16string GetEMail() override { return u"lyrane@example.org"; }
  std::u16string GetID() override { return u"{C0B6EADD-3E18-4ED1-A1CD-CA1D9EB46AF4}"; }
  std::u16string GetFileTypes() override { return u"mp3;mp2;mp1"; }
};

}  // namespace lyrane

extern "C" void LYRANE_PLUGIN_CALL LoadPlugin(lyrane::IPlugin** plugin);
