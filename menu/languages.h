// The languages on offer: the base names of the .lng files of the languages folder, and the
// current one. (Applying a translation to the texts is the translation manager's business.)
#pragma once
#include <string>
#include <vector>

namespace lyrane {

class LanguageList {
 public:
  // Base names of the ".lng" files among `fileNames`, in a fixed (case-insensitive name) order.
  void SetFiles(const std::vector<std::string>& fileNames);
  int Count() const { return static_cast<int>(names_.size()); }
  const std::string& Name(int i) const { return names_.at(static_cast<size_t>(i)); }
  bool Has(const std::string& name) const;
  // A name that is not in the list leaves the current language as it was.
  void SetCurrentLang(const std::string& name);
  const std::string& CurrentLang() const { return current_; }

 private:
  std::vector<std::string> names_;
  std::string current_;
};

}  // namespace lyrane
