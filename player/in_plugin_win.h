// Winamp's input plug-ins (Plugins\in_*.dll), loaded a second time to learn which extensions
// Winamp plays and to open their file-information boxes. Paths and extensions are UTF-8.
#pragma once
#include <windows.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "api/winamp.h"
#include "base/handles_win.h"

namespace lyrane {

class EInPlugin : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InPlugin {
 public:
  // Loads the library and reads its extension lists; throws EInPlugin.
  explicit InPlugin(const std::string& path);
  ~InPlugin();
  InPlugin(const InPlugin&) = delete;
  InPlugin& operator=(const InPlugin&) = delete;

  const std::string& FileName() const { return fileName_; }
  const winamp::InModule* Module() const { return module_; }
  // Lower-cased, in the module's order, duplicates and empty pieces included.
  const std::vector<std::string>& Extensions() const { return extensions_; }

 private:
  std::string fileName_;
  UniqueModule library_;
  winamp::InModule* module_ = nullptr;
  std::vector<std::string> extensions_;
};

using InPluginList = std::vector<std::unique_ptr<InPlugin>>;

// Every folder\in_*.dll in enumeration order; libraries that fail to load are skipped silently.
void LoadInPlugins(InPluginList& list, const std::string& folder);
// The first plug-in whose extensions hold `extension` (compared ignoring case), or null.
const InPlugin* FindInPlugin(const InPluginList& list, const std::string& extension);
// Whether the module takes wchar_t* file names in GetFileInfo and InfoBox (Winamp 5's Unicode
// input plug-ins); its FileExtensions stay char* either way.
bool TakesWideNames(const winamp::InModule& module);
// Opens the plug-in's file-information box on `fileName` (UTF-8), in the kind of name it takes.
void ShowInfoBox(const InPlugin& plugin, const std::string& fileName, HWND owner);

// Splits a FileExtensions block into lower-cased extensions (the description after each
// extension list is skipped; an empty string where a list would start ends the block).
std::vector<std::string> ParseExtensionBlock(const char* block);

}  // namespace lyrane
