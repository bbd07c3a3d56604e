// Hardware faults in a module the fault log watches, each in a child process (this program again,
// running one child test): two threads that fault at the same moment, and a thread whose stack
// runs into its guard page. The log must hold every stack whole.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "base/exclog_win.h"

namespace lyrane {
namespace {

volatile int gZero = 0;
constexpr DWORD kBothFaulted = 0x77;  // the child's answer when both its threads ended by their faults
HANDLE gGo = nullptr;  // the two threads fault when it is set

// Recursion to `depth` levels, so each thread's stack has frames of its own, then the fault.
__attribute__((noinline)) int AccessAt(int depth) {
  if (depth > 0) return AccessAt(depth - 1) + gZero;
  return *reinterpret_cast<volatile int*>(static_cast<uintptr_t>(gZero) + 16);
}
__attribute__((noinline)) int DivideAt(int depth) {
  if (depth > 0) return DivideAt(depth - 1) + gZero;
  return 100 / gZero;
}

// Small frames to the end of the stack: the overflow comes with the stack pointer right at the
// guard page, and the handlers run on what little is left.
__attribute__((noinline, noclone)) int Overflow(int depth) {
  volatile char frame[64];
  frame[0] = static_cast<char>(depth);
  if (gZero) return frame[0];
  return Overflow(depth + 1) + frame[0];
}

DWORD WINAPI AccessThread(LPVOID) {
  WaitForSingleObject(gGo, INFINITE);
  return static_cast<DWORD>(AccessAt(6));
}
DWORD WINAPI DivideThread(LPVOID) {
  WaitForSingleObject(gGo, INFINITE);
  return static_cast<DWORD>(DivideAt(9));
}
DWORD WINAPI OverflowThread(LPVOID) { return static_cast<DWORD>(Overflow(0)); }

// The last step of the system's handling: the faulting thread ends with the fault's code, and the
// rest of the child goes on, so both threads can fault.
LONG WINAPI EndTheThread(EXCEPTION_POINTERS* info) {
  ExitThread(info->ExceptionRecord->ExceptionCode);
}
// Called after the fault log's handler: it is reached with the overflow itself, so the logging
// before it raised nothing of its own. It ends the child with the overflow's code there, since
// Wine keeps no stack in reserve for the rest of the system's handling.
LONG CALLBACK EndAtTheOverflow(EXCEPTION_POINTERS* info) {
  if (info->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW)
    TerminateProcess(GetCurrentProcess(), EXCEPTION_STACK_OVERFLOW);
  return EXCEPTION_CONTINUE_SEARCH;
}

// The child: the faults that LYRANE_EXCLOG_CHILD names; its exit code is the faulting threads'
// codes, or 1 when they did not fault.
TEST(ExclogChild, Faults) {
  const char* kind = std::getenv("LYRANE_EXCLOG_CHILD");
  if (!kind) GTEST_SKIP() << "runs only as a child of the tests below";
  const bool two = std::string(kind) == "two";
  SetUnhandledExceptionFilter(EndTheThread);
  AddFaultLogModule(GetModuleHandleW(nullptr));
  if (!two) AddVectoredExceptionHandler(0, EndAtTheOverflow);
  DWORD codes[2] = {1, 1};
  if (two) {
    gGo = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE threads[2] = {CreateThread(nullptr, 0, AccessThread, nullptr, 0, nullptr),
                         CreateThread(nullptr, 0, DivideThread, nullptr, 0, nullptr)};
    SetEvent(gGo);
    WaitForMultipleObjects(2, threads, TRUE, 60000);
    GetExitCodeThread(threads[0], &codes[0]);
    GetExitCodeThread(threads[1], &codes[1]);
  } else {
    HANDLE thread = CreateThread(nullptr, 64 * 1024, OverflowThread, nullptr, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    WaitForSingleObject(thread, 60000);
    GetExitCodeThread(thread, &codes[0]);
    codes[1] = codes[0];
  }
  StopFaultLog();
  // Both threads ended by an error status (a fault's code) rather than by returning.
  const auto byFault = [](DWORD code) { return code >> 30 == 3; };
  ExitProcess(byFault(codes[0]) && byFault(codes[1]) ? kBothFaulted : 1);
}

DWORD RunChild(const char* kind) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, MAX_PATH);
  std::string command = std::string("\"") + exe + "\" --gtest_filter=ExclogChild.Faults --gtest_catch_exceptions=0";
  SetEnvironmentVariableA("LYRANE_EXCLOG_CHILD", kind);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  const BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
  SetEnvironmentVariableA("LYRANE_EXCLOG_CHILD", nullptr);
  if (!started) return 0;
  DWORD code = STILL_ACTIVE;
  if (WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  else TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return code;
}

// The log as blocks: a heading line, then the frames under it.
struct Block {
  std::string heading;
  std::vector<std::string> frames;
};
std::vector<Block> ReadLogBlocks() {
  std::ifstream in(kExceptionLogPath, std::ios::binary);
  std::vector<Block> blocks;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find(" (exception ") != std::string::npos) blocks.push_back({line, {}});
    else if (!blocks.empty()) blocks.back().frames.push_back(line);
    else blocks.push_back({"(no heading)", {line}});
  }
  return blocks;
}

std::string Describe(const std::vector<Block>& blocks) {
  std::ostringstream out;
  for (const Block& b : blocks) {
    out << b.heading << "\n";
    for (const std::string& f : b.frames) out << "  " << f << "\n";
  }
  return out.str();
}

size_t FramesInThisProgram(const Block& b) {
  size_t n = 0;
  for (const std::string& f : b.frames) n += f.rfind("test_exclog.exe+0x", 0) == 0;
  return n;
}

TEST(FaultLog, TwoThreadsFaultingTogetherLeaveBothStacksWhole) {
  // Several times over: a shared job would mix the stacks or lose one in some run.
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    DeleteFileA(kExceptionLogPath);
    EXPECT_EQ(RunChild("two"), kBothFaulted) << "the two threads did not end by their faults";
    const std::vector<Block> blocks = ReadLogBlocks();
    ASSERT_EQ(blocks.size(), 2u) << Describe(blocks);
    // Under the emulated 32-bit Wine an access violation arrives as an illegal instruction and a
    // division by zero as an invalid floating-point operation.
    const auto is = [](const Block& b, std::initializer_list<const char*> faults) {
      for (const char* fault : faults)
        if (b.heading.rfind(std::string(fault) + " at test_exclog.exe+0x", 0) == 0) return true;
      return false;
    };
    const Block* access = nullptr;
    const Block* divide = nullptr;
    for (const Block& b : blocks) {
      if (is(b, {"Access violation (exception C0000005)", "Illegal instruction (exception C000001D)"})) access = &b;
      if (is(b, {"Integer division by zero (exception C0000094)", "Invalid floating-point operation (exception C0000090)"}))
        divide = &b;
    }
    ASSERT_TRUE(access && divide) << Describe(blocks);
    // The faulting instruction and every level of the recursion that led there, in this program.
    EXPECT_GE(FramesInThisProgram(*access), 1u + 6u) << Describe(blocks);
    EXPECT_GE(FramesInThisProgram(*divide), 1u + 9u) << Describe(blocks);
  }
}

TEST(FaultLog, AStackOverflowAtTheGuardPageIsLoggedWithoutASecondFault) {
  DeleteFileA(kExceptionLogPath);
  // The handler after the log's sees the overflow, not a fault of the logging on top of it.
  EXPECT_EQ(RunChild("stack"), static_cast<DWORD>(EXCEPTION_STACK_OVERFLOW));
  const std::vector<Block> blocks = ReadLogBlocks();
  ASSERT_EQ(blocks.size(), 1u) << Describe(blocks);
  EXPECT_EQ(blocks[0].heading.rfind("Stack overflow (exception C00000FD) at test_exclog.exe+0x", 0), 0u)
      << Describe(blocks);
  // The walk goes as far as the log takes: 62 frames, all of the recursion.
  EXPECT_EQ(FramesInThisProgram(blocks[0]), 62u) << Describe(blocks);
}

}  // namespace
}  // namespace lyrane
