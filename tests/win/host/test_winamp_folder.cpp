// A Winamp whose own folder is named outside the ANSI code page (a portable Winamp under a
// Cyrillic user name): this program copies itself and its Plugins folder into such a folder and
// runs the copy, which starts the stand-in there and checks that a shortcut runs its command
// through the key-hook library, that the shipped languages are offered and load, and that My
// Playlist backs up Winamp's playlist.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/widetext_win.h"
#include "commands/myplaylist_win.h"
#include "settings/config_win.h"
#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"
#include "tests/support/settingsfiles.h"
#include "tests/support/uitest.h"
#include "ui/lng.h"

namespace {

using lyrane::Narrow;
using lyrane::Widen;

// Set in the copy's environment: it runs the cases inside the folder instead.
constexpr wchar_t kInsideVariable[] = L"LYRANE_INSIDE_WINAMP_FOLDER";
const std::string kFolderWord = "Тест";
constexpr char kSuite[] = "InsideTheFolder";
const char kLanguagesSource[] = "Z:" LYRANE_SOURCE_DIR "/package/languages/";

bool Inside() { return GetEnvironmentVariableW(kInsideVariable, nullptr, 0) > 0; }

std::wstring ProgramPathWide() {
  std::wstring buf(32768, L'\0');
  buf.resize(GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size())));
  return buf;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

std::string ReadFileWide(const std::string& path) {
  HANDLE h = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string bytes;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) bytes.append(buf, got);
  CloseHandle(h);
  return bytes;
}

// The entries of a playlist file: its lines but the blank and the #EXT ones.
std::vector<std::string> Entries(const std::string& m3u) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < m3u.size()) {
    size_t end = m3u.find('\n', at);
    if (end == std::string::npos) end = m3u.size();
    std::string line = m3u.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (at == 0 && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);  // winamp.m3u8's BOM
    if (!line.empty() && line[0] != '#') out.push_back(line);
    at = end + 1;
  }
  return out;
}

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((folder + L"\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryW(folder.c_str());
}

// Copies every file of `from` into `to`, sub-folders included; false when one cannot be copied.
bool CopyTree(const std::wstring& from, const std::wstring& to, const std::wstring& pattern = L"*") {
  CreateDirectoryW(to.c_str(), nullptr);
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW((from + L"\\" + pattern).c_str(), &fd);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    const std::wstring name = fd.cFileName;
    if (name == L"." || name == L"..") continue;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      ok = CopyTree(from + L"\\" + name, to + L"\\" + name) && ok;
    else
      ok = CopyFileW((from + L"\\" + name).c_str(), (to + L"\\" + name).c_str(), FALSE) && ok;
  } while (FindNextFileW(h, &fd));
  FindClose(h);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Inside the folder: the copy of this program plays Winamp there.

class InsideTheFolder : public ::testing::Test {
 public:
  using Body = void (InsideTheFolder::*)();
  explicit InsideTheFolder(Body body) : body_(body) {}
  void TestBody() override { (this->*body_)(); }

  void Shortcut();
  void Languages();
  void MyPlaylistBackup();

 protected:
  void SetUp() override {
    Clean();
    // The copy truly runs from the folder, whose name the ANSI call cannot give back.
    const std::wstring wide = ProgramPathWide();
    ASSERT_NE(Narrow(wide).find(kFolderWord), std::string::npos) << Narrow(wide);
    ASSERT_NE(sim.folder().find(kFolderWord), std::string::npos) << sim.folder();
    char ansi[MAX_PATH + 1] = {};
    GetModuleFileNameA(nullptr, ansi, MAX_PATH);
    wchar_t back[MAX_PATH + 1] = {};
    MultiByteToWideChar(CP_ACP, 0, ansi, -1, back, MAX_PATH);
    ASSERT_NE(std::wstring(back), wide) << "the ANSI call names the folder as well: " << ansi;
  }
  void TearDown() override {
    sim.QuitPlugins();
    Clean();
  }
  static void Clean() {
    lyrane_test::RemoveSettingsFiles();
    for (const std::string& b : {lyrane::PlaylistBackupPath(), lyrane::PlaylistBackupPathUtf8()}) DeleteFileW(Widen(b).c_str());
  }
  // The plug-in's submenu in Winamp's main menu, opened as Winamp opens it (so that it updates).
  HMENU Submenu() {
    sim.OpenMainMenu();
    return uitest::PluginSubmenu(sim.mainMenu());
  }
  std::vector<WPARAM> Commands() const {
    std::vector<WPARAM> out;
    for (const auto& r : sim.ReceivedOf(WM_COMMAND, sim.main())) out.push_back(r.wParam);
    return out;
  }

  Body body_;
  testhost::BoxWatcher boxes;
  testhost::WinampSim sim;
};

// F9 bound to Next: pressed through the system's input, the key-hook library loaded from
// Plugins\lyranehk.dll sees it and the command reaches Winamp. The input plug-ins of
// Plugins\in_*.dll are loaded from the folder too.
void InsideTheFolder::Shortcut() {
  auto s = lyrane::CreateSettings();
  s->Enabled = true;
  lyrane_test::Bind(*s, "[120]", lyrane::WinampCommand::wacNext);
  lyrane::SaveSettings(*s, nullptr);
  ASSERT_EQ(sim.LoadPlugins(), 1);
  EXPECT_NE(GetModuleHandleW(L"lyranehk.dll"), nullptr) << "the key-hook library was not loaded";
  EXPECT_NE(GetModuleHandleW(L"in_test.dll"), nullptr) << "the input plug-in was not loaded";
  sim.AddFile("C:\\m\\a.mp3");
  sim.AddFile("C:\\m\\b.mp3");
  uitest::LetWineTakeKeyState();
  sim.ClearRecord();
  uitest::Chord({VK_F9});
  EXPECT_TRUE(uitest::PumpUntil([&] { return !Commands().empty(); }, 3000)) << "the shortcut ran no command";
  EXPECT_EQ(Commands(), std::vector<WPARAM>{40048});
  EXPECT_EQ(sim.pos, 1);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

// The shipped language files are offered from Plugins\Lyrane\Languages, and Russian, chosen
// from the menu, translates it with the texts of its file.
void InsideTheFolder::Languages() {
  lyrane::LngTable russian;
  const std::string lng = ReadFileWide(sim.folder() + "Plugins\\Lyrane\\Languages\\Russian.lng");
  ASSERT_TRUE(lyrane::ParseLng(lng, russian).ok);
  const std::string enabled = russian["Tdm"]["&Enabled"];
  ASSERT_FALSE(enabled.empty());
  ASSERT_NE(enabled, "&Enabled");
  lyrane_test::RemoveSettingsFiles();
  ASSERT_EQ(sim.LoadPlugins(), 1);
  HMENU sub = Submenu();
  ASSERT_NE(sub, nullptr);
  HMENU languages = GetSubMenu(sub, 5);
  ASSERT_NE(languages, nullptr);
  std::vector<std::string> offered;
  for (int i = 0; i < GetMenuItemCount(languages); ++i) offered.push_back(uitest::MenuText(languages, i));
  ASSERT_EQ(offered, (std::vector<std::string>{"Deutsch", "English", "Russian"}));
  SendMessageW(sim.main(), WM_COMMAND, GetMenuItemID(languages, 2), 0);
  sub = Submenu();
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(GetMenuState(languages, 2, MF_BYPOSITION) & MF_CHECKED);
  EXPECT_EQ(uitest::MenuText(sub, 0), enabled);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

// Winamp closed with a playlist: the backup holds the playlist's entries. It is compared with
// what the stand-in holds, so it holds wherever the stand-in keeps its playlist file.
void InsideTheFolder::MyPlaylistBackup() {
  auto s = lyrane::CreateSettings();
  s->myPlaylistOptions.Enabled = true;
  lyrane::SaveSettings(*s, nullptr);
  ASSERT_EQ(sim.LoadPlugins(), 1);
  for (const char* f : {"C:\\Music\\Night Drive.mp3", "C:\\Music\\Morning.ogg", "D:\\Radio\\news.mp3"}) sim.AddFile(f);
  std::vector<std::string> files;
  for (const auto& e : sim.playlist) files.push_back(e.file);  // Winamp 5 empties it as it closes
  sim.Close();
  ASSERT_TRUE(sim.closed());
  ASSERT_EQ(files.size(), 3u);
  // Winamp 5 keeps winamp.m3u8, and the backup is its copy; Winamp 2's is winamp.m3u's.
  const std::string backup = sim.answersLikeWinamp2() ? lyrane::PlaylistBackupPath() : lyrane::PlaylistBackupPathUtf8();
  EXPECT_EQ(Entries(ReadFileWide(backup)), files) << backup;
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.Describe();
}

struct InnerCase {
  const char* name;
  InsideTheFolder::Body body;
};
const InnerCase kInnerCases[] = {
    {.name = "AShortcutRunsItsCommand", .body = &InsideTheFolder::Shortcut},
    {.name = "TheShippedLanguagesAreOfferedAndOneLoads", .body = &InsideTheFolder::Languages},
    {.name = "MyPlaylistBacksUpThePlaylist", .body = &InsideTheFolder::MyPlaylistBackup},
};
void PrintTo(const InnerCase& c, std::ostream* os) { *os << c.name; }

// Only the copy inside the folder has these cases: anywhere else they would prove nothing.
const bool kInnerRegistered = [] {
  if (!Inside()) return false;
  for (const auto& c : kInnerCases) {
    const InsideTheFolder::Body body = c.body;
    ::testing::RegisterTest(kSuite, c.name, nullptr, nullptr, __FILE__, __LINE__,
                            [body]() -> InsideTheFolder* { return new InsideTheFolder(body); });
  }
  return true;
}();

// ---------------------------------------------------------------------------------------------
// Outside: the folder is made, the copy run and its verdict read, the folder removed.

struct ChildRun {
  DWORD exitCode = STILL_ACTIVE;
  bool finished = false;
  std::string output;
};

// Runs `exe` with `args` in `folder`, its output gathered, for at most `limitMs`.
ChildRun RunProgram(const std::wstring& exe, const std::wstring& args, const std::wstring& folder, DWORD limitMs) {
  ChildRun run;
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return run;
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si = {sizeof si};
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  si.hStdOutput = si.hStdError = writeEnd;
  PROCESS_INFORMATION pi = {};
  std::wstring line = L"\"" + exe + L"\" " + args;
  SetEnvironmentVariableW(kInsideVariable, L"1");
  const BOOL started = CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(), &si, &pi);
  SetEnvironmentVariableW(kInsideVariable, nullptr);
  CloseHandle(writeEnd);
  if (!started) {
    CloseHandle(readEnd);
    run.output = "CreateProcessW failed: " + std::to_string(GetLastError());
    return run;
  }
  std::thread reader([&] {
    char buf[4096];
    DWORD got = 0;
    while (ReadFile(readEnd, buf, sizeof buf, &got, nullptr) && got > 0) run.output.append(buf, got);
  });
  run.finished = WaitForSingleObject(pi.hProcess, limitMs) == WAIT_OBJECT_0;
  if (!run.finished) {
    TerminateProcess(pi.hProcess, 99);
    WaitForSingleObject(pi.hProcess, 5000);
  }
  GetExitCodeProcess(pi.hProcess, &run.exitCode);
  reader.join();  // the pipe ends with the copy, and with every process that inherited it
  CloseHandle(readEnd);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return run;
}

class WinampFolderOutsideTheCodePage : public ::testing::TestWithParam<InnerCase> {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    top_ = std::wstring(temp) + Widen("lyrane-" + kFolderWord + "-") + std::to_wstring(GetCurrentProcessId());
    winamp_ = top_ + L"\\Winamp";
    RemoveTree(top_);
    ASSERT_TRUE(CreateDirectoryW(top_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(winamp_.c_str(), nullptr));
    const std::wstring self = ProgramPathWide();
    const std::wstring here = self.substr(0, self.find_last_of(L'\\'));
    exe_ = winamp_ + self.substr(self.find_last_of(L'\\'));
    ASSERT_TRUE(CopyFileW(self.c_str(), exe_.c_str(), FALSE));
    ASSERT_TRUE(CopyTree(here + L"\\Plugins", winamp_ + L"\\Plugins"));
    const std::wstring languages = winamp_ + L"\\Plugins\\Lyrane\\Languages";
    CreateDirectoryW((winamp_ + L"\\Plugins\\Lyrane").c_str(), nullptr);
    std::wstring source = Widen(kLanguagesSource);
    std::replace(source.begin(), source.end(), L'/', L'\\');
    source.pop_back();
    ASSERT_TRUE(CopyTree(source, languages, L"*.lng"));
  }
  void TearDown() override {
    RemoveTree(top_);
    EXPECT_EQ(GetFileAttributesW(top_.c_str()), INVALID_FILE_ATTRIBUTES) << "the folder was left behind";
    lyrane_test::RemoveSettingsFiles();
    for (const std::string& b : {lyrane::PlaylistBackupPath(), lyrane::PlaylistBackupPathUtf8()}) DeleteFileW(Widen(b).c_str());
  }
  std::wstring top_, winamp_, exe_;
};

TEST_P(WinampFolderOutsideTheCodePage, TheCaseHoldsInsideIt) {
  ASSERT_FALSE(lyrane::FitsAnsiCodePage(Narrow(winamp_))) << "the code page can name the folder: nothing is tested";
  const std::string name = GetParam().name;
  const ChildRun run = RunProgram(exe_, Widen("--gtest_filter=" + std::string(kSuite) + "." + name), winamp_, 120000);
  std::printf("%s", run.output.c_str());
  ASSERT_TRUE(run.finished) << "the copy did not end in time";
  EXPECT_EQ(run.exitCode, 0u);
  // It ran exactly this case, and the case passed.
  EXPECT_NE(run.output.find("[       OK ] " + std::string(kSuite) + "." + name), std::string::npos);
  EXPECT_NE(run.output.find("[  PASSED  ] 1 test."), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, WinampFolderOutsideTheCodePage, ::testing::ValuesIn(kInnerCases),
                         [](const ::testing::TestParamInfo<InnerCase>& info) { return std::string(info.param.name); });

}  // namespace
