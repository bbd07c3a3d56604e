#include "config_ui/configwnd_win.h"

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/errors_win.h"
#include "base/info_win.h"
#include "config_ui/choosearg_win.h"
#include "config_ui/hotkeyedit_win.h"
#include "config_ui/newhotkeywnd_win.h"
#include "power/capabilities.h"
#include "settings/commtypes.h"
#include "settings/presets.h"
#include "ui/dialogs_win.h"
#include "ui/tr.h"

namespace lyrane {

namespace {

constexpr const char* kContext = "TConfigWnd";

const char* const kTooltipsHint =
    "This option shows hints with some additional track information: title, author, album, etc.";

std::vector<ControlDecl> Controls() {
  const auto none = Role::None;
  const auto d = anchor::Default;
  return {
      {"butOk", ControlKind::Button, "", 440, 16, 75, 25, "&Ok", "", d, Role::Default, mrOk},
      {"butCancel", ControlKind::Button, "", 440, 64, 75, 25, "&Cancel", "", d, Role::Cancel, mrCancel},
      {"butPlugins", ControlKind::Button, "", 440, 112, 75, 25, "Plug-ins"},
      {"PageControl1", ControlKind::PageControl, "", 8, 8, 417, 377},
      {"tsCommandManager", ControlKind::Page, "PageControl1", 0, 0, 0, 0, "Command Manager"},
      {"tsOptions", ControlKind::Page, "PageControl1", 0, 0, 0, 0, "Options"},
      // Command Manager
      {"GroupBox2", ControlKind::GroupBox, "tsCommandManager", 8, 16, 393, 313, "Command list"},
      {"lvCommandList", ControlKind::ListView, "GroupBox2", 16, 24, 265, 209, "Command|Shortcut|Properties", "", d,
       none, mrNone, "", opt::MultiSelect},
      {"butAdd", ControlKind::Button, "GroupBox2", 296, 48, 75, 25, "", "", d, none, mrNone, "aAdd"},
      {"butChange", ControlKind::Button, "GroupBox2", 296, 88, 75, 25, "", "", d, none, mrNone, "aChange"},
      {"butAdditional", ControlKind::Button, "GroupBox2", 296, 128, 75, 25, "",
       "Changes additional properties of selected command", d, none, mrNone, "aAdditional"},
      {"butDelete", ControlKind::Button, "GroupBox2", 296, 168, 75, 25, "", "Deletes selected commands", d, none,
       mrNone, "aDelete"},
      {"butDefault", ControlKind::Button, "GroupBox2", 296, 208, 75, 25, "", "Applies default settings", d, none,
       mrNone, "aDefault"},
      {"GroupBox4", ControlKind::GroupBox, "GroupBox2", 16, 248, 265, 49, "&Shortcut"},
      HotkeyEditRow("hkHotkey", "GroupBox4", 8, 16, 249, 19, opt::Disabled),
      // Options: power control, multimedia keys and My Playlist on the left
      {"lPowerControl", ControlKind::Label, "tsOptions", 8, 16, 0, 0, "Power Control:"},
      {"lDelay", ControlKind::Label, "tsOptions", 24, 45, 0, 0, "&Delay (secs):"},
      {"seDelay", ControlKind::SpinEdit, "tsOptions", 104, 40, 65, 22},
      {"lMode", ControlKind::Label, "tsOptions", 24, 72, 0, 0, "Power action:"},
      {"rbPowerButtonAction", ControlKind::RadioButton, "tsOptions", 40, 96, 145, 17, "Po&wer button action"},
      {"rbSuspend", ControlKind::RadioButton, "tsOptions", 40, 120, 145, 17, "&Suspend"},
      {"rbHibernate", ControlKind::RadioButton, "tsOptions", 40, 144, 145, 17, "Hi&bernate"},
      {"rbPowerOff", ControlKind::RadioButton, "tsOptions", 40, 168, 145, 17, "&Power off"},
      {"cbmkbSupport", ControlKind::CheckBox, "tsOptions", 8, 192, 177, 17, "&Multimedia keyboard support",
       "This option turns on/off the Lyrane multimedia keyboard support.\r\n"
       "Please note, that this support is not guaranted.\r\n"},
      {"cbMyPlaylist", ControlKind::CheckBox, "tsOptions", 8, 216, 177, 17, "My Playlist!",
       "This option saves your playlist when you close winamp,\r\nand loads it when winamp starts.\r\n"
       "So each user on your computer can have its own playlist."},
      {"Bevel1", ControlKind::Bevel, "tsOptions", 192, 8, 9, 233, "", "", d, none, mrNone, "", opt::Vertical},
      // Options: track information and jump to file on the right
      {"Label1", ControlKind::Label, "tsOptions", 208, 16, 0, 0, "Track Info:"},
      {"Label2", ControlKind::Label, "tsOptions", 224, 45, 0, 0, "Delay:"},
      {"setiDelay", ControlKind::SpinEdit, "tsOptions", 296, 40, 65, 22},
      {"Label3", ControlKind::Label, "tsOptions", 224, 72, 0, 0, "Alpha Blend:"},
      {"tbBlend", ControlKind::TrackBar, "tsOptions", 288, 64, 97, 33, "", "100%", d, none, mrNone, "",
       opt::TicksBelow},
      {"cbtiTooltips", ControlKind::CheckBox, "tsOptions", 224, 96, 177, 17, "Additional information", kTooltipsHint},
      {"cbtiSmartBlending", ControlKind::CheckBox, "tsOptions", 224, 120, 177, 17, "Smart &Blending",
       "This option sets alpha blend value of the Track Info window to 78%\r\n"
       "until mouse cursor leave this window and the window alpha blend value less then 78%."},
      {"cbtiAutoPopup", ControlKind::CheckBox, "tsOptions", 224, 144, 169, 17, "Auto popup",
       "This option shows the Track Info window when\r\nWinamp start play new song."},
      {"Label4", ControlKind::Label, "tsOptions", 208, 168, 0, 0, "Jump to file:"},
      {"cbTooltips", ControlKind::CheckBox, "tsOptions", 224, 192, 177, 17, "&Additional information", kTooltipsHint},
      {"cbUseAltKey", ControlKind::CheckBox, "tsOptions", 208, 216, 193, 17, "Use Alt-key"},
  };
}

std::vector<ActionDecl> Actions() {
  return {
      {"aAdd", "&Add", "Add new command", "Ctrl+Alt+A", "Command list"},
      {"aChange", "C&hange", "Apply changes to selected command", "", "Command list", false},
      {"aAdditional", "Addi&tional", "Change additional properties of selected command", "", "Command list", false},
      {"aDelete", "&Delete", "Delete selected commands", "Del", "Command list", false},
      {"aDefault", "De&fault", "Apply default settings", "", "Command list"},
      {"aMini", "&Mini preset", "", "", "DefaultPresets"},
      {"aBase", "&Base preset", "", "", "DefaultPresets"},
      {"aThemeRuvuZezaz", "RuvuZezaz", "", "", "DefaultPresets"},
      {"aWinampTip", "Winamp TIP 1.602", "", "", "DefaultPresets"},
  };
}

// The preset actions, in the order of Presets().
const char* const kPresetActions[] = {"aMini", "aBase", "aThemeRuvuZezaz", "aWinampTip"};

struct RadioChoice {
  const char* control;
  LyranePowerAction action;
};
const RadioChoice kPowerRadios[] = {
    {"rbPowerButtonAction", LyranePowerAction::lpaPowerButtonAction},
    {"rbSuspend", LyranePowerAction::lpaSuspend},
    {"rbHibernate", LyranePowerAction::lpaHibernate},
    {"rbPowerOff", LyranePowerAction::lpaPowerOff},
};

std::string BlendHint(int position) { return std::to_string(position * 100 / 255) + "%"; }

ConfigWnd* current = nullptr;

// Runs `step` of "&Ok"; the first failure is reported and ends the steps, the earlier ones stay.
class OkSteps {
 public:
  template <class F>
  void operator()(F&& step) {
    if (failed_) return;
    try {
      step();
    } catch (...) {
      failed_ = true;
      ReportCurrentException("TConfigWnd.butOkClick");
    }
  }

 private:
  bool failed_ = false;
};

}  // namespace

ConfigWnd::ConfigWnd(Settings& settings, ConfigLinks links)
    : settings_(settings),
      links_(std::move(links)),
      form_(FormDecl{kContext, "Config dialog", 526, 402, BorderStyle::Dialog, FormPosition::DesktopCenter, true},
            Controls(), Actions()) {
  working_.Assign(settings_.Hotkeys);
  Build();
}

ConfigWnd::~ConfigWnd() {
  if (current == this) current = nullptr;
}

ConfigWnd* ConfigWnd::Current() { return current; }

HotkeyEdit& ConfigWnd::box() const { return form_.Get<HotkeyEdit>("hkHotkey"); }
ListView& ConfigWnd::list() const { return form_.Get<ListView>("lvCommandList"); }

void ConfigWnd::Build() {
  form_.Create(nullptr);
  ListView& lv = list();
  ShowSettingsTexts();
  lv.BeginUpdate();
  for (int i = 0; i < working_.Count(); ++i) AppendRow(working_[i]);
  lv.EndUpdate();

  const PowerCapabilities caps = links_.powerCapabilities ? links_.powerCapabilities() : PowerCapabilities{};
  form_["rbSuspend"].SetEnabled(caps.CanSuspend);
  form_["rbHibernate"].SetEnabled(caps.CanHibernate);
  form_["rbPowerOff"].SetEnabled(caps.CanShutdown);

  form_.Get<SpinEdit>("seDelay").SetValue(settings_.PowerActionDelay);
  form_.Get<CheckBox>("cbmkbSupport").SetChecked(settings_.mkbSupport);
  form_.Get<CheckBox>("cbTooltips").SetChecked(settings_.jtfTooltips);
  form_.Get<CheckBox>("cbtiTooltips").SetChecked(settings_.tiOptions.Tooltips);
  form_.Get<CheckBox>("cbMyPlaylist").SetChecked(settings_.myPlaylistOptions.Enabled);
  form_.Get<CheckBox>("cbtiSmartBlending").SetChecked(settings_.tiOptions.SmartBlending);
  form_.Get<CheckBox>("cbtiAutoPopup").SetChecked(settings_.tiOptions.AutoPopup);
  form_.Get<CheckBox>("cbUseAltKey").SetChecked(settings_.UseAltKey);
  auto& blend = form_.Get<TrackBar>("tbBlend");
  // The handler comes first: the range already moves the slider to its lowest stop, and a later
  // SetPosition to that same stop reports no change.
  blend.onChange = [](Control& c) { c.SetHint(BlendHint(static_cast<TrackBar&>(c).Position())); };
  blend.SetRange(55, 255);
  blend.SetPageSize(20);
  blend.SetFrequency(20);
  blend.SetPosition(settings_.tiOptions.AlphaBlend);  // the hint follows
  form_.Get<SpinEdit>("setiDelay").SetValue(settings_.tiOptions.Delay);
  for (const RadioChoice& r : kPowerRadios)
    if (settings_.PowerAction == r.action) form_.Get<RadioButton>(r.control).SetChecked(true);

  // The handlers.
  lv.onSelectItem = [this](ListView&, int, bool) { SelectionChanged(); };
  lv.onKeyUp = [this](Control&, WORD& key, unsigned state) {
    if (key == 'A' && state == shift::Ctrl) {
      list().BeginUpdate();
      list().SelectAll();
      list().EndUpdate();
    }
  };
  box().onChange = [this](Control&) { BoxChanged(); };
  form_.action("aAdd").onExecute = [this](Action&) {
    ShowNewCommandWnd(form_.hwnd(), working_, [this](const HotkeyInfo& added) { AppendRow(added); });
  };
  form_.action("aChange").onExecute = [this](Action&) { Change(); };
  form_.action("aAdditional").onExecute = [this](Action&) { Additional(); };
  form_.action("aDelete").onExecute = [this](Action&) { DeleteSelected(); };
  // Del deletes bindings only where they are in sight; elsewhere (a delay box) it is the key's own.
  form_.action("aDelete").shortcutAppliesIn = [this](HWND focus) {
    const Control* c = form_.FindByWindow(focus);
    return c == &list() || c == &box();
  };
  PopupMenu& presets = form_.AddPopupMenu("pmDefaultPresets", {
                                                                  {"miMini", "", "", "aMini", menuopt::Default},
                                                                  {"miBase", "", "", "aBase"},
                                                                  {"miThemeRuvuZezaz", "", "", "aThemeRuvuZezaz"},
                                                                  {"miWinampTip", "", "", "aWinampTip"},
                                                              });
  form_.action("aDefault").onExecute = [this, &presets](Action&) {
    POINT p;
    GetCursorPos(&p);
    presets.Popup(p.x, p.y, form_.hwnd());
  };
  for (size_t i = 0; i < std::size(kPresetActions); ++i)
    form_.action(kPresetActions[i]).onExecute = [this, i](Action&) { UsePreset(i); };
  form_["butDefault"].popupMenu = &presets;
  lv.popupMenu = &form_.AddPopupMenu("pmCommandList", {
                                                          {"miAdd", "", "", "aAdd"},
                                                          {"miDelete", "", "", "aDelete"},
                                                          {"miDefault", "", "", "aDefault"},
                                                      });
  form_["butOk"].onClick = [this](Control&) { Apply(); };
  form_["butPlugins"].onClick = [this](Control&) {
    if (links_.showPlugins) links_.showPlugins(form_.hwnd());
  };
}

void ConfigWnd::ShowSettingsTexts() {
  form_.SetCaption(info().ProductTitle + ": " + Tr(kContext, "Config dialog"));
  list().SetColumnWidth(0, settings_.CfgWndCol1Width);
  list().SetColumnWidth(1, settings_.CfgWndCol2Width);
  list().SetColumnWidth(2, settings_.CfgWndCol3Width);
}

void ConfigWnd::Retranslate() {
  form_.Retranslate();
  ShowSettingsTexts();
}

void ConfigWnd::ShowRow(int row, const HotkeyInfo& binding) {
  ListView& lv = list();
  lv.SetCell(row, 0, CommandName(static_cast<int>(binding.Command())));
  lv.SetCell(row, 1, ShortcutText(binding.GetSignature()));
  lv.SetCell(row, 2, binding.GetProps());
}

void ConfigWnd::AppendRow(const HotkeyInfo& binding) { ShowRow(list().Add(""), binding); }

int ConfigWnd::SingleSelectedRow() const {
  const int row = list().ItemIndex();
  return list().SelCount() == 1 && row < working_.Count() ? row : -1;
}

void ConfigWnd::SelectionChanged() {
  if (selectionSuspended_) return;
  form_.action("aDelete").SetEnabled(list().SelCount() > 0);
  const int row = SingleSelectedRow();
  if (row < 0) {
    form_.action("aChange").SetEnabled(false);
    form_.action("aAdditional").SetEnabled(false);
    box().SetEnabled(false);
    return;
  }
  box().SetEnabled(true);
  form_.action("aAdditional").SetEnabled(CommandProps(working_[row].Command()) != CommandPropsKind::None);
  box().ShowSignature(working_[row].GetSignature());
  BoxChanged();  // also when the text shown stayed the same
}

void ConfigWnd::BuildScratch(int row) {
  const HotkeyInfo& selected = working_[row];
  scratch_.SetCommand(selected.Command());
  scratch_.SetProps(selected.GetProps());
  scratch_.SetKeySet(box().CapturedKeys());
  scratch_.SetMouseWheel(box().CapturedWheel());
}

void ConfigWnd::BoxChanged() {
  const int row = SingleSelectedRow();
  if (row >= 0) BuildScratch(row);
  form_.action("aChange").SetEnabled(row >= 0 && scratch_.HasShortcut() && working_.IsUnique(scratch_));
}

void ConfigWnd::Change() {
  const int row = SingleSelectedRow();
  if (row < 0) return;
  BuildScratch(row);
  working_[row].Assign(scratch_);
  ShowRow(row, working_[row]);
  form_.action("aChange").SetEnabled(false);
}

void ConfigWnd::Additional() {
  const int row = SingleSelectedRow();
  if (row < 0) return;
  ChooseArgument(form_.hwnd(), working_[row]);
  ShowRow(row, working_[row]);
}

namespace {
// Holds the selection handler off while rows come and go in bulk.
class SuspendSelection {
 public:
  SuspendSelection(bool& flag, ListView& lv) : flag_(flag), lv_(lv) {
    flag_ = true;
    lv_.BeginUpdate();
  }
  ~SuspendSelection() {
    lv_.EndUpdate();
    flag_ = false;
  }

 private:
  bool& flag_;
  ListView& lv_;
};
}  // namespace

void ConfigWnd::DeleteSelected() {
  ListView& lv = list();
  if (lv.SelCount() == 0) return;
  if (!Confirm(Tr(kContext, "Do you really want to delete the selected commands?"), form_.hwnd())) return;
  {
    SuspendSelection hold(selectionSuspended_, lv);
    // From the last selected row up, so that each row's index still names its binding.
    const std::vector<int> rows = lv.SelectedRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      if (*it >= working_.Count()) continue;
      working_.Delete(*it);
      lv.Delete(*it);
    }
  }
  SelectionChanged();
}

void ConfigWnd::UsePreset(size_t index) {
  const Preset& preset = Presets().at(index);
  if (working_.Count() > 0 &&
      !Confirm(Tr(kContext, "All your settings will be lost! Do you really want to apply default settings?"),
               form_.hwnd()))
    return;
  ListView& lv = list();
  {
    SuspendSelection hold(selectionSuspended_, lv);
    working_.Clear();
    lv.Clear();
    for (const PresetEntry& e : preset.entries) {
      HotkeyInfo binding;
      MakePresetBinding(e, binding);
      AppendRow(working_.AddCopy(binding));
    }
  }
  SelectionChanged();
}

void ConfigWnd::Apply() {
  OkSteps step;
  step([&] { settings_.Hotkeys.Assign(working_); });
  step([&] {
    for (const RadioChoice& r : kPowerRadios)
      if (form_.Get<RadioButton>(r.control).Checked()) settings_.PowerAction = r.action;
  });
  step([&] {
    settings_.mkbSupport = form_.Get<CheckBox>("cbmkbSupport").Checked();
    settings_.jtfTooltips = form_.Get<CheckBox>("cbTooltips").Checked();
    settings_.tiOptions.Tooltips = form_.Get<CheckBox>("cbtiTooltips").Checked();
    settings_.myPlaylistOptions.Enabled = form_.Get<CheckBox>("cbMyPlaylist").Checked();
    settings_.tiOptions.SmartBlending = form_.Get<CheckBox>("cbtiSmartBlending").Checked();
    settings_.tiOptions.AutoPopup = form_.Get<CheckBox>("cbtiAutoPopup").Checked();
    settings_.UseAltKey = form_.Get<CheckBox>("cbUseAltKey").Checked();
    if (links_.setTrackInfoAutoPopup) links_.setTrackInfoAutoPopup(settings_.tiOptions.AutoPopup);
  });
  step([&] {
    // Text that is no number reads as 0 and keeps the setting.
    const int delay = form_.Get<SpinEdit>("seDelay").Value();
    if (delay > 0) settings_.PowerActionDelay = delay;
    const int tiDelay = form_.Get<SpinEdit>("setiDelay").Value();
    if (tiDelay > 0) settings_.tiOptions.Delay = tiDelay;
  });
  step([&] {
    settings_.tiOptions.AlphaBlend = static_cast<std::uint8_t>(form_.Get<TrackBar>("tbBlend").Position());
    if (links_.setTrackInfoOpacity) links_.setTrackInfoOpacity(settings_.tiOptions.AlphaBlend);
  });
  step([&] {
    settings_.CfgWndCol1Width = list().ColumnWidth(0);
    settings_.CfgWndCol2Width = list().ColumnWidth(1);
    settings_.CfgWndCol3Width = list().ColumnWidth(2);
  });
}

void ShowConfigWnd(Settings& settings, const ConfigLinks& links) {
  try {
    if (current) {
      // One dialog at a time: the open one comes to the front instead.
      SetForegroundWindow(current->form().hwnd());
      return;
    }
    const bool wasEnabled = settings.Enabled.exchange(false);
    // Matching comes back on however the dialog ends, once. A quit while the dialog is open
    // destroys its window before the settings are saved and freed: matching is put back then, so
    // what is saved has it as it was, and nothing here touches the settings afterwards.
    struct Restore {
      Settings& settings;
      bool enabled;
      bool done = false;
      void Now() {
        if (!done) settings.Enabled = enabled;
        done = true;
      }
      ~Restore() { Now(); }
    } restore{settings, wasEnabled};
    ConfigWnd wnd(settings, links);
    bool open = true;
    wnd.form().onDestroy = [&restore, &open](Form&) {
      restore.Now();
      open = false;
    };
    current = &wnd;  // until it is destroyed
    const ModalResult result = wnd.form().ShowModal();
    const bool destroyedWhileOpen = !open;
    // The checker's snapshot must hold the new list before it matches again: it answers with an
    // index into the list, and the command of that index is run.
    if (result == mrOk && !destroyedWhileOpen && links.publishBindings) links.publishBindings(settings.Hotkeys);
  } catch (...) {
    ReportCurrentException("ShowConfigWnd");
  }
}

}  // namespace lyrane
