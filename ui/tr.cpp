#include "ui/tr.h"

namespace lyrane {

std::vector<std::string> StringContainer::Strings() const {
  std::vector<std::string> out;
  out.reserve(strings_.size());
  for (const auto& s : strings_) out.push_back(Tr(name_, s));
  return out;
}

}  // namespace lyrane
