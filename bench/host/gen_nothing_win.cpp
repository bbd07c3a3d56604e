// gen_nothing: a general-purpose plug-in that does nothing, the start-up benchmark's baseline.
// Its init and quit return at once, so what it costs is what Winamp's loading of any plug-in
// costs.
#include <windows.h>

#include "api/winamp.h"

namespace {

char gDescription[] = "Do-nothing plug-in";
int __cdecl Init() { return 0; }
void __cdecl Config() {}
void __cdecl Quit() {}
winamp::GeneralPurposePlugin gPlugin{winamp::kGppVersion, gDescription, Init, Config, Quit, nullptr, nullptr};

}  // namespace

extern "C" winamp::GeneralPurposePlugin* __cdecl winampGetGeneralPurposePlugin() { return &gPlugin; }
