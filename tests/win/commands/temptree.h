// A folder tree under the user's temporary folder for the Hot Folder tests, removed at the end.
// Names are UTF-8 and may lie outside the code page or past MAX_PATH: every call is wide. Its
// folder links are junctions on Windows; Wine 8 cannot make those, so there they are Unix
// symbolic links, which Wine reports as reparse points like a junction.
#pragma once
#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>

#include "base/widetext_win.h"
#include "tests/support/uitest.h"

namespace lyrane_test {

class TempTree {
 public:
  TempTree() {
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    static int count = 0;
    root_ = lyrane::Narrow(temp) + "lyrane-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++count);
    CreateDirectoryW(lyrane::WidePath(root_).c_str(), nullptr);
  }
  ~TempTree() { Remove(root_); }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return root_; }
  // root\rel, made with the folders along it.
  std::string Folder(const std::string& rel) const {
    std::string path = root_;
    size_t start = 0;
    while (start <= rel.size()) {
      size_t end = rel.find('\\', start);
      if (end == std::string::npos) end = rel.size();
      path += "\\" + rel.substr(start, end - start);
      CreateDirectoryW(lyrane::WidePath(path).c_str(), nullptr);
      start = end + 1;
    }
    return path;
  }
  // The file root\rel (its folder must exist), holding one byte.
  std::string File(const std::string& rel) const {
    const std::string path = root_ + "\\" + rel;
    HANDLE h = CreateFileW(lyrane::WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (h != INVALID_HANDLE_VALUE) {
      WriteFile(h, "x", 1, &written, nullptr);
      CloseHandle(h);
    }
    return path;
  }
  // A copy of the file `source` as root\rel; false when it could not be made.
  bool Copy(const std::string& source, const std::string& rel) const {
    return CopyFileW(lyrane::WidePath(source).c_str(), lyrane::WidePath(root_ + "\\" + rel).c_str(), FALSE) != 0;
  }
  // A folder link root\rel that leads to the folder `target`; false when none could be made.
  bool Link(const std::string& rel, const std::string& target) const {
    const std::string link = root_ + "\\" + rel;
    if (Junction(link, target)) return true;
    if (!UnderWine()) return false;
    RunUnix("/bin/ln -s \"" + UnixName(target) + "\" \"" + UnixName(link) + "\"");
    return WaitFor(link, true);
  }

 private:
  static bool UnderWine() { return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

  static std::wstring Wide(const std::string& s) { return lyrane::Widen(s); }

  static bool Junction(const std::string& link, const std::string& target) {
    if (!CreateDirectoryW(Wide(link).c_str(), nullptr)) return false;
    struct {
      DWORD tag;
      WORD dataLength, reserved;
      WORD substituteOffset, substituteLength, printOffset, printLength;
      WCHAR names[MAX_PATH + 8];
    } data = {};
    const std::wstring nt = L"\\??\\" + Wide(target);
    const WORD bytes = static_cast<WORD>(nt.size() * sizeof(WCHAR));
    std::memcpy(data.names, nt.c_str(), bytes);
    data.tag = IO_REPARSE_TAG_MOUNT_POINT;
    data.substituteLength = bytes;
    data.printOffset = bytes + sizeof(WCHAR);  // an empty print name after the substitute's NUL
    data.dataLength = 4 * sizeof(WORD) + bytes + 2 * sizeof(WCHAR);
    HANDLE h = CreateFileW(Wide(link).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    DWORD done = 0;
    const bool ok = h != INVALID_HANDLE_VALUE &&
                    DeviceIoControl(h, FSCTL_SET_REPARSE_POINT, &data, 8 + data.dataLength, nullptr, 0, &done, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    if (!ok) RemoveDirectoryW(Wide(link).c_str());
    return ok;
  }

  // Wine's Unix path of a Windows one (the leaf need not exist).
  static std::string UnixName(const std::string& path) {
    using Fn = char*(CDECL*)(LPCWSTR);
    auto fn = reinterpret_cast<Fn>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
    char* name = fn ? fn(Wide(path).c_str()) : nullptr;
    std::string out = name ? name : "";  // Wine's Unix names are UTF-8
    if (name) HeapFree(GetProcessHeap(), 0, name);
    return out;
  }

  // Wine starts a Unix program without giving back a handle to wait on: callers wait for its
  // effect on the file system instead.
  static void RunUnix(const std::string& commandLine) {
    STARTUPINFOW si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const std::wstring program = Wide("Z:" + commandLine.substr(0, commandLine.find(' ')));
    std::wstring line = Wide(commandLine);
    if (CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
      if (pi.hThread) CloseHandle(pi.hThread);
      if (pi.hProcess) CloseHandle(pi.hProcess);
    }
  }

  static bool WaitFor(const std::string& path, bool exists) {
    return uitest::WaitFor(
        [&] { return (GetFileAttributesW(lyrane::WidePath(path).c_str()) != INVALID_FILE_ATTRIBUTES) == exists; }, 10000);
  }

  // Links are removed, never entered; under Wine a symbolic link cannot be removed from the
  // Windows side, so the whole tree goes with rm, which does not follow links either.
  static void Remove(const std::string& root) {
    if (UnderWine()) {
      const std::string unixRoot = UnixName(root);
      if (unixRoot.find("/lyrane-") == std::string::npos) return;  // never a folder we did not make
      RunUnix("/bin/rm -rf \"" + unixRoot + "\"");
      WaitFor(root, false);
      return;
    }
    RemoveTree(root);
  }
  static void RemoveTree(const std::string& folder) {
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW(lyrane::WidePath(folder + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
      do {
        const std::string name = lyrane::Narrow(fd.cFileName), path = folder + "\\" + name;
        if (name == "." || name == "..") continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
          RemoveDirectoryW(lyrane::WidePath(path).c_str());
        else if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
          RemoveTree(path);
        else
          DeleteFileW(lyrane::WidePath(path).c_str());
      } while (FindNextFileW(h, &fd));
      FindClose(h);
    }
    RemoveDirectoryW(lyrane::WidePath(folder).c_str());
  }

  std::string root_;
};

}  // namespace lyrane_test
