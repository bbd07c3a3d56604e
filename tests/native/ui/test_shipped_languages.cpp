// The language files that ship: each is valid, holds every text English.lng has, and every
// translation of a format passes the rules Tr applies before it fills one (the same "%s", "%d" and
// "%u" in order; a count format stays one), so no text falls back to English unseen.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "base/tr.h"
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
        const std::string& translation = s->second.at(key);
        // A text the rule takes for no format ("100%") is shown as it is, never filled.
        if (KeepsConversions(key, key))
          EXPECT_TRUE(KeepsConversions(key, translation)) << file << " [" << section << "] " << key << " = " << translation;
      }
  }
}

}  // namespace
}  // namespace lyrane
