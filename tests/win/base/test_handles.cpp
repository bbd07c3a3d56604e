// The handle owners free once and exactly what they hold; the error helper keeps the system's
// code and text.
#include <gtest/gtest.h>
#include <windows.h>

#include "base/errors_win.h"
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

TEST(Win32Errors, CarryTheCodeAndTheSystemText) {
  // Sets a known code for ThrowLastError to pick up; another system call in between could replace
  // it.
  SetLastError(ERROR_FILE_NOT_FOUND);
  try {
    ThrowLastError("Cannot open file \"x\"");
    FAIL() << "nothing thrown";
  } catch (const Win32Error& e) {
    EXPECT_EQ(e.code(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(std::string(e.what()),
              "Cannot open file \"x\". " + SystemMessage(ERROR_FILE_NOT_FOUND));
    // The code is 2, so this rules out a text that merely repeats the number.
    EXPECT_NE(SystemMessage(ERROR_FILE_NOT_FOUND), "Error 2");
    EXPECT_NE(SystemMessage(ERROR_FILE_NOT_FOUND).back(), '\n');
  }
}

}  // namespace
}  // namespace lyrane
