// The configuration dialog: opened by Winamp's configure button and the menu's "&Configure...".
#pragma once

namespace lyrane {

// Shows the dialog modally; errors are reported in a box, never thrown.
void ShowConfigWnd();

}  // namespace lyrane
