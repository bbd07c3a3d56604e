#include "plugins/vorbinfo/oggplug_win.h"

#include "plugins/common/filesource_win.h"

namespace lyrane {

void Vorbinfos::Read() {
  WinFileSource file(FFileName, FILE_SHARE_READ | FILE_SHARE_WRITE);
  if (!file.IsOpen()) return;
  BufferedSource src(file);
  ogg_.Load(src);
  if (ogg_.Valid) Assign(VorbisTagFields(ogg_));
}

}  // namespace lyrane

extern "C" void LYRANE_PLUGIN_CALL LoadPlugin(lyrane::IPlugin** plugin) {
  lyrane::LoadPluginInto<lyrane::Vorbinfos>(plugin);
}
