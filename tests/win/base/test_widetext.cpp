// The boundary between the plug-in's UTF-8 text and the wide Windows API: conversions both ways,
// the ANSI code page where a peer still needs it, upper case by the system's rules, long paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/widetext_win.h"

namespace lyrane {
namespace {

TEST(WideText, RoundTripsEveryPlaneThroughUtf16) {
  const struct {
    const char* utf8;
    std::wstring wide;
  } cases[] = {
      {"", L""},
      {"Winamp", L"Winamp"},
      {"Caf\u00e9", L"Caf\u00e9"},
      {"\u041c\u043e\u0441\u043a\u0432\u0430", L"\u041c\u043e\u0441\u043a\u0432\u0430"},
      {"\u6771\u4eac", L"\u6771\u4eac"},
      {"\U0001F3B5 note", L"\xD83C\xDFB5 note"},  // a surrogate pair
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Widen(c.utf8), c.wide) << c.utf8;
    EXPECT_EQ(Narrow(c.wide), c.utf8) << c.utf8;
  }
  EXPECT_EQ(Narrow(static_cast<const wchar_t*>(nullptr)), "");
  EXPECT_EQ(Narrow(std::wstring(L"a\xD800z")), "a\uFFFDz");  // an unpaired surrogate
}

TEST(WideText, BytesThatAreNoUtf8AreTakenAsTheAnsiCodePage) {
  ASSERT_EQ(GetACP(), 1252u) << "the tests run under a Western locale";
  EXPECT_EQ(Widen("Caf\xe9"), L"Caf\u00e9");
  EXPECT_EQ(AnsiToUtf8("Caf\xe9 \x80"), "Caf\u00e9 \u20ac");
  EXPECT_EQ(Utf8ToAnsi("Caf\u00e9 \u20ac"), "Caf\xe9 \x80");
  EXPECT_EQ(Utf8ToAnsi("\u041c\u043e"), "??");
}

TEST(WideText, FitsTheCodePageOnlyWhenTheRoundTripKeepsEveryCharacter) {
  EXPECT_TRUE(FitsAnsiCodePage(""));
  EXPECT_TRUE(FitsAnsiCodePage("C:\\Music\\Caf\u00e9 \u20ac.mp3"));
  EXPECT_FALSE(FitsAnsiCodePage("C:\\\u041c\u0443\u0437\u044b\u043a\u0430"));
  EXPECT_FALSE(FitsAnsiCodePage("\u0103"));  // best fit would make it "a"
  EXPECT_FALSE(FitsAnsiCodePage("\U0001F3B5"));
}

TEST(WideText, UpperCaseFollowsTheSystemForEveryScript) {
  EXPECT_EQ(UpperCaseUtf8("abc-1"), "ABC-1");
  EXPECT_EQ(UpperCaseUtf8("caf\u00e9"), "CAF\u00c9");
  EXPECT_EQ(UpperCaseUtf8("\u043c\u043e\u0441\u043a\u0432\u0430"), "\u041c\u041e\u0421\u041a\u0412\u0410");
  EXPECT_EQ(UpperCaseUtf8("\u6771\u4eac"), "\u6771\u4eac");
  EXPECT_EQ(SystemUtf8Text().UpperCase("\u0451\u0436"), "\u0401\u0416");
  EXPECT_EQ(SystemUtf8Text().FromUnicode(SystemUtf8Text().ToUnicode("\u6771")), "\u6771");
}

TEST(WideText, LongAbsolutePathsGetThePrefixThatLiftsMaxPath) {
  EXPECT_EQ(WidePath("C:\\short\\file.mp3"), L"C:\\short\\file.mp3");
  const std::string longDir = "C:\\" + std::string(300, 'a');
  EXPECT_EQ(WidePath(longDir + "\\x\\..\\b.mp3"), L"\\\\?\\" + Widen(longDir) + L"\\b.mp3");
  EXPECT_EQ(WidePath("\\\\server\\share\\" + std::string(300, 'b')),
            L"\\\\?\\UNC\\server\\share\\" + std::wstring(300, L'b'));
  const std::wstring prefixed = L"\\\\?\\C:\\" + std::wstring(300, L'c');
  EXPECT_EQ(WidePath(Narrow(prefixed)), prefixed);
}

TEST(WideText, AFileBelowALongCyrillicFolderIsMadeAndReadThroughWidePath) {
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  std::string dir = Narrow(temp) + "\u041c\u0443\u0437\u044b\u043a\u0430";
  ASSERT_TRUE(CreateDirectoryW(WidePath(dir).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  std::string path = dir;
  for (int i = 0; path.size() < 300; ++i) {
    path += "\\" + std::string(40, static_cast<char>('a' + i));
    ASSERT_TRUE(CreateDirectoryW(WidePath(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  }
  const std::string file = path + "\\\u6771\u4eac.txt";
  HANDLE h = CreateFileW(WidePath(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  CloseHandle(h);
  EXPECT_NE(GetFileAttributesW(WidePath(file).c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(DeleteFileW(WidePath(file).c_str()));
}

TEST(WideText, WindowTextComesBackAsUtf8) {
  HWND wnd = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(wnd) << GetLastError();
  SetWindowTextUtf8(wnd, "\u041c\u043e\u0441\u043a\u0432\u0430 - \u6771\u4eac");
  wchar_t raw[64] = {};
  GetWindowTextW(wnd, raw, 64);
  EXPECT_EQ(std::wstring(raw), L"\u041c\u043e\u0441\u043a\u0432\u0430 - \u6771\u4eac");
  EXPECT_EQ(WindowText(wnd), "\u041c\u043e\u0441\u043a\u0432\u0430 - \u6771\u4eac");
  SetWindowTextUtf8(wnd, "");
  EXPECT_EQ(WindowText(wnd), "");
  DestroyWindow(wnd);
}

}  // namespace
}  // namespace lyrane
