// The handle owners (handles, paint scopes, hooks) free once and exactly what they hold; the error
// helper keeps the system's code and text.
#include <gtest/gtest.h>
#include <windows.h>

#include <stdexcept>
#include <type_traits>

#include "base/handles_win.h"

namespace lyrane {
namespace {

// The query fails for a closed handle, which makes it a test of openness that leaves the handle as
// it was.
bool IsOpen(HANDLE h) {
  DWORD flags = 0;
  return GetHandleInformation(h, &flags) != 0;
}

TEST(Handles, OwnersCloseOnceWhenTheyGoOrAreReset) {
  HANDLE raw = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ASSERT_TRUE(raw);
  {
    UniqueKernelHandle a(raw);
    UniqueKernelHandle b(std::move(a));  // the moved-from owner frees nothing
    EXPECT_FALSE(a);
    EXPECT_TRUE(IsOpen(raw));
    // Made while the first event is still open, so it cannot be given the same handle value, and
    // the checks below can tell the two apart.
    HANDLE second = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    b = UniqueKernelHandle(second);  // assignment frees the first
    EXPECT_FALSE(IsOpen(raw));
    EXPECT_TRUE(IsOpen(second));
    // Carries the second handle out of the block, where the check shows that the destructor closed
    // it.
    raw = second;
  }
  EXPECT_FALSE(IsOpen(raw));

  UniqueKernelHandle kept(CreateEventA(nullptr, TRUE, FALSE, nullptr));
  // After release the owner no longer closes the handle, so the test has to.
  HANDLE given = kept.release();
  EXPECT_FALSE(kept);
  EXPECT_TRUE(IsOpen(given));
  CloseHandle(given);
}

// CreateFile reports failure with INVALID_HANDLE_VALUE, not null, so a plain null test would take
// the failed open for a file.
TEST(Handles, AFileOwnerTakesInvalidHandleValueForNone) {
  UniqueFile none(CreateFileA("C:\\no\\such\\folder\\file.txt", GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr));
  EXPECT_FALSE(none);
  EXPECT_EQ(none.get(), INVALID_HANDLE_VALUE);
}

TEST(Handles, SelectGuardPutsTheFormerObjectBack) {
  UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
  ASSERT_TRUE(dc);
  UniqueFont font(CreateFontA(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial"));
  ASSERT_TRUE(font);
  HGDIOBJ before = GetCurrentObject(dc.get(), OBJ_FONT);
  {
    // The inner block ends the guard's life while the context and the font both still exist.
    SelectGuard guard(dc.get(), font.get());
    EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), font.get());
  }
  EXPECT_EQ(GetCurrentObject(dc.get(), OBJ_FONT), before);
  // Deselected, the font can go: DeleteObject of a selected font would fail.
  EXPECT_TRUE(DeleteObject(font.release()));
}

// What a window's WM_PAINT saw of its one PaintDc, inside the owner's scope and after it.
struct PaintSeen {
  bool throwInside = false;     // the painting throws, and the handler catches it outside the scope
  int paints = 0;
  bool drawnInside = false;     // the owner held the paint DC of this window, usable
  bool validatedInside = false; // BeginPaint took the update region
  int releasedAfter = -1;       // ReleaseDC of that DC once the owner went: 0, EndPaint gave it back
};

LRESULT CALLBACK PaintSeenProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* seen = reinterpret_cast<PaintSeen*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  if (msg != WM_PAINT || !seen) return DefWindowProcA(wnd, msg, wParam, lParam);
  ++seen->paints;
  HDC dc = nullptr;
  try {
    const PaintDc paint(wnd);
    dc = paint.get();
    seen->drawnInside = dc && paint.ps().hdc == dc && GetObjectType(dc) == OBJ_DC &&
                        PatBlt(dc, 0, 0, 4, 4, BLACKNESS);
    seen->validatedInside = !GetUpdateRect(wnd, nullptr, FALSE);
    if (seen->throwInside) throw std::runtime_error("painting failed");
  } catch (const std::runtime_error&) {
  }
  seen->releasedAfter = dc ? ReleaseDC(wnd, dc) : -1;
  return 0;
}

// The owner stays in its scope: one owner, one BeginPaint, one EndPaint.
static_assert(!std::is_copy_constructible_v<PaintDc> && !std::is_move_constructible_v<PaintDc>);

TEST(Handles, APaintDcEndsThePaintingWhenItGoesEvenWhenThePaintingThrows) {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PaintSeenProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "LyranePaintDcTest";
  ASSERT_TRUE(RegisterClassA(&wc));
  for (const bool throwInside : {false, true}) {
    SCOPED_TRACE(throwInside ? "the painting throws" : "the painting ends");
    HWND wnd = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40,
                               nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(wnd);
    UpdateWindow(wnd);  // the first painting, before anything is watched
    PaintSeen seen;
    seen.throwInside = throwInside;
    SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&seen));
    InvalidateRect(wnd, nullptr, TRUE);
    // Sent rather than left to UpdateWindow, which sends nothing while the desktop has not yet
    // shown the window.
    SendMessageA(wnd, WM_PAINT, 0, 0);
    EXPECT_EQ(seen.paints, 1);
    EXPECT_TRUE(seen.drawnInside);
    EXPECT_TRUE(seen.validatedInside);
    EXPECT_EQ(seen.releasedAfter, 0) << "the paint DC was still out after its owner went";
    RECT update;
    EXPECT_FALSE(GetUpdateRect(wnd, &update, FALSE)) << "the window asks to be painted again";
    SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
    DestroyWindow(wnd);
  }
  UnregisterClassA(wc.lpszClassName, wc.hInstance);
}

// A WH_GETMESSAGE hook of this thread that counts the messages it sees.
int gHookCalls = 0;
LRESULT CALLBACK CountingHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION) ++gHookCalls;
  return CallNextHookEx(nullptr, code, wParam, lParam);
}
HHOOK HookThisThread() { return SetWindowsHookExA(WH_GETMESSAGE, CountingHook, nullptr, GetCurrentThreadId()); }
// True when a message taken from this thread's queue passes the counting hook.
bool HookFires() {
  const int before = gHookCalls;
  PostThreadMessageA(GetCurrentThreadId(), WM_APP + 7, 0, 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, WM_APP + 7, WM_APP + 7, PM_REMOVE)) {
  }
  return gHookCalls > before;
}

TEST(Handles, AHookOwnerUnhooksOnceWhenItGoesOrIsReset) {
  HHOOK raw = HookThisThread();
  ASSERT_TRUE(raw);
  {
    UniqueHook kept;
    {
      UniqueHook first(raw);
      EXPECT_TRUE(HookFires());
      kept = std::move(first);
      EXPECT_FALSE(first);
    }  // the moved-from owner goes holding nothing
    EXPECT_TRUE(HookFires()) << "the moved-from owner unhooked";
    EXPECT_EQ(kept.get(), raw);
  }
  EXPECT_FALSE(HookFires()) << "still hooked after its owner went";
  EXPECT_FALSE(UnhookWindowsHookEx(raw)) << "the owner had not unhooked it";

  UniqueHook reset(HookThisThread());
  ASSERT_TRUE(reset);
  reset.reset();
  EXPECT_FALSE(reset);
  EXPECT_FALSE(HookFires()) << "still hooked after a reset";

  UniqueHook given(HookThisThread());
  HHOOK mine = given.release();
  EXPECT_FALSE(given);
  EXPECT_TRUE(HookFires()) << "a released hook is the caller's, still in place";
  EXPECT_TRUE(UnhookWindowsHookEx(mine));
}

// The first guard adds one at the end of its block and the dismissed one adds nothing, so the
// count is 1.
TEST(Handles, ScopeExitRunsUnlessDismissed) {
  int runs = 0;
  { ScopeExit guard([&] { ++runs; }); }
  {
    ScopeExit guard([&] { ++runs; });
    guard.Dismiss();
  }
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace lyrane
