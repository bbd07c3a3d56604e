// The shortcut box: a one-line memo that takes no typed text. Every key press, mouse-button press
// (once it has the focus) and wheel turn captures the whole keyboard state, shown as a shortcut
// text such as "Left Ctrl + Left Alt + P"; the configuration dialogs build bindings from it.
#pragma once
#include <windows.h>

#include <memory>
#include <string>

#include "config_ui/hotkeycapture.h"
#include "ui/controls_win.h"

namespace lyrane {

class HotkeyEdit : public Memo {
 public:
  using Memo::Memo;

  // The factory of a row for a shortcut box (ControlDecl::create, with the kind Memo).
  static std::unique_ptr<Control> Make(Form& form, const ControlDecl& decl, int id);

  // The captured shortcut becomes the binding's signature and is shown.
  void ShowSignature(const Signature& signature);
  KeySet CapturedKeys() const { return capture_.CapturedKeys(); }
  MouseWheel CapturedWheel() const { return capture_.CapturedWheel(); }
  // onChange (inherited) fires when the shown text changes to a different text.

  // Without a declared size the box is 150 pixels wide and one line of its font high.
  void CreateWindows(HWND parent) override;
  // The edit's own EN_CHANGE comes for every text set, the same one too; the box reports itself.
  void HandleCommand(WORD) override {}
  bool KeepsEveryKey() const override { return true; }
  void Retranslate() override;

 private:
  static LRESULT CALLBACK BoxProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR data);
  LRESULT Handle(UINT msg, WPARAM wParam, LPARAM lParam);
  void KeyDown(int code);
  void ShowCapture();

  HotkeyCapture capture_;
  std::string shown_;
};

}  // namespace lyrane
