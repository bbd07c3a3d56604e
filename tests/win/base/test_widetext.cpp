// The boundary between the plug-in's UTF-8 text and the wide Windows API: conversions both ways,
// the ANSI code page where a peer still needs it, text that is no UTF-8 as a fault, upper case by
// the system's rules, long paths.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/textcodec.h"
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

// What reached the text-fault reporter while a test ran; the one reporter the plug-in had before
// comes back after.
class TextFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    Seen().clear();
    before_ = SetTextFaultReporter([](std::string_view bytes) { Seen().emplace_back(bytes); });
  }
  void TearDown() override { SetTextFaultReporter(before_); }
  static std::vector<std::string>& Seen() {
    static std::vector<std::string> seen;
    return seen;
  }

 private:
  TextFaultReporter before_ = nullptr;
};

// Bytes that are no UTF-8 came from an ANSI source that missed AnsiToUtf8: the fault is reported,
// and the text still shows, each bad sequence as one U+FFFD (every kind: tests/native/base).
TEST_F(TextFaults, BytesThatAreNoUtf8AreReportedAndShownAsReplacementCharacters) {
  const struct {
    const char* label;
    std::string bytes;
    std::wstring shown;
  } cases[] = {
      {"a 1252 letter", "Caf\xe9", L"Caf\uFFFD"},
      {"a 1252 letter before valid UTF-8", "\xe9t\xc3\xa9", L"\uFFFDt\u00e9"},
      {"a sequence cut short", "ab\xe6\x9d", L"ab\uFFFD"},
      {"an encoded surrogate", "\xed\xa0\x80", L"\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) {
    Seen().clear();
    EXPECT_EQ(Widen(c.bytes), c.shown) << c.label;
    ASSERT_EQ(Seen().size(), 1u) << c.label;
    EXPECT_EQ(Seen()[0], c.bytes) << c.label;
  }
  // The other ways into the wide API see the fault the same way.
  Seen().clear();
  EXPECT_EQ(Utf8ToAnsi("Caf\xe9"), "Caf?");
  EXPECT_FALSE(FitsAnsiCodePage("Caf\xe9"));
  EXPECT_EQ(SystemUtf8Text().ToUnicode("Caf\xe9"), u"Caf\uFFFD");
  EXPECT_EQ(Seen().size(), 3u);
}

TEST_F(TextFaults, ValidTextIsNoFault) {
  for (const char* text : {"", "Winamp", "Caf\u00e9", "\u041c\u043e", "\U0001F3B5", "\xef\xbf\xbd"}) {
    Widen(text);
    Utf8ToAnsi(text);
    FitsAnsiCodePage(text);
  }
  EXPECT_TRUE(Seen().empty()) << Seen().size();
}

// Lines the process writes to the debugger's output: OutputDebugString raises an exception that a
// vectored handler sees before the system's own handling.
std::vector<std::string>& DebuggerLines() {
  static std::vector<std::string> lines;
  return lines;
}

LONG CALLBACK CatchDebuggerLine(EXCEPTION_POINTERS* e) {
  constexpr DWORD kDebugPrint = 0x40010006;  // DBG_PRINTEXCEPTION_C
  const EXCEPTION_RECORD* r = e->ExceptionRecord;
  if (r->ExceptionCode == kDebugPrint && r->NumberParameters >= 2)
    DebuggerLines().emplace_back(reinterpret_cast<const char*>(r->ExceptionInformation[1]),
                                 static_cast<size_t>(r->ExceptionInformation[0]));
  return EXCEPTION_CONTINUE_SEARCH;
}

// Where no test listens, the fault goes to the debugger's output, without the bytes themselves
// (they may be a password being typed).
TEST(WideText, AFaultGoesToTheDebuggersOutputWithoutTheText) {
  DebuggerLines().clear();
  PVOID handler = AddVectoredExceptionHandler(1, CatchDebuggerLine);
  ASSERT_TRUE(handler);
  EXPECT_EQ(Widen("secr\xe9t"), L"secr\uFFFDt");
  Widen("secr\xc3\xa9t");
  RemoveVectoredExceptionHandler(handler);
  ASSERT_EQ(DebuggerLines().size(), 1u);
  const std::string& line = DebuggerLines()[0];
  EXPECT_NE(line.find("a text of 6 bytes that is no UTF-8"), std::string::npos) << line;
  EXPECT_NE(line.find("AnsiToUtf8"), std::string::npos) << line;
  EXPECT_EQ(line.find("secr"), std::string::npos) << line;
}

// An 8-bit text from a real ANSI source: file names through the system's ANSI file calls.
TEST_F(TextFaults, AnAnsiFileNameConvertedWithAnsiToUtf8ShowsRight) {
  ASSERT_EQ(GetACP(), 1252u) << "the tests run under a Western locale";
  EXPECT_EQ(AnsiToUtf8("Caf\xe9 \x80 \x9f"), "Caf\u00e9 \u20ac \u0178");
  EXPECT_EQ(Utf8ToAnsi("Caf\u00e9 \u20ac"), "Caf\xe9 \x80");
  EXPECT_EQ(Utf8ToAnsi("\u041c\u043e"), "??");

  char temp[MAX_PATH];
  ASSERT_GT(GetTempPathA(MAX_PATH, temp), 0u);
  const std::string folder = std::string(temp) + "ansi names";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  const std::string ansiName = "Caf\xe9 \xc0 \x80.mp3";  // "Café À €.mp3" in 1252
  HANDLE h = CreateFileA((folder + "\\" + ansiName).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << GetLastError();
  CloseHandle(h);

  WIN32_FIND_DATAA fd;
  HANDLE find = FindFirstFileA((folder + "\\*.mp3").c_str(), &fd);
  ASSERT_NE(find, INVALID_HANDLE_VALUE) << GetLastError();
  FindClose(find);
  const std::string name = AnsiToUtf8(fd.cFileName);
  EXPECT_EQ(name, "Caf\u00e9 \u00c0 \u20ac.mp3");
  EXPECT_EQ(Widen(name), L"Caf\u00e9 \u00c0 \u20ac.mp3");
  const std::string path = AnsiToUtf8(folder) + "\\" + name;
  EXPECT_NE(GetFileAttributesW(WidePath(path).c_str()), INVALID_FILE_ATTRIBUTES) << path;
  EXPECT_TRUE(Seen().empty());
  EXPECT_TRUE(DeleteFileW(WidePath(path).c_str()));
  RemoveDirectoryA(folder.c_str());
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
