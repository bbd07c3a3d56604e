#include "trackinfo/plugman_win.h"

#include <algorithm>

#include "base/sehguard_win.h"
#include "base/widetext_win.h"

namespace lyrane {

PluginManager::~PluginManager() {
  for (IPlugin* p : plugins_) CallForeign([&] { p->vtbl->Finalize(p); });
  readers_.clear();
  for (IPlugin*& p : plugins_) ReleaseGuarded(p);
  plugins_.clear();
  handles_.clear();
}

bool PluginManager::AddPlugin(IPlugin* plugin) {
  if (!plugin) return false;
  try {
    std::wstring id;
    CallPlugin([&] { id = CallTextGetter(plugin, plugin->vtbl->GetID); });
    for (IPlugin* q : plugins_) {
      std::wstring other;
      // A listed plug-in that faults here keeps its place; the new one is compared with the rest.
      if (CallForeign([&] { other = CallTextGetter(q, q->vtbl->GetID); }) && other == id) return false;
    }
    void* reader = nullptr;
    CallPlugin([&] {
      if (plugin->vtbl->QueryInterface(plugin, &IID_ITagReader, &reader) != S_OK) reader = nullptr;
    });
    std::unique_ptr<PluginTagReader> tagReader;
    if (reader) {
      ITagReader* r = static_cast<ITagReader*>(reader);
      try {
        tagReader = std::make_unique<PluginTagReader>(r);
      } catch (const PluginFault&) {
        ReleaseGuarded(r);
        throw;
      }
      ReleaseGuarded(r);
    }
    // Nothing is listed until every call has gone through.
    CallPlugin([&] { plugin->vtbl->AddRef(plugin); });
    plugins_.push_back(plugin);
    if (tagReader) readers_.push_back({plugin, std::move(tagReader)});
  } catch (const PluginFault&) {
    return false;  // silently, as a plug-in that refuses
  }
  return true;
}

void PluginManager::LoadPlugins(const std::string& folderPath) {
  // One separator between folder and name: a long path's "\\?\" form takes doubled ones as they
  // stand.
  std::string folder = folderPath;
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  // Wide, so the plug-ins are found and loaded under a folder whose name the code page lacks.
  WIN32_FIND_DATAW found;
  const UniqueFind search(FindFirstFileW(WidePath(folder + "\\*.dll").c_str(), &found));
  if (!search) return;
  IPlugin* plugin = nullptr;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    const std::wstring path = WidePath(folder + "\\" + Narrow(found.cFileName));
    // No system box for a library that cannot be loaded.
    const UINT mode = SetErrorMode(SEM_FAILCRITICALERRORS);
    UniqueForeignModule module;
    CallForeign([&] { module.reset(LoadLibraryW(path.c_str())); });
    SetErrorMode(mode);
    if (!module) continue;
    auto load = ProcAddress<LoadPluginProc>(module.get(), kLoadPluginExport);
    bool accepted = false;
    if (load) {
      try {
        // Our own reference goes first, so LoadPlugin never sees one of an earlier library.
        ReleaseGuarded(plugin);
        // A null plug-in is the refusal: an error thrown across the library's boundary could
        // not be caught reliably. A library that faults gives nothing either; what it left in
        // `plugin` is not trusted.
        if (!CallForeign([&] { load(&plugin); })) plugin = nullptr;
        accepted = AddPlugin(plugin);
      } catch (...) {
        accepted = false;
      }
      ReleaseGuarded(plugin);
    }
    if (accepted) handles_.push_back(std::move(module));
  } while (FindNextFileW(search.get(), &found));
}

std::vector<TagReader*> PluginManager::TagReaders() const {
  std::vector<TagReader*> out;
  for (const Reader& r : readers_)
    if (!r.reader->Faulted()) out.push_back(r.reader.get());
  return out;
}

std::vector<IPlugin*> PluginManager::PluginsInUse() const {
  std::vector<IPlugin*> out;
  for (IPlugin* p : plugins_) {
    const bool dropped = std::any_of(readers_.begin(), readers_.end(),
                                     [&](const Reader& r) { return r.plugin == p && r.reader->Faulted(); });
    if (!dropped) out.push_back(p);
  }
  return out;
}

}  // namespace lyrane
