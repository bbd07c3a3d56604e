// Error boxes read back from the real box windows, the exception log, and the install
// information read from a module's version resource and install.ini.
#include <gtest/gtest.h>

#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>
#include <sstream>
#include <stdexcept>

#include "base/errors_win.h"
#include "base/exclog_win.h"
#include "base/files_win.h"
#include "base/handles_win.h"
#include "base/info_win.h"
#include "base/widetext_win.h"
#include "testhost/boxwatch.h"

namespace {

using namespace lyrane;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Info, TitleAndSuffixFromTheVersionResource) {
  // This program carries the project's version resource, like gen_lyrane.dll.
  const Info& i = info();
  EXPECT_TRUE(i.VersionFromResource);
  EXPECT_EQ(i.Major, static_cast<unsigned>(LYRANE_VERSION_MAJOR));
  EXPECT_EQ(i.Minor, static_cast<unsigned>(LYRANE_VERSION_MINOR));
  EXPECT_EQ(i.ProductTitle, "Lyrane v" + std::to_string(LYRANE_VERSION_MAJOR) + "." + std::to_string(LYRANE_VERSION_MINOR));
  EXPECT_EQ(i.VersionSuffix, std::to_string(LYRANE_VERSION_MAJOR) + "." + std::to_string(LYRANE_VERSION_MINOR));

  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string folder(exe);
  folder.resize(folder.find_last_of('\\') + 1);
  EXPECT_EQ(i.PluginsFolder, folder + "Lyrane\\Plug-ins\\");
}

TEST(Info, ModuleWithoutVersionResourceFallsBackToTheBuiltVersion) {
  HMODULE m = LoadLibraryA("Plugins\\noversion.dll");
  ASSERT_NE(m, nullptr);
  Info i(m);
  EXPECT_FALSE(i.VersionFromResource);
  EXPECT_EQ(i.ProductTitle, info().ProductTitle);
  EXPECT_EQ(i.VersionSuffix, info().VersionSuffix);
  FreeLibrary(m);
}

// A module under a folder named in Cyrillic (code page 1252): its folder comes out whole, in
// UTF-8, and its version resource is still read.
TEST(Info, ModuleUnderACyrillicFolder) {
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string folder = Narrow(temp) + "\u041F\u043B\u0430\u0433\u0438\u043D\u044B\\";
  CreateDirectoryW(Widen(folder).c_str(), nullptr);
  wchar_t exe[MAX_PATH];
  GetModuleFileNameW(nullptr, exe, MAX_PATH);
  const std::wstring copy = Widen(folder + "copy.exe");
  ASSERT_TRUE(CopyFileW(exe, copy.c_str(), FALSE));
  HMODULE m = LoadLibraryW(copy.c_str());
  ASSERT_NE(m, nullptr);
  Info i(m);
  EXPECT_EQ(i.PluginsFolder, folder + "Lyrane\\Plug-ins\\");
  EXPECT_TRUE(i.VersionFromResource);
  FreeLibrary(m);
  DeleteFileW(copy.c_str());
  RemoveDirectoryW(Widen(folder).c_str());
}

TEST(Info, FoldersAndInstallFile) {
  std::string appdata = SpecialFolderPath(CSIDL_APPDATA);
  ASSERT_FALSE(appdata.empty());
  EXPECT_EQ(Info::UserProductFolder(), appdata + "\\RDW\\Lyrane");
  EXPECT_EQ(info().SettingsFileName(), appdata + "\\RDW\\Lyrane\\config." + info().VersionSuffix);
  EXPECT_EQ(info().HotkeysFileName(), appdata + "\\RDW\\Lyrane\\hotkeys." + info().VersionSuffix);
  std::string common = SpecialFolderPath(CSIDL_COMMON_APPDATA);
  ASSERT_FALSE(common.empty());
  EXPECT_EQ(Info::InstallFileName(), common + "\\RDW\\Lyrane\\install.ini");

  // Without install.ini both values are empty; with it they are read from [Install].
  DeleteFileA(Info::InstallFileName().c_str());
  EXPECT_EQ(Info(ThisModule()).installInfo.LastVersion, "");
  EXPECT_EQ(Info(ThisModule()).installInfo.LangFile, "");
  SHCreateDirectoryExA(nullptr, Info::CommonProductFolder().c_str(), nullptr);
  {
    std::ofstream ini(Info::InstallFileName());
    ini << "[Install]\r\nLastVersion=1.21\r\nLangFile=Deutsch\r\n";
  }
  Info withFile(ThisModule());
  EXPECT_EQ(withFile.installInfo.LastVersion, "1.21");
  EXPECT_EQ(withFile.installInfo.LangFile, "Deutsch");
  DeleteFileA(Info::InstallFileName().c_str());

  // An install.ini that cannot be read as a file gives empty values, like a missing one.
  ASSERT_TRUE(CreateDirectoryA(Info::InstallFileName().c_str(), nullptr));
  Info unreadable(ThisModule());
  EXPECT_EQ(unreadable.installInfo.LastVersion, "");
  EXPECT_EQ(unreadable.installInfo.LangFile, "");
  RemoveDirectoryA(Info::InstallFileName().c_str());
}

// --- Win32 errors: the code of the failing call, its place, the user's text ---

// The lines written to the debugger's output while it lives, read as a debugger would: from the
// exception that OutputDebugString raises for it.
class DebugOutput {
 public:
  DebugOutput() {
    gLines = &lines_;
    handler_ = AddVectoredExceptionHandler(1, &Catch);
  }
  ~DebugOutput() {
    RemoveVectoredExceptionHandler(handler_);
    gLines = nullptr;
  }
  std::string Text() const {
    std::string all;
    for (const std::string& l : lines_) all += l;
    return all;
  }

 private:
  static constexpr DWORD kPrint = 0x40010006, kPrintWide = 0x4001000A;  // DBG_PRINTEXCEPTION_(WIDE_)C
  static LONG CALLBACK Catch(EXCEPTION_POINTERS* info) {
    const EXCEPTION_RECORD* r = info->ExceptionRecord;
    if (gLines && r->NumberParameters >= 2 && r->ExceptionCode == kPrint)
      gLines->push_back(reinterpret_cast<const char*>(r->ExceptionInformation[1]));
    if (gLines && r->NumberParameters >= 2 && r->ExceptionCode == kPrintWide)
      gLines->push_back(Narrow(reinterpret_cast<const wchar_t*>(r->ExceptionInformation[1])));
    return EXCEPTION_CONTINUE_SEARCH;
  }
  static inline std::vector<std::string>* gLines = nullptr;
  std::vector<std::string> lines_;
  PVOID handler_;
};

// Real failing calls, each with a text builder that fails a real call of its own (with another
// code) before the text is done: the error keeps the first call's code.
TEST(Win32Errors, KeepTheFailingCallsCodeWhateverTheTextDoes) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring missingFile = std::wstring(temp) + L"lyrane-no-such-file.txt";
  const std::wstring missingFolder = std::wstring(temp) + L"lyrane-no-such-folder\\x.txt";
  const auto openFails = [](const std::wstring& path) {
    const UniqueFile f(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    return !f;
  };
  struct Case {
    const char* name;
    std::function<bool()> failingCall;
    DWORD code;                           // what the failing call sets
    std::function<std::string()> text;  // sets another code while the text is built
  };
  const Case cases[] = {
      {"a missing folder, then a lookup of a missing file", [&] { return openFails(missingFolder); },
       ERROR_PATH_NOT_FOUND,
       [&] { return "Cannot open file (" + std::to_string(GetFileAttributesW(missingFile.c_str())) + ")"; }},
      {"a missing file, then a missing folder", [&] { return !DeleteFileW(missingFile.c_str()); }, ERROR_FILE_NOT_FOUND,
       [&] { return std::string(openFails(missingFolder) ? "Cannot delete file" : "?"); }},
      {"a missing file, then a variable nobody set",
       [&] { return openFails(missingFile); }, ERROR_FILE_NOT_FOUND,
       [] { return std::string(GetEnvironmentVariableA("LYRANE_NOBODY_SET_THIS", nullptr, 0) ? "?" : "Cannot open"); }},
      {"an invalid handle, then a module nobody loaded",
       [] { return !SetEvent(nullptr); }, ERROR_INVALID_HANDLE,
       [] { return std::string(GetModuleHandleA("lyrane-no-such-module.dll") ? "?" : "Cannot signal"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The builder really does change the last error, or the case would prove nothing.
    SetLastError(c.code);
    const std::string expectedText = c.text();
    EXPECT_NE(GetLastError(), c.code);
    try {
      LYRANE_THROW_LAST_ERROR_IF(c.failingCall(), "TheCall", c.text());
      ADD_FAILURE() << "the call did not fail";
    } catch (const Win32Error& e) {
      EXPECT_EQ(e.code(), c.code);
      EXPECT_EQ(std::string(e.what()), expectedText + ". " + SystemMessage(c.code));
      EXPECT_STREQ(e.site().call, "TheCall");
    }
  }
}

// A file that cannot be read: the user's text as the plug-in's messages say it, the code, and a
// line in the debugger's output naming the source file, the line and the call.
TEST(Win32Errors, NameTheirPlaceInTheLogAndKeepTheUsersText) {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::string path = Narrow(temp) + "lyrane-no-such-folder\\settings.ini";
  DebugOutput output;
  try {
    ReadWholeFile(path, 1024);
    FAIL() << "nothing thrown";
  } catch (const Win32Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + path + "\". " + SystemMessage(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(e.code(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_STREQ(e.site().call, "CreateFileW");
    EXPECT_GT(e.site().line, 0);
    const std::string line = "base/files_win.cpp(" + std::to_string(e.site().line) + "): CreateFileW failed, error 3: ";
    EXPECT_NE(output.Text().find(line + SystemMessage(ERROR_PATH_NOT_FOUND)), std::string::npos) << output.Text();
  }
  // A code of the caller's own, at a line of this file.
  const int here = __LINE__ + 2;
  try {
    LYRANE_THROW_WIN32(ERROR_FILE_TOO_LARGE, "GetFileSizeEx", "Cannot read file \"x\"");
  } catch (const Win32Error& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot read file \"x\". " + SystemMessage(ERROR_FILE_TOO_LARGE));
    EXPECT_EQ(e.site().line, here);
  }
  EXPECT_NE(output.Text().find("base/test_errors.cpp(" + std::to_string(here) + "): GetFileSizeEx failed, error " +
                               std::to_string(ERROR_FILE_TOO_LARGE) + ": "),
            std::string::npos)
      << output.Text();
  // The system's own text, whole and without its line break.
  EXPECT_NE(SystemMessage(ERROR_FILE_NOT_FOUND), "Error 2");
  EXPECT_NE(SystemMessage(ERROR_FILE_NOT_FOUND).back(), '\n');
}

TEST(ErrorBoxes, CaptionIsProductTitleColonPlace) {
  testhost::BoxWatcher watcher;
  ReportError("Error Cannot read Lyrane settings", "InitP", nullptr);
  ReportException(std::runtime_error("Disk full"), "SaveSettings");
  ReportError("no place", "", nullptr);
  try {
    throw 42;  // not a std::exception
  } catch (...) {
    ReportCurrentException("GetPluginInfo");
  }
  auto boxes = watcher.boxes();
  ASSERT_EQ(boxes.size(), 4u);
  const std::string title = info().ProductTitle;
  EXPECT_EQ(boxes[0].caption, title + ": InitP");
  EXPECT_EQ(boxes[0].text, "Error Cannot read Lyrane settings");
  EXPECT_EQ(boxes[1].caption, title + ": SaveSettings");
  EXPECT_EQ(boxes[1].text, "Disk full");
  EXPECT_EQ(boxes[2].caption, title + ": ");
  EXPECT_EQ(boxes[3].caption, title + ": GetPluginInfo");
  EXPECT_FALSE(boxes[3].text.empty());
}

// Message boxes of this process read through the wide calls (caption and text in UTF-8), each
// closed once read; the stand-in's watcher reads them in the code page.
class WideBoxWatcher {
 public:
  WideBoxWatcher() : thread_([this] { Run(); }) {}
  ~WideBoxWatcher() {
    stop_ = true;
    thread_.join();
  }
  std::vector<std::pair<std::string, std::string>> boxes() {
    std::lock_guard<std::mutex> hold(lock_);
    return boxes_;
  }

 private:
  static BOOL CALLBACK Collect(HWND wnd, LPARAM lp) {
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    wchar_t cls[64] = {};
    GetClassNameW(wnd, cls, 64);
    if (pid == GetCurrentProcessId() && std::wstring(cls) == L"#32770" && IsWindowVisible(wnd))
      reinterpret_cast<std::vector<HWND>*>(lp)->push_back(wnd);
    return TRUE;
  }
  void Run() {
    std::vector<HWND> handled;
    while (!stop_) {
      std::vector<HWND> found;
      EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
      for (HWND box : found) {
        if (std::find(handled.begin(), handled.end(), box) != handled.end()) continue;
        handled.push_back(box);
        wchar_t text[1024] = {};
        GetDlgItemTextW(box, 0xFFFF, text, 1024);  // the message box's text
        {
          std::lock_guard<std::mutex> hold(lock_);
          boxes_.emplace_back(WindowText(box), Narrow(text));
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      }
      Sleep(20);
    }
  }
  std::atomic<bool> stop_{false};
  std::mutex lock_;
  std::vector<std::pair<std::string, std::string>> boxes_;
  std::thread thread_;
};

// The box shows a UTF-8 text and place whole, though the code page (1252) holds none of it.
TEST(ErrorBoxes, CyrillicTextAndPlaceShowWhole) {
  ASSERT_EQ(GetACP(), 1252u) << "the Wine prefix runs with code page 1252";
  const std::string text = "\u041D\u0435 \u0443\u0434\u0430\u043B\u043E\u0441\u044C: "
                           "C:\\\u041C\u0443\u0437\u044B\u043A\u0430";
  const std::string place = "\u041F\u0430\u043F\u043A\u0430";
  WideBoxWatcher watcher;
  ReportError(text, place, nullptr);
  ReportException(std::runtime_error(text), "SaveSettings");
  auto boxes = watcher.boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].first, info().ProductTitle + ": " + place);
  EXPECT_EQ(boxes[0].second, text);
  EXPECT_EQ(boxes[1].first, info().ProductTitle + ": SaveSettings");
  EXPECT_EQ(boxes[1].second, text);
}

TEST(ErrorBoxes, OwnerIsTheGivenWindowOrTheActiveOne) {
  HWND owner = CreateWindowExA(0, "STATIC", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  testhost::BoxWatcher watcher;
  ReportError("owned", "Place", owner);
  SetForegroundWindow(owner);
  SetActiveWindow(owner);
  ASSERT_EQ(GetActiveWindow(), owner) << "the window to own the next box could not be made active";
  ReportError("active window owns it", "Place", nullptr);
  auto boxes = watcher.boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].owner, owner);
  EXPECT_EQ(boxes[1].owner, owner);
  DestroyWindow(owner);
}

__attribute__((noinline)) void FailInsideHandler(int depth) {
  if (depth == 0) throw std::out_of_range("deliberate failure in a window handler");
  FailInsideHandler(depth - 1);
}

LRESULT CALLBACK ThrowingWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_APP) return DefWindowProcA(wnd, msg, wParam, lParam);
  return WithExceptionLog([&]() -> LRESULT {
    FailInsideHandler(2);
    return 1;
  }, -7);
}

TEST(ExceptionLog, EscapingExceptionIsLoggedAndShowsNoBox) {
  // The copy for symbolize_exception_log is made afresh below or not at all.
  DeleteFileA("exception-log.txt");
  {
    std::ofstream old(kExceptionLogPath);
    old << "stale contents of an earlier failure\n";
  }
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ThrowingWndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "ThrowingWindow";
  RegisterClassA(&wc);
  HWND wnd = CreateWindowExA(0, "ThrowingWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  ASSERT_NE(wnd, nullptr);

  testhost::BoxWatcher watcher;
  // A box would be modal inside the call, so the watcher has seen it by the time the call returns.
  EXPECT_EQ(SendMessageA(wnd, WM_APP, 0, 0), -7);
  EXPECT_TRUE(watcher.boxes().empty());

  std::string log = ReadFile(kExceptionLogPath);
  EXPECT_EQ(log.find("stale"), std::string::npos) << "the log is replaced, not appended to";
  // One frame per line, module+offset; the first frames lie in this program.
  ASSERT_NE(log.find("test_errors.exe+0x"), std::string::npos) << log;
  size_t lines = 0;
  for (char c : log) lines += c == '\n';
  EXPECT_GE(lines, 4u) << log;  // the throw, three levels of FailInsideHandler, the handler
  // Kept beside the program for the check that the build's debug information resolves it.
  std::ofstream("exception-log.txt", std::ios::binary) << log;
  DestroyWindow(wnd);
}

TEST(ExceptionLog, NothingRecordedWritesAnEmptyLog) {
  // A fresh thread has thrown nothing: its log is empty.
  std::string text = "x";
  std::thread([&] { text = LastThrowStackText(); }).join();
  EXPECT_EQ(text, "");
}

// On current Windows a standard user cannot create c:\lyrane.log; the log then goes to the user's
// settings folder, and there too it holds only the last stack. A folder of that name makes the
// file uncreatable here.
TEST(ExceptionLog, GoesToTheSettingsFolderWhenCCannotBeWritten) {
  DeleteFileA(kExceptionLogPath);
  ASSERT_TRUE(CreateDirectoryA(kExceptionLogPath, nullptr));
  const std::string fallback = FallbackExceptionLogPath();
  CreateDirectoryA(Info::UserDataFolder().append("\\RDW").c_str(), nullptr);
  CreateDirectoryA(Info::UserProductFolder().c_str(), nullptr);
  { std::ofstream(fallback) << "stale contents of an earlier failure\n"; }
  WNDCLASSA wc = {};
  wc.lpfnWndProc = ThrowingWndProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "ThrowingWindow";
  RegisterClassA(&wc);  // a second call finds the class registered
  HWND wnd = CreateWindowExA(0, "ThrowingWindow", "", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  const LRESULT answer = wnd ? SendMessageA(wnd, WM_APP, 0, 0) : 0;
  if (wnd) DestroyWindow(wnd);
  const DWORD attributes = GetFileAttributesA(kExceptionLogPath);
  RemoveDirectoryA(kExceptionLogPath);
  const std::string log = ReadFile(fallback);
  DeleteFileA(fallback.c_str());

  ASSERT_NE(wnd, nullptr);
  EXPECT_EQ(answer, -7);
  EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY));
  EXPECT_EQ(log.find("stale"), std::string::npos) << "the log is replaced, not appended to";
  EXPECT_NE(log.find("test_errors.exe+0x"), std::string::npos) << log;
}

}  // namespace
