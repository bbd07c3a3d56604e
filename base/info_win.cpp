#include "base/info_win.h"

#include <shlobj.h>

#include <vector>

namespace lyrane {

namespace {

std::string ModuleFileName(HMODULE module) {
  char buf[MAX_PATH + 1] = {};
  DWORD n = GetModuleFileNameA(module, buf, MAX_PATH);
  return std::string(buf, n < MAX_PATH ? n : MAX_PATH);
}

std::string FolderOf(const std::string& path) {
  auto cut = path.find_last_of('\\');
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

std::string ProfileString(const std::string& file, const char* key) {
  char buf[261] = {};
  GetPrivateProfileStringA("Install", key, "", buf, sizeof buf, file.c_str());
  return buf;
}

}  // namespace

HMODULE ThisModule() {
  HMODULE h = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ThisModule), &h);
  return h;
}

bool ReadModuleVersion(HMODULE module, unsigned& major, unsigned& minor) {
  std::string file = ModuleFileName(module);
  DWORD dummy = 0;
  DWORD size = GetFileVersionInfoSizeA(file.c_str(), &dummy);
  if (size == 0) return false;
  std::vector<char> data(size);
  if (!GetFileVersionInfoA(file.c_str(), 0, size, data.data())) return false;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &len) || !fixed ||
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
  installInfo.LastVersion = ProfileString(install, "LastVersion");
  installInfo.LangFile = ProfileString(install, "LangFile");
}

std::string SpecialFolderPath(int csidl) {
  LPITEMIDLIST items = nullptr;
  if (FAILED(SHGetSpecialFolderLocation(GetActiveWindow(), csidl, &items)) || !items) return {};
  char path[MAX_PATH + 1] = {};
  BOOL ok = SHGetPathFromIDListA(items, path);
  CoTaskMemFree(items);
  return ok ? std::string(path) : std::string();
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
