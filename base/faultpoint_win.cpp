// The test build's fault points (see base/faultpoint.h).
#include <windows.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "base/faultpoint.h"
#include "base/handles_win.h"

namespace lyrane {

namespace {

volatile int gZero = 0;

// Each call takes 36 KiB, so the overflow comes in the stack probe while the stack pointer still
// stands well above the guard page: the handlers that log the fault run on that room, as they
// run on the reserve Windows keeps for them (Wine keeps none, and a handler with no stack left
// ends the process without the fault's code). The test of gZero (always 0) is a way out the
// compiler cannot rule out, so it compiles the recursion as written instead of refusing an
// endless one.
__attribute__((noinline, noclone)) int Recurse(int depth) {
  volatile char frame[36 * 1024];
  frame[0] = static_cast<char>(depth);
  if (gZero) return frame[0];
  return Recurse(depth + 1) + frame[0];
}

// The kind armed for `name` in LYRANE_FAULT ("a;b=access"), or empty when it is not armed.
std::string ArmedKind(const char* name) {
  char value[512] = {};
  DWORD n = GetEnvironmentVariableA("LYRANE_FAULT", value, sizeof value);
  if (n == 0 || n >= sizeof value) return {};
  std::string list(value);
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(';', start);
    if (end == std::string::npos) end = list.size();
    std::string point = list.substr(start, end - start), kind = "throw";
    if (auto eq = point.find('='); eq != std::string::npos) {
      kind = point.substr(eq + 1);
      point.resize(eq);
    }
    if (point == name) return kind;
    start = end + 1;
  }
  return {};
}

}  // namespace

bool FaultPointArmed(const char* name) { return !ArmedKind(name).empty(); }

void HitFaultPoint(const char* name) {
  const std::string kind = ArmedKind(name);
  if (kind.empty()) return;
  if (kind == "access") {
    *reinterpret_cast<volatile int*>(static_cast<uintptr_t>(gZero) + 16) = 1;
  } else if (kind == "divide") {
    gZero = 100 / gZero;
  } else if (kind == "stack") {
    Recurse(0);
  } else if (kind == "foreign") {
    // ntdll's own memset: the fault is raised outside the plug-in's code.
    using Fill = void*(__cdecl*)(void*, int, size_t);
    auto fill = ProcAddress<Fill>(GetModuleHandleA("ntdll.dll"), "memset");
    if (fill) fill(reinterpret_cast<void*>(static_cast<uintptr_t>(gZero) + 16), 0, 4);
  } else {
    throw std::runtime_error(std::string("Deliberate fault at ") + name);
  }
}

}  // namespace lyrane
