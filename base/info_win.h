// Install information and paths: the one TInfo of the loaded module.
#pragma once
#include <windows.h>

#include <string>

#include "base/info.h"

namespace lyrane {

// Values the installer leaves in install.ini; empty when the file, section or key is missing.
struct InstallInfo {
  std::string LastVersion;
  std::string LangFile;
};

class Info {
 public:
  // Reads the version resource of `module` and the install file.
  explicit Info(HMODULE module);

  std::string ProductTitle;   // "Lyrane v1.22"
  std::string VersionSuffix;  // "1.22"
  std::string PluginsFolder;  // module folder + "Lyrane\Plug-ins\"
  InstallInfo installInfo;
  unsigned Major = 0, Minor = 0;
  // False when the module's version resource could not be read; the title and suffix then fall
  // back to the version the module was built with, so settings files keep their usual names.
  bool VersionFromResource = false;

  static std::string UserDataFolder();
  static std::string CommonDataFolder();
  static std::string UserProductFolder();
  static std::string CommonProductFolder();
  std::string SettingsFileName() const;
  std::string HotkeysFileName() const;
  static std::string InstallFileName();
};

// The Info of the module that holds this code, created on first use (the plug-in's entry asks
// for it first, before Winamp calls anything else) and kept until the module is unloaded.
const Info& info();

// The module that holds this code (the plug-in DLL, or a test program linking it statically).
HMODULE ThisModule();
// The folder of a module (null: the program), in UTF-8 and ending with a backslash; empty when
// the system cannot tell it.
std::string ModuleFolder(HMODULE module);

// A shell special folder (CSIDL_*) as a path; empty when the shell cannot tell it.
std::string SpecialFolderPath(int csidl);

// Reads the file version (major, minor) from a module's version resource.
bool ReadModuleVersion(HMODULE module, unsigned& major, unsigned& minor);

}  // namespace lyrane
