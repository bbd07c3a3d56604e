// The argument chooser of a binding: a playlist or skin file, or a folder, by its command.
#pragma once
#include <windows.h>

namespace lyrane {

class HotkeyInfo;

// Runs the chooser for the binding's command, owned by `owner`: a playlist or skin file through
// the file-open dialog, a folder through the folder browser. On OK the binding's Props becomes
// the choice; on Cancel, or for a command without an argument, Props stays as it was.
void ChooseArgument(HWND owner, HotkeyInfo& binding);

}  // namespace lyrane
