// The translation manager: the languages of the languages folder, the current one, and its texts
// put in front of every text lookup. The texts are read from the language file (UTF-8) and kept as
// they are: the plug-in's windows are Unicode windows and take UTF-8 through the wide API, so a
// translation shows whole whatever the system's ANSI code page.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "menu/languages.h"
#include "ui/lng.h"

namespace lyrane {

class TranslationManager {
 public:
  TranslationManager() = default;
  ~TranslationManager();  // the built-in texts come back
  TranslationManager(const TranslationManager&) = delete;
  TranslationManager& operator=(const TranslationManager&) = delete;

  // Lists the ".lng" files of `folder` (with a trailing backslash).
  void SetLangsDir(const std::string& folder);
  int Count() const { return list_.Count(); }
  const std::string& Name(int i) const { return list_.Name(i); }

  // Makes `name` the current language and puts its texts in front of every lookup; a name not in
  // the list changes nothing. A file that cannot be used leaves the built-in texts, and false
  // comes back with the reason in LastError(); the language still counts as chosen.
  bool SetCurrentLang(const std::string& name);
  const std::string& CurrentLang() const { return list_.CurrentLang(); }
  const std::string& LastError() const { return error_; }

  // After the texts changed: the owner takes them into its menus, lists and open windows.
  std::function<void()> onChange;

 private:
  LanguageList list_;
  std::string folder_;
  std::string error_;
};

}  // namespace lyrane
