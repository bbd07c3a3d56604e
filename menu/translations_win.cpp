#include "menu/translations_win.h"

#include <windows.h>

#include <cstdint>

#include "base/errors_win.h"
#include "base/files_win.h"
#include "base/handles_win.h"
#include "base/tr.h"
#include "base/widetext_win.h"
#include "settings/keynames.h"

namespace lyrane {

namespace {

std::vector<std::string> LanguageFiles(const std::string& folder) {
  std::vector<std::string> files;
  WIN32_FIND_DATAW fd;
  const UniqueFind h(FindFirstFileW(WidePath(folder + "*.lng").c_str(), &fd));
  if (!h) return files;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(Narrow(fd.cFileName));
  } while (FindNextFileW(h.get(), &fd));
  return files;
}

// A language file larger than this is no translation of a few hundred texts.
constexpr std::uint64_t kMaxFileSize = 4 * 1024 * 1024;

// The reason stays one of the two short texts the language files translate; the system's own
// text names the path, which the message shows already.
bool ReadLanguageFile(const std::string& path, std::string& text, std::string& error) {
  try {
    text = ReadWholeFile(path, kMaxFileSize, FILE_SHARE_READ | FILE_SHARE_WRITE);
    return true;
  } catch (const Win32Error& e) {
    error = e.code() == ERROR_FILE_TOO_LARGE ? "The file is too large" : "The file cannot be opened";
    return false;
  }
}

}  // namespace

TranslationManager::~TranslationManager() {
  SetTranslator(nullptr);
  ResetKeyNameTexts();
}

void TranslationManager::SetLangsDir(const std::string& folder) {
  folder_ = folder;
  list_.SetFiles(LanguageFiles(folder));
}

bool TranslationManager::SetCurrentLang(const std::string& name) {
  if (!list_.Has(name)) return true;  // not on offer: nothing changes
  list_.SetCurrentLang(name);
  error_.clear();

  std::string text;
  auto table = std::make_shared<LngTable>();
  bool ok = ReadLanguageFile(folder_ + name + ".lng", text, error_);
  if (ok) {
    const LngResult r = ParseLng(text, *table);
    ok = r.ok;
    if (!ok) error_ = r.error;
  }
  if (ok) {
    SetTranslator([table](const std::string& context, const std::string& key) -> std::string {
      auto s = table->find(context);
      if (s == table->end()) return {};
      auto e = s->second.find(key);
      return e == s->second.end() ? std::string() : e->second;
    });
  } else {
    SetTranslator(nullptr);
  }
  // Shortcut texts are made from key names held apart from the lookup.
  TranslateKeyNameTexts();
  if (onChange) onChange();
  return ok;
}

}  // namespace lyrane
