// The system's file-open dialog and folder browser, for the choosers of a binding's argument.
#pragma once
#include <windows.h>

#include <string>

namespace lyrane {

// The file-open dialog: `filter` as "Description|pattern;pattern|..." (the bar separates a
// description from its patterns), starting from `fileName`. Path and file must exist; the dialog
// can be resized and shows the read-only box ticked (its state is not used). On OK `fileName`
// becomes the chosen file's full path and the result is true; on Cancel it stays as it was.
bool OpenFileDialog(HWND owner, const std::string& filter, const std::string& title, std::string& fileName);

// The folder browser, owned by `owner`, starting at the desktop, offering file-system folders
// only. On OK `folder` becomes the chosen folder's path and the result is true; on Cancel it
// stays as it was.
bool BrowseForFolder(HWND owner, const std::string& title, std::string& folder);

// "A|b;c|D|e" as the system wants it: NUL between the parts, two NULs at the end.
std::string SystemFilter(const std::string& filter);

}  // namespace lyrane
