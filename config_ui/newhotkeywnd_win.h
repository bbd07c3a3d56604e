// The new-command dialog: the user picks a category and one of its commands, presses a shortcut
// and adds the binding to the configuration dialog's working list, its argument chosen first
// when the command takes one. It may add any number of bindings before it closes.
#pragma once
#include <windows.h>

#include <functional>

#include "settings/hotkeyinfo.h"
#include "ui/form_win.h"

namespace lyrane {

class HotkeyEdit;

class NewHotkeyWnd : public Form {
 public:
  using AddedHandler = std::function<void(const HotkeyInfo&)>;

  // `working` is the configuration dialog's list (not owned); `added` sees each binding the
  // dialog appends to it, in order.
  NewHotkeyWnd(HotkeysInfo& working, AddedHandler added);

  // The binding "&Ok" and "&Add" would append: the chosen command and the box's shortcut.
  const HotkeyInfo& Scratch() const { return scratch_; }

 private:
  void FormCreate();
  void FormRetranslate();
  void LbCategoryClick();
  void LbCommandListClick();
  void HkHotkeyChange();
  void ButAddClick();

  void ShowCaption();
  void FillCommandList(int category);
  void BuildScratch();
  void ShowNoCommand();
  void SetAddEnabled(bool on);

  HotkeysInfo& working_;
  AddedHandler added_;
  HotkeyInfo scratch_;
  // Bound once the window exists.
  ListBox* lbCategory_ = nullptr;
  ListBox* lbCommandList_ = nullptr;
  Label* lDescription_ = nullptr;
  HotkeyEdit* hkHotkey_ = nullptr;
  Button* butOk_ = nullptr;
  Button* butAdd_ = nullptr;
};

// Shows the new-command dialog modally over `owner` (the configuration dialog's window). Every
// binding it adds is appended to `working` (not owned) and then passed to `added`, which shows its row.
void ShowNewCommandWnd(HWND owner, HotkeysInfo& working, const std::function<void(const HotkeyInfo&)>& added);

}  // namespace lyrane
