// The translation manager with real language files in a folder of their own: a usable file puts
// its texts in front of every lookup; one that cannot be used leaves the built-in texts and says
// why in one of the short reasons the language files translate.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "base/tr.h"
#include "base/widetext_win.h"
#include "menu/translations_win.h"

namespace lyrane {
namespace {

class Translations : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
    // A folder outside the ANSI code page, as a user's profile may be.
    folder_ = Narrow(temp) + "Sprachen \u0422\u0435\u0441\u0442\\";
    ASSERT_TRUE(CreateDirectoryW(WidePath(folder_).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  }
  void TearDown() override {
    for (const char* name : {"Deutsch", "Leer", "Riesig", "Westlich", "Weg"})
      DeleteFileW(WidePath(folder_ + name + ".lng").c_str());
    RemoveDirectoryW(WidePath(folder_).c_str());
  }
  void Write(const std::string& name, const std::string& bytes) {
    HANDLE h = CreateFileW(WidePath(folder_ + name + ".lng").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    CloseHandle(h);
  }

  std::string folder_;
};

TEST_F(Translations, AFileThatCannotBeUsedLeavesTheBuiltInTextsAndSaysWhy) {
  Write("Deutsch", "[Tdm]\r\n&Enabled=&Eingeschaltet \u00fc\r\n");
  Write("Leer", "");
  Write("Riesig", std::string(4 * 1024 * 1024 + 1, ';'));
  Write("Westlich", "[Tdm]\r\n&Enabled=Ein\xfc\r\n");  // code page 1252, not UTF-8
  Write("Weg", "[Tdm]\r\n");
  TranslationManager manager;
  manager.SetLangsDir(folder_);
  ASSERT_EQ(manager.Count(), 5);
  DeleteFileW(WidePath(folder_ + "Weg.lng").c_str());  // listed, then gone

  const struct {
    const char* name;
    bool ok;
    const char* error;
    const char* shown;  // what "&Enabled" of the menu shows then
  } cases[] = {
      {"Deutsch", true, "", "&Eingeschaltet \u00fc"},
      {"Riesig", false, "The file is too large", "&Enabled"},
      {"Deutsch", true, "", "&Eingeschaltet \u00fc"},
      {"Weg", false, "The file cannot be opened", "&Enabled"},
      {"Westlich", false, "The file is not UTF-8 text", "&Enabled"},
      {"Leer", true, "", "&Enabled"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(manager.SetCurrentLang(c.name), c.ok) << c.name;
    EXPECT_EQ(manager.LastError(), c.error) << c.name;
    EXPECT_EQ(manager.CurrentLang(), c.name);
    EXPECT_EQ(Tr("Tdm", "&Enabled"), c.shown) << c.name;
  }
}

}  // namespace
}  // namespace lyrane
