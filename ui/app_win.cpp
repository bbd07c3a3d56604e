#include "ui/app_win.h"

#include <commctrl.h>

#include <iterator>
#include <stdexcept>

#include "base/errors_win.h"
#include "base/handles_win.h"
#include "base/info_win.h"
#include "ui/dpi_win.h"
#include "ui/timer_win.h"

namespace lyrane {

namespace {

unsigned g_hintPause = 500;
unsigned g_hintHidePause = 2500;

// The activation context that selects comctl32 version 6: the module's own manifest when it
// carries one, else the one the shell ships for exactly this purpose.
HANDLE VisualStylesContext() {
  static HANDLE ctx = [] {
    wchar_t path[MAX_PATH] = {};
    ACTCTXW ac = {};
    ac.cbSize = sizeof ac;
    ac.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    if (FindResourceW(ThisModule(), MAKEINTRESOURCEW(2), MAKEINTRESOURCEW(24)) &&
        GetModuleFileNameW(ThisModule(), path, MAX_PATH) < MAX_PATH) {
      ac.lpSource = path;
      ac.lpResourceName = MAKEINTRESOURCEW(2);
      HANDLE h = CreateActCtxW(&ac);
      if (h != INVALID_HANDLE_VALUE) return h;
    }
    if (GetSystemDirectoryW(path, MAX_PATH)) {
      std::wstring shell = std::wstring(path) + L"\\shell32.dll";
      ac.lpSource = shell.c_str();
      ac.lpResourceName = MAKEINTRESOURCEW(124);
      HANDLE h = CreateActCtxW(&ac);
      if (h != INVALID_HANDLE_VALUE) return h;
    }
    return INVALID_HANDLE_VALUE;
  }();
  return ctx;
}

LRESULT CALLBACK UtilityWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return WithExceptionLog([&]() -> LRESULT {
    if (msg == WM_TIMER) {
      Timer::Dispatch(wParam);
      return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
  });
}

}  // namespace

VisualStylesScope::VisualStylesScope() {
  HANDLE ctx = VisualStylesContext();
  if (ctx != INVALID_HANDLE_VALUE) active_ = ActivateActCtx(ctx, &cookie_) != FALSE;
}

VisualStylesScope::~VisualStylesScope() {
  if (active_) DeactivateActCtx(0, cookie_);
}

void InitUi() {
  static bool done = false;
  if (done) return;
  VisualStylesScope styles;
  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_TAB_CLASSES |
                                              ICC_BAR_CLASSES | ICC_UPDOWN_CLASS | ICC_PROGRESS_CLASS |
                                              ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&icc);
  done = true;
}

HFONT DialogFontAt(int dpi) {
  // A handful of dpis at most (one per monitor scale the user has), each font made once: forms
  // share them, and a control keeps its font for as long as it lives.
  struct Made {
    int dpi;
    HFONT font;
  };
  static Made made[16] = {};
  static int count = 0;
  if (dpi <= 0) dpi = kDesignDpi;
  for (int i = 0; i < count; ++i)
    if (made[i].dpi == dpi) return made[i].font;
  HFONT f = CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"MS Shell Dlg");
  if (!f) return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  if (count < static_cast<int>(std::size(made))) made[count++] = {dpi, f};
  return f;
}

HFONT DialogFont() { return DialogFontAt(kDesignDpi); }

unsigned HintPause() { return g_hintPause; }
unsigned HintHidePause() { return g_hintHidePause; }
void SetHintPause(unsigned ms) { g_hintPause = ms; }
void SetHintHidePause(unsigned ms) { g_hintHidePause = ms; }

void RegisterUiClass(const char* name, WNDPROC proc, UINT style, HBRUSH background, HCURSOR cursor) {
  // A Unicode class: its windows take and give text as UTF-16, whatever the ANSI code page.
  const std::wstring className = Widen(name);
  WNDCLASSW wc = {};
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hInstance = ThisModule();
  wc.hCursor = cursor ? cursor : LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = background;
  wc.lpszClassName = className.c_str();
  if (RegisterClassW(&wc)) return;
  const DWORD error = GetLastError();
  if (error != ERROR_CLASS_ALREADY_EXISTS)
    LYRANE_THROW_WIN32(error, "RegisterClassW", std::string("Cannot register the window class ") + name);
}

namespace {
thread_local HWND t_utility = nullptr;
}  // namespace

void ShutdownUi() {
  if (t_utility && IsWindow(t_utility)) DestroyWindow(t_utility);
  t_utility = nullptr;
  for (const wchar_t* cls : {L"LyraneForm", L"LyranePanel", L"LyraneBevel", L"LyraneHint", L"LyraneUtilWnd"})
    UnregisterClassW(cls, ThisModule());
}

bool VisualStylesAvailable() { return VisualStylesContext() != INVALID_HANDLE_VALUE; }

HWND ExistingUtilityWindow() { return t_utility && IsWindow(t_utility) ? t_utility : nullptr; }

HWND UtilityWindow() {
  HWND& wnd = t_utility;
  if (wnd && IsWindow(wnd)) return wnd;
  RegisterUiClass("LyraneUtilWnd", UtilityWndProc);
  // A hidden tool window rather than a message-only one: it also owns popup menus shown
  // without a form.
  wnd = CreateWindowExW(WS_EX_TOOLWINDOW, L"LyraneUtilWnd", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, ThisModule(),
                        nullptr);
  LYRANE_THROW_LAST_ERROR_IF(!wnd, "CreateWindowExW", "Cannot create the utility window");
  return wnd;
}

bool ForceForeground(HWND wnd) {
  if (!IsWindow(wnd) || GetForegroundWindow() == wnd) return false;
  // Input of our own lets this process take the foreground.
  INPUT in = {};
  in.type = INPUT_MOUSE;
  SendInput(1, &in, sizeof in);
  bool ok = SetForegroundWindow(wnd) != FALSE;
  if (IsIconic(wnd)) OpenIcon(wnd);
  return ok;
}

}  // namespace lyrane
