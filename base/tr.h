// The one text-lookup point: every caption, hint, list text and message of the plug-in passes
// through Tr, so that a translation can be put in front of the built-in (English) texts.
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

// Puts `translator` in front of every later lookup; an empty function removes it. The one slot
// stays process-wide: Tr is called from every layer, the window layer's controls included, none
// of which is handed the language; the translation manager of the plug-in's menu fills it.
void SetTranslator(Translator translator);

// The translation of the count format `text` within `context`, filled with `value`: TrFormat
// with one number.
std::string TrCount(const std::string& context, const std::string& text, int value);

// True when TrFormat may use `translation` for `format`: both hold no conversion but "%s", "%d",
// "%u" and "%%", and the same conversions in the same order.
bool KeepsConversions(const std::string& format, const std::string& translation);

// The translation of `format` within `context` with each "%s", "%d" or "%u" replaced, in order,
// by the next of `args`, and "%%" by "%". Filled by replacement, never by printf: a translation
// whose conversions differ from the built-in text's is not used.
std::string TrFormat(const std::string& context, const std::string& format, const std::vector<std::string>& args);

}  // namespace lyrane
