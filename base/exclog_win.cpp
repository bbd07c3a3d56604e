#include "base/exclog_win.h"

#include <dbghelp.h>

#include <cstdio>
#include <typeinfo>

namespace lyrane {

namespace {

// The stack of the last throw on this thread, recorded before any unwinding starts.
struct ThrowStack {
  USHORT count = 0;
  void* frames[62];
};
thread_local ThrowStack lastThrow;

std::string ModuleBaseName(HMODULE module) {
  char path[MAX_PATH + 1] = {};
  GetModuleFileNameA(module, path, MAX_PATH);
  const char* slash = strrchr(path, '\\');
  return slash ? slash + 1 : path;
}

// Function names from the debug information, where the system's symbol handler can read it.
bool SymbolFromDebugInfo(void* addr, std::string& out) {
  using SymInitializeFn = BOOL(WINAPI*)(HANDLE, PCSTR, BOOL);
  using SymFromAddrFn = BOOL(WINAPI*)(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO);
  static HMODULE dbghelp = LoadLibraryA("dbghelp.dll");
  if (!dbghelp) return false;
  static auto symInit = reinterpret_cast<SymInitializeFn>(GetProcAddress(dbghelp, "SymInitialize"));
  static auto symFromAddr = reinterpret_cast<SymFromAddrFn>(GetProcAddress(dbghelp, "SymFromAddr"));
  static bool ready = symInit && symFromAddr && symInit(GetCurrentProcess(), nullptr, TRUE);
  if (!ready) return false;
  alignas(SYMBOL_INFO) char buf[sizeof(SYMBOL_INFO) + 256] = {};
  auto* sym = reinterpret_cast<SYMBOL_INFO*>(buf);
  sym->SizeOfStruct = sizeof(SYMBOL_INFO);
  sym->MaxNameLen = 255;
  DWORD64 displacement = 0;
  if (!symFromAddr(GetCurrentProcess(), reinterpret_cast<DWORD64>(addr), &displacement, sym)) return false;
  char line[320];
  std::snprintf(line, sizeof line, "%s+0x%llx", sym->Name, static_cast<unsigned long long>(displacement));
  out = line;
  return true;
}

// Otherwise the nearest exported name at or below the address, which is all a module without
// readable debug information can tell.
bool SymbolFromExports(HMODULE module, void* addr, std::string& out) {
  auto* base = reinterpret_cast<const BYTE*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const auto& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (!dir.VirtualAddress || !dir.Size) return false;
  auto* exp = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  auto* names = reinterpret_cast<const DWORD*>(base + exp->AddressOfNames);
  auto* ordinals = reinterpret_cast<const WORD*>(base + exp->AddressOfNameOrdinals);
  auto* functions = reinterpret_cast<const DWORD*>(base + exp->AddressOfFunctions);
  DWORD rva = static_cast<DWORD>(reinterpret_cast<const BYTE*>(addr) - base);
  DWORD best = 0;
  const char* bestName = nullptr;
  for (DWORD i = 0; i < exp->NumberOfNames; ++i) {
    if (ordinals[i] >= exp->NumberOfFunctions) continue;
    DWORD f = functions[ordinals[i]];
    if (f <= rva && f >= best) {
      best = f;
      bestName = reinterpret_cast<const char*>(base + names[i]);
    }
  }
  if (!bestName) return false;
  char line[320];
  std::snprintf(line, sizeof line, "%s+0x%lx (nearest export)", bestName, static_cast<unsigned long>(rva - best));
  out = line;
  return true;
}

// A walk past the outermost frame can yield addresses that no module really holds.
bool InsideImage(HMODULE module, const void* addr) {
  auto* base = reinterpret_cast<const BYTE*>(module);
  auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return false;
  auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  auto* p = static_cast<const BYTE*>(addr);
  return p >= base && p < base + nt->OptionalHeader.SizeOfImage;
}

}  // namespace

void RecordThrowStack() noexcept {
  // Skip this routine and the throw wrapper: the first frame is the throwing code.
  lastThrow.count = CaptureStackBackTrace(2, 62, lastThrow.frames, nullptr);
}

std::string LastThrowStackText() {
  std::string text;
  for (USHORT i = 0; i < lastThrow.count; ++i) {
    void* addr = lastThrow.frames[i];
    HMODULE module = nullptr;
    char line[512];
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            static_cast<LPCSTR>(addr), &module) ||
        !InsideImage(module, addr)) {
      std::snprintf(line, sizeof line, "%p\r\n", addr);
      text += line;
      continue;
    }
    // Return addresses point just past the call; one byte back lies inside the calling line.
    void* inCall = static_cast<char*>(addr) - 1;
    std::string function;
    if (!SymbolFromDebugInfo(inCall, function)) SymbolFromExports(module, inCall, function);
    std::snprintf(line, sizeof line, "%s+0x%llx%s%s\r\n", ModuleBaseName(module).c_str(),
                  static_cast<unsigned long long>(static_cast<char*>(addr) - reinterpret_cast<char*>(module)),
                  function.empty() ? "" : " ", function.c_str());
    text += line;
  }
  return text;
}

void ExceptionLog() noexcept {
  try {
    std::string text = LastThrowStackText();
    HANDLE f = CreateFileA(kExceptionLogPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
  } catch (...) {
    // Building or writing the log must never raise anything of its own.
  }
}

}  // namespace lyrane

// Every C++ throw in the module passes here first (linked with --wrap=__cxa_throw), so the stack
// is recorded where the exception was raised, before unwinding destroys it.
extern "C" {
[[noreturn]] void __real___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*));
[[noreturn]] void __wrap___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
  lyrane::RecordThrowStack();
  __real___cxa_throw(object, type, destroy);
}
}
