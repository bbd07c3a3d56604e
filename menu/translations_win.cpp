/*
 * Finds the .lng files of a folder and installs the chosen one as the text lookup, parsed and
 * converted to the ANSI code page. SetLangsDir has to come first, since SetCurrentLang loads only
 * names found there. A file that fails removes the lookup and leaves its reason in error_, and
 * onChange still runs so that shown texts can follow.
 */
#include "menu/translations_win.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "base/handles_win.h"
#include "base/tr.h"
#include "settings/keynames.h"

namespace lyrane {

namespace {

std::vector<std::string> LanguageFiles(const std::string& folder) {
  std::vector<std::string> files;
  WIN32_FIND_DATAA fd;
  const UniqueFind h(FindFirstFileA((folder + "*.lng").c_str(), &fd));
  if (!h) return files;
  do {
    if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) files.push_back(fd.cFileName);
  } while (FindNextFileA(h.get(), &fd));
  return files;
}

// A language file larger than this is no translation of a few hundred texts.
constexpr std::streamoff kMaxFileSize = 4 * 1024 * 1024;

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "The file cannot be opened";
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size > kMaxFileSize) {
    error = "The file is too large";
    return false;
  }
  in.seekg(0);
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace

std::string Utf8ToAnsi(const std::string& text) {
  const std::u16string wide = Utf8ToUtf16(text);
  if (wide.empty()) return {};
  const auto* w = reinterpret_cast<const wchar_t*>(wide.data());
  const int size = static_cast<int>(wide.size());
  // No "best fit": a letter the code page lacks becomes "?", not a look-alike of another meaning.
  const UINT acp = GetACP();
  // For CP_UTF8, WideCharToMultiByte fails unless the flags are 0 and the default character is
  // null.
  const DWORD flags = acp == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const char* fallback = acp == CP_UTF8 ? nullptr : "?";
  // The first call only measures; with an explicit length, no terminating null is counted in n.
  const int n = WideCharToMultiByte(CP_ACP, flags, w, size, nullptr, 0, fallback, nullptr);
  if (n <= 0) return {};
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, flags, w, size, out.data(), n, fallback, nullptr);
  return out;
}

TranslationManager::~TranslationManager() {
  SetTranslator(nullptr);
  ResetKeyNameTexts();
}

void TranslationManager::SetLangsDir(const std::string& folder) {
  folder_ = folder;
  list_.SetFiles(LanguageFiles(folder));
}

bool TranslationManager::SetCurrentLang(const std::string& name) {
  // True here means only that no file failed; error_ keeps its earlier text.
  if (!list_.Has(name)) return true;  // not on offer: nothing changes
  // The name becomes current before its file is read, so it stays current even when false is
  // returned.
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
    for (auto& [section, entries] : *table)
      for (auto& [key, value] : entries) value = Utf8ToAnsi(value);
    // The lambda shares ownership of the table, which therefore lives as long as the lookup does.
    // An unknown section or key gives an empty string.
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
  // Runs last, when the lookup and the key names already match the new state.
  if (onChange) onChange();
  return ok;
}

}  // namespace lyrane
