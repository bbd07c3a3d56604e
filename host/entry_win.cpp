// The library's one export: Winamp's general-purpose plug-in entry.
#include <cstring>

#include "base/errors_win.h"
#include "base/info_win.h"
#include "host/commandwnd_win.h"
#include "host/globals_win.h"
#include "host/plugin_win.h"

using lyrane::Plugin;

extern "C" winamp::GeneralPurposePlugin* __cdecl winampGetGeneralPurposePlugin() {
  try {
    lyrane::info();  // install information and product title, before anything else runs
    // Only one copy per desktop: another one's command window means this one stays out.
    if (FindWindowW(lyrane::kCommandWndClassW, lyrane::kCommandWndClassW)) return nullptr;
    Plugin.version = winamp::kGppVersion;
    // Preferences -> Plug-ins lists the plug-in by this text; the title is ASCII, so the char*
    // record of every Winamp takes it.
    Plugin.description = _strdup(lyrane::info().ProductTitle.c_str());
    Plugin.init = lyrane::Init;
    Plugin.config = lyrane::Config;
    Plugin.quit = lyrane::Quit;
    Plugin.hwndParent = nullptr;
    Plugin.hDllInstance = lyrane::ThisModule();
    return &Plugin;
  } catch (...) {
    lyrane::ReportCurrentException("GetPluginInfo");
    return nullptr;
  }
}
