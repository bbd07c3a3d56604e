#include "base/info_win.h"

#include <shlobj.h>

#include <vector>

#include "base/widetext_win.h"

namespace lyrane {

namespace {

// Wide, and grown until the name fits: the plug-in's folder may lie under a profile whose name
// the code page lacks, or deeper than MAX_PATH.
std::wstring ModuleFileNameWide(HMODULE module) {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) return buf.substr(0, n);
    if (buf.size() >= 32768) return {};
    buf.resize(buf.size() * 2);
  }
}

std::string ModuleFileName(HMODULE module) { return Narrow(ModuleFileNameWide(module)); }

std::string FolderOf(const std::string& path) {
  auto cut = path.find_last_of('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// The installer writes install.ini in the ANSI code page; the wide call reads it as such and
// also opens it under a folder whose name the code page lacks.
std::string ProfileString(const std::string& file, const wchar_t* key) {
  wchar_t buf[261] = {};
  GetPrivateProfileStringW(L"Install", key, L"", buf, 261, WidePath(file).c_str());
  return Narrow(buf);
}

}  // namespace

std::string ModuleFolder(HMODULE module) { return FolderOf(ModuleFileName(module)); }

HMODULE ThisModule() {
  HMODULE h = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ThisModule), &h);
  return h;
}

bool ReadModuleVersion(HMODULE module, unsigned& major, unsigned& minor) {
  const std::wstring file = ModuleFileNameWide(module);
  DWORD dummy = 0;
  DWORD size = GetFileVersionInfoSizeW(file.c_str(), &dummy);
  if (size == 0) return false;
  std::vector<char> data(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, data.data())) return false;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &len) || !fixed ||
      len < sizeof(VS_FIXEDFILEINFO))
    return false;
  major = HIWORD(fixed->dwFileVersionMS);
  minor = LOWORD(fixed->dwFileVersionMS);
  return true;
}

Info::Info(HMODULE module) {
  VersionFromResource = ReadModuleVersion(module, Major, Minor);
  if (!VersionFromResource) {
    Major = LYRANE_VERSION_MAJOR;
    Minor = LYRANE_VERSION_MINOR;
  }
  ProductTitle = FormatProductTitle(Major, Minor);
  VersionSuffix = FormatVersionSuffix(Major, Minor);
  PluginsFolder = FolderOf(ModuleFileName(module)) + "Lyrane\\Plug-ins\\";
  std::string install = InstallFileName();
  installInfo.LastVersion = ProfileString(install, L"LastVersion");
  installInfo.LangFile = ProfileString(install, L"LangFile");
}

std::string SpecialFolderPath(int csidl) {
  LPITEMIDLIST items = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(GetActiveWindow(), csidl, &items)) || !items) return {};
  wchar_t path[MAX_PATH + 1] = {};
  BOOL ok = SHGetPathFromIDListW(items, path);
  CoTaskMemFree(items);
  return ok ? Narrow(path) : std::string();
}

std::string Info::UserDataFolder() { return SpecialFolderPath(CSIDL_APPDATA); }
std::string Info::CommonDataFolder() { return SpecialFolderPath(CSIDL_COMMON_APPDATA); }
std::string Info::UserProductFolder() { return ProductFolderOf(UserDataFolder()); }
std::string Info::CommonProductFolder() { return ProductFolderOf(CommonDataFolder()); }
std::string Info::SettingsFileName() const {
  return JoinPath(UserProductFolder(), std::string(kSettingsBaseName) + "." + VersionSuffix);
}
std::string Info::HotkeysFileName() const {
  return JoinPath(UserProductFolder(), std::string(kHotkeysBaseName) + "." + VersionSuffix);
}
std::string Info::InstallFileName() { return JoinPath(CommonProductFolder(), kInstallFileName); }

const Info& info() {
  static const Info the(ThisModule());
  return the;
}

}  // namespace lyrane
