// The controls of one window each, or one window and a helper beside it: buttons, labels, edits
// and memos, check boxes and radio buttons, bevels, track bars, spin edits and progress bars.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "ui/control_win.h"

namespace lyrane {

class Button : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleCommand(WORD code) override;
  void Retranslate() override;
  // What a click does: the action, or onClick; then the modal result closes a modal form.
  void Click();
};

class Label : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleCommand(WORD code) override;
  void Retranslate() override;
  // A label declared without a size keeps fitting its text; a wrapped label declared with a
  // width and no height keeps its width and grows to the lines its text takes.
  void SetText(const std::string& text) override;
  void Rescale(int oldDpi) override;

 private:
  void FitText();
  bool autoWidth_ = false, autoHeight_ = false;
};

class Edit : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleCommand(WORD code) override;
  void SelectAll();
  // At most `chars` characters can be typed or pasted in (0: the system's limit).
  void SetMaxLength(int chars);
};

class Memo : public Edit {
 public:
  using Edit::Edit;
  void CreateWindows(HWND parent) override;
  std::vector<std::string> Lines() const;
};

class CheckBox : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleCommand(WORD code) override;
  bool Checked() const;
  void SetChecked(bool on);
};

class RadioButton : public CheckBox {
 public:
  using CheckBox::CheckBox;
  void CreateWindows(HWND parent) override;
};

class Bevel : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
};

class TrackBar : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleScroll() override;
  void SetRange(int min, int max);
  void SetPageSize(int n);
  void SetFrequency(int n);
  int Position() const;
  void SetPosition(int pos);

 private:
  int last_ = 0;
};

// An edit with an up-down beside it (TSpinEdit). Without SetRange it has no bounds.
class SpinEdit : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void HandleCommand(WORD code) override;
  void SetEnabled(bool on) override;
  void SetVisible(bool on) override;
  // The number in the edit; text that is not a number counts as 0.
  int Value() const;
  void SetValue(int v);
  void SetRange(int min, int max);
  HWND UpDown() const { return updown_; }
  // Places the up-down beside the edit again after the pair was moved or sized.
  void Rebuddy();
  // The declared row, and the edit with the up-down beside it.
  RECT DesignBounds() const override;
  void Relayout(const RECT& place) override;
  void Rescale(int oldDpi) override;

 private:
  void FitToDeclaredWidth();
  HWND updown_ = nullptr;
};

class ProgressBar : public Control {
 public:
  using Control::Control;
  void CreateWindows(HWND parent) override;
  void SetRange(int min, int max);
  int Position() const;
  void SetPosition(int pos);
};

}  // namespace lyrane
