#include "settings/config_win.h"

#include <stdexcept>

#include "base/errors_win.h"
#include "base/files_win.h"
#include "base/handles_win.h"
#include "base/info_win.h"
#include "base/tr.h"
#include "base/widetext_win.h"
#include "settings/system_win.h"

namespace lyrane {

namespace {

// A settings file is a few kilobytes; anything beyond this is not one of ours.
constexpr std::uint64_t kMaxFileSize = 64u * 1024u * 1024u;

// Paths are UTF-8 and go to the wide calls: the settings live under the user's profile, whose name
// the code page may lack.
bool FileExists(const std::string& path) {
  DWORD a = GetFileAttributesW(WidePath(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

SettingsPlaces SettingsPlaces::OfThisModule() {
  const Info& i = info();
  return {Info::UserProductFolder(), Info::CommonProductFolder(), i.VersionSuffix,
          i.installInfo.LastVersion};
}

std::string FindSettingsFile(const std::string& folder, const std::string& base,
                             const SettingsPlaces& places) {
  std::string candidates[3] = {base + "." + places.suffix, std::string(), base + ".dat"};
  // Without a previous version there is no file of it ("config." would name "config").
  if (!places.lastVersion.empty()) candidates[1] = base + "." + places.lastVersion;
  for (const std::string& name : candidates) {
    if (name.empty()) continue;
    std::string path = JoinPath(folder, name);
    if (FileExists(path)) return path;
  }
  return std::string();
}

std::unique_ptr<Settings> CreateSettings() {
  RegisterStreamingClasses();
  InstallSystemTextConversions();
  SetInstalledLanguage(info().installInfo.LangFile);
  return std::make_unique<Settings>();
}

bool LoadSettings(std::unique_ptr<Settings>& current, const SettingsPlaces& places) {
  RegisterStreamingClasses();
  auto find = [&places](const char* base) {
    std::string f = FindSettingsFile(places.userFolder, base, places);
    return f.empty() ? FindSettingsFile(places.commonFolder, base, places) : f;
  };
  std::string settingsFile = find(kSettingsBaseName);
  std::string hotkeysFile = find(kHotkeysBaseName);
  try {
    std::unique_ptr<Settings> loaded;
    if (!settingsFile.empty()) {
      std::unique_ptr<StreamingClass> obj = LoadFromText(ReadWholeFile(settingsFile, kMaxFileSize), "TSettings");
      loaded.reset(static_cast<Settings*>(obj.release()));
    }
    if (!hotkeysFile.empty()) {
      std::string text = ReadWholeFile(hotkeysFile, kMaxFileSize);
      // Appending is all-or-nothing, so a failure leaves the current bindings as they were.
      (loaded ? loaded->Hotkeys : current->Hotkeys).SetInfo(text);
    }
    if (loaded) {
      loaded->TakeOverOwnedParts(*current);
      current = std::move(loaded);
    }
    return true;
  } catch (const std::exception&) {
    // One general failure is reported by the caller; the reason does not reach the user.
    return false;
  }
}

bool LoadSettings(std::unique_ptr<Settings>& current) {
  return LoadSettings(current, SettingsPlaces::OfThisModule());
}

bool ForceDirectories(const std::string& folder) {
  std::string path = folder;
  while (!path.empty() && path.back() == '\\') path.pop_back();
  if (path.empty()) return false;
  const std::wstring wide = WidePath(path);
  DWORD a = GetFileAttributesW(wide.c_str());
  if (a != INVALID_FILE_ATTRIBUTES) return (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
  std::size_t cut = path.find_last_of('\\');
  if (cut != std::string::npos && cut > 0 && !ForceDirectories(path.substr(0, cut))) return false;
  return CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

void SaveSettings(const Settings& settings, HWND owner, const SettingsPlaces& places) {
  if (!ForceDirectories(places.userFolder)) {
    // Looked up before the folder is added: the text with the folder in it has no translation.
    ReportError(Tr("Strings", "Unable to create directory") + places.userFolder, "SaveSettings", owner);
    return;
  }
  try {
    WriteFileReplacing(JoinPath(places.userFolder, std::string(kSettingsBaseName) + "." + places.suffix),
                       settings.SaveToText());
    WriteFileReplacing(JoinPath(places.userFolder, std::string(kHotkeysBaseName) + "." + places.suffix),
                       settings.Hotkeys.SaveListToText());
  } catch (const std::exception& e) {
    ReportException(e, "SaveSettings");
  }
}

void SaveSettings(const Settings& settings, HWND owner) {
  SaveSettings(settings, owner, SettingsPlaces::OfThisModule());
}

}  // namespace lyrane
