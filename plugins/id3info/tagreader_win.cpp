#include "plugins/id3info/tagreader_win.h"

#include "base/codepage_win.h"
#include "plugins/common/filesource_win.h"
#include "plugins/id3info/tagreader.h"

namespace lyrane {

void Id3info::Read() {
  WinFileSource file(FFileName, FILE_SHARE_READ);
  if (!file.IsOpen()) return;
  BufferedSource src(file);
  Assign(ReadMpegTags(src, AnsiCodePage()));
}

}  // namespace lyrane

extern "C" void LYRANE_PLUGIN_CALL LoadPlugin(lyrane::IPlugin** plugin) {
  lyrane::LoadPluginInto<lyrane::Id3info>(plugin);
}
