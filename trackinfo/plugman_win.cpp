#include "trackinfo/plugman_win.h"

namespace lyrane {

std::unique_ptr<PluginManager> ThePluginManager;

PluginManager::~PluginManager() {
  for (IPlugin* p : plugins_) p->vtbl->Finalize(p);
  readers_.clear();
  for (IPlugin*& p : plugins_) ReleasePluginRef(p);
  plugins_.clear();
  for (HMODULE h : handles_) FreeLibrary(h);
  handles_.clear();
}

bool PluginManager::AddPlugin(IPlugin* plugin) {
  if (!plugin) return false;
  const std::wstring id = CallTextGetter(plugin, plugin->vtbl->GetID);
  for (IPlugin* q : plugins_)
    if (CallTextGetter(q, q->vtbl->GetID) == id) return false;
  plugin->vtbl->AddRef(plugin);
  plugins_.push_back(plugin);
  void* reader = nullptr;
  if (plugin->vtbl->QueryInterface(plugin, &IID_ITagReader, &reader) == S_OK && reader) {
    ITagReader* r = static_cast<ITagReader*>(reader);
    readers_.push_back(std::make_unique<PluginTagReader>(r));
    ReleasePluginRef(r);
  }
  return true;
}

void PluginManager::LoadPlugins(const std::string& folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*.dll").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  IPlugin* plugin = nullptr;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::string path = folder + "\\" + found.cFileName;
    // No system box for a library that cannot be loaded.
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    HMODULE module = LoadLibraryA(path.c_str());
    SetErrorMode(mode);
    if (!module) continue;
    auto load = reinterpret_cast<LoadPluginProc>(GetProcAddress(module, kLoadPluginExport));
    bool accepted = false;
    if (load) {
      try {
        // Our own reference goes first, so LoadPlugin never sees one of an earlier library.
        ReleasePluginRef(plugin);
        load(&plugin);
        // A null plug-in is the refusal: an error thrown across the library's boundary could
        // not be caught reliably.
        accepted = AddPlugin(plugin);
      } catch (...) {
        accepted = false;
      }
      ReleasePluginRef(plugin);
    }
    if (accepted)
      handles_.push_back(module);
    else
      FreeLibrary(module);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

std::vector<TagReader*> PluginManager::TagReaders() const {
  std::vector<TagReader*> out;
  for (const auto& r : readers_) out.push_back(r.get());
  return out;
}

}  // namespace lyrane
