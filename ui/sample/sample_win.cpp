// A form with every kind of control of the layer, laid out like the configuration dialog, for
// looking at the layer under Wine: "ui_sample [seconds] [options|menu|input]" shows it (closing after
// that long when given), with the Options page and a notice, the list's popup menu open, or the
// input query in front.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "ui/app_win.h"
#include "ui/dialogs_win.h"
#include "ui/form_win.h"
#include "ui/hint_win.h"

using namespace lyrane;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  const int seconds = std::atoi(cmdLine);
  const std::string mode = strchr(cmdLine, ' ') ? strchr(cmdLine, ' ') + 1 : "";
  SetHintHidePause(20000);
  const unsigned lr = anchor::Left | anchor::Right;
  Form form({"SampleForm", "Layer sample", 526, 402, BorderStyle::Sizeable, FormPosition::DesktopCenter, true, false,
             0, 0, 400, 300},
            {
                {"butOk", ControlKind::Button, "", 440, 16, 75, 25, "&Ok", "Closes the form", anchor::Top | anchor::Right,
                 Role::Default, mrOk},
                {"butCancel", ControlKind::Button, "", 440, 64, 75, 25, "&Cancel", "", anchor::Top | anchor::Right,
                 Role::Cancel, mrCancel},
                {"butInput", ControlKind::Button, "", 440, 112, 75, 25, "Input...", "", anchor::Top | anchor::Right},
                {"pbProgress", ControlKind::ProgressBar, "", 440, 360, 75, 17, "", "", anchor::Right | anchor::Bottom},
                {"PageControl1", ControlKind::PageControl, "", 8, 8, 417, 377, "", "", anchor::All},
                {"tsCommands", ControlKind::Page, "PageControl1", 0, 0, 0, 0, "Command Manager"},
                {"tsOptions", ControlKind::Page, "PageControl1", 0, 0, 0, 0, "Options"},
                {"GroupBox2", ControlKind::GroupBox, "tsCommands", 8, 16, 393, 313, "Command list", "", anchor::All},
                {"lvCommandList", ControlKind::ListView, "GroupBox2", 16, 24, 265, 209, "Command|Shortcut|Properties",
                 "", anchor::All, Role::None, mrNone, "", opt::MultiSelect},
                {"butAdd", ControlKind::Button, "GroupBox2", 296, 48, 75, 25, "", "", anchor::Top | anchor::Right,
                 Role::None, mrNone, "aAdd"},
                {"butDelete", ControlKind::Button, "GroupBox2", 296, 88, 75, 25, "", "Deletes selected commands",
                 anchor::Top | anchor::Right, Role::None, mrNone, "aDelete"},
                {"GroupBox4", ControlKind::GroupBox, "GroupBox2", 16, 248, 265, 49, "&Shortcut", "",
                 anchor::Left | anchor::Right | anchor::Bottom},
                {"hkHotkey", ControlKind::Memo, "GroupBox4", 8, 16, 249, 19, "Ctrl+Alt+A", "", lr},
                {"lPowerControl", ControlKind::Label, "tsOptions", 8, 16, 0, 0, "Power Control:"},
                {"lDelay", ControlKind::Label, "tsOptions", 24, 45, 0, 0, "&Delay (secs):"},
                {"seDelay", ControlKind::SpinEdit, "tsOptions", 104, 40, 65, 22, "30"},
                {"lMode", ControlKind::Label, "tsOptions", 24, 72, 0, 0, "Power action:"},
                {"rbPowerButtonAction", ControlKind::RadioButton, "tsOptions", 40, 96, 145, 17, "Po&wer button action"},
                {"rbSuspend", ControlKind::RadioButton, "tsOptions", 40, 120, 145, 17, "&Suspend", "", anchor::Default,
                 Role::None, mrNone, "", opt::Checked},
                {"rbHibernate", ControlKind::RadioButton, "tsOptions", 40, 144, 145, 17, "Hi&bernate"},
                {"rbPowerOff", ControlKind::RadioButton, "tsOptions", 40, 168, 145, 17, "&Power off", "",
                 anchor::Default, Role::None, mrNone, "", opt::Disabled},
                {"cbMyPlaylist", ControlKind::CheckBox, "tsOptions", 8, 216, 177, 17, "My Playlist!",
                 "This option saves your playlist when you close winamp,\r\nand loads it when winamp starts.",
                 anchor::Default, Role::None, mrNone, "", opt::Checked},
                {"Bevel1", ControlKind::Bevel, "tsOptions", 192, 8, 9, 233, "", "", anchor::Default, Role::None, mrNone,
                 "", opt::Vertical},
                {"Label3", ControlKind::Label, "tsOptions", 224, 72, 0, 0, "Alpha Blend:"},
                {"tbBlend", ControlKind::TrackBar, "tsOptions", 288, 64, 97, 33, "", "100%", anchor::Default,
                 Role::None, mrNone, "", opt::TicksBelow},
                {"lbFiltered", ControlKind::ListBox, "tsOptions", 208, 112, 193, 97, "", "", anchor::Default,
                 Role::None, mrNone, "", opt::MultiSelect},
                {"ebFilter", ControlKind::Edit, "tsOptions", 208, 216, 193, 21, "filter text"},
            },
            {
                {"aAdd", "&Add", "Add new command", "Ctrl+Alt+A"},
                {"aDelete", "&Delete", "Delete selected commands", "Del", "", false},
            });
  form.Create();
  auto& lv = form.Get<ListView>("lvCommandList");
  const char* rows[][3] = {{"Play", "Win+X", ""}, {"Stop", "Win+V", ""}, {"Hot Playlist", "Ctrl+Alt+P", "c:\\a.m3u"}};
  for (auto& r : rows) {
    int i = lv.Add(r[0]);
    lv.SetCell(i, 1, r[1]);
    lv.SetCell(i, 2, r[2]);
  }
  lv.SetColumnWidth(0, 100);
  lv.SetColumnWidth(1, 80);
  lv.SetColumnWidth(2, 80);
  lv.SetSelected(1, true);
  lv.onSelectItem = [&](ListView& v, int, bool) { form.action("aDelete").SetEnabled(v.SelCount() > 0); };
  form.action("aDelete").SetEnabled(true);
  form.action("aDelete").onExecute = [&](Action&) {
    if (Confirm("Do you really want to delete the selected commands?", form.hwnd()))
      for (auto it = lv.SelectedRows().rbegin(); it != lv.SelectedRows().rend(); ++it) lv.Delete(*it);
  };
  auto& tb = form.Get<TrackBar>("tbBlend");
  tb.SetRange(55, 255);
  tb.SetPageSize(20);
  tb.SetFrequency(20);
  tb.SetPosition(255);
  tb.onChange = [&](Control&) { tb.SetHint(std::to_string(tb.Position() * 100 / 255) + "%"); };
  auto& lb = form.Get<ListBox>("lbFiltered");
  for (const char* t : {"Artist - First song", "Artist - Second song", "Other - Third song", "Other - Fourth song"})
    lb.Add(t);
  lb.SetSelected(0, true);
  lb.SetSelected(2, true);
  auto& pb = form.Get<ProgressBar>("pbProgress");
  pb.SetRange(0, 100);
  pb.SetPosition(60);
  form["butInput"].onClick = [&](Control&) {
    std::string value = "10";
    if (InputQuery("Sleep timer", "Minutes before the power action:", value, form.hwnd()))
      form.Get<Edit>("ebFilter").SetText(value);
  };
  auto& menu = form.AddPopupMenu("pmCommandList", {
                                                      {"miAdd", "", "", "aAdd"},
                                                      {"miDelete", "", "", "aDelete"},
                                                      {"N1", "", "-"},
                                                      {"miPresets", "", "Presets"},
                                                      {"miMini", "miPresets", "&Mini preset", "", menuopt::Default},
                                                      {"miBase", "miPresets", "&Base preset"},
                                                      {"miOne", "", "One", "", menuopt::RadioItem | menuopt::Checked},
                                                      {"miTwo", "", "Two", "", menuopt::RadioItem},
                                                  });
  lv.popupMenu = &menu;

  HintWindow hint;
  Timer close(seconds * 1000, seconds > 0);
  close.onTimer = [&](Timer&) {
    EndMenu();
    if (HWND query = FindWindowA("LyraneForm", "Sleep timer")) PostMessageA(query, WM_CLOSE, 0, 0);
    form.SetModalResult(mrCancel);
  };
  Timer show(1500, seconds > 0);
  show.onTimer = [&](Timer& t) {
    // For a screenshot: the Options page on top, the pointer over the form, a notice beside it.
    t.SetEnabled(false);
    RECT r;
    GetWindowRect(form.hwnd(), &r);
    if (mode == "input") {
      SendMessageA(form["butInput"].hwnd(), BM_CLICK, 0, 0);
      return;
    }
    if (mode == "menu") {
      lv.SetFocus();
      menu.Popup(r.left + 120, r.top + 150, form.hwnd());
      return;
    }
    form.Get<PageControl>("PageControl1").SetActivePageIndex(1);
    SetCursorPos(r.left + 60, r.bottom - 60);
    RECT screen = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    hint.ActivateHint(screen, "The Power Control timer is turned off");
  };
  form.ShowModal();
  return 0;
}
