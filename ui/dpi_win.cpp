#include "ui/dpi_win.h"

#include "base/handles_win.h"

namespace lyrane {

namespace {

// Looked up at run time: the plug-in still loads on systems older than the calls.
template <class F>
F User32Entry(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  return user32 ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(user32, name))) : nullptr;
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using EnableNonClientDpiScalingFn = BOOL(WINAPI*)(HWND);

}  // namespace

int ScreenDpi() {
  const int dpi = GetDeviceCaps(WindowDc(nullptr).get(), LOGPIXELSY);
  return dpi > 0 ? dpi : kDesignDpi;
}

int WindowDpi(HWND wnd) {
  static const auto getDpiForWindow = User32Entry<GetDpiForWindowFn>("GetDpiForWindow");
  if (wnd && getDpiForWindow)
    if (const UINT dpi = getDpiForWindow(wnd)) return static_cast<int>(dpi);
  return ScreenDpi();
}

int ScaleToDpi(int px96, int dpi) { return MulDiv(px96, dpi, kDesignDpi); }

int UnscaleFromDpi(int px, int dpi) { return dpi > 0 ? MulDiv(px, kDesignDpi, dpi) : px; }

RECT ScaleToDpi(const RECT& r, int dpi) {
  return {ScaleToDpi(r.left, dpi), ScaleToDpi(r.top, dpi), ScaleToDpi(r.right, dpi), ScaleToDpi(r.bottom, dpi)};
}

void EnableNonClientDpiScaling(HWND wnd) {
  static const auto enable = User32Entry<EnableNonClientDpiScalingFn>("EnableNonClientDpiScaling");
  if (enable) enable(wnd);
}

}  // namespace lyrane
