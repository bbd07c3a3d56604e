// Owners of Win32 handles and scope guards. Each owner frees what it holds exactly once, when it
// goes or is reset; none of them can be copied, all of them can be moved. Nothing outside these
// owners calls CloseHandle, DeleteObject, DeleteDC, ReleaseDC, EndPaint, FindClose, FreeLibrary,
// UnhookWindowsHookEx or LocalFree on a handle of its own (the shared block's view has its own owner in
// api/sharedblock.h).
#pragma once
#include <windows.h>

#include <type_traits>
#include <utility>

namespace lyrane {

// UniqueHandle<Traits>: Traits gives the handle type (`pointer`), the value that means "none"
// (`Invalid()`) and how it is freed (`Close(h)`).
template <class Traits>
class UniqueHandle {
 public:
  using pointer = typename Traits::pointer;

  UniqueHandle() noexcept = default;
  explicit UniqueHandle(pointer h) noexcept : h_(h) {}
  UniqueHandle(UniqueHandle&& other) noexcept : h_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  ~UniqueHandle() { reset(); }

  pointer get() const noexcept { return h_; }
  explicit operator bool() const noexcept { return h_ != Traits::Invalid(); }
  // Gives the handle up: the caller frees it now.
  pointer release() noexcept { return std::exchange(h_, Traits::Invalid()); }
  void reset(pointer h = Traits::Invalid()) noexcept {
    pointer old = std::exchange(h_, h);
    if (old != Traits::Invalid()) Traits::Close(old);
  }

 private:
  pointer h_ = Traits::Invalid();
};

namespace handle_traits {
struct Kernel {  // events, threads, mappings, processes: 0 means none
  using pointer = HANDLE;
  static pointer Invalid() noexcept { return nullptr; }
  static void Close(pointer h) noexcept { CloseHandle(h); }
};
struct File {  // CreateFile: INVALID_HANDLE_VALUE means none
  using pointer = HANDLE;
  static pointer Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(pointer h) noexcept { CloseHandle(h); }
};
template <class T>
struct Gdi {  // fonts, bitmaps, brushes
  using pointer = T;
  static pointer Invalid() noexcept { return nullptr; }
  static void Close(pointer h) noexcept { DeleteObject(h); }
};
struct MemoryDc {  // CreateCompatibleDC / CreateDC
  using pointer = HDC;
  static pointer Invalid() noexcept { return nullptr; }
  static void Close(pointer h) noexcept { DeleteDC(h); }
};
struct Find {  // FindFirstFile: INVALID_HANDLE_VALUE means none
  using pointer = HANDLE;
  static pointer Invalid() noexcept { return INVALID_HANDLE_VALUE; }
  static void Close(pointer h) noexcept { FindClose(h); }
};
struct Module {  // LoadLibrary
  using pointer = HMODULE;
  static pointer Invalid() noexcept { return nullptr; }
  static void Close(pointer h) noexcept { FreeLibrary(h); }
};
struct Hook {  // SetWindowsHookEx
  using pointer = HHOOK;
  static pointer Invalid() noexcept { return nullptr; }
  static void Close(pointer h) noexcept { UnhookWindowsHookEx(h); }
};
struct Local {  // what the system allocated with LocalAlloc for the caller (SIDs, descriptors)
  using pointer = HLOCAL;
  static pointer Invalid() noexcept { return nullptr; }
  static void Close(pointer h) noexcept { LocalFree(h); }
};
}  // namespace handle_traits

using UniqueKernelHandle = UniqueHandle<handle_traits::Kernel>;
using UniqueFile = UniqueHandle<handle_traits::File>;
template <class T>
using UniqueGdi = UniqueHandle<handle_traits::Gdi<T>>;
using UniqueFont = UniqueGdi<HFONT>;
using UniqueBitmap = UniqueGdi<HBITMAP>;
using UniqueBrush = UniqueGdi<HBRUSH>;
using UniqueMemoryDc = UniqueHandle<handle_traits::MemoryDc>;
using UniqueFind = UniqueHandle<handle_traits::Find>;
using UniqueModule = UniqueHandle<handle_traits::Module>;
using UniqueHook = UniqueHandle<handle_traits::Hook>;
using UniqueLocal = UniqueHandle<handle_traits::Local>;

// The export `name` of `module` as a function of type F, null when there is none. (The detour
// through void (*)() is the one cast between function types that says "any function".)
template <class F>
F ProcAddress(HMODULE module, const char* name) noexcept {
  static_assert(std::is_pointer_v<F>, "F is a function pointer type");
  return module ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
                : nullptr;
}

// The device context of a window from GetDC, given back with ReleaseDC.
class WindowDc {
 public:
  explicit WindowDc(HWND wnd) noexcept : wnd_(wnd), dc_(GetDC(wnd)) {}
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  ~WindowDc() {
    if (dc_) ReleaseDC(wnd_, dc_);
  }
  HDC get() const noexcept { return dc_; }
  explicit operator bool() const noexcept { return dc_ != nullptr; }

 private:
  HWND wnd_;
  HDC dc_;
};

// A window's painting in WM_PAINT: BeginPaint when made, EndPaint when it goes, whatever the
// painting in between throws. It stays in the scope it was made in, so it can be neither copied
// nor moved.
class PaintDc {
 public:
  explicit PaintDc(HWND wnd) noexcept : wnd_(wnd), dc_(BeginPaint(wnd, &ps_)) {}
  PaintDc(const PaintDc&) = delete;
  PaintDc& operator=(const PaintDc&) = delete;
  // EndPaint even when BeginPaint gave no device context: each BeginPaint has its EndPaint.
  ~PaintDc() { EndPaint(wnd_, &ps_); }
  HDC get() const noexcept { return dc_; }
  const PAINTSTRUCT& ps() const noexcept { return ps_; }

 private:
  HWND wnd_;
  PAINTSTRUCT ps_ = {};
  HDC dc_;
};

// Selects an object into a device context for the guard's scope and selects the one it replaced
// back when it goes. The object must outlive the guard: declare its owner first.
class SelectGuard {
 public:
  SelectGuard(HDC dc, HGDIOBJ obj) noexcept : dc_(dc), old_(obj ? SelectObject(dc, obj) : nullptr) {}
  SelectGuard(const SelectGuard&) = delete;
  SelectGuard& operator=(const SelectGuard&) = delete;
  ~SelectGuard() {
    if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
  }

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// Runs `f` when the scope ends, unless dismissed: for the rare undo that no owner above fits.
template <class F>
class ScopeExit {
 public:
  explicit ScopeExit(F f) noexcept(std::is_nothrow_move_constructible_v<F>) : f_(std::move(f)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() {
    if (armed_) f_();
  }
  void Dismiss() noexcept { armed_ = false; }

 private:
  F f_;
  bool armed_ = true;
};

}  // namespace lyrane
