// The guards around the plug-in's own code: none of its failures reaches Winamp. A test copy of
// the plug-in (gen_lyrane_faults, in Plugins\ as gen_lyrane.dll) fails on purpose at the points
// that LYRANE_FAULT names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "testhost/boxwatch.h"
#include "testhost/winampsim.h"

namespace {

constexpr const char* kLog = "c:\\lyrane.log";

HWND FindCommandWnd() { return FindWindowA("LyraneWin", "LyraneWin"); }

std::string ReadLog() {
  std::ifstream in(kLog, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void Arm(const char* points) { SetEnvironmentVariableA("LYRANE_FAULT", points); }

class Guards : public ::testing::Test {
 protected:
  void SetUp() override {
    DeleteFileA(kLog);
    Arm(nullptr);
  }
  void TearDown() override {
    Arm(nullptr);
    EXPECT_EQ(FindCommandWnd(), nullptr) << "the plug-in was left running";
  }
};

TEST_F(Guards, WinampStillClosesWhenRecordingThePlayerStateFails) {
  testhost::WinampSim sim;
  ASSERT_EQ(sim.LoadPlugins(), 1);
  Arm("CaptureFromPlayer");
  SendMessageA(sim.main(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(sim.closing()) << "WM_CLOSE never reached Winamp's procedure";
  EXPECT_NE(ReadLog().find("gen_lyrane.dll+0x"), std::string::npos) << ReadLog();
  Arm(nullptr);
  sim.Shutdown();
}

TEST_F(Guards, WinampsMenusStillOpenWhenThePluginMenuFails) {
  for (const char* point : {"UpdateMenu", "InsertPluginMenu"}) {
    SCOPED_TRACE(point);
    DeleteFileA(kLog);
    // Should a box appear, the watcher closes it rather than let it hold the test.
    testhost::BoxWatcher boxes;
    testhost::WinampSim sim;
    ASSERT_EQ(sim.LoadPlugins(), 1);
    Arm(point);
    sim.ClearRecord();
    sim.OpenMainMenu();
    EXPECT_EQ(sim.ReceivedOf(WM_INITMENUPOPUP, sim.main()).size(), 1u) << "Winamp never saw its menu open";
    EXPECT_NE(ReadLog().find("gen_lyrane.dll+0x"), std::string::npos) << ReadLog();
    Arm(nullptr);
  }
}

TEST_F(Guards, EveryShutdownStepRunsWhenAnEarlierOneFails) {
  for (const char* point : {"SaveSettings", "SavePlaylist", "StopPowerControl", "StopHookLibrary", "FreeSettings"}) {
    SCOPED_TRACE(point);
    DeleteFileA(kLog);
    testhost::WinampSim sim;
    const LONG_PTR winampProc = GetWindowLongPtrA(sim.main(), GWLP_WNDPROC);
    ASSERT_EQ(sim.LoadPlugins(), 1);
    ASSERT_NE(GetWindowLongPtrA(sim.main(), GWLP_WNDPROC), winampProc);
    Arm(point);
    sim.QuitPlugins();  // a throw out of quit would end this program
    EXPECT_EQ(GetWindowLongPtrA(sim.main(), GWLP_WNDPROC), winampProc) << "Winamp's procedure not put back";
    EXPECT_EQ(FindCommandWnd(), nullptr) << "the command window outlived quit";
    EXPECT_NE(ReadLog().find("gen_lyrane.dll+0x"), std::string::npos) << ReadLog();
    Arm(nullptr);
  }
}

TEST_F(Guards, AFailedStartIsUndoneEvenWhenUndoingFails) {
  testhost::BoxWatcher boxes;
  testhost::WinampSim sim;
  Arm("Init;StopChecker");
  EXPECT_EQ(sim.LoadPlugins(), 0);  // a throw out of init would end this program
  EXPECT_EQ(FindCommandWnd(), nullptr) << "the command window outlived the failed start";
  EXPECT_NE(boxes.Describe().find("Deliberate fault at Init"), std::string::npos) << boxes.Describe();
}

// --- hardware faults, each in a child process: after logging, Windows ends the process ---

// The filter is stdcall on 32-bit x86, so a named routine rather than a lambda.
LONG WINAPI EndWithTheFaultsCode(EXCEPTION_POINTERS*) { return EXCEPTION_EXECUTE_HANDLER; }

// The child: this program again, running only this test, with LYRANE_FAULT_CHILD set.
TEST(GuardsChild, RunsThePluginUntilItFaults) {
  if (!std::getenv("LYRANE_FAULT_CHILD")) GTEST_SKIP() << "runs only as a child of HardwareFaults";
  // The last step of the system's normal handling: end the process with the fault's code, as
  // Windows does when no debugger is set up (Wine would start its own debugger instead).
  SetUnhandledExceptionFilter(EndWithTheFaultsCode);
  testhost::WinampSim sim;
  sim.LoadPlugins();
  FAIL() << "the armed fault did not happen";
}

DWORD RunChild(const char* fault) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string command = std::string("\"") + exe +
                        "\" --gtest_filter=GuardsChild.RunsThePluginUntilItFaults --gtest_catch_exceptions=0";
  SetEnvironmentVariableA("LYRANE_FAULT_CHILD", "1");
  Arm(fault);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableA("LYRANE_FAULT_CHILD", nullptr);
  Arm(nullptr);
  if (!started) return 0;
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  else TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

TEST_F(Guards, HardwareFaultsInThePluginLeaveTheirStackInTheLog) {
  struct Case {
    const char* fault;
    DWORD code;
    const char* heading;  // null: the fault is not the plug-in's, and nothing is logged
  };
  const Case cases[] = {
      {"Init=access", EXCEPTION_ACCESS_VIOLATION, "Access violation (exception C0000005) at gen_lyrane.dll+0x"},
      {"Init=divide", EXCEPTION_INT_DIVIDE_BY_ZERO, "Integer division by zero (exception C0000094) at gen_lyrane.dll+0x"},
      {"Init=stack", EXCEPTION_STACK_OVERFLOW, "Stack overflow (exception C00000FD) at gen_lyrane.dll+0x"},
      {"Init=foreign", EXCEPTION_ACCESS_VIOLATION, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    DeleteFileA(kLog);
    EXPECT_EQ(RunChild(c.fault), c.code) << "the child did not end by the fault";
    const std::string log = ReadLog();
    if (!c.heading) {
      EXPECT_EQ(GetFileAttributesA(kLog), INVALID_FILE_ATTRIBUTES) << log;
      continue;
    }
    EXPECT_EQ(log.rfind(c.heading, 0), 0u) << log;
    // The faulting address itself, then the frames that led there: at least the plug-in's Init.
    std::istringstream lines(log);
    std::string line;
    int frames = 0;
    std::getline(lines, line);
    while (std::getline(lines, line)) frames += line.rfind("gen_lyrane.dll+0x", 0) == 0;
    EXPECT_GE(frames, 2) << log;
  }
}

}  // namespace
