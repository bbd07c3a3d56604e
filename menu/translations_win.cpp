#include "menu/translations_win.h"

#include <windows.h>


#include "base/handles_win.h"
#include "base/widetext_win.h"
#include "base/tr.h"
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
constexpr LONGLONG kMaxFileSize = 4 * 1024 * 1024;

// Through the wide file API, so that a folder or file name outside the ANSI code page is found.
bool ReadFile(const std::string& path, std::string& text, std::string& error) {
  const UniqueFile file(CreateFileW(WidePath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  LARGE_INTEGER size = {};
  if (!file || !GetFileSizeEx(file.get(), &size)) {
    error = "The file cannot be opened";
    return false;
  }
  if (size.QuadPart > kMaxFileSize) {
    error = "The file is too large";
    return false;
  }
  text.assign(static_cast<size_t>(size.QuadPart), '\0');
  DWORD got = 0;
  if (!text.empty() && (!::ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &got, nullptr) ||
                        got != text.size())) {
    error = "The file cannot be opened";
    return false;
  }
  return true;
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
  bool ok = ReadFile(folder_ + name + ".lng", text, error_);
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
