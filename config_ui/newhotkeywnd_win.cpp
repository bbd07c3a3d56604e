#include "config_ui/newhotkeywnd_win.h"

#include <utility>
#include <vector>

#include "base/info_win.h"
#include "config_ui/choosearg_win.h"
#include "config_ui/hotkeyedit_win.h"
#include "settings/commtypes.h"
#include "ui/tr.h"

namespace lyrane {

namespace {

const char kContext[] = "TNewHotkeyWnd";
const char kNoCommand[] = "Choose command type and command from the lists.";

std::vector<ControlDecl> Rows() {
  const ControlKind label = ControlKind::Label, list = ControlKind::ListBox, group = ControlKind::GroupBox;
  // The lists come first, so Tab goes from them to the box and then to the buttons.
  return {
      {.name = "GroupBox1", .kind = group, .parent = "", .left = 8, .top = 8, .width = 425, .height = 265,
       .text = "Supported commands"},
      {.name = "Label1", .kind = label, .parent = "GroupBox1", .left = 8, .top = 16, .width = 0, .height = 0,
       .text = "Category"},
      {.name = "lbCategory", .kind = list, .parent = "GroupBox1", .left = 8, .top = 32, .width = 177, .height = 161},
      {.name = "Label2", .kind = label, .parent = "GroupBox1", .left = 192, .top = 16, .width = 0, .height = 0,
       .text = "Command list"},
      {.name = "lbCommandList", .kind = list, .parent = "GroupBox1", .left = 192, .top = 32, .width = 217,
       .height = 161},
      {.name = "lDescription", .kind = label, .parent = "GroupBox1", .left = 8, .top = 208, .width = 177, .height = 41,
       .text = kNoCommand, .options = opt::WordWrap},
      {.name = "GroupBox4", .kind = group, .parent = "GroupBox1", .left = 192, .top = 208, .width = 217, .height = 49,
       .text = "Shortcut"},
      {.name = "hkHotkey", .kind = ControlKind::Memo, .parent = "GroupBox4", .left = 8, .top = 16, .width = 201,
       .height = 19, .options = opt::Disabled, .create = HotkeyEdit::Make},
      {.name = "butOk", .kind = ControlKind::Button, .parent = "", .left = 440, .top = 16, .width = 75, .height = 25,
       .text = "&Ok", .role = Role::Default, .modalResult = mrOk, .options = opt::Disabled},
      {.name = "butAdd", .kind = ControlKind::Button, .parent = "", .left = 440, .top = 64, .width = 75, .height = 25,
       .text = "&Add", .options = opt::Disabled},
      {.name = "butCancel", .kind = ControlKind::Button, .parent = "", .left = 440, .top = 112, .width = 75,
       .height = 25, .text = "&Cancel", .role = Role::Cancel, .modalResult = mrCancel},
  };
}

}  // namespace

NewHotkeyWnd::NewHotkeyWnd(HotkeysInfo& working, AddedHandler added)
    : Form({.name = kContext, .caption = "New command", .clientWidth = 526, .clientHeight = 287,
            .border = BorderStyle::Dialog, .position = FormPosition::OwnerFormCenter, .showHints = true},
           Rows()),
      working_(working),
      added_(std::move(added)) {
  onCreate = [this](Form&) { FormCreate(); };
  // The keyboard starts in the first list, where the choice starts.
  onShow = [this](Form&) { lbCategory_->SetFocus(); };
  onRetranslate = [this](Form&) { FormRetranslate(); };
}

void NewHotkeyWnd::FormCreate() {
  lbCategory_ = &Get<ListBox>("lbCategory");
  lbCommandList_ = &Get<ListBox>("lbCommandList");
  lDescription_ = &Get<Label>("lDescription");
  hkHotkey_ = &Get<HotkeyEdit>("hkHotkey");
  butOk_ = &Get<Button>("butOk");
  butAdd_ = &Get<Button>("butAdd");

  ShowCaption();
  for (int i = 0; i < kCategoryCount; ++i) lbCategory_->Add(CategoryName(i));
  ShowNoCommand();

  lbCategory_->onClick = [this](Control&) { LbCategoryClick(); };
  lbCommandList_->onClick = [this](Control&) { LbCommandListClick(); };
  hkHotkey_->onChange = [this](Control&) { HkHotkeyChange(); };
  // "&Ok" adds too; its modal result then closes the dialog.
  butOk_->onClick = [this](Control&) { ButAddClick(); };
  butAdd_->onClick = [this](Control&) { ButAddClick(); };
}

void NewHotkeyWnd::ShowCaption() { SetCaption(info().ProductTitle + " - " + Tr(kContext, "New command")); }

// The form has looked its declared texts up again; the lists and the description it fills itself
// follow, the choice kept.
void NewHotkeyWnd::FormRetranslate() {
  ShowCaption();
  const int category = lbCategory_->ItemIndex(), row = lbCommandList_->ItemIndex();
  lbCategory_->Clear();
  for (int i = 0; i < kCategoryCount; ++i) lbCategory_->Add(CategoryName(i));
  lbCategory_->SetItemIndex(category);
  FillCommandList(category);
  lbCommandList_->SetItemIndex(row);
  if (category >= 0 && row >= 0)
    lDescription_->SetText(CommandHint(static_cast<int>(CommandAt(category, row))));
  else
    ShowNoCommand();
}

void NewHotkeyWnd::FillCommandList(int category) {
  lbCommandList_->Clear();
  if (category >= 0)
    for (WinampCommand c : CommandsOfCategory(category)) lbCommandList_->Add(CommandName(static_cast<int>(c)));
}

void NewHotkeyWnd::ShowNoCommand() { lDescription_->SetText(Tr(kContext, kNoCommand)); }

void NewHotkeyWnd::SetAddEnabled(bool on) {
  butOk_->SetEnabled(on);
  butAdd_->SetEnabled(on);
}

void NewHotkeyWnd::LbCategoryClick() {
  FillCommandList(lbCategory_->ItemIndex());
  hkHotkey_->SetEnabled(false);
  SetAddEnabled(false);
  ShowNoCommand();
}

void NewHotkeyWnd::LbCommandListClick() {
  const int category = lbCategory_->ItemIndex(), row = lbCommandList_->ItemIndex();
  if (category < 0 || row < 0) {
    ShowNoCommand();
    hkHotkey_->SetEnabled(false);
    SetAddEnabled(false);
    return;
  }
  lDescription_->SetText(CommandHint(static_cast<int>(CommandAt(category, row))));
  hkHotkey_->SetEnabled(true);
}

void NewHotkeyWnd::BuildScratch() {
  scratch_.SetCommand(CommandAt(lbCategory_->ItemIndex(), lbCommandList_->ItemIndex()));
  scratch_.SetProps("");
  scratch_.SetKeySet(hkHotkey_->CapturedKeys());
  scratch_.SetMouseWheel(hkHotkey_->CapturedWheel());
}

void NewHotkeyWnd::HkHotkeyChange() {
  BuildScratch();
  SetAddEnabled(scratch_.HasShortcut() && working_.IsUnique(scratch_));
}

void NewHotkeyWnd::ButAddClick() {
  BuildScratch();
  ChooseArgument(hwnd(), scratch_);
  const HotkeyInfo& added = working_.AddCopy(scratch_);
  // The same shortcut cannot go in twice: a new one must be pressed first.
  SetAddEnabled(false);
  if (added_) added_(added);
}

void ShowNewCommandWnd(HWND owner, HotkeysInfo& working, const std::function<void(const HotkeyInfo&)>& added) {
  NewHotkeyWnd wnd(working, added);
  wnd.Create(owner);
  wnd.ShowModal();
}

}  // namespace lyrane
