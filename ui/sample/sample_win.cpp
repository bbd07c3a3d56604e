// A form with every kind of control of the layer, laid out like the configuration dialog, for
// looking at the layer under Wine: "ui_sample [seconds] [options|menu|input]" shows it (closing after
// that long when given), with the Options page and a notice, the list's popup menu open, or the
// input query in front.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ui/app_win.h"
#include "ui/dialogs_win.h"
#include "ui/form_win.h"
#include "ui/hint_win.h"

using namespace lyrane;

namespace {

std::vector<ControlDecl> Rows() {
  using K = ControlKind;
  const unsigned tr = anchor::Top | anchor::Right, lr = anchor::Left | anchor::Right;
  return {
      {.name = "butOk", .kind = K::Button, .parent = "", .left = 440, .top = 16, .width = 75, .height = 25,
       .text = "&Ok", .hint = "Closes the form", .anchors = tr, .role = Role::Default, .modalResult = mrOk},
      {.name = "butCancel", .kind = K::Button, .parent = "", .left = 440, .top = 64, .width = 75, .height = 25,
       .text = "&Cancel", .anchors = tr, .role = Role::Cancel, .modalResult = mrCancel},
      {.name = "butInput", .kind = K::Button, .parent = "", .left = 440, .top = 112, .width = 75, .height = 25,
       .text = "Input...", .anchors = tr},
      {.name = "pbProgress", .kind = K::ProgressBar, .parent = "", .left = 440, .top = 360, .width = 75, .height = 17,
       .anchors = anchor::Right | anchor::Bottom},
      {.name = "PageControl1", .kind = K::PageControl, .parent = "", .left = 8, .top = 8, .width = 417, .height = 377,
       .anchors = anchor::All},
      {.name = "tsCommands", .kind = K::Page, .parent = "PageControl1", .left = 0, .top = 0, .width = 0, .height = 0,
       .text = "Command Manager"},
      {.name = "tsOptions", .kind = K::Page, .parent = "PageControl1", .left = 0, .top = 0, .width = 0, .height = 0,
       .text = "Options"},
      {.name = "GroupBox2", .kind = K::GroupBox, .parent = "tsCommands", .left = 8, .top = 16, .width = 393,
       .height = 313, .text = "Command list", .anchors = anchor::All},
      {.name = "lvCommandList", .kind = K::ListView, .parent = "GroupBox2", .left = 16, .top = 24, .width = 265,
       .height = 209, .text = "Command|Shortcut|Properties", .anchors = anchor::All, .options = opt::MultiSelect},
      {.name = "butAdd", .kind = K::Button, .parent = "GroupBox2", .left = 296, .top = 48, .width = 75, .height = 25,
       .anchors = tr, .action = "aAdd"},
      {.name = "butDelete", .kind = K::Button, .parent = "GroupBox2", .left = 296, .top = 88, .width = 75,
       .height = 25, .hint = "Deletes selected commands", .anchors = tr, .action = "aDelete"},
      {.name = "GroupBox4", .kind = K::GroupBox, .parent = "GroupBox2", .left = 16, .top = 248, .width = 265,
       .height = 49, .text = "&Shortcut", .anchors = anchor::Left | anchor::Right | anchor::Bottom},
      {.name = "hkHotkey", .kind = K::Memo, .parent = "GroupBox4", .left = 8, .top = 16, .width = 249, .height = 19,
       .text = "Ctrl+Alt+A", .anchors = lr},
      {.name = "lPowerControl", .kind = K::Label, .parent = "tsOptions", .left = 8, .top = 16, .width = 0,
       .height = 0, .text = "Power Control:"},
      {.name = "lDelay", .kind = K::Label, .parent = "tsOptions", .left = 24, .top = 45, .width = 0, .height = 0,
       .text = "&Delay (secs):"},
      {.name = "seDelay", .kind = K::SpinEdit, .parent = "tsOptions", .left = 104, .top = 40, .width = 65,
       .height = 22, .text = "30"},
      {.name = "lMode", .kind = K::Label, .parent = "tsOptions", .left = 24, .top = 72, .width = 0, .height = 0,
       .text = "Power action:"},
      {.name = "rbPowerButtonAction", .kind = K::RadioButton, .parent = "tsOptions", .left = 40, .top = 96,
       .width = 145, .height = 17, .text = "Po&wer button action"},
      {.name = "rbSuspend", .kind = K::RadioButton, .parent = "tsOptions", .left = 40, .top = 120, .width = 145,
       .height = 17, .text = "&Suspend", .options = opt::Checked},
      {.name = "rbHibernate", .kind = K::RadioButton, .parent = "tsOptions", .left = 40, .top = 144, .width = 145,
       .height = 17, .text = "Hi&bernate"},
      {.name = "rbPowerOff", .kind = K::RadioButton, .parent = "tsOptions", .left = 40, .top = 168, .width = 145,
       .height = 17, .text = "&Power off", .options = opt::Disabled},
      {.name = "cbMyPlaylist", .kind = K::CheckBox, .parent = "tsOptions", .left = 8, .top = 216, .width = 177,
       .height = 17, .text = "My Playlist!",
       .hint = "This option saves your playlist when you close winamp,\r\nand loads it when winamp starts.",
       .options = opt::Checked},
      {.name = "Bevel1", .kind = K::Bevel, .parent = "tsOptions", .left = 192, .top = 8, .width = 9, .height = 233,
       .options = opt::Vertical},
      {.name = "Label3", .kind = K::Label, .parent = "tsOptions", .left = 224, .top = 72, .width = 0, .height = 0,
       .text = "Alpha Blend:"},
      {.name = "tbBlend", .kind = K::TrackBar, .parent = "tsOptions", .left = 288, .top = 64, .width = 97,
       .height = 33, .hint = "100%", .options = opt::TicksBelow},
      {.name = "lbFiltered", .kind = K::ListBox, .parent = "tsOptions", .left = 208, .top = 112, .width = 193,
       .height = 97, .options = opt::MultiSelect},
      {.name = "ebFilter", .kind = K::Edit, .parent = "tsOptions", .left = 208, .top = 216, .width = 193,
       .height = 21, .text = "filter text"},
  };
}

std::vector<ActionDecl> Actions() {
  return {
      {.name = "aAdd", .caption = "&Add", .hint = "Add new command", .shortcut = "Ctrl+Alt+A"},
      {.name = "aDelete", .caption = "&Delete", .hint = "Delete selected commands", .shortcut = "Del",
       .enabled = false},
  };
}

class SampleForm : public Form {
 public:
  SampleForm()
      : Form({.name = "SampleForm", .caption = "Layer sample", .clientWidth = 526, .clientHeight = 402,
              .border = BorderStyle::Sizeable, .position = FormPosition::DesktopCenter, .showHints = true,
              .stayOnTop = false, .minWidth = 400, .minHeight = 300},
             Rows(), Actions()) {
    onCreate = [this](Form&) { FormCreate(); };
    Create();
  }

  // For a screenshot: the Options page on top, the pointer over the form, a notice beside it;
  // or the list's popup menu, or the input query.
  void ShowMode(const std::string& mode) {
    RECT r;
    GetWindowRect(hwnd(), &r);
    if (mode == "input") {
      SendMessageA(butInput_->hwnd(), BM_CLICK, 0, 0);
      return;
    }
    if (mode == "menu") {
      lvCommandList_->SetFocus();
      pmCommandList_->Popup(r.left + 120, r.top + 150, hwnd());
      return;
    }
    pageControl1_->SetActivePageIndex(1);
    SetCursorPos(r.left + 60, r.bottom - 60);
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    hint_.ActivateHint(screen, "The Power Control timer is turned off");
  }

 private:
  void FormCreate() {
    lvCommandList_ = &Get<ListView>("lvCommandList");
    tbBlend_ = &Get<TrackBar>("tbBlend");
    lbFiltered_ = &Get<ListBox>("lbFiltered");
    pbProgress_ = &Get<ProgressBar>("pbProgress");
    butInput_ = &Get<Button>("butInput");
    ebFilter_ = &Get<Edit>("ebFilter");
    pageControl1_ = &Get<PageControl>("PageControl1");
    aDelete_ = &action("aDelete");

    const char* rows[][3] = {{"Play", "Win+X", ""}, {"Stop", "Win+V", ""}, {"Hot Playlist", "Ctrl+Alt+P", "c:\\a.m3u"}};
    for (auto& r : rows) {
      int i = lvCommandList_->Add(r[0]);
      lvCommandList_->SetCell(i, 1, r[1]);
      lvCommandList_->SetCell(i, 2, r[2]);
    }
    lvCommandList_->SetColumnWidth(0, 100);
    lvCommandList_->SetColumnWidth(1, 80);
    lvCommandList_->SetColumnWidth(2, 80);
    lvCommandList_->SetSelected(1, true);
    lvCommandList_->onSelectItem = [this](ListView& v, int, bool) { aDelete_->SetEnabled(v.SelCount() > 0); };
    aDelete_->SetEnabled(true);
    aDelete_->onExecute = [this](Action&) { ADeleteExecute(); };
    tbBlend_->SetRange(55, 255);
    tbBlend_->SetPageSize(20);
    tbBlend_->SetFrequency(20);
    tbBlend_->SetPosition(255);
    tbBlend_->onChange = [this](Control&) { TbBlendChange(); };
    for (const char* t : {"Artist - First song", "Artist - Second song", "Other - Third song", "Other - Fourth song"})
      lbFiltered_->Add(t);
    lbFiltered_->SetSelected(0, true);
    lbFiltered_->SetSelected(2, true);
    pbProgress_->SetRange(0, 100);
    pbProgress_->SetPosition(60);
    butInput_->onClick = [this](Control&) { ButInputClick(); };
    pmCommandList_ = &AddPopupMenu("pmCommandList",
                                   {
                                       {.name = "miAdd", .parent = "", .caption = "", .action = "aAdd"},
                                       {.name = "miDelete", .parent = "", .caption = "", .action = "aDelete"},
                                       {.name = "N1", .parent = "", .caption = "-"},
                                       {.name = "miPresets", .parent = "", .caption = "Presets"},
                                       {.name = "miMini", .parent = "miPresets", .caption = "&Mini preset",
                                        .options = menuopt::Default},
                                       {.name = "miBase", .parent = "miPresets", .caption = "&Base preset"},
                                       {.name = "miOne", .parent = "", .caption = "One",
                                        .options = menuopt::RadioItem | menuopt::Checked},
                                       {.name = "miTwo", .parent = "", .caption = "Two", .options = menuopt::RadioItem},
                                   });
    lvCommandList_->popupMenu = pmCommandList_;
  }

  void ADeleteExecute() {
    if (Confirm("Do you really want to delete the selected commands?", hwnd()))
      for (auto it = lvCommandList_->SelectedRows().rbegin(); it != lvCommandList_->SelectedRows().rend(); ++it)
        lvCommandList_->Delete(*it);
  }

  void TbBlendChange() { tbBlend_->SetHint(std::to_string(tbBlend_->Position() * 100 / 255) + "%"); }

  void ButInputClick() {
    std::string value = "10";
    if (InputQuery("Sleep timer", "Minutes before the power action:", value, hwnd())) ebFilter_->SetText(value);
  }

  HintWindow hint_;
  // Bound once the window exists.
  ListView* lvCommandList_ = nullptr;
  TrackBar* tbBlend_ = nullptr;
  ListBox* lbFiltered_ = nullptr;
  ProgressBar* pbProgress_ = nullptr;
  Button* butInput_ = nullptr;
  Edit* ebFilter_ = nullptr;
  PageControl* pageControl1_ = nullptr;
  PopupMenu* pmCommandList_ = nullptr;
  Action* aDelete_ = nullptr;
};

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  const int seconds = std::atoi(cmdLine);
  const std::string mode = strchr(cmdLine, ' ') ? strchr(cmdLine, ' ') + 1 : "";
  SetHintHidePause(20000);
  SampleForm form;

  Timer close(seconds * 1000, seconds > 0);
  close.onTimer = [&](Timer&) {
    EndMenu();
    if (HWND query = FindWindowA("LyraneForm", "Sleep timer")) PostMessageA(query, WM_CLOSE, 0, 0);
    form.SetModalResult(mrCancel);
  };
  Timer show(1500, seconds > 0);
  show.onTimer = [&](Timer& t) {
    t.SetEnabled(false);
    form.ShowMode(mode);
  };
  form.ShowModal();
  return 0;
}
