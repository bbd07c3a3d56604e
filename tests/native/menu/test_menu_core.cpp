#include <gtest/gtest.h>

#include "menu/languages.h"
#include "power/powernames.h"

namespace lyrane {
namespace {

TEST(LanguageList, NamesFromLngFilesInAFixedOrder) {
  LanguageList l;
  l.SetFiles({"russian.lng", "Deutsch.LNG", "readme.txt", ".lng", "English.lng", "noext"});
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Name(0), "Deutsch");
  EXPECT_EQ(l.Name(1), "English");
  EXPECT_EQ(l.Name(2), "russian");
  EXPECT_EQ(l.CurrentLang(), "");
  l.SetCurrentLang("Klingon");  // not in the list: unchanged
  EXPECT_EQ(l.CurrentLang(), "");
  l.SetCurrentLang("Deutsch");
  EXPECT_EQ(l.CurrentLang(), "Deutsch");
  l.SetCurrentLang("deutsch");  // names compare exactly
  EXPECT_EQ(l.CurrentLang(), "Deutsch");
}

TEST(PowerActionName, Table) {
  const std::pair<int, const char*> cases[] = {
      {0, "None"},     {2, "Suspend"}, {3, "Hibernate"},  {4, "Shutdown"},
      {5, "Reboot"},   {6, "Power Off"}, {7, "Warm Eject"}, {1, "Unknown power action - 1"},
      {42, "Unknown power action - 42"},
  };
  for (const auto& [code, name] : cases) EXPECT_EQ(PowerActionName(code), name) << code;
}

}  // namespace
}  // namespace lyrane
