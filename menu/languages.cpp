#include "menu/languages.h"

#include <algorithm>

#include "base/textutil.h"

namespace lyrane {

void LanguageList::SetFiles(const std::vector<std::string>& fileNames) {
  names_.clear();
  for (const auto& f : fileNames) {
    const auto dot = f.find_last_of('.');
    if (dot == std::string::npos || dot == 0 || LowerAscii(f.substr(dot)) != ".lng") continue;
    names_.push_back(f.substr(0, dot));
  }
  std::sort(names_.begin(), names_.end(), [](const std::string& a, const std::string& b) { return LowerAscii(a) < LowerAscii(b); });
  if (std::find(names_.begin(), names_.end(), current_) == names_.end()) current_.clear();
}

bool LanguageList::Has(const std::string& name) const {
  return std::find(names_.begin(), names_.end(), name) != names_.end();
}

void LanguageList::SetCurrentLang(const std::string& name) {
  if (Has(name)) current_ = name;
}

}  // namespace lyrane
