// Start-up, shut-down and the configuration callback of the plug-in.
#pragma once

namespace lyrane {

// Winamp calls these through the plug-in record, on its main thread.
int __cdecl Init();
void __cdecl Config();
void __cdecl Quit();

}  // namespace lyrane
