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
