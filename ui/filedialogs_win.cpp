#include "ui/filedialogs_win.h"

#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include "base/widetext_win.h"

namespace lyrane {

std::string SystemFilter(const std::string& filter) {
  std::string out = filter;
  std::replace(out.begin(), out.end(), '|', '\0');
  out.append(2, '\0');
  return out;
}

bool OpenFileDialog(HWND owner, const std::string& filter, const std::string& title, std::string& fileName) {
  // The start name may come from a settings file anyone can edit: one longer than the dialog
  // takes (MAX_PATH) is not offered. The answer may be a long path, so the buffer has room for one.
  std::vector<wchar_t> buffer(32768, L'\0');
  const std::wstring start = Widen(fileName);
  if (start.size() < MAX_PATH && start.find(L'\0') == std::wstring::npos)
    std::copy(start.begin(), start.end(), buffer.begin());
  const std::wstring systemFilter = Widen(SystemFilter(filter));
  const std::wstring caption = Widen(title);
  OPENFILENAMEW ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = systemFilter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.lpstrTitle = caption.c_str();
  ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_ENABLESIZING | OFN_READONLY | OFN_EXPLORER;
  if (!GetOpenFileNameW(&ofn)) return false;
  fileName = Narrow(buffer.data());
  return true;
}

bool BrowseForFolder(HWND owner, const std::string& title, std::string& folder) {
  // The browser is a COM object: the calling thread needs COM, as an apartment thread.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const std::wstring caption = Widen(title);
  BROWSEINFOW bi = {};
  bi.hwndOwner = owner;
  bi.pidlRoot = nullptr;  // the desktop
  bi.lpszTitle = caption.c_str();
  bi.ulFlags = BIF_RETURNONLYFSDIRS;
  wchar_t path[MAX_PATH] = {};
  bool chosen = false;
  if (PIDLIST_ABSOLUTE items = SHBrowseForFolderW(&bi)) {
    chosen = SHGetPathFromIDListW(items, path) != FALSE;
    CoTaskMemFree(items);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  if (chosen) folder = Narrow(path);
  return chosen;
}

}  // namespace lyrane
