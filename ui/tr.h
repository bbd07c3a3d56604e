// The one text-lookup point: every caption, hint and string-list text of the plug-in's windows
// and menus passes through Tr, so that a translation can be put in front of the built-in texts.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace lyrane {

// A translation: given the context (a form, menu or list name) and a built-in text, the text
// to show. An empty answer keeps the built-in text.
using Translator = std::function<std::string(const std::string& context, const std::string& text)>;

// Returns the text to show for `text` within `context`; without a translator, `text` itself.
std::string Tr(const std::string& context, const std::string& text);

// Puts `translator` in front of every later lookup; an empty function removes it.
void SetTranslator(Translator translator);

// True when the only conversion in `format` is one "%d" ("%%" is a percent sign). A translated
// format is checked with it before a number goes in: any other conversion would read an
// argument that is not there.
bool IsCountFormat(const std::string& format);

// `format` with its "%d" replaced by `value` and each "%%" by "%"; `fallback` stands in when
// `format` is no count format.
std::string FormatCount(const std::string& format, const std::string& fallback, int value);

// The translation of the count format `text` within `context`, filled with `value`; the
// built-in text stands in for a translation that is no count format.
std::string TrCount(const std::string& context, const std::string& text, int value);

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
