// The installer, run silently as a user's script would, over a Winamp folder that holds an older
// gen_lyrane.dll: refused while Winamp runs, then installed (the layout, install.ini for all users
// with the replaced version and the chosen language, the uninstall entry), then uninstalled, by
// its uninstaller or from Winamp's Preferences.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>
#include <tlhelp32.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/settingsfiles.h"
#include "tests/support/uitest.h"

namespace {

namespace fs = std::filesystem;

const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Lyrane";

std::string Bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a program with a command line and waits for it; returns its exit code.
DWORD RunProgram(const std::string& program, const std::string& args) {
  std::string line = "\"" + program + "\" " + args;
  STARTUPINFOA si = {sizeof si};
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    ADD_FAILURE() << "cannot start " << program << ": error " << GetLastError();
    return ~0u;
  }
  // Emulated, the installer takes seconds; a hung one ends the test instead of the run.
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 300000), WAIT_OBJECT_0) << program << " did not end";
  DWORD code = ~0u;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

std::string CommonAppData() {
  char path[MAX_PATH] = {};
  SHGetFolderPathA(nullptr, CSIDL_COMMON_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
  return path;
}

std::string IniValue(const std::string& file, const char* key) {
  char value[261] = {};
  GetPrivateProfileStringA("Install", key, "", value, sizeof value, file.c_str());
  return value;
}

bool UninstallEntryExists() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

struct ProcessEntry {
  DWORD id;
  DWORD parent;
  std::string name;
};

// The processes running now.
std::vector<ProcessEntry> Processes() {
  std::vector<ProcessEntry> all;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return all;
  PROCESSENTRY32 e = {};
  e.dwSize = sizeof e;
  for (BOOL more = Process32First(snapshot, &e); more; more = Process32Next(snapshot, &e))
    all.push_back({e.th32ProcessID, e.th32ParentProcessID, e.szExeFile});
  CloseHandle(snapshot);
  return all;
}

LRESULT CALLBACK PlainProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

// The files the package puts into Winamp's folder, relative to it, from the build's stage.
std::vector<fs::path> StagedFiles() {
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(fs::path("Z:" LYRANE_STAGE)))
    if (e.is_regular_file()) files.push_back(fs::relative(e.path(), fs::path("Z:" LYRANE_STAGE)));
  return files;
}

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Winamp folder: the stand-in's winamp.exe and the older plug-in beside this program.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    winamp_ = fs::path(temp) / "lyrane-setup" / "Winamp";
    fs::remove_all(winamp_.parent_path());
    fs::create_directories(winamp_ / "Plugins");
    fs::copy_file("winamp.exe", winamp_ / "winamp.exe");
    fs::copy_file("Plugins/gen_lyrane.dll", winamp_ / "Plugins" / "gen_lyrane.dll");
    ini_ = CommonAppData() + "\\RDW\\Lyrane\\install.ini";
    fs::remove(ini_);
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kUninstallKey);
  }
  void TearDown() override {
    fs::remove_all(winamp_.parent_path());
    fs::remove(ini_);
  }
  DWORD Setup(const std::string& options) {
    return RunProgram("Z:" LYRANE_SETUP, "/S " + options + " /D=" + winamp_.string());
  }

  fs::path winamp_;
  std::string ini_;
};

TEST_F(Installer, InstallsOverAnOlderPluginRecordsItsVersionAndUninstalls) {
  const std::string older = Bytes("Plugins/gen_lyrane.dll");
  const fs::path plugin = winamp_ / "Plugins" / "gen_lyrane.dll";

  {
    // Winamp holds its plug-ins open: while its window exists nothing is touched.
    WNDCLASSA wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "Winamp v1.x";
    RegisterClassA(&wc);
    HWND running = CreateWindowA("Winamp v1.x", "Winamp", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, wc.hInstance, nullptr);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(Setup("/LANGFILE=Deutsch"), 2u);
    DestroyWindow(running);
    UnregisterClassA("Winamp v1.x", wc.hInstance);
    EXPECT_EQ(Bytes(plugin), older);
    EXPECT_FALSE(fs::exists(winamp_ / "Plugins" / "lyranehk.dll"));
    EXPECT_FALSE(fs::exists(ini_));
  }

  // A language that is not shipped is refused the same way.
  EXPECT_EQ(Setup("/LANGFILE=Klingon"), 2u);
  EXPECT_EQ(Bytes(plugin), older);

  ASSERT_EQ(Setup("/LANGFILE=Deutsch"), 0u);
  const std::vector<fs::path> files = StagedFiles();
  ASSERT_GE(files.size(), 10u);
  for (const fs::path& f : files)
    EXPECT_EQ(Bytes(winamp_ / f), Bytes(fs::path("Z:" LYRANE_STAGE) / f)) << f << " is not the built file";
  EXPECT_TRUE(fs::exists(winamp_ / "Plugins" / "Lyrane" / "Uninstall.exe"));
  // The replaced plug-in was 1.21: the new one finds the settings of 1.21 by it.
  EXPECT_EQ(IniValue(ini_, "LastVersion"), "1.21");
  EXPECT_EQ(IniValue(ini_, "LangFile"), "Deutsch");
  const std::string ini = Bytes(ini_);
  EXPECT_EQ(ini.find('\0'), std::string::npos) << "install.ini is not ANSI";
  EXPECT_NE(ini.find("[Install]"), std::string::npos);
  EXPECT_TRUE(UninstallEntryExists());

  // Installed again over itself, the record names the version just replaced.
  ASSERT_EQ(Setup("/LANGFILE=Russian"), 0u);
  EXPECT_EQ(IniValue(ini_, "LastVersion"),
            std::to_string(LYRANE_VERSION_MAJOR) + "." + std::to_string(LYRANE_VERSION_MINOR));
  EXPECT_EQ(IniValue(ini_, "LangFile"), "Russian");

  // A file of the user's own among ours stays, and so does its folder.
  const fs::path own = winamp_ / "Plugins" / "Lyrane" / "Languages" / "Mine.lng";
  std::ofstream(own) << "[Strings]\n";
  // The uninstaller copies itself away and returns at once; the copy does the work.
  EXPECT_EQ(RunProgram((winamp_ / "Plugins" / "Lyrane" / "Uninstall.exe").string(), "/S"), 0u);
  uitest::WaitFor([&] { return !fs::exists(winamp_ / "Plugins" / "Lyrane" / "Uninstall.exe"); }, 120000);
  uitest::WaitFor([] { return !UninstallEntryExists(); }, 20000);
  for (const fs::path& f : files) EXPECT_FALSE(fs::exists(winamp_ / f)) << f << " was left behind";
  EXPECT_FALSE(fs::exists(winamp_ / "Plugins" / "Lyrane" / "Uninstall.exe"));
  EXPECT_FALSE(fs::exists(winamp_ / "Plugins" / "Lyrane" / "ENG"));
  EXPECT_FALSE(fs::exists(winamp_ / "Plugins" / "Lyrane" / "Plug-ins"));
  EXPECT_TRUE(fs::exists(own));
  EXPECT_TRUE(fs::exists(winamp_ / "winamp.exe"));
  EXPECT_FALSE(UninstallEntryExists());
  // install.ini stays, as the settings do: a later install still finds the version whose
  // settings the user has, and the language chosen.
  const std::string current = std::to_string(LYRANE_VERSION_MAJOR) + "." + std::to_string(LYRANE_VERSION_MINOR);
  EXPECT_EQ(IniValue(ini_, "LastVersion"), current);
  EXPECT_EQ(IniValue(ini_, "LangFile"), "Russian");
  ASSERT_EQ(Setup(""), 0u);
  EXPECT_EQ(IniValue(ini_, "LastVersion"), current);
  EXPECT_EQ(IniValue(ini_, "LangFile"), "Russian");
}

TEST_F(Installer, WithoutAPluginToReplaceTheRecordedVersionStays) {
  fs::remove(winamp_ / "Plugins" / "gen_lyrane.dll");
  fs::create_directories(fs::path(ini_).parent_path());
  std::ofstream(ini_) << "[Install]\r\nLastVersion=1.20\r\nLangFile=Deutsch\r\n";
  // No /LANGFILE: the language chosen last time is offered again.
  ASSERT_EQ(Setup(""), 0u);
  EXPECT_EQ(IniValue(ini_, "LastVersion"), "1.20");
  EXPECT_EQ(IniValue(ini_, "LangFile"), "Deutsch");
  EXPECT_TRUE(fs::exists(winamp_ / "Plugins" / "gen_lyrane.dll"));
}

// Without /D= the installer goes where Winamp's own installer recorded its folder.
TEST_F(Installer, FindsWinampsFolderInTheRegistry) {
  HKEY key;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Winamp", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr),
            ERROR_SUCCESS);
  char old[MAX_PATH] = {};
  DWORD oldSize = sizeof old;
  const bool hadOld = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old), &oldSize) ==
                      ERROR_SUCCESS;
  const std::string folder = winamp_.string();
  RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>(folder.size() + 1));
  EXPECT_EQ(RunProgram("Z:" LYRANE_SETUP, "/S"), 0u);
  if (hadOld)
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(old), oldSize);
  else
    RegDeleteValueA(key, nullptr);
  RegCloseKey(key);
  EXPECT_TRUE(fs::exists(winamp_ / "Plugins" / "lyranehk.dll"));
  EXPECT_TRUE(fs::exists(winamp_ / "Plugins" / "Lyrane" / "Plug-ins" / "id3info.dll"));
}

TEST_F(Installer, AFolderWithoutWinampIsRefused) {
  fs::remove(winamp_ / "winamp.exe");
  EXPECT_EQ(Setup(""), 2u);
  EXPECT_FALSE(fs::exists(winamp_ / "Plugins" / "lyranehk.dll"));
  EXPECT_FALSE(fs::exists(ini_));
}


// prefs_host.exe (beside this program): a Winamp that uninstalls the plug-in from its Preferences
// and runs on until told to close, then closes as Winamp does and exits.
class PrefsHost {
 public:
  explicit PrefsHost(const fs::path& winamp) {
    signal_ = "lyrane-prefs-host-" + std::to_string(GetCurrentProcessId());
    answered_ = CreateEventA(nullptr, TRUE, FALSE, (signal_ + ".answered").c_str());
    close_ = CreateEventA(nullptr, TRUE, FALSE, (signal_ + ".close").c_str());
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    answerFile_ = (fs::path(temp) / (signal_ + ".answer")).string();
    fs::remove(answerFile_);
    const std::string program = (fs::current_path() / "prefs_host.exe").string();
    std::string line =
        "\"" + program + "\" \"" + winamp.string() + "\" " + signal_ + " \"" + answerFile_ + "\"";
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    // Its messages go to this program's output.
    if (CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
      CloseHandle(pi.hThread);
      process_ = pi.hProcess;
      id_ = pi.dwProcessId;
    } else {
      ADD_FAILURE() << "cannot start " << program << ": error " << GetLastError();
    }
  }
  ~PrefsHost() {
    if (process_) {
      Close();
      if (WaitForSingleObject(process_, 60000) != WAIT_OBJECT_0) TerminateProcess(process_, 1);
      CloseHandle(process_);
    }
    CloseHandle(answered_);
    CloseHandle(close_);
    fs::remove(answerFile_);
  }
  bool running() const { return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT; }
  DWORD id() const { return id_; }
  // The plug-in's answer to Winamp, then one line per box it showed; "" when the host ended
  // without one (its exit code is then in ExitCode).
  std::string WaitForAnswer() {
    if (!process_) return "";
    HANDLE both[] = {answered_, process_};
    // Emulated, the plug-in's start-up in the host takes seconds.
    if (WaitForMultipleObjects(2, both, FALSE, 300000) != WAIT_OBJECT_0) return "";
    return Bytes(answerFile_);
  }
  void Close() { SetEvent(close_); }
  // Waits for the host's end; its exit code, ~0 when it did not end.
  DWORD WaitForExit() {
    DWORD code = ~0u;
    if (process_ && WaitForSingleObject(process_, 300000) == WAIT_OBJECT_0) GetExitCodeProcess(process_, &code);
    return code;
  }

 private:
  std::string signal_, answerFile_;
  HANDLE answered_ = nullptr, close_ = nullptr, process_ = nullptr;
  DWORD id_ = 0;
};

// The uninstaller copies itself to the temporary folder and the copy does the work: the copy
// started by the program `root` started (`generation` 2), or by `root` itself (1). Follows the
// children of `root` and theirs for a while; the copy's handle, or null when none turned up.
HANDLE UninstallerCopy(DWORD root, int generation) {
  struct Member {
    DWORD id;
    int generation;
  };
  std::vector<Member> family = {{root, 0}};
  HANDLE found = nullptr;
  uitest::WaitFor([&] {
    for (const ProcessEntry& p : Processes()) {
      int parentGeneration = -1;
      bool known = false;
      for (const Member& m : family) {
        known |= p.id == m.id;
        if (p.parent == m.id) parentGeneration = m.generation;
      }
      if (known || parentGeneration < 0) continue;
      family.push_back({p.id, parentGeneration + 1});
      if (parentGeneration + 1 == generation)
        found = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, p.id);
    }
    return found != nullptr;
  }, 120000);
  return found;
}

// Waits for a process's end and closes its handle; its exit code, ~0 when it did not end.
DWORD ExitCodeOf(HANDLE process) {
  DWORD code = ~0u;
  if (WaitForSingleObject(process, 300000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return code;
}

class PrefsUninstall : public Installer {
 protected:
  void SetUp() override {
    Installer::SetUp();
    lyrane_test::RemoveSettingsFiles();
    const auto places = lyrane::SettingsPlaces::OfThisModule();
    config_ = places.userFolder + "\\config." + places.suffix;
    mine_ = fs::path(places.userFolder) / "mine.ini";
    fs::create_directories(mine_.parent_path());
    std::ofstream(mine_) << "[Mine]\n";
  }
  void TearDown() override {
    fs::remove(mine_);
    lyrane_test::RemoveSettingsFiles();
    Installer::TearDown();
  }
  fs::path config_;  // the settings the plug-in writes at quit
  fs::path mine_;    // a file of the user's beside them
};

TEST_F(PrefsUninstall, RemovesThePackageOnceTheWinampThatAskedHasExited) {
  ASSERT_EQ(Setup("/LANGFILE=Deutsch"), 0u);
  const std::vector<fs::path> files = StagedFiles();
  ASSERT_GE(files.size(), 10u);
  const fs::path lyrane = winamp_ / "Plugins" / "Lyrane";
  const auto packageStays = [&] {
    for (const fs::path& f : files)
      if (!fs::exists(winamp_ / f)) return false;
    return fs::exists(lyrane / "Uninstall.exe") && UninstallEntryExists();
  };

  PrefsHost host(winamp_);
  // Answered "after a restart", and no box.
  EXPECT_EQ(host.WaitForAnswer(), "0\n") << "exit code " << (host.running() ? 0 : host.WaitForExit());
  ASSERT_TRUE(host.running());
  EXPECT_TRUE(packageStays());
  HANDLE uninstaller = UninstallerCopy(host.id(), 2);
  ASSERT_NE(uninstaller, nullptr) << "no uninstaller was started";
  // However long the Winamp that asked takes to close, the uninstaller waits for it: an
  // uninstaller that went ahead would be done within this.
  uitest::WaitFor([&] { return !packageStays() || WaitForSingleObject(uninstaller, 0) == WAIT_OBJECT_0; },
                  15000);
  EXPECT_TRUE(packageStays()) << "files went while Winamp still ran";
  EXPECT_EQ(WaitForSingleObject(uninstaller, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the uninstaller did not wait";

  host.Close();
  EXPECT_EQ(host.WaitForExit(), 0u);
  EXPECT_EQ(ExitCodeOf(uninstaller), 0u);
  for (const fs::path& f : files) EXPECT_FALSE(fs::exists(winamp_ / f)) << f << " was left behind";
  EXPECT_FALSE(fs::exists(lyrane)) << "the emptied folders were left behind";
  EXPECT_TRUE(fs::exists(winamp_ / "Plugins"));
  EXPECT_TRUE(fs::exists(winamp_ / "winamp.exe"));
  EXPECT_FALSE(UninstallEntryExists());
  // The user's settings and install.ini stay, as with the uninstaller run by hand.
  EXPECT_TRUE(fs::exists(config_));
  EXPECT_TRUE(fs::exists(mine_));
  EXPECT_EQ(IniValue(ini_, "LangFile"), "Deutsch");
}


// Installed by hand from the zip there is no uninstaller: Winamp still removes gen_lyrane.dll
// at its restart, and a box tells the user what stays behind.
TEST_F(PrefsUninstall, WithoutTheUninstallerABoxNamesWhatStays) {
  fs::copy(fs::path("Z:" LYRANE_STAGE), winamp_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const std::vector<fs::path> files = StagedFiles();
  PrefsHost host(winamp_);
  const std::string answer = host.WaitForAnswer();
  EXPECT_EQ(answer.substr(0, 2), "0\n") << answer;
  EXPECT_NE(answer.find("Uninstall.exe\" is missing"), std::string::npos) << answer;
  EXPECT_NE(answer.find("lyranehk.dll"), std::string::npos) << answer;
  EXPECT_NE(answer.find((winamp_ / "Plugins" / "Lyrane").string() + "\""), std::string::npos) << answer;
  host.Close();
  EXPECT_EQ(host.WaitForExit(), 0u);
  for (const fs::path& f : files) EXPECT_TRUE(fs::exists(winamp_ / f)) << f;
}

// The uninstaller's wait is for a process id: anything else is refused and removes nothing,
// as the refusal while Winamp runs is skipped only for a real wait.
TEST_F(Installer, TheUninstallerRefusesAnInvalidProcessToWaitFor) {
  ASSERT_EQ(Setup(""), 0u);
  const fs::path uninstaller = winamp_ / "Plugins" / "Lyrane" / "Uninstall.exe";
  for (const char* pid : {"abc", "0", "-4", "12x"}) {
    const std::string program = uninstaller.string();
    std::string line = "\"" + program + "\" /S /WAITPID=" + pid;
    STARTUPINFOA si = {sizeof si};
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    CloseHandle(pi.hThread);
    HANDLE copy = UninstallerCopy(pi.dwProcessId, 1);
    EXPECT_EQ(ExitCodeOf(pi.hProcess), 0u) << pid;
    ASSERT_NE(copy, nullptr) << pid;
    EXPECT_EQ(ExitCodeOf(copy), 2u) << pid;
    EXPECT_TRUE(fs::exists(uninstaller)) << pid;
    EXPECT_TRUE(fs::exists(winamp_ / "Plugins" / "gen_lyrane.dll")) << pid;
    EXPECT_TRUE(UninstallEntryExists()) << pid;
  }
}

}  // namespace
