// The text lookup (base/tr.h) and the named string lists of forms and the data module.
#pragma once

#include "base/tr.h"

#include <functional>
#include <string>
#include <vector>

namespace lyrane {

// A named, translatable list of strings (the string container of the catalogue texts).
class StringContainer {
 public:
  StringContainer(std::string name, std::vector<std::string> strings)
      : name_(std::move(name)), strings_(std::move(strings)) {}
  const std::string& name() const { return name_; }
  size_t size() const { return strings_.size(); }
  // Row i as shown to the user (translated); throws std::out_of_range past the end.
  std::string operator[](size_t i) const { return Tr(name_, strings_.at(i)); }
  std::vector<std::string> Strings() const;
  // The built-in texts, untranslated.
  const std::vector<std::string>& Original() const { return strings_; }

 private:
  std::string name_;
  std::vector<std::string> strings_;
};

}  // namespace lyrane
