// The settings and bindings files on Windows: where they are found, what a read accepts and
// refuses, and how they are written, on real files in folders of the Wine prefix.
#include <gtest/gtest.h>

#include "base/codepage_win.h"
#include "base/info_win.h"
#include "base/textutil.h"
#include "filehelp.h"
#include "settings/config_win.h"
#include "settings/presets.h"
#include "settings/system_win.h"
#include "testhost/boxwatch.h"

namespace {

using namespace lyrane;
using namespace settingstest;

std::string SettingsWithLanguage(const std::string& language) {
  return "object TSettings\r\n  Language = '" + language + "'\r\nend\r\n";
}

class SettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshTempFolder("lyrane-settings-test");
    places_.userFolder = root_ + "\\user\\RDW\\Lyrane";
    places_.commonFolder = root_ + "\\common\\RDW\\Lyrane";
    places_.suffix = "1.22";
    places_.lastVersion = "1.21";
    ASSERT_TRUE(ForceDirectories(places_.userFolder));
    ASSERT_TRUE(ForceDirectories(places_.commonFolder));
    current_ = CreateSettings();
  }
  void TearDown() override { RemoveTree(root_); }

  std::string User(const std::string& name) const { return places_.userFolder + "\\" + name; }
  std::string Common(const std::string& name) const { return places_.commonFolder + "\\" + name; }

  std::string root_;
  SettingsPlaces places_;
  std::unique_ptr<Settings> current_;
};

TEST_F(SettingsFiles, NoFilesKeepsTheInitialValues) {
  Settings* before = current_.get();
  current_->Language = "Initial";
  EXPECT_TRUE(LoadSettings(current_, places_));
  EXPECT_EQ(current_.get(), before);
  EXPECT_EQ(current_->Language, "Initial");
  EXPECT_EQ(current_->Hotkeys.Count(), 0);
}

struct SearchCase {
  const char* label;
  std::vector<std::string> userNames, commonNames;  // config files present; content names them
  std::string expected;                             // which one is read ("" for none)
};

class Search : public SettingsFiles, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(Search, FirstExistingNameWins) {
  for (const std::string& n : GetParam().userNames) WriteAll(User(n), SettingsWithLanguage("user " + n));
  for (const std::string& n : GetParam().commonNames)
    WriteAll(Common(n), SettingsWithLanguage("common " + n));
  ASSERT_TRUE(LoadSettings(current_, places_));
  EXPECT_EQ(current_->Language, GetParam().expected.empty() ? InitialLanguage() : GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Search,
    ::testing::Values(
        SearchCase{"current_suffix_first", {"config.1.22", "config.1.21", "config.dat"}, {},
                   "user config.1.22"},
        SearchCase{"last_version_before_dat", {"config.1.21", "config.dat"}, {}, "user config.1.21"},
        SearchCase{"dat_last", {"config.dat"}, {}, "user config.dat"},
        SearchCase{"user_before_common", {"config.dat"}, {"config.1.22"}, "user config.dat"},
        SearchCase{"common_when_user_has_none", {"config.0.9"}, {"config.1.21"},
                   "common config.1.21"},
        SearchCase{"other_versions_ignored", {"config.1.20", "config"}, {}, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsFiles, EmptyLastVersionDoesNotNameAFileWithoutExtension) {
  places_.lastVersion.clear();
  WriteAll(User("config"), SettingsWithLanguage("no extension"));
  ASSERT_TRUE(LoadSettings(current_, places_));
  EXPECT_EQ(current_->Language, InitialLanguage());
}

TEST_F(SettingsFiles, SettingsAndBindingsAreFoundIndependently) {
  WriteAll(User("config.1.22"), SettingsWithLanguage("mine"));
  WriteAll(Common("hotkeys.1.21"), kBinding);
  ASSERT_TRUE(LoadSettings(current_, places_));
  EXPECT_EQ(current_->Language, "mine");
  ASSERT_EQ(current_->Hotkeys.Count(), 1);
  EXPECT_EQ(current_->Hotkeys[0].Command(), WinampCommand::wacJumpToFile);
}

TEST_F(SettingsFiles, BindingsFileAloneAppendsToTheCurrentSettings) {
  WriteAll(User("hotkeys.1.22"), std::string(kBinding) + kBinding);
  Settings* before = current_.get();
  ASSERT_TRUE(LoadSettings(current_, places_));
  EXPECT_EQ(current_.get(), before);
  EXPECT_EQ(current_->Hotkeys.Count(), 2);
}

TEST_F(SettingsFiles, BindingsOfTheSettingsTextComeFirst) {
  WriteAll(User("config.1.22"),
           "object TSettings\r\n  Hotkeys.Info = 'object THotkeyInfo Command = wacStop end'\r\nend\r\n");
  WriteAll(User("hotkeys.1.22"), kBinding);
  ASSERT_TRUE(LoadSettings(current_, places_));
  ASSERT_EQ(current_->Hotkeys.Count(), 2);
  EXPECT_EQ(current_->Hotkeys[0].Command(), WinampCommand::wacStop);
  EXPECT_EQ(current_->Hotkeys[1].Command(), WinampCommand::wacJumpToFile);
}

TEST_F(SettingsFiles, EmptyBindingsFileGivesNoBindings) {
  WriteAll(User("hotkeys.1.22"), "");
  ASSERT_TRUE(LoadSettings(current_, places_));
  EXPECT_EQ(current_->Hotkeys.Count(), 0);
}

struct BadFiles {
  const char* label;
  std::string config, hotkeys;  // "<none>" for no file
};

class Refused : public SettingsFiles, public ::testing::WithParamInterface<BadFiles> {};

TEST_P(Refused, LoadFailsAndKeepsTheCurrentSettings) {
  if (GetParam().config != "<none>") WriteAll(User("config.1.22"), GetParam().config);
  if (GetParam().hotkeys != "<none>") WriteAll(User("hotkeys.1.22"), GetParam().hotkeys);
  current_->Hotkeys.SetInfo(kBinding);
  current_->Language = "kept";
  Settings* before = current_.get();
  EXPECT_FALSE(LoadSettings(current_, places_));
  EXPECT_EQ(current_.get(), before);
  EXPECT_EQ(current_->Language, "kept");
  EXPECT_EQ(current_->Hotkeys.Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Refused,
    ::testing::Values(
        BadFiles{"empty_settings", "", "<none>"},
        BadFiles{"no_object", "TSettings end", "<none>"},
        BadFiles{"not_settings_root", kBinding, "<none>"},
        BadFiles{"unknown_property", "object TSettings Colour = 1 end", "<none>"},
        BadFiles{"wrong_value_form", "object TSettings jtfWidth = 'wide' end", "<none>"},
        BadFiles{"bad_shortcut_in_bindings", SettingsWithLanguage("new"),
                 std::string(kBinding) + "object THotkeyInfo ShortcutString = '[1' end\r\n"},
        BadFiles{"bindings_file_alone_bad", "<none>",
                 std::string(kBinding) + "object TSettings end\r\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(SettingsFiles, FileLockedByAnotherWriterIsUnreadable) {
  WriteAll(User("config.1.22"), SettingsWithLanguage("locked"));
  HANDLE lock = CreateFileA(User("config.1.22").c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                            0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(LoadSettings(current_, places_));
  CloseHandle(lock);
  EXPECT_TRUE(LoadSettings(current_, places_));
  EXPECT_EQ(current_->Language, "locked");
}

TEST_F(SettingsFiles, SaveWritesBothFilesUnderTheCurrentSuffix) {
  RemoveTree(root_ + "\\user");  // every folder above the product folder is made as well
  testhost::BoxWatcher boxes;
  current_->Hotkeys.SetInfo(kBinding);
  current_->tiOptions.X = 120;
  SaveSettings(*current_, nullptr, places_);
  EXPECT_EQ(ReadAll(User("config.1.22")), current_->SaveToText());
  EXPECT_EQ(ReadAll(User("hotkeys.1.22")), kBinding);
  std::vector<std::string> files = FilesIn(places_.userFolder);
  EXPECT_EQ(files.size(), 2u) << "no temporary file is left behind";
  EXPECT_TRUE(boxes.boxes().empty());

  // And they read back to the same settings.
  auto again = CreateSettings();
  ASSERT_TRUE(LoadSettings(again, places_));
  EXPECT_EQ(again->tiOptions.X, 120);
  EXPECT_EQ(again->Hotkeys.SaveListToText(), kBinding);
}

TEST_F(SettingsFiles, EmptyBindingListWritesAnEmptyFileOverTheOldOne) {
  WriteAll(User("hotkeys.1.22"), kBinding);
  SaveSettings(*current_, nullptr, places_);
  EXPECT_EQ(ReadAll(User("hotkeys.1.22")), "");
  // Files of other versions are left alone.
  WriteAll(User("config.1.21"), "old");
  SaveSettings(*current_, nullptr, places_);
  EXPECT_EQ(ReadAll(User("config.1.21")), "old");
}

TEST_F(SettingsFiles, FailedWriteLeavesThePreviousFileIntact) {
  WriteAll(User("config.1.22"), "previous settings");
  WriteAll(User("hotkeys.1.22"), "previous bindings");
  // A target that another program holds open (without leave to delete it) cannot be replaced.
  HANDLE held = CreateFileA(User("config.1.22").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  testhost::BoxWatcher boxes;
  current_->Hotkeys.SetInfo(kBinding);
  SaveSettings(*current_, nullptr, places_);
  CloseHandle(held);
  EXPECT_EQ(ReadAll(User("config.1.22")), "previous settings");
  // Saving ends at the first error: the bindings file is not written either.
  EXPECT_EQ(ReadAll(User("hotkeys.1.22")), "previous bindings");
  EXPECT_EQ(FilesIn(places_.userFolder).size(), 2u) << "the temporary file is removed";
  auto seen = boxes.boxes();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, info().ProductTitle + ": SaveSettings");
  EXPECT_NE(seen[0].text.find("config.1.22"), std::string::npos) << seen[0].text;
}

TEST_F(SettingsFiles, UncreatableFolderIsReportedAndNothingWritten) {
  // A file where a folder of the path should be.
  RemoveTree(root_ + "\\user");
  WriteAll(root_ + "\\user", "a file, not a folder");
  testhost::BoxWatcher boxes;
  SaveSettings(*current_, nullptr, places_);
  auto seen = boxes.boxes();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].caption, info().ProductTitle + ": SaveSettings");
  EXPECT_EQ(seen[0].text, "Unable to create directory" + places_.userFolder);
  EXPECT_FALSE(Exists(User("config.1.22")));
}

TEST_F(SettingsFiles, InstalledLanguageIsTheInitialLanguage) {
  // CreateSettings takes the language from install.ini of this module (none here).
  EXPECT_EQ(current_->Language,
            info().installInfo.LangFile.empty() ? "English" : info().installInfo.LangFile);
}

TEST(SystemTexts, KeyNamesFromTheKeyboardLayout) {
  SystemKeyNames names;
  EXPECT_EQ(names.SystemKeyName('J'), "J");
  // Windows says "Space"; Wine takes the name from the X keysym, "space".
  EXPECT_EQ(LowerAscii(names.SystemKeyName(' ')), "space");
  InstallSystemTextConversions();
  EXPECT_EQ(KeyName('J'), "J");
  EXPECT_EQ(KeyName(162), "Left Ctrl");  // fixed names stay fixed
  EXPECT_EQ(KeyName(255), "[255]");
}

TEST(SystemTexts, PresetTextsWithTheSystemNames) {
  InstallSystemTextConversions();
  struct {
    int preset, entry;
    const char* text;
  } cases[] = {{1, 6, "Left Windows + J"},
               {2, 7, "Left Windows + Left Ctrl + Space"},
               {2, 10, "Left Windows + Left Ctrl + A"},
               {3, 13, "Left Windows + Space"},
               {3, 11, "Left Windows + Left Ctrl + N"}};
  for (const auto& c : cases) {
    HotkeysInfo list;
    ApplyPreset(Presets()[c.preset], list);
    // Letter case aside: Wine names the space bar "space".
    EXPECT_EQ(LowerAscii(ShortcutText(list[c.entry].GetSignature())), LowerAscii(c.text));
  }
}

TEST(SystemTexts, AnsiCodePageRoundTrip) {
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  AnsiCodePage cp;
  EXPECT_EQ(cp.ToUnicode("caf\xE9\x80"), u"caf\u00E9\u20AC");
  EXPECT_EQ(cp.FromUnicode(u"caf\u00E9\u20AC"), "caf\xE9\x80");
  InstallSystemTextConversions();
  Settings s;
  s.Language = "Fran\u00E7ais \u20AC";
  std::string text = s.SaveToText();
  EXPECT_NE(text.find("'Fran'#231'ais '#8364"), std::string::npos) << text;
  std::unique_ptr<StreamingClass> back = LoadFromText(text, "TSettings");
  EXPECT_EQ(static_cast<Settings&>(*back).Language, s.Language);
  // Bytes of the file are the code page's: they come in as UTF-8.
  back = LoadFromText("object TSettings Language = 'Fran\xE7" "ais \x80' end", "TSettings");
  EXPECT_EQ(static_cast<Settings&>(*back).Language, s.Language);
}

// A Hot Folder in Cyrillic, under a user folder named in Cyrillic, while the code page is 1252:
// the folders and files get their real names, the file holds the characters as codes (so it is
// ASCII, and the previous version reads it), and the binding reads back as it was.
TEST_F(SettingsFiles, CyrillicHotFolderRoundTripsUnderACyrillicUserFolder) {
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  const std::string profile = root_ + "\\\u041F\u043E\u043B\u044C\u0437\u043E\u0432\u0430\u0442\u0435\u043B\u044C";
  places_.userFolder = profile + "\\RDW\\Lyrane";
  const std::string hotFolder = "C:\\\u041C\u0443\u0437\u044B\u043A\u0430\\\u0420\u043E\u043A";
  current_->Hotkeys.SetInfo(
      "object THotkeyInfo ShortcutString = '[17, 70, 91, 162]' Command = wacHotFolder end\r\n");
  ASSERT_EQ(current_->Hotkeys.Count(), 1);
  current_->Hotkeys[0].SetProps(hotFolder);
  current_->Language = "\u0420\u0443\u0441\u0441\u043A\u0438\u0439";
  testhost::BoxWatcher boxes;
  SaveSettings(*current_, nullptr, places_);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();

  // The folder under its real name, through the wide calls.
  const DWORD attributes = GetFileAttributesW(Widen(places_.userFolder).c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << "no folder of that name";
  EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  const std::string bindings = ReadAll(User("hotkeys.1.22"));
  EXPECT_NE(bindings.find("Props = 'C:\\'#1052#1091#1079#1099#1082#1072'\\'#1056#1086#1082"), std::string::npos)
      << bindings;
  const std::string settings = ReadAll(User("config.1.22"));
  EXPECT_NE(settings.find("Language = #1056#1091#1089#1089#1082#1080#1081\r\n"), std::string::npos) << settings;
  for (const std::string* text : {&bindings, &settings})
    for (char c : *text) ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "a byte beyond ASCII";

  auto again = CreateSettings();
  ASSERT_TRUE(LoadSettings(again, places_));
  ASSERT_EQ(again->Hotkeys.Count(), 1);
  EXPECT_EQ(again->Hotkeys[0].GetProps(), hotFolder);
  EXPECT_EQ(again->Language, current_->Language);
}

}  // namespace
