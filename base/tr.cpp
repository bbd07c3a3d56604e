#include "base/tr.h"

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

namespace {
// The conversions of a format in order ('s', 'd' or 'u'); false for any other.
bool Conversions(const std::string& format, std::string& kinds) {
  kinds.clear();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') continue;
    if (i + 1 == format.size()) return false;
    const char c = format[++i];
    if (c == 's' || c == 'd' || c == 'u')
      kinds += c;
    else if (c != '%')
      return false;
  }
  return true;
}
}  // namespace

bool KeepsConversions(const std::string& format, const std::string& translation) {
  std::string wanted, got;
  return Conversions(format, wanted) && Conversions(translation, got) && got == wanted;
}

std::string TrFormat(const std::string& context, const std::string& format, const std::vector<std::string>& args) {
  std::string chosen = Tr(context, format);
  if (!KeepsConversions(format, chosen)) chosen = format;
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < chosen.size(); ++i) {
    if (chosen[i] == '%' && i + 1 < chosen.size()) {
      const char c = chosen[i + 1];
      if (c == '%') {
        out += '%';
        ++i;
        continue;
      }
      if (c == 's' || c == 'd' || c == 'u') {
        if (next < args.size()) out += args[next];
        ++next;
        ++i;
        continue;
      }
    }
    out += chosen[i];
  }
  return out;
}

}  // namespace lyrane
