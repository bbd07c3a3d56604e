// Calls into code that is not ours (a tag-reader plug-in's library, written in any language)
// under a frame-based structured-exception handler: an access violation in it, or a foreign
// language's error raised as a structured exception, ends that call instead of Winamp.
#pragma once
#include <windows.h>

#include <exception>
#include <type_traits>

#include "base/handles_win.h"

namespace lyrane {

// The code a call reports when a C++ exception left the foreign code: GCC's own code for its
// throws ("GCC" in the low bytes), whichever runtime threw it.
inline constexpr DWORD kForeignCppException = 0x20474343;

// Runs fn(arg) below a structured-exception handler of its own frame. True when fn returned;
// false when a structured exception left it, with the exception's code in *code. The foreign
// frames in between are unwound first, so their own cleanup handlers run. Only exceptions that
// the foreign code lets out reach the handler: what it handles itself stays its own business.
// fn must let no C++ exception out (nothing of ours may unwind across the handler's frame).
bool CallUnderSehGuard(void (*fn)(void*), void* arg, DWORD* code) noexcept;

// In a catch (...): whether the exception being handled was thrown outside this module (its type
// belongs to another module's runtime), that is by the foreign code rather than by ours.
bool CaughtForeignException() noexcept;

// Runs `call` under the guard; false (with the code in *code) when a structured exception or a
// C++ exception of the foreign code ended it (kForeignCppException), which counts as the foreign
// code's fault alike. A C++ exception of our own code inside `call` goes on once the guard's
// frame is left.
template <class F>
bool CallForeign(F&& call, DWORD* code = nullptr) {
  struct Context {
    std::remove_reference_t<F>* call;
    std::exception_ptr error;
    bool foreignThrow;
  } context{&call, nullptr, false};
  DWORD c = 0;
  bool returned = CallUnderSehGuard(
      [](void* p) {
        auto* ctx = static_cast<Context*>(p);
        try {
          (*ctx->call)();
        } catch (...) {
          // A foreign exception is not kept: its type and destructor live in a library that may
          // be unloaded before it would be looked at again.
          if (CaughtForeignException()) ctx->foreignThrow = true;
          else ctx->error = std::current_exception();
        }
      },
      &context, &c);
  if (context.foreignThrow) {
    returned = false;
    c = kForeignCppException;
  }
  if (code) *code = c;
  if (context.error) std::rethrow_exception(context.error);
  return returned;
}

// A library of a foreign plug-in, freed under the guard: its DllMain is its code too.
struct ForeignModuleTraits {
  using pointer = HMODULE;
  static pointer Invalid() noexcept { return nullptr; }
  static void Close(pointer h) noexcept {
    CallForeign([h] { FreeLibrary(h); });
  }
};
using UniqueForeignModule = UniqueHandle<ForeignModuleTraits>;

}  // namespace lyrane
