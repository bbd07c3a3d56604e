#include "player/in_plugin_win.h"

#include <cstring>

#include "base/widetext_win.h"

namespace lyrane {

std::vector<std::string> ParseExtensionBlock(const char* block) {
  std::vector<std::string> out;
  if (!block) return out;
  const char* p = block;
  while (*p) {
    std::string list(p);
    p += list.size() + 1;
    if (!list.empty()) CharLowerBuffA(&list[0], static_cast<DWORD>(list.size()));  // system ANSI rules
    list = AnsiToUtf8(list);  // the module's texts are in the code page
    size_t start = 0;
    for (;;) {
      size_t semi = list.find(';', start);
      out.push_back(list.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
      if (semi == std::string::npos) break;
      start = semi + 1;
    }
    if (!*p) break;      // no description: the block ends
    p += strlen(p) + 1;  // skip the description
  }
  return out;
}

InPlugin::InPlugin(const std::string& path) : fileName_(path) {
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
  library_.reset(LoadLibraryW(WidePath(path).c_str()));
  SetErrorMode(oldMode);
  if (!library_) throw EInPlugin("Can not load library - " + path);
  auto entry = ProcAddress<winamp::GetInModuleProc>(library_.get(), winamp::kInModuleEntryName);
  if (!entry) throw EInPlugin("Wrong winamp in module - " + path);
  module_ = entry();
  if (module_) extensions_ = ParseExtensionBlock(module_->FileExtensions);
}

InPlugin::~InPlugin() = default;

void LoadInPlugins(InPluginList& list, const std::string& folder) {
  WIN32_FIND_DATAW fd;
  const UniqueFind h(FindFirstFileW(WidePath(folder + "\\in_*.dll").c_str(), &fd));
  if (!h) return;
  do {
    try {
      list.push_back(std::make_unique<InPlugin>(folder + "\\" + Narrow(fd.cFileName)));
    } catch (const EInPlugin&) {
      // Not a Winamp input plug-in: skipped without a word.
    }
  } while (FindNextFileW(h.get(), &fd));
}

const InPlugin* FindInPlugin(const InPluginList& list, const std::string& extension) {
  const std::wstring wanted = Widen(extension);
  for (const auto& p : list)
    for (const auto& e : p->Extensions())
      if (lstrcmpiW(Widen(e).c_str(), wanted.c_str()) == 0) return p.get();
  return nullptr;
}

bool TakesWideNames(const winamp::InModule& module) {
  return (module.version & winamp::IN_UNICODE) == winamp::IN_UNICODE;
}

// A Unicode plug-in gets the name whole, as Winamp passes it (no long-path prefix); the others
// take it in the code page, so what the code page lacks cannot reach them.
void ShowInfoBox(const InPlugin& plugin, const std::string& fileName, HWND owner) {
  const winamp::InModule* m = plugin.Module();
  if (!m || !m->InfoBox) return;
  if (TakesWideNames(*m))
    reinterpret_cast<winamp::InfoBoxWideProc>(m->InfoBox)(Widen(fileName).c_str(), owner);
  else
    m->InfoBox(Utf8ToAnsi(fileName).c_str(), owner);
}

}  // namespace lyrane
