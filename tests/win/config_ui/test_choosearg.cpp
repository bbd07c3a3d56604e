// The argument chooser of a binding, by its command, driven through the real dialogs.
#include <gtest/gtest.h>

#include <string>

#include "config_ui/choosearg_win.h"
#include "settings/hotkeyinfo.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;

enum class Answer { Ok, Cancel };

struct Case {
  WinampCommand command;
  const char* props;     // the binding's argument before
  const char* title;     // the chooser that must open, or null for none
  Answer answer;
  const char* typed;     // typed into the file-name box before the answer, or null
  const char* after;     // the binding's argument after
};

TEST(ChooseArgument, EachCommandItsChooserAndCancelKeepsTheArgument) {
  const std::string playlist = uitest::TempFile("lyrane-arg.m3u", "x");
  const Case cases[] = {
      {WinampCommand::wacHotPlaylist, "", "Choose playlist...", Answer::Ok, playlist.c_str(), playlist.c_str()},
      {WinampCommand::wacHotPlaylist, "C:\\lists\\a.m3u", "Choose playlist...", Answer::Cancel, nullptr,
       "C:\\lists\\a.m3u"},
      {WinampCommand::wacHotskin, "C:\\skins\\old.wsz", "Choose Winamp skin...", Answer::Cancel, nullptr,
       "C:\\skins\\old.wsz"},
      // The browser's caption is the system's; an empty argument stays empty on Cancel.
      {WinampCommand::wacHotFolder, "", nullptr, Answer::Cancel, nullptr, ""},
      {WinampCommand::wacPlay, "kept", nullptr, Answer::Cancel, nullptr, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.command));
    HotkeyInfo binding;
    binding.SetCommand(c.command);
    binding.SetProps(c.props);
    const bool opens = c.title || c.command == WinampCommand::wacHotFolder;
    std::string startName;
    uitest::Driver driver(
        [&] { return uitest::FindTopWindow("#32770", c.title ? c.title : ""); },
        [&](HWND dlg) {
          // A file dialog has its name box once set up; the folder browser has none.
          uitest::WaitFor([&] { return (!c.title || GetDlgItem(dlg, 0x47C)) && uitest::Answering(dlg); });
          if (HWND box = GetDlgItem(dlg, 0x47C)) {
            HWND edit = uitest::FindChild(box, "Edit");
            startName = uitest::TextOf(edit ? edit : box);
            if (c.typed) SendMessageA(edit ? edit : box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(c.typed));
          }
          PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(c.answer == Answer::Ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
        });
    ChooseArgument(nullptr, binding);
    // A chooser is modal within the call and ends only at the driver's answer: both branches
    // know by now whether one opened.
    if (!opens) {
      EXPECT_FALSE(driver.acted()) << "a chooser opened for a command without an argument";
    } else {
      EXPECT_TRUE(driver.acted());
    }
    EXPECT_EQ(_stricmp(binding.GetProps().c_str(), c.after), 0) << binding.GetProps();
    // A file chooser starts from the current argument.
    if (c.title && *c.props) {
      EXPECT_FALSE(startName.empty());
      EXPECT_NE(std::string(c.props).find(startName), std::string::npos) << startName;
    }
  }
  DeleteFileA(playlist.c_str());
}

}  // namespace
