#include "ui/tr.h"

#include <utility>

namespace lyrane {

namespace {
Translator& CurrentTranslator() {
  static Translator t;
  return t;
}
}  // namespace

std::string Tr(const std::string& context, const std::string& text) {
  const Translator& t = CurrentTranslator();
  if (!t || text.empty()) return text;
  std::string translated = t(context, text);
  return translated.empty() ? text : translated;
}

void SetTranslator(Translator translator) { CurrentTranslator() = std::move(translator); }

std::vector<std::string> StringContainer::Strings() const {
  std::vector<std::string> out;
  out.reserve(strings_.size());
  for (const auto& s : strings_) out.push_back(Tr(name_, s));
  return out;
}

}  // namespace lyrane
