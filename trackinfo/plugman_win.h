// The tag-reader plug-ins of the plug-in folder: loaded once at start-up, kept while Winamp
// runs, finalised and unloaded at shut-down.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "api/lplugin.h"
#include "base/sehguard_win.h"
#include "trackinfo/pluginreader_win.h"

namespace lyrane {

class PluginManager {
 public:
  PluginManager() = default;
  // Finalize on every plug-in, then every reference released, then the libraries unloaded in
  // load order: no library goes while a reference into it is held.
  ~PluginManager();
  PluginManager(const PluginManager&) = delete;
  PluginManager& operator=(const PluginManager&) = delete;

  // Loads every "*.dll" of `folder` (ending with a backslash) that exports LoadPlugin and gives
  // a plug-in AddPlugin accepts; every other library is unloaded again, silently.
  void LoadPlugins(const std::string& folder);
  // Accepts a plug-in whose identifier no accepted one has; the list takes a reference of its
  // own. A plug-in that is no tag reader is accepted too.
  bool AddPlugin(IPlugin* plugin);

  const std::vector<IPlugin*>& Plugins() const { return plugins_; }
  // The plug-ins still in use, in load order: every accepted one but a tag reader dropped after
  // a fault, which is asked nothing more until Winamp restarts.
  std::vector<IPlugin*> PluginsInUse() const;
  // The accepted tag readers, in load order.
  std::vector<TagReader*> TagReaders() const;

 private:
  std::vector<UniqueForeignModule> handles_;
  std::vector<IPlugin*> plugins_;
  struct Reader {
    IPlugin* plugin;  // the listed plug-in it came from, so a dropped one can be told
    std::unique_ptr<PluginTagReader> reader;
  };
  std::vector<Reader> readers_;
};

// Where a tooltip takes its tag readers from, asked afresh for every new file (a reader that
// failed is dropped meanwhile); the plug-in's start-up hands over its manager's. Empty: none.
using TagReaderSource = std::function<std::vector<TagReader*>()>;

}  // namespace lyrane
