// A window's painting through PaintDc gives back what BeginPaint took: the update region stays
// validated and the caret that BeginPaint hid is shown again, also when the painting throws.
#include <windows.h>

#include <gtest/gtest.h>

#include <stdexcept>

#include "base/handles_win.h"
#include "tests/support/uitest.h"

namespace {

using lyrane::PaintDc;

constexpr POINT kCaretAt = {6, 6};
constexpr SIZE kCaretSize = {4, 12};

bool gThrowInside = false;
int gPaints = 0;

LRESULT CALLBACK CaretWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_PAINT) return DefWindowProcA(wnd, msg, wParam, lParam);
  ++gPaints;
  try {
    const PaintDc paint(wnd);
    if (gThrowInside) throw std::runtime_error("painting failed");
  } catch (const std::runtime_error&) {
  }
  return 0;
}

// Whether the caret's pixels are drawn now (the caret inverts the white background).
bool CaretDrawn(HWND wnd) {
  HDC dc = GetDC(wnd);
  const COLORREF inside = GetPixel(dc, kCaretAt.x + 1, kCaretAt.y + kCaretSize.cy / 2);
  ReleaseDC(wnd, dc);
  return inside == RGB(0, 0, 0);
}

class PaintDcCaret : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = CaretWindowProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "LyranePaintDcCaret";
    RegisterClassA(&wc);
    wnd_ = CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, "", WS_POPUP | WS_VISIBLE, 40, 40, 80, 40, nullptr,
                           nullptr, wc.hInstance, nullptr);
    ASSERT_NE(wnd_, nullptr);
    // A caret blinks only in the window with the keyboard focus.
    ASSERT_TRUE(uitest::FocusWindow(wnd_, wnd_));
    ASSERT_TRUE(CreateCaret(wnd_, nullptr, kCaretSize.cx, kCaretSize.cy));
    ASSERT_TRUE(SetCaretPos(kCaretAt.x, kCaretAt.y));
    ASSERT_TRUE(ShowCaret(wnd_));
    ASSERT_TRUE(uitest::PumpUntil([&] { return CaretDrawn(wnd_); })) << "the caret never showed";
  }
  void TearDown() override {
    DestroyCaret();
    if (wnd_) DestroyWindow(wnd_);
    UnregisterClassA("LyranePaintDcCaret", GetModuleHandleA(nullptr));
    gThrowInside = false;
  }
  HWND wnd_ = nullptr;
};

TEST_P(PaintDcCaret, ThePaintingShowsTheCaretAgainAndLeavesNothingToPaint) {
  gThrowInside = GetParam();
  gPaints = 0;
  InvalidateRect(wnd_, nullptr, TRUE);
  SendMessageA(wnd_, WM_PAINT, 0, 0);
  ASSERT_EQ(gPaints, 1);
  EXPECT_FALSE(GetUpdateRect(wnd_, nullptr, FALSE)) << "the window asks to be painted again";
  // Hidden and shown once more, a caret that is shown draws itself at once (a caret still hidden
  // by the painting stays hidden); no message runs in between, so its blinking plays no part.
  HideCaret(wnd_);
  ShowCaret(wnd_);
  EXPECT_TRUE(CaretDrawn(wnd_)) << "the caret that the painting hid stays hidden";
}

INSTANTIATE_TEST_SUITE_P(Painting, PaintDcCaret, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Throws" : "Ends"); });

}  // namespace
