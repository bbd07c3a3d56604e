// The shell's "open" verb for help pages and links, behind one seam: tests put their own opener
// in place so that no browser or mail program ever starts.
#pragma once
#include <windows.h>

#include <string>

namespace lyrane {

// Opens a document or link and returns ShellExecute's result (32 or less is a failure).
using ShellOpener = INT_PTR (*)(const std::string& target);
// Null restores the shell's own; returns the previous opener.
ShellOpener SetShellOpener(ShellOpener opener);
// ShellExecute "open", shown normally, through the opener in place.
INT_PTR ShellOpen(const std::string& target);

}  // namespace lyrane
