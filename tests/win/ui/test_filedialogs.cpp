// The file-open dialog and the folder browser, driven from a second thread through their real
// windows: title, starting name, the answer on OK, nothing changed on Cancel.
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>

#include <string>

#include "ui/filedialogs_win.h"
#include "tests/support/uitest.h"

namespace {

using namespace lyrane;
using uitest::Driver;
using uitest::FindTopWindow;

std::function<HWND()> DialogTitled(const std::string& title) {
  return [title] { return FindTopWindow("#32770", title); };
}

void Press(HWND dlg, int id) { PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

// The file-name box of the file dialog: an edit, in the old and the new style a combo box's.
HWND FileNameEdit(HWND dlg) {
  for (int id : {0x47C, 0x480}) {  // cmb13, edt1
    HWND box = GetDlgItem(dlg, id);
    if (!box) continue;
    char cls[32] = {};
    GetClassNameA(box, cls, sizeof cls);
    if (std::string(cls) == "Edit") return box;
    if (HWND edit = uitest::FindChild(box, "Edit")) return edit;
  }
  return nullptr;
}

TEST(OpenFileDialog, StartsFromTheNameAndAnswersTheChosenFile) {
  const std::string file = uitest::TempFile("lyrane-choose.m3u", "#EXTM3U\r\n");
  std::string shown, answer = file;
  Driver driver(DialogTitled("Choose playlist..."), [&](HWND dlg) {
    uitest::WaitFor([&] { return FileNameEdit(dlg) != nullptr && uitest::Answering(dlg); });
    shown = uitest::TextOf(FileNameEdit(dlg));
    Press(dlg, IDOK);
  });
  EXPECT_TRUE(OpenFileDialog(nullptr, "Playlists (*.pls, *.m3u)|*.pls;*.m3u", "Choose playlist...", answer));
  EXPECT_TRUE(driver.acted());
  EXPECT_NE(shown.find("lyrane-choose.m3u"), std::string::npos) << shown;
  EXPECT_EQ(_stricmp(answer.c_str(), file.c_str()), 0) << answer;
  DeleteFileA(file.c_str());
}

TEST(OpenFileDialog, CancelAndOverlongStartNamesLeaveTheNameAsItWas) {
  // The start name comes from a file the user may edit; one longer than any path opens the
  // dialog empty instead of overrunning its buffer.
  for (const std::string& start : {std::string("C:\\skins\\base.wsz"), std::string(5000, 'x')}) {
    std::string name = start, shown = "?";
    Driver driver(DialogTitled("Choose Winamp skin..."), [&](HWND dlg) {
      uitest::WaitFor([&] { return FileNameEdit(dlg) != nullptr && uitest::Answering(dlg); });
      shown = uitest::TextOf(FileNameEdit(dlg));
      Press(dlg, IDCANCEL);
    });
    EXPECT_FALSE(OpenFileDialog(nullptr, "Winamp skins (*.wsz, *.zip)|*.wsz;*.zip", "Choose Winamp skin...", name));
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(name, start);
    if (start.size() > MAX_PATH) EXPECT_EQ(shown, "");
    else EXPECT_NE(shown.find("base.wsz"), std::string::npos) << shown;
  }
}

TEST(SystemFilter, BarsBecomeNulsWithTwoAtTheEnd) {
  EXPECT_EQ(SystemFilter("A (*.a)|*.a|B|*.b;*.c"), std::string("A (*.a)\0*.a\0B\0*.b;*.c\0\0", 23));
}

TEST(BrowseForFolder, OkAnswersAFileSystemFolderAndCancelChangesNothing) {
  std::string folder = "C:\\unchanged";
  {
    Driver driver(DialogTitled(""), [&](HWND dlg) { Press(dlg, IDCANCEL); });
    EXPECT_FALSE(BrowseForFolder(nullptr, "Choose hot folder...", folder));
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(folder, "C:\\unchanged");
  }
  {
    std::string title;
    Driver driver(DialogTitled(""), [&](HWND dlg) {
      // The browser fills its tree while it sets up.
      HWND tree = nullptr;
      uitest::WaitFor([&] {
        return (tree = uitest::FindChild(dlg, "SysTreeView32")) != nullptr &&
               SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0) != 0 && uitest::Answering(dlg);
      });
      title = uitest::TextOf(uitest::FindChild(dlg, "Static", "Choose hot folder..."));
      // The first folder under the desktop that the browser offers: select it with the keys.
      if (tree) {
        HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        HTREEITEM child = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD,
                                                                   reinterpret_cast<LPARAM>(root)));
        const HTREEITEM chosen = child ? child : root;
        SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(chosen));
        uitest::WaitFor([&] {
          return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)) == chosen &&
                 uitest::Answering(dlg);
        });
      }
      Press(dlg, IDOK);
    });
    bool chosen = BrowseForFolder(nullptr, "Choose hot folder...", folder);
    EXPECT_TRUE(driver.acted());
    EXPECT_EQ(title, "Choose hot folder...");
    if (chosen) {
      const DWORD attrs = GetFileAttributesA(folder.c_str());
      EXPECT_NE(attrs, INVALID_FILE_ATTRIBUTES) << folder;
      EXPECT_TRUE(attrs & FILE_ATTRIBUTE_DIRECTORY) << folder;
    } else {
      ADD_FAILURE() << "the browser answered no folder";
    }
  }
}

}  // namespace
