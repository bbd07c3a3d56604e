// A hint beside the mouse pointer (the notice hint, and the tag tooltips over the track
// information bar and the jump-to-file list). Activated with a screen rectangle and a text:
// - pointer inside the rectangle and a text other than the one shown: the text shows with its
//   top-left corner at the pointer's x and 20 pixels below the pointer's y, after the
//   application's hint pause;
// - it hides when the pointer leaves the rectangle or, once shown, after the hint hide pause;
// - activated while the pointer is outside the rectangle, it hides;
// - an empty text, or Cancel, hides it and forgets the text.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "ui/timer_win.h"

namespace lyrane {

class HintWindow {
 public:
  HintWindow();
  ~HintWindow();
  HintWindow(const HintWindow&) = delete;
  HintWindow& operator=(const HintWindow&) = delete;

  void ActivateHint(const RECT& area, const std::string& text);
  void CancelHint();

  bool Showing() const;            // the hint window is on screen
  const std::string& Text() const { return text_; }  // the text shown or waiting to show
  HWND hwnd() const { return wnd_; }

 private:
  void Hide();
  void ShowNow();
  void Track();
  static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

  HWND wnd_ = nullptr;
  RECT area_ = {};
  std::string text_;
  bool pending_ = false;  // waiting for the hint pause
  Timer pause_, hidePause_, track_;
};

// Shows a notice below the mouse pointer, wherever it is, in `hint` (the commands' notice hint,
// which the plug-in's context owns and hands to them); nothing without one.
void ShowNotice(HintWindow* hint, const std::string& text);

}  // namespace lyrane
