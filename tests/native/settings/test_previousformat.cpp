// The files this version writes for ASCII-only settings are byte for byte those the previous
// version wrote: the fixtures were written by the previous version's code from the same values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "settings/config.h"

namespace lyrane::test {
namespace {

const std::string kFixtures = LYRANE_SOURCE_DIR "/tests/native/settings/fixtures/";

// Settings that touch every kind of value: strings with quotes, controls and a path long enough
// to be cut into chunks, sets, enumerations, sub-objects, and bindings with Hot Folder paths.
std::unique_ptr<Settings> AsciiSettings() {
  RegisterStreamingClasses();
  SetInstalledLanguage("");
  auto s = std::make_unique<Settings>();
  s->Enabled = false;
  s->Language = "Deutsch";
  s->UseAltKey = true;
  s->jtfWidth = 612;
  s->PowerAction = LyranePowerAction::lpaHibernate;
  s->tiOptions.X = -40;
  s->tiOptions.FontName = "Courier New";
  s->tiOptions.FontColor = "#80FF00";
  s->winampGuard.Options.Password = "0123456789abcdef0123456789abcdef";
  s->winampGuard.Options.PlaylistWindow = 0b101;
  s->myPlaylistOptions.Mode = psPause;
  s->Hotkeys.SetInfo(
      "object THotkeyInfo ShortcutString = '[17, 70, 91, 162]' Command = wacHotFolder\r\n"
      "  Props = 'C:\\Music\\Rock ''n'' Roll\\Live'#9'Tape' end\r\n"
      "object THotkeyInfo ShortcutString = '[16, 72, 160]' Command = wacHotPlaylist\r\n"
      "  Props = 'D:\\A rather long folder name\\that runs on and on\\past sixty-four characters\\"
      "list.m3u' end\r\n");
  return s;
}

std::string ReadFixture(const std::string& name) {
  std::ifstream in(kFixtures + name, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The fixtures are made by running this test on the previous version's code with
// LYRANE_WRITE_FIXTURES=1; a normal run only compares.
void MaybeWriteFixture(const std::string& name, const std::string& text) {
  const char* write = std::getenv("LYRANE_WRITE_FIXTURES");
  if (!write || std::string(write) != "1") return;
  std::ofstream(kFixtures + name, std::ios::binary) << text;
}

TEST(PreviousFormat, AsciiSettingsAndBindingsFilesAreByteIdentical) {
  auto s = AsciiSettings();
  ASSERT_EQ(s->Hotkeys.Count(), 2);
  const std::string settingsText = s->SaveToText();
  const std::string bindingsText = s->Hotkeys.SaveListToText();
  MaybeWriteFixture("ascii-config.txt", settingsText);
  MaybeWriteFixture("ascii-hotkeys.txt", bindingsText);
  const std::string settingsFixture = ReadFixture("ascii-config.txt");
  const std::string bindingsFixture = ReadFixture("ascii-hotkeys.txt");
  ASSERT_FALSE(settingsFixture.empty());
  ASSERT_FALSE(bindingsFixture.empty());
  EXPECT_EQ(settingsText, settingsFixture);
  EXPECT_EQ(bindingsText, bindingsFixture);
  // And the previous version's files read back to the same values.
  std::unique_ptr<StreamingClass> back = LoadFromText(settingsFixture, "TSettings");
  EXPECT_EQ(back->SaveToText(), settingsFixture);
  HotkeysInfo list;
  list.SetInfo(bindingsFixture);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list[0].GetProps(), "C:\\Music\\Rock 'n' Roll\\Live\tTape");
}

}  // namespace
}  // namespace lyrane::test
