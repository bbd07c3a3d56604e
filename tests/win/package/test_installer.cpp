// The installer, run silently as a user's script would, over a Winamp folder that holds an older
// gen_lyrane.dll: refused while Winamp runs, then installed (the layout, install.ini for all users
// with the replaced version and the chosen language, the uninstall entry), then uninstalled.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

}  // namespace
