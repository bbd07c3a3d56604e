// The "Winamp Guard" submenu's actions: switching the guard on and off, setting its password and
// opening its configuration dialog, each asking for the password where one is set.
#pragma once
#include "ui/menu_win.h"

namespace lyrane {

class WinampGuard;

// Switches the guard; switching off asks for the password when one is set. Keeps "Enabled"'s
// check mark and "Set password"'s enabling in step. Each works on the settings' `guard`.
void Enable2Click(WinampGuard& guard, MenuItem& enable2, MenuItem& setpassword1);
// Sets or changes the password (offered only while the guard is off).
void Setpassword1Click(WinampGuard& guard);
// Opens the guard configuration dialog, after the password when one is set.
void Configure2Click(WinampGuard& guard);

}  // namespace lyrane
