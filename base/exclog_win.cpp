#include "base/exclog_win.h"

#include "base/handles_win.h"
#include "base/info.h"
#include "base/info_win.h"
#include "base/widetext_win.h"

#include <dbghelp.h>

#include <atomic>
#include <cstdio>
#include <typeinfo>
#include <utility>

namespace lyrane {

namespace {

// The stack of the last throw on this thread, recorded before any unwinding starts.
struct ThrowStack {
  USHORT count = 0;
  void* frames[62];
};
thread_local ThrowStack lastThrow;

std::string ModuleBaseName(HMODULE module) {
  // Wide, so a module under a folder the code page lacks still has its name in the log (UTF-8).
  wchar_t path[MAX_PATH + 1] = {};
  GetModuleFileNameW(module, path, MAX_PATH);
  const wchar_t* slash = wcsrchr(path, L'\\');
  return Narrow(slash ? slash + 1 : path);
}

// Function names from the debug information, where the system's symbol handler can read it.
bool SymbolFromDebugInfo(void* addr, std::string& out) {
  using SymInitializeFn = BOOL(WINAPI*)(HANDLE, PCSTR, BOOL);
  using SymFromAddrFn = BOOL(WINAPI*)(HANDLE, DWORD64, PDWORD64, PSYMBOL_INFO);
  static HMODULE dbghelp = LoadLibraryW(L"dbghelp.dll");
  if (!dbghelp) return false;
  static auto symInit = ProcAddress<SymInitializeFn>(dbghelp, "SymInitialize");
  static auto symFromAddr = ProcAddress<SymFromAddrFn>(dbghelp, "SymFromAddr");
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

std::string StackText(void* const* frames, USHORT count) {
  std::string text;
  for (USHORT i = 0; i < count; ++i) {
    void* addr = frames[i];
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

UniqueFile CreateLog(const wchar_t* path, bool append) {
  UniqueFile f(CreateFileW(path, GENERIC_WRITE, 0, nullptr, append ? OPEN_ALWAYS : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr));
  LARGE_INTEGER size = {};
  // A log grown past this is started afresh, so faults that Winamp outlives cannot fill the disk.
  constexpr LONGLONG kMaxAppendedLog = 64 * 1024;
  if (f && append && GetFileSizeEx(f.get(), &size) && size.QuadPart > kMaxAppendedLog) {
    f.reset();
    return CreateLog(path, false);
  }
  if (f && append) SetFilePointerEx(f.get(), {}, nullptr, FILE_END);
  return f;
}

// The settings folder may not exist yet when the plug-in has never saved: each level is made.
void CreateFolders(const std::wstring& folder) {
  for (size_t cut = folder.find(L'\\', 3); cut != std::wstring::npos; cut = folder.find(L'\\', cut + 1))
    CreateDirectoryW(folder.substr(0, cut).c_str(), nullptr);
  CreateDirectoryW(folder.c_str(), nullptr);
}

// One writer of the log at a time, whichever thread writes; under it, whether the log holds the
// faults of this run (a later fault is added below them) or anything else (replaced).
SRWLOCK gLogLock = SRWLOCK_INIT;
bool gLogHoldsFaults = false;
// Set while this thread writes the log: a fault of its own then is not logged on top (it would
// wait for the lock this thread holds).
thread_local bool tWritingLog = false;

void WriteLog(const std::string& text, bool fault) {
  AcquireSRWLockExclusive(&gLogLock);
  tWritingLog = true;
  // Released however the writing ends, or the next fault would wait for it for ever.
  const ScopeExit release([] {
    tWritingLog = false;
    ReleaseSRWLockExclusive(&gLogLock);
  });
  const bool append = fault && gLogHoldsFaults;
  UniqueFile f = CreateLog(kExceptionLogPathW, append);
  if (!f) {
    const std::string folder = Info::UserProductFolder();
    if (!folder.empty()) {
      CreateFolders(WidePath(folder));
      f = CreateLog(WidePath(FallbackExceptionLogPath()).c_str(), append);
    }
  }
  if (f) {
    DWORD written = 0;
    WriteFile(f.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  }
  gLogHoldsFaults = fault;
}

// --- hardware faults ---

constexpr int kMaxFaultModules = 4;
std::atomic<HMODULE> faultModules[kMaxFaultModules];
std::atomic<PVOID> faultHandler{nullptr};

const char* FaultName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "Access violation";
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED: return "Array bounds exceeded";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "Misaligned data";
    case EXCEPTION_FLT_DIVIDE_BY_ZERO: return "Floating-point division by zero";
    case EXCEPTION_FLT_INVALID_OPERATION: return "Invalid floating-point operation";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "Illegal instruction";
    case EXCEPTION_IN_PAGE_ERROR: return "In-page error";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "Integer division by zero";
    case EXCEPTION_INT_OVERFLOW: return "Integer overflow";
    case EXCEPTION_PRIV_INSTRUCTION: return "Privileged instruction";
    case EXCEPTION_STACK_OVERFLOW: return "Stack overflow";
    default: return nullptr;  // C++ throws and the system's own notifications are not faults
  }
}

bool InOurModules(const void* addr) {
  for (auto& m : faultModules) {
    HMODULE module = m.load(std::memory_order_acquire);
    if (module && InsideImage(module, addr)) return true;
  }
  return false;
}

// This thread's information block, through its own address (NT_TIB::Self) at fs:[0x18] on i686,
// gs:[0x30] on x86_64. GCC takes the segment-relative read inside NtCurrentTeb for an access to
// an empty array and warns.
const NT_TIB* CurrentTib() {
  const NT_TIB* self;
#if defined(_M_X64) || defined(__x86_64__)
  __asm__("movq %%gs:0x30, %0" : "=r"(self));
#else
  __asm__("movl %%fs:0x18, %0" : "=r"(self));
#endif
  return self;
}

// The committed part of this thread's stack, which can be read without a fault.
struct StackBounds {
  ULONG_PTR low, high;
};
StackBounds ThisThreadsStack() {
  const NT_TIB* tib = CurrentTib();
  return {reinterpret_cast<ULONG_PTR>(tib->StackLimit), reinterpret_cast<ULONG_PTR>(tib->StackBase)};
}

#if defined(_M_X64) || defined(__x86_64__)
// A read that reports bad memory instead of faulting.
bool ReadGuarded(ULONG_PTR at, void* out, SIZE_T size) {
  SIZE_T got = 0;
  return ReadProcessMemory(GetCurrentProcess(), reinterpret_cast<const void*>(at), out, size, &got) && got == size;
}
#else
// 32-bit code is built with frame pointers: the return addresses along the EBP chain from the
// frame at `ebp`, within the stack `bounds`, appended to frames[n..max).
USHORT WalkFrameChain(ULONG_PTR ebp, const StackBounds& bounds, void** frames, USHORT n, USHORT max) {
  while (n < max && ebp >= bounds.low && ebp + 2 * sizeof(ULONG_PTR) <= bounds.high && (ebp & 3) == 0) {
    const auto* frame = reinterpret_cast<const ULONG_PTR*>(ebp);
    if (!frame[1]) break;
    frames[n++] = reinterpret_cast<void*>(frame[1]);
    if (frame[0] <= ebp) break;  // the chain only ever goes up the stack
    ebp = frame[0];
  }
  return n;
}
#endif

// The frames of the faulting thread from its context, which is changed as it is walked: the
// faulting instruction first, then the return addresses. Nothing outside the thread's committed
// stack is read, so a stack that has overflowed gives no second fault.
USHORT WalkFaultStack(CONTEXT& ctx, void** frames, USHORT max) {
  const StackBounds stack = ThisThreadsStack();
  USHORT n = 0;
#if defined(_M_X64) || defined(__x86_64__)
  while (n < max && ctx.Rip) {
    frames[n++] = reinterpret_cast<void*>(ctx.Rip);
    if (ctx.Rsp < stack.low || ctx.Rsp + sizeof(DWORD64) > stack.high) break;
    DWORD64 imageBase = 0;
    PRUNTIME_FUNCTION fn = RtlLookupFunctionEntry(ctx.Rip, &imageBase, nullptr);
    if (fn) {
      PVOID handlerData = nullptr;
      DWORD64 establisher = 0;
      RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, ctx.Rip, fn, &ctx, &handlerData, &establisher, nullptr);
    } else {
      // A leaf function: the return address is at the top of the stack.
      if (!ReadGuarded(ctx.Rsp, &ctx.Rip, sizeof ctx.Rip)) break;
      ctx.Rsp += 8;
    }
  }
#else
  frames[n++] = reinterpret_cast<void*>(ctx.Eip);
  n = WalkFrameChain(ctx.Ebp, stack, frames, n, max);
#endif
  return n;
}

// One fault on its way to the log, in static memory: the faulting thread's own stack may be all
// but gone.
struct FaultJob {
  DWORD code = 0;
  void* address = nullptr;
  alignas(16) CONTEXT walk;
  void* frames[62];
  USHORT count = 0;
};
FaultJob gJob;
// The text is built and written on a fiber of its own stack, made with the handler: the faulting
// thread switches to it and back, so nothing is started inside the handler and an overflowed
// stack is not used. One fault at a time has it; a second thread's fault waits its turn, so both
// are written, each whole.
LPVOID gWriterFiber = nullptr;
LPVOID gReturnFiber = nullptr;
HANDLE gWriterFree = nullptr;  // auto-reset: set while no fault has the writer
// Set while this thread is inside the handler: a fault of the logging itself is not logged.
thread_local bool tInFaultHandler = false;

void WriteFault(const FaultJob& job) {
  try {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       static_cast<LPCSTR>(job.address), &module);
    char head[320];
    std::snprintf(head, sizeof head, "%s (exception %08lX) at %s+0x%llx\r\n", FaultName(job.code),
                  static_cast<unsigned long>(job.code), ModuleBaseName(module).c_str(),
                  static_cast<unsigned long long>(static_cast<char*>(job.address) - reinterpret_cast<char*>(module)));
    WriteLog(head + StackText(job.frames, job.count), true);
  } catch (...) {
    // Nothing may be raised on top of the fault.
  }
}

void CALLBACK FaultWriter(LPVOID) {
  for (;;) {
    WriteFault(gJob);
    SwitchToFiber(gReturnFiber);
  }
}

LONG CALLBACK FaultHandler(PEXCEPTION_POINTERS info) {
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  if (!FaultName(record->ExceptionCode) || !InOurModules(record->ExceptionAddress) || tWritingLog ||
      tInFaultHandler)
    return EXCEPTION_CONTINUE_SEARCH;
  // Bounded: should the fault holding the writer be stuck, Windows goes on with this one unlogged.
  if (WaitForSingleObject(gWriterFree, 5000) != WAIT_OBJECT_0) return EXCEPTION_CONTINUE_SEARCH;
  tInFaultHandler = true;
  gJob.code = record->ExceptionCode;
  gJob.address = record->ExceptionAddress;
  gJob.walk = *info->ContextRecord;
  gJob.count = WalkFaultStack(gJob.walk, gJob.frames, 62);
  const bool wasFiber = IsThreadAFiber();
  // GetCurrentFiber, read through the information block as above.
  gReturnFiber = wasFiber ? CurrentTib()->FiberData : ConvertThreadToFiber(nullptr);
  if (gReturnFiber) {
    SwitchToFiber(gWriterFiber);
    if (!wasFiber) ConvertFiberToThread();
  }
  tInFaultHandler = false;
  SetEvent(gWriterFree);
  return EXCEPTION_CONTINUE_SEARCH;
}

bool StartFaultWriter() {
  if (!gWriterFree && !(gWriterFree = CreateEventW(nullptr, FALSE, TRUE, nullptr))) return false;
  if (!gWriterFiber) gWriterFiber = CreateFiberEx(64 * 1024, 256 * 1024, FIBER_FLAG_FLOAT_SWITCH, FaultWriter, nullptr);
  return gWriterFiber != nullptr;
}

}  // namespace

std::string FallbackExceptionLogPath() { return JoinPath(Info::UserProductFolder(), "lyrane.log"); }

__attribute__((noinline)) void RecordThrowStack() noexcept {
#if defined(_M_X64) || defined(__x86_64__)
  // Skip this routine and the throw wrapper: the first frame is the throwing code.
  lastThrow.count = CaptureStackBackTrace(2, 62, lastThrow.frames, nullptr);
#else
  // From the throw wrapper's frame on, so the first frame is the throwing code. Not through
  // CaptureStackBackTrace: 32-bit Wine's starts one frame later than Windows' and loses it.
  const auto* own = static_cast<const ULONG_PTR*>(__builtin_frame_address(0));
  lastThrow.count = WalkFrameChain(own[0], ThisThreadsStack(), lastThrow.frames, 0, 62);
#endif
}

std::string LastThrowStackText() { return StackText(lastThrow.frames, lastThrow.count); }

void ExceptionLog() noexcept {
  try {
    WriteLog(LastThrowStackText(), false);
  } catch (...) {
    // Building or writing the log must never raise anything of its own.
  }
}

void AddFaultLogModule(HMODULE module) noexcept {
  if (!module) return;
  for (auto& m : faultModules) {
    HMODULE expected = nullptr;
    if (m.load() == module || m.compare_exchange_strong(expected, module)) break;
  }
  // The writer is made before the first fault can come: nothing is made inside the handler.
  if (!faultHandler.load() && StartFaultWriter())
    faultHandler.store(AddVectoredExceptionHandler(1, FaultHandler));
}

void StopFaultLog() noexcept {
  if (PVOID h = faultHandler.exchange(nullptr)) RemoveVectoredExceptionHandler(h);
  for (auto& m : faultModules) m.store(nullptr);
  if (LPVOID fiber = std::exchange(gWriterFiber, nullptr)) DeleteFiber(fiber);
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
