// Uninstalling from Winamp's Preferences (see uninstall_win.h).
#include "host/uninstall_win.h"

#include <shellapi.h>

#include <string>

#include "api/winamp.h"
#include "base/errors_win.h"
#include "base/handles_win.h"
#include "base/info_win.h"
#include "base/tr.h"
#include "base/widetext_win.h"

namespace {

// Winamp acts on the answers "after a restart" and "now" only; any other leaves the plug-in
// installed and running, as when the user declines the uninstaller's elevation.
constexpr int kUninstallCancelled = -1;
constexpr const char* kPlace = "Uninstall";
// ERROR_ELEVATION_REQUIRED (Windows Vista and later), which MinGW's headers do not have.
constexpr DWORD kElevationRequired = 740;

bool IsFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(lyrane::WidePath(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Starts the uninstaller with its silent option and the wait for this process; returns the
// system's error (ERROR_SUCCESS when started). Its own process, nothing inherited, no handle
// kept: it must outlive this Winamp. The path goes as the program and quoted in the command line,
// never through a command interpreter.
DWORD StartUninstaller(const std::string& exe, HWND page) {
  const std::wstring file = lyrane::Widen(exe);
  const std::wstring options = L"/S /WAITPID=" + std::to_wstring(GetCurrentProcessId());
  std::wstring line = L"\"" + file + L"\" " + options;
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (CreateProcessW(file.c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE, nullptr,
                     nullptr, &si, &pi)) {
    const lyrane::UniqueKernelHandle thread(pi.hThread), process(pi.hProcess);  // not kept: let go at once
    return ERROR_SUCCESS;
  }
  const DWORD error = GetLastError();
  if (error != kElevationRequired) return error;
  // The uninstaller asks for administrator rights (Winamp's folder is usually under Program
  // Files); from a Winamp without them only the shell's "runas" brings up the consent prompt.
  SHELLEXECUTEINFOW sei = {};
  sei.cbSize = sizeof sei;
  sei.fMask = SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
  sei.hwnd = page;
  sei.lpVerb = L"runas";
  sei.lpFile = file.c_str();
  sei.lpParameters = options.c_str();
  sei.nShow = SW_SHOWNORMAL;
  if (ShellExecuteExW(&sei)) return ERROR_SUCCESS;
  return GetLastError();
}

}  // namespace

extern "C" int __cdecl winampUninstallPlugin(HINSTANCE, HWND page, int) {
  using namespace lyrane;
  try {
    const std::string plugins = ModuleFolder(ThisModule());
    LYRANE_THROW_LAST_ERROR_IF(plugins.empty(), "GetModuleFileNameW", "Cannot tell the folder of gen_lyrane.dll");
    const std::string folder = plugins + "Lyrane";
    const std::string exe = folder + "\\Uninstall.exe";
    // Whatever happens here, Winamp still removes gen_lyrane.dll: the user asked to uninstall.
    if (!IsFile(exe)) {
      ReportError(TrFormat("Strings",
                           "Lyrane's uninstaller \"%s\" is missing. Winamp removes gen_lyrane.dll when it "
                           "restarts; delete lyranehk.dll and the folder \"%s\" yourself once Winamp has closed.",
                           {exe, folder}),
                  kPlace, page);
      return winamp::kUninstallAfterRestart;
    }
    const DWORD error = StartUninstaller(exe, page);
    if (error == ERROR_CANCELLED) return kUninstallCancelled;
    if (error != ERROR_SUCCESS)
      ReportError(TrFormat("Strings",
                           "Cannot start Lyrane's uninstaller \"%s\". %s Winamp removes gen_lyrane.dll when it "
                           "restarts; run the uninstaller yourself once Winamp has closed.",
                           {exe, SystemMessage(error)}),
                  kPlace, page);
    return winamp::kUninstallAfterRestart;
  } catch (...) {
    ReportCurrentException(kPlace);
    return winamp::kUninstallAfterRestart;
  }
}
