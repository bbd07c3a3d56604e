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

// Filled by replacement rather than by printf, so that neither a format nor an argument can make
// it read anything but `args`.
std::string Fill(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size()) {
      const char c = format[i + 1];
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
    out += format[i];
  }
  return out;
}

}  // namespace

bool KeepsConversions(const std::string& format, const std::string& translation) {
  std::string wanted, got;
  return Conversions(format, wanted) && Conversions(translation, got) && got == wanted;
}

std::string TrFormat(const std::string& context, const std::string& format, const std::vector<std::string>& args) {
  const std::string translated = Tr(context, format);
  return Fill(KeepsConversions(format, translated) ? translated : format, args);
}

std::string TrCount(const std::string& context, const std::string& text, int value) {
  return TrFormat(context, text, {std::to_string(value)});
}

}  // namespace lyrane
