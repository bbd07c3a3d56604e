// Small file helpers for the settings tests: real files in real folders of the Wine prefix. Paths
// are UTF-8, as inside the plug-in, and go to the wide file calls.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "base/widetext_win.h"

namespace settingstest {

// One binding (Left Windows + Left Ctrl + J: Jump To File) as the hotkeys file holds it.
inline constexpr const char* kBinding =
    "object THotkeyInfo\r\n  ShortcutString = '[17, 74, 91, 162]'\r\n  MouseWheel = mhNone\r\n"
    "  Command = wacJumpToFile\r\nend\r\n";

inline std::wstring W(const std::string& path) { return lyrane::Widen(path); }

inline std::string ReadAll(const std::string& path) {
  HANDLE h = CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return "<missing>";
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) out.append(buf, got);
  CloseHandle(h);
  return out;
}

inline void WriteAll(const std::string& path, const std::string& text) {
  HANDLE h = CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD put = 0;
  if (h != INVALID_HANDLE_VALUE) {
    WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &put, nullptr);
    CloseHandle(h);
  }
}

inline bool Exists(const std::string& path) {
  return GetFileAttributesW(W(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Every file (not folder) name in a folder, in UTF-8.
inline std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW(W(folder + "\\*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(lyrane::Narrow(fd.cFileName));
  } while (FindNextFileW(f, &fd));
  FindClose(f);
  return names;
}

// Removes a folder with everything in it (read-only files included).
inline void RemoveTree(const std::string& folder) {
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW(W(folder + "\\*").c_str(), &fd);
  if (f != INVALID_HANDLE_VALUE) {
    do {
      std::string name = lyrane::Narrow(fd.cFileName);
      if (name == "." || name == "..") continue;
      std::string path = folder + "\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        SetFileAttributesW(W(path).c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(W(path).c_str());
      }
    } while (FindNextFileW(f, &fd));
    FindClose(f);
  }
  SetFileAttributesW(W(folder).c_str(), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryW(W(folder).c_str());
  DeleteFileW(W(folder).c_str());  // in case a test put a file in its place
}

// A fresh folder under the system's temporary folder.
inline std::string FreshTempFolder(const std::string& name) {
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  std::string folder = lyrane::Narrow(tmp) + name;
  RemoveTree(folder);
  CreateDirectoryW(W(folder).c_str(), nullptr);
  return folder;
}

}  // namespace settingstest
