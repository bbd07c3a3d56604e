/*
 * Keeps a sorted list of names cut from file names, and a current name that is either empty or one
 * of them.
 */
#include "menu/languages.h"

#include <algorithm>
#include <cctype>

namespace lyrane {

namespace {

std::string Lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void LanguageList::SetFiles(const std::vector<std::string>& fileNames) {
  names_.clear();
  for (const auto& f : fileNames) {
    const auto dot = f.find_last_of('.');
    // "German.LNG" passes and gives "German"; a bare ".lng" has its dot at 0 and is dropped, as
    // its name would be empty.
    if (dot == std::string::npos || dot == 0 || Lower(f.substr(dot)) != ".lng") continue;
    names_.push_back(f.substr(0, dot));
  }
  std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
  // The match is case-sensitive, unlike the sort.
  if (std::find(names_.begin(), names_.end(), current_) == names_.end()) current_.clear();
}

bool LanguageList::Has(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

void LanguageList::SetCurrentLang(const std::string& name) {
  if (Has(name)) current_ = name;
}

}  // namespace lyrane
