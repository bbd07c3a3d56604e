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

bool IsCountFormat(const std::string& format) {
  int counts = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 == format.size()) return false;
    const char c = format[++i];
    if (c == 'd')
      ++counts;
    else if (c != '%')
      return false;
  }
  return counts == 1;
}

std::string FormatCount(const std::string& format, const std::string& fallback, int value) {
  const std::string& chosen = IsCountFormat(format) ? format : fallback;
  // Filled by hand rather than by printf, so that even a faulty fallback reads no argument.
  std::string out;
  for (size_t i = 0; i < chosen.size(); ++i) {
    if (chosen[i] == '%' && i + 1 < chosen.size() && (chosen[i + 1] == 'd' || chosen[i + 1] == '%')) {
      out += chosen[++i] == 'd' ? std::to_string(value) : "%";
    } else {
      out += chosen[i];
    }
  }
  return out;
}

std::string TrCount(const std::string& context, const std::string& text, int value) {
  return FormatCount(Tr(context, text), text, value);
}

std::vector<std::string> StringContainer::Strings() const {
  std::vector<std::string> out;
  out.reserve(strings_.size());
  for (const auto& s : strings_) out.push_back(Tr(name_, s));
  return out;
}

}  // namespace lyrane
