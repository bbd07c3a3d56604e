#include <gtest/gtest.h>

#include "base/info.h"

namespace lyrane {
namespace {

TEST(JoinPath, Table) {
  struct Case { const char* a; const char* b; const char* want; };
  const Case cases[] = {
      {"C:\\a\\", "b", "C:\\a\\b"},
      {"C:\\a", "b", "C:\\a\\b"},
      {"", "\\RDW", "\\RDW"},
      {"C:\\a", "", "C:\\a"},
      {"C:\\a", "\\RDW", "C:\\a\\RDW"},
      {"C:\\a\\", "\\b", "C:\\a\\\\b"},  // the rule doubles it here, on purpose
      {"", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(JoinPath(c.a, c.b), c.want) << c.a << " + " << c.b;
}

TEST(PercentEncode, Table) {
  struct Case { const char* text; const char* want; };
  const Case cases[] = {
      {"Lyrane v1.22", "Lyrane%20v1.22"},
      {"a-b.c_d~e", "a-b.c_d~e"},
      {"50% & more?=#/", "50%25%20%26%20more%3F%3D%23%2F"},
      {"caf\xE9", "caf%E9"},  // a byte that is no UTF-8, as it is
      {"caf\u00E9 \u0416", "caf%C3%A9%20%D0%96"},  // UTF-8, the form of the plug-in's texts
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(PercentEncode(c.text), c.want) << c.text;
  EXPECT_EQ(MailToLink("me@example.org", "Lyrane v1.22"), "mailto:me@example.org?Subject=Lyrane%20v1.22");
}

TEST(Info, TitleSuffixAndFolders) {
  EXPECT_EQ(FormatProductTitle(1, 22), "Lyrane v1.22");
  EXPECT_EQ(FormatVersionSuffix(1, 22), "1.22");
  EXPECT_EQ(FormatVersionSuffix(2, 0), "2.0");
  EXPECT_EQ(ProductFolderOf("C:\\Users\\me\\AppData"), "C:\\Users\\me\\AppData\\RDW\\Lyrane");
  // Without an application-data folder the product folder sits at the root of the drive.
  EXPECT_EQ(ProductFolderOf(""), "\\RDW\\Lyrane");
}

}  // namespace
}  // namespace lyrane
