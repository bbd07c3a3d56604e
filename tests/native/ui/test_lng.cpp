#include <gtest/gtest.h>

#include <string>

#include "ui/lng.h"

namespace lyrane {
namespace {

TEST(Lng, ReadsSectionsEscapesAndSkipsWhatCarriesNoEntry) {
  const std::string file =
      "\xEF\xBB\xBF; a German file\r\n"
      "# another comment\r\n"
      "orphan=outside any section\r\n"
      "[Tdm]\r\n"
      "&Enabled=&Aktiviert\r\n"
      "a\\=b=a gleich b\r\n"
      "You typed wrong password.\\r\\nPlease=Falsch.\\r\\nBitte\r\n"
      "\\;semicolon=Strichpunkt\r\n"
      "no equals sign here\r\n"
      "=no key\r\n"
      "empty=\r\n"
      "back\\\\slash=Rück\\\\strich\n"
      "[]\r\n"
      "lost=after a broken header\r\n"
      "[Strings]\r\n"
      "Wrong interval=Falsches Intervall";  // no line end at the end
  LngTable t;
  const LngResult r = ParseLng(file, t);
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.skippedLines, 6);
  ASSERT_EQ(t.size(), 2u);
  const std::map<std::string, std::string> tdm = {
      {"&Enabled", "&Aktiviert"},
      {"a=b", "a gleich b"},
      {"You typed wrong password.\r\nPlease", "Falsch.\r\nBitte"},
      {";semicolon", "Strichpunkt"},
      {"back\\slash", "R\xC3\xBC" "ck\\strich"},
  };
  EXPECT_EQ(t["Tdm"], tdm);
  EXPECT_EQ(t["Strings"]["Wrong interval"], "Falsches Intervall");
}

TEST(Lng, RefusesAFileThatIsNotUtf8AndLeavesTheTableAlone) {
  const std::string cases[] = {
      "[Tdm]\r\n&Enabled=\xC4" "ktiviert\r\n",          // a Latin-1 byte
      "[Tdm]\r\nx=\xC0\xAF\r\n",                        // an overlong slash
      "[Tdm]\r\nx=\xED\xA0\x80\r\n",                    // a surrogate
      "[Tdm]\r\nx=\xF4\x90\x80\x80\r\n",                // past U+10FFFF
      "[Tdm]\r\nx=\xE2\x82",                            // cut short at the end
  };
  for (const std::string& c : cases) {
    LngTable t = {{"Kept", {{"a", "b"}}}};
    const LngResult r = ParseLng(c, t);
    EXPECT_FALSE(r.ok) << c;
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(t.size(), 1u) << "the previous table stays";
  }
}

TEST(Lng, SkipsAnAbsurdlyLongEntryAndKeepsTheRest) {
  const std::string file = "[Tdm]\n" + std::string("x=") + std::string(1000000, 'y') + "\nTimer=Zeitschaltuhr\n";
  LngTable t;
  const LngResult r = ParseLng(file, t);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.skippedLines, 1);
  EXPECT_EQ(t["Tdm"].count("x"), 0u);
  EXPECT_EQ(t["Tdm"]["Timer"], "Zeitschaltuhr");
}

TEST(Lng, WhatIsWrittenReadsBackTheSame) {
  const LngTable table = {
      {"Strings", {{"You typed wrong password.\r\nPlease, note", "Two\r\nlines"}, {"Can not show help topic (%s)", "x"}}},
      {"Tdm", {{"a=b", "c=d"}, {";lead", "#x"}, {"[bracket", "\\"}, {"tab\there", "tab\tthere"}}},
  };
  LngTable back;
  ASSERT_TRUE(ParseLng(FormatLng(table, "English\nbuilt in"), back).ok);
  EXPECT_EQ(back, table);
}

TEST(Lng, TakesEveryLengthOfUtf8AndRefusesAnOverlongForm) {
  LngTable table;
  ASSERT_TRUE(ParseLng("[S]\nA=A\xC3\xA4\xD0\x96\xE2\x82\xAC\xF0\x9F\x8E\xB5\n", table).ok);
  EXPECT_EQ(table["S"]["A"], "A\xC3\xA4\xD0\x96\xE2\x82\xAC\xF0\x9F\x8E\xB5");
  EXPECT_FALSE(ParseLng("[S]\nA=\xC0\xAF\n", table).ok);
}

}  // namespace
}  // namespace lyrane
