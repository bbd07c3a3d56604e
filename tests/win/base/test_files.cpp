// Whole files written through a file beside them and read back, under folder paths longer than
// MAX_PATH as a deep user profile gives them, and the failures that must leave the old file alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/errors_win.h"
#include "base/files_win.h"
#include "base/handles_win.h"
#include "base/widetext_win.h"

namespace lyrane {
namespace {

std::string TempFolder() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  return Narrow(temp);
}

// The names in `folder` other than "." and "..".
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(WidePath(folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = Narrow(found.cFileName);
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// A folder under %TEMP% whose path is at least `length` characters long, made level by level
// with the long form; removed again with everything in it.
class DeepFolder {
 public:
  explicit DeepFolder(size_t length) {
    root_ = TempFolder() + "lyrane-deep";
    std::string path = root_;
    levels_.push_back(path);
    while (path.size() < length) {
      path += "\\" + std::string(60, static_cast<char>('a' + levels_.size() % 26));
      levels_.push_back(path);
    }
    for (const std::string& level : levels_) CreateDirectoryW(WidePath(level).c_str(), nullptr);
  }
  ~DeepFolder() {
    for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
      for (const std::string& name : Names(*level)) {
        const std::wstring file = WidePath(*level + "\\" + name);
        SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(file.c_str());
      }
      RemoveDirectoryW(WidePath(*level).c_str());
    }
  }
  const std::string& path() const { return levels_.back(); }

 private:
  std::string root_;
  std::vector<std::string> levels_;
};

TEST(Files, WrittenAndReplacedUnderAFolderLongerThanMaxPath) {
  const DeepFolder deep(300);
  ASSERT_GT(deep.path().size(), static_cast<size_t>(MAX_PATH));
  ASSERT_NE(GetFileAttributesW(WidePath(deep.path()).c_str()), INVALID_FILE_ATTRIBUTES) << "the folder was not made";
  const std::string file = deep.path() + "\\Lyrane.1.22.ini";
  for (const std::string text : {"[Settings]\r\nEnabled=1\r\n", "[Settings]\r\nEnabled=0\r\nLanguage=Deutsch\r\n", ""}) {
    SCOPED_TRACE(text);
    ASSERT_NO_THROW(WriteFileReplacing(file, text));
    EXPECT_EQ(ReadWholeFile(file, 1024), text);
    // Nothing but the file itself stays beside it.
    EXPECT_EQ(Names(deep.path()), std::vector<std::string>{"Lyrane.1.22.ini"});
  }
}

// A target that cannot be replaced: the error names the file and carries the system's code, the
// old contents stay, and no temporary file is left.
TEST(Files, AFailedReplaceKeepsTheOldFileAndLeavesNoTemporaryFile) {
  const DeepFolder deep(0);
  const std::string folder = deep.path();
  struct Case {
    const char* name;
    const char* target;
    const char* old;  // the target's contents before, or null for a folder in its place
    DWORD share;      // how another program holds the old file open
    DWORD code;
  };
  const Case cases[] = {
      {"a folder in the target's place", "Hotkeys.1.22.ini", nullptr, 0, ERROR_ACCESS_DENIED},
      {"a target another program holds open", "Lyrane.1.22.ini", "old contents", FILE_SHARE_READ | FILE_SHARE_WRITE,
       ERROR_ACCESS_DENIED},
      {"a target in a folder that is not there", "missing\\Lyrane.1.22.ini", nullptr, 0, ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string target = folder + "\\" + c.target;
    UniqueFile holder;
    if (c.old) {
      WriteFileReplacing(target, c.old);
      holder.reset(CreateFileW(WidePath(target).c_str(), GENERIC_READ, c.share, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_TRUE(holder);
    } else if (c.code == ERROR_ACCESS_DENIED) {
      ASSERT_TRUE(CreateDirectoryW(WidePath(target).c_str(), nullptr));
    }
    const std::vector<std::string> before = Names(folder);
    try {
      WriteFileReplacing(target, "new contents");
      ADD_FAILURE() << "the file was replaced";
    } catch (const Win32Error& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + target + "\". " + SystemMessage(c.code));
      EXPECT_EQ(e.code(), c.code);
    }
    EXPECT_EQ(Names(folder), before);
    holder.reset();
    if (c.old) EXPECT_EQ(ReadWholeFile(target, 1024), c.old);
    DeleteFileW(WidePath(target).c_str());
    RemoveDirectoryW(WidePath(target).c_str());
  }
}

}  // namespace
}  // namespace lyrane
