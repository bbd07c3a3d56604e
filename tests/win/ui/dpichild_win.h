// Running a copy of this program at another screen dpi. Wine takes the dpi from
// HKCU\Control Panel\Desktop\LogPixels when a process starts, so the value is set, a child of
// this program runs, and the value is put back; Windows tests run one at a time per prefix.
#pragma once
#include <windows.h>

#include <cstdlib>
#include <string>

namespace dpichild {

inline const wchar_t kDesktopKey[] = L"Control Panel\\Desktop";
inline const wchar_t kChildVariable[] = L"LYRANE_DPI_CHILD";

// LogPixels at `dpi` while it lives; what was there before (or nothing) comes back after,
// whatever way the scope is left.
class LogPixelsScope {
 public:
  explicit LogPixelsScope(int dpi) {
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    DWORD size = sizeof old_, type = 0;
    had_ = RegQueryValueExW(key_, L"LogPixels", nullptr, &type, reinterpret_cast<BYTE*>(&old_), &size) == ERROR_SUCCESS &&
           type == REG_DWORD;
    const DWORD value = static_cast<DWORD>(dpi);
    set_ = RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
  }
  ~LogPixelsScope() {
    if (!key_) return;
    if (had_)
      RegSetValueExW(key_, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old_), sizeof old_);
    else
      RegDeleteValueW(key_, L"LogPixels");
    RegCloseKey(key_);
  }
  LogPixelsScope(const LogPixelsScope&) = delete;
  LogPixelsScope& operator=(const LogPixelsScope&) = delete;
  bool set() const { return set_; }

 private:
  HKEY key_ = nullptr;
  DWORD old_ = 0;
  bool had_ = false, set_ = false;
};

// The dpi this process was started for as a child (LYRANE_DPI_CHILD), 0 when it is no child.
inline int ChildDpi() {
  wchar_t value[16] = {};
  const DWORD n = GetEnvironmentVariableW(kChildVariable, value, 16);
  return n > 0 && n < 16 ? _wtoi(value) : 0;
}

// Runs this program with `args` at `dpi` and waits for it; its exit code, or -1 when it could not
// start or did not end within `limitMs` (it is then ended). With `shareOutput` the child writes
// to this program's standard output and error.
inline int RunAtDpi(int dpi, const std::wstring& args, DWORD limitMs, bool shareOutput = false) {
  LogPixelsScope scope(dpi);
  if (!scope.set()) return -1;
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" " + args;
  SetEnvironmentVariableW(kChildVariable, std::to_wstring(dpi).c_str());
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  if (shareOutput) {
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    for (HANDLE h : {si.hStdOutput, si.hStdError})
      if (h && h != INVALID_HANDLE_VALUE) SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  }
  PROCESS_INFORMATION pi = {};
  const BOOL started =
      CreateProcessW(self, command.data(), nullptr, nullptr, shareOutput ? TRUE : FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableW(kChildVariable, nullptr);
  if (!started) return -1;
  DWORD code = static_cast<DWORD>(-1);
  if (WaitForSingleObject(pi.hProcess, limitMs) == WAIT_OBJECT_0) {
    GetExitCodeProcess(pi.hProcess, &code);
  } else {
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, 5000);
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return static_cast<int>(code);
}

}  // namespace dpichild
