// The language files that ship: each is valid, holds every text English.lng has, and keeps the
// "%s", "%d" and "%u" of each text in order, so no text falls back to English unseen.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

#include "ui/lng.h"

namespace lyrane {
namespace {

LngTable Read(const std::string& name) {
  std::ifstream in(std::string(LYRANE_SOURCE_DIR) + "/package/languages/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  LngTable t;
  const LngResult r = ParseLng(s.str(), t);
  EXPECT_TRUE(r.ok) << name << ": " << r.error;
  EXPECT_EQ(r.skippedLines, 0) << name;
  return t;
}

std::string Conversions(const std::string& text) {
  std::string out;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == '%') {
      // A percent sign before a letter starts a conversion; "%%" and "78%," are plain text.
      if (std::isalpha(static_cast<unsigned char>(text[i + 1]))) out += text[i + 1];
      ++i;
    }
  return out;
}

TEST(ShippedLanguages, EveryTranslationHoldsEveryEnglishTextWithItsConversions) {
  const LngTable english = Read("English.lng");
  ASSERT_GT(english.size(), 10u);
  for (const char* file : {"Deutsch.lng", "Russian.lng"}) {
    const LngTable t = Read(file);
    for (const auto& [section, entries] : english)
      for (const auto& [key, value] : entries) {
        auto s = t.find(section);
        if (s == t.end() || !s->second.count(key)) {
          ADD_FAILURE() << file << " lacks [" << section << "] " << key;
          continue;
        }
        EXPECT_EQ(Conversions(s->second.at(key)), Conversions(key)) << file << " [" << section << "] " << key;
      }
  }
}

}  // namespace
}  // namespace lyrane
