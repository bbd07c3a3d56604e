#include "base/sehguard_win.h"

#include <cxxabi.h>

#include <csignal>
#include <mutex>
#include <typeinfo>

// The guard's frame is written in assembly: GCC has no __try/__except. On x86_64 the frame names
// its handler in its unwind information (.seh_handler), and the handler unwinds to a recovery
// point in the same frame with RtlUnwindEx. On i686, where this toolchain's C++ knows nothing of
// structured exceptions, the frame links an exception registration record into the thread's
// chain (fs:0) itself; the handler unwinds the frames above it with RtlUnwind and resumes the
// frame at its recovery point, with the record still linked, as a compiler's __except does.

extern "C" {
int lyrane_seh_call(void (*fn)(void*), void* arg, DWORD* code);
}

#if defined(__x86_64__)

// int lyrane_seh_call(fn, arg, code): no frame register, so the establisher frame is rsp after
// the prologue; `code` is kept in its home slot, 64 bytes above.
asm(R"(
  .text
  .globl lyrane_seh_call
  .def lyrane_seh_call; .scl 2; .type 32; .endef
  .seh_proc lyrane_seh_call
lyrane_seh_call:
  pushq %rbp
  .seh_pushreg %rbp
  subq $32, %rsp
  .seh_stackalloc 32
  .seh_endprologue
  .seh_handler lyrane_seh_handler, @except
  movq %r8, 64(%rsp)
  movq %rcx, %rax
  movq %rdx, %rcx
  callq *%rax
  nop
  movl $1, %eax
.Llyrane_seh_done:
  addq $32, %rsp
  popq %rbp
  retq
  .globl lyrane_seh_recover
lyrane_seh_recover:
  xorl %eax, %eax
  jmp .Llyrane_seh_done
  .seh_endproc
)");

extern "C" {
void lyrane_seh_recover();

EXCEPTION_DISPOSITION lyrane_seh_handler(EXCEPTION_RECORD* record, void* frame, CONTEXT* context,
                                         DISPATCHER_CONTEXT* dispatcher) {
  // GCC's C++ throws are structured exceptions too, but none reaches this frame: the trampoline
  // between catches every one, ours and the foreign code's.
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  **reinterpret_cast<DWORD**>(static_cast<char*>(frame) + 64) = record->ExceptionCode;
  // Does not return: the frames above are unwound and lyrane_seh_call answers 0.
  RtlUnwindEx(frame, reinterpret_cast<void*>(&lyrane_seh_recover), record, nullptr, context,
              dispatcher->HistoryTable);
  return ExceptionContinueSearch;
}
}

#elif defined(__i386__)

// int __cdecl lyrane_seh_call(fn, arg, code). The registration record on the stack: previous
// record, handler, code pointer, the frame's stack pointer (the record's own address) and ebp.
asm(R"(
  .text
  .globl _lyrane_seh_call
_lyrane_seh_call:
  pushl %ebp
  movl %esp, %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  pushl %ebp
  pushl $0
  pushl 16(%ebp)
  pushl $_lyrane_seh_handler
  pushl %fs:0
  movl %esp, 12(%esp)
  movl %esp, %fs:0
  pushl 12(%ebp)
  call *8(%ebp)
  addl $4, %esp
  movl $1, %eax
.Llyrane_seh_done:
  movl (%esp), %ecx
  movl %ecx, %fs:0
  addl $20, %esp
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  ret
.Llyrane_seh_recover:
  xorl %eax, %eax
  jmp .Llyrane_seh_done
  .globl _lyrane_seh_resume
_lyrane_seh_resume:
  movl 4(%esp), %ecx
  movl 16(%ecx), %ebp
  movl %ecx, %esp
  jmp .Llyrane_seh_recover
)");

extern "C" {
// Back into lyrane_seh_call's frame, whose record is `registration`; it answers 0.
[[noreturn]] void lyrane_seh_resume(void* registration);

struct LyraneSehRegistration {
  void* previous;
  void* handler;
  DWORD* code;
  void* stack;
  void* framePointer;
};

EXCEPTION_DISPOSITION __cdecl lyrane_seh_handler(EXCEPTION_RECORD* record, void* frame, CONTEXT*, void*) {
  if (record->ExceptionFlags & (EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND)) return ExceptionContinueSearch;
  *static_cast<LyraneSehRegistration*>(frame)->code = record->ExceptionCode;
  // Every record above ours is unwound and unlinked; ours stays the head of the chain, and the
  // frame that linked it takes it out as it returns.
  RtlUnwind(frame, nullptr, record, nullptr);
  lyrane_seh_resume(frame);
}
}

#else
#error "the guard is written for x86_64 and i686"
#endif

namespace lyrane {

namespace {

#if defined(__i386__)
// On i686 a GCC-built library's C++ exception is unwound by its own runtime, which knows only
// that library's frames: one it lets out finds no handler and ends in abort(). While a guarded
// call runs, SIGABRT of the shared C runtime becomes a structured exception instead, which the
// guard's frame takes as a fault of the foreign code, like an access violation. The foreign
// frames are then left without their cleanup: there is no other way back from them.
thread_local int tGuardedCalls = 0;
std::mutex gAbortLock;
int gArmedCalls = 0;
void (*gEarlierAbortHandler)(int) = SIG_DFL;

void OnAbort(int) {
  if (tGuardedCalls > 0) RaiseException(kForeignCppException, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  // Not inside a guarded call on this thread: the handling there was before, or the default end.
  std::signal(SIGABRT, gEarlierAbortHandler);
  std::raise(SIGABRT);
}

// Arms the abort catch for the time of one guarded call; the first call in arms it, the last out
// puts the earlier handler back (unless someone has set another since).
class AbortCatch {
 public:
  AbortCatch() noexcept {
    ++tGuardedCalls;
    const std::lock_guard<std::mutex> lock(gAbortLock);
    if (gArmedCalls++ == 0) gEarlierAbortHandler = std::signal(SIGABRT, OnAbort);
    else std::signal(SIGABRT, OnAbort);  // the C runtime takes a handler away as it calls it
  }
  ~AbortCatch() {
    --tGuardedCalls;
    const std::lock_guard<std::mutex> lock(gAbortLock);
    if (--gArmedCalls == 0) {
      void (*current)(int) = std::signal(SIGABRT, gEarlierAbortHandler);
      if (current != OnAbort && current != SIG_DFL) std::signal(SIGABRT, current);
    }
  }
  AbortCatch(const AbortCatch&) = delete;
  AbortCatch& operator=(const AbortCatch&) = delete;
};
#endif

HMODULE ModuleOf(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     static_cast<LPCWSTR>(address), &module);
  return module;
}

}  // namespace

bool CaughtForeignException() noexcept {
  const std::type_info* type = abi::__cxa_current_exception_type();
  return type && ModuleOf(type) != ModuleOf(reinterpret_cast<const void*>(&CaughtForeignException));
}

bool CallUnderSehGuard(void (*fn)(void*), void* arg, DWORD* code) noexcept {
#if defined(__i386__)
  const AbortCatch abortCatch;
#endif
  DWORD c = 0;
  const bool returned = lyrane_seh_call(fn, arg, &c) != 0;
  if (code) *code = returned ? 0 : c;
  return returned;
}

}  // namespace lyrane
