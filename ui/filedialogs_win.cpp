#include "ui/filedialogs_win.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <cstring>

namespace lyrane {

std::string SystemFilter(const std::string& filter) {
  std::string out = filter;
  std::replace(out.begin(), out.end(), '|', '\0');
  out.append(2, '\0');
  return out;
}

bool OpenFileDialog(HWND owner, const std::string& filter, const std::string& title, std::string& fileName) {
  // The start name may come from a settings file anyone can edit: it is cut to the buffer, which
  // the dialog also writes its answer into.
  char buffer[MAX_PATH] = {};
  std::strncpy(buffer, fileName.c_str(), sizeof buffer - 1);
  if (fileName.size() >= sizeof buffer || fileName.find('\0') != std::string::npos) buffer[0] = '\0';
  const std::string systemFilter = SystemFilter(filter);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = systemFilter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = sizeof buffer;
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING | OFN_READONLY | OFN_EXPLORER;
  if (!GetOpenFileNameA(&ofn)) return false;
  fileName = buffer;
  return true;
}

bool BrowseForFolder(HWND owner, const std::string& title, std::string& folder) {
  // The browser is a COM object: the calling thread needs COM, as an apartment thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  BROWSEINFOA bi = {};
  bi.hwndOwner = owner;
  bi.pidlRoot = nullptr;  // the desktop
  bi.lpszTitle = title.c_str();
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  char path[MAX_PATH] = {};
  bool chosen = false;
  if (PIDLIST_ABSOLUTE items = SHBrowseForFolderA(&bi)) {
    chosen = SHGetPathFromIDListA(items, path) != FALSE;
    CoTaskMemFree(items);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  if (chosen) folder = path;
  return chosen;
}

}  // namespace lyrane
