// Start-up, shut-down and the configuration callback of the plug-in.
#pragma once

namespace lyrane {

// The record Winamp asks for; null when another copy runs on this desktop.
int __cdecl Init();
void __cdecl Config();
void __cdecl Quit();
void ShowConfigWnd();

}  // namespace lyrane
