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
  const ControlKind button = ControlKind::Button, label = ControlKind::Label, check = ControlKind::CheckBox,
                    radio = ControlKind::RadioButton, spin = ControlKind::SpinEdit;
  return {
      {.name = "butOk", .kind = button, .parent = "", .left = 440, .top = 16, .width = 75, .height = 25,
       .text = "&Ok", .role = Role::Default, .modalResult = mrOk},
      {.name = "butCancel", .kind = button, .parent = "", .left = 440, .top = 64, .width = 75, .height = 25,
       .text = "&Cancel", .role = Role::Cancel, .modalResult = mrCancel},
      {.name = "butPlugins", .kind = button, .parent = "", .left = 440, .top = 112, .width = 75, .height = 25,
       .text = "Plug-ins"},
      {.name = "PageControl1", .kind = ControlKind::PageControl, .parent = "", .left = 8, .top = 8, .width = 417,
       .height = 377},
      {.name = "tsCommandManager", .kind = ControlKind::Page, .parent = "PageControl1", .left = 0, .top = 0,
       .width = 0, .height = 0, .text = "Command Manager"},
      {.name = "tsOptions", .kind = ControlKind::Page, .parent = "PageControl1", .left = 0, .top = 0, .width = 0,
       .height = 0, .text = "Options"},
      // Command Manager
      {.name = "GroupBox2", .kind = ControlKind::GroupBox, .parent = "tsCommandManager", .left = 8, .top = 16,
       .width = 393, .height = 313, .text = "Command list"},
      {.name = "lvCommandList", .kind = ControlKind::ListView, .parent = "GroupBox2", .left = 16, .top = 24,
       .width = 265, .height = 209, .text = "Command|Shortcut|Properties", .options = opt::MultiSelect},
      {.name = "butAdd", .kind = button, .parent = "GroupBox2", .left = 296, .top = 48, .width = 75, .height = 25,
       .action = "aAdd"},
      {.name = "butChange", .kind = button, .parent = "GroupBox2", .left = 296, .top = 88, .width = 75, .height = 25,
       .action = "aChange"},
      {.name = "butAdditional", .kind = button, .parent = "GroupBox2", .left = 296, .top = 128, .width = 75,
       .height = 25, .hint = "Changes additional properties of selected command", .action = "aAdditional"},
      {.name = "butDelete", .kind = button, .parent = "GroupBox2", .left = 296, .top = 168, .width = 75, .height = 25,
       .hint = "Deletes selected commands", .action = "aDelete"},
      {.name = "butDefault", .kind = button, .parent = "GroupBox2", .left = 296, .top = 208, .width = 75, .height = 25,
       .hint = "Applies default settings", .action = "aDefault"},
      {.name = "GroupBox4", .kind = ControlKind::GroupBox, .parent = "GroupBox2", .left = 16, .top = 248, .width = 265,
       .height = 49, .text = "&Shortcut"},
      {.name = "hkHotkey", .kind = ControlKind::Memo, .parent = "GroupBox4", .left = 8, .top = 16, .width = 249,
       .height = 19, .options = opt::Disabled, .create = HotkeyEdit::Make},
      // Options: power control, multimedia keys and My Playlist on the left
      {.name = "lPowerControl", .kind = label, .parent = "tsOptions", .left = 8, .top = 16, .width = 0, .height = 0,
       .text = "Power Control:"},
      {.name = "lDelay", .kind = label, .parent = "tsOptions", .left = 24, .top = 45, .width = 0, .height = 0,
       .text = "&Delay (secs):"},
      {.name = "seDelay", .kind = spin, .parent = "tsOptions", .left = 104, .top = 40, .width = 65, .height = 22},
      {.name = "lMode", .kind = label, .parent = "tsOptions", .left = 24, .top = 72, .width = 0, .height = 0,
       .text = "Power action:"},
      {.name = "rbPowerButtonAction", .kind = radio, .parent = "tsOptions", .left = 40, .top = 96, .width = 145,
       .height = 17, .text = "Po&wer button action"},
      {.name = "rbSuspend", .kind = radio, .parent = "tsOptions", .left = 40, .top = 120, .width = 145, .height = 17,
       .text = "&Suspend"},
      {.name = "rbHibernate", .kind = radio, .parent = "tsOptions", .left = 40, .top = 144, .width = 145, .height = 17,
       .text = "Hi&bernate"},
      {.name = "rbPowerOff", .kind = radio, .parent = "tsOptions", .left = 40, .top = 168, .width = 145, .height = 17,
       .text = "&Power off"},
      {.name = "cbmkbSupport", .kind = check, .parent = "tsOptions", .left = 8, .top = 192, .width = 183, .height = 17,
       .text = "&Multimedia keyboard support",
       .hint = "This option turns on/off the Lyrane multimedia keyboard support.\r\n"
               "Please note, that this support is not guaranted.\r\n"},
      {.name = "cbMyPlaylist", .kind = check, .parent = "tsOptions", .left = 8, .top = 216, .width = 177, .height = 17,
       .text = "My Playlist!",
       .hint = "This option saves your playlist when you close winamp,\r\nand loads it when winamp starts.\r\n"
               "So each user on your computer can have its own playlist."},
      {.name = "Bevel1", .kind = ControlKind::Bevel, .parent = "tsOptions", .left = 192, .top = 8, .width = 9,
       .height = 233, .options = opt::Vertical},
      // Options: track information and jump to file on the right
      {.name = "Label1", .kind = label, .parent = "tsOptions", .left = 208, .top = 16, .width = 0, .height = 0,
       .text = "Track Info:"},
      {.name = "Label2", .kind = label, .parent = "tsOptions", .left = 224, .top = 45, .width = 0, .height = 0,
       .text = "Delay:"},
      {.name = "setiDelay", .kind = spin, .parent = "tsOptions", .left = 296, .top = 40, .width = 65, .height = 22},
      {.name = "Label3", .kind = label, .parent = "tsOptions", .left = 224, .top = 72, .width = 0, .height = 0,
       .text = "Alpha Blend:"},
      {.name = "tbBlend", .kind = ControlKind::TrackBar, .parent = "tsOptions", .left = 288, .top = 64, .width = 97,
       .height = 33, .hint = "100%", .options = opt::TicksBelow},
      {.name = "cbtiTooltips", .kind = check, .parent = "tsOptions", .left = 224, .top = 96, .width = 177, .height = 17,
       .text = "Additional information", .hint = kTooltipsHint},
      {.name = "cbtiSmartBlending", .kind = check, .parent = "tsOptions", .left = 224, .top = 120, .width = 177,
       .height = 17, .text = "Smart &Blending",
       .hint = "This option sets alpha blend value of the Track Info window to 78%\r\n"
               "until mouse cursor leave this window and the window alpha blend value less then 78%."},
      {.name = "cbtiAutoPopup", .kind = check, .parent = "tsOptions", .left = 224, .top = 144, .width = 169,
       .height = 17, .text = "Auto popup",
       .hint = "This option shows the Track Info window when\r\nWinamp start play new song."},
      {.name = "Label4", .kind = label, .parent = "tsOptions", .left = 208, .top = 168, .width = 0, .height = 0,
       .text = "Jump to file:"},
      {.name = "cbTooltips", .kind = check, .parent = "tsOptions", .left = 224, .top = 192, .width = 177, .height = 17,
       .text = "&Additional information", .hint = kTooltipsHint},
      {.name = "cbUseAltKey", .kind = check, .parent = "tsOptions", .left = 208, .top = 216, .width = 193, .height = 17,
       .text = "Use Alt-key"},
  };
}

std::vector<ActionDecl> Actions() {
  const char* const list = "Command list";
  const char* const presets = "DefaultPresets";
  return {
      {.name = "aAdd", .caption = "&Add", .hint = "Add new command", .shortcut = "Ctrl+Alt+A", .category = list},
      {.name = "aChange", .caption = "C&hange", .hint = "Apply changes to selected command", .category = list,
       .enabled = false},
      {.name = "aAdditional", .caption = "Addi&tional", .hint = "Change additional properties of selected command",
       .category = list, .enabled = false},
      {.name = "aDelete", .caption = "&Delete", .hint = "Delete selected commands", .shortcut = "Del",
       .category = list, .enabled = false},
      {.name = "aDefault", .caption = "De&fault", .hint = "Apply default settings", .category = list},
      {.name = "aMini", .caption = "&Mini preset", .category = presets},
      {.name = "aBase", .caption = "&Base preset", .category = presets},
      {.name = "aThemeRuvuZezaz", .caption = "RuvuZezaz", .category = presets},
      {.name = "aWinampTip", .caption = "Winamp TIP 1.602", .category = presets},
  };
}

// The preset actions, in the order of Presets().
const char* const kPresetActions[] = {"aMini", "aBase", "aThemeRuvuZezaz", "aWinampTip"};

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
      form_({.name = kContext, .caption = "Config dialog", .clientWidth = 526, .clientHeight = 402,
             .border = BorderStyle::Dialog, .position = FormPosition::DesktopCenter, .showHints = true},
            Controls(), Actions()) {
  working_.Assign(settings_.Hotkeys);
  form_.Create(nullptr);
  // Run here rather than as the form's onCreate: a failure is then ShowConfigWnd's to report, and
  // no half-filled dialog opens.
  FormCreate();
}

ConfigWnd::~ConfigWnd() {
  if (current == this) current = nullptr;
}

ConfigWnd* ConfigWnd::Current() { return current; }

std::array<ConfigWnd::PowerRadio, 4> ConfigWnd::PowerRadios() const {
  return {{
      {rbPowerButtonAction_, LyranePowerAction::lpaPowerButtonAction},
      {rbSuspend_, LyranePowerAction::lpaSuspend},
      {rbHibernate_, LyranePowerAction::lpaHibernate},
      {rbPowerOff_, LyranePowerAction::lpaPowerOff},
  }};
}

void ConfigWnd::FormCreate() {
  lvCommandList_ = &form_.Get<ListView>("lvCommandList");
  hkHotkey_ = &form_.Get<HotkeyEdit>("hkHotkey");
  butOk_ = &form_.Get<Button>("butOk");
  butPlugins_ = &form_.Get<Button>("butPlugins");
  butDefault_ = &form_.Get<Button>("butDefault");
  seDelay_ = &form_.Get<SpinEdit>("seDelay");
  setiDelay_ = &form_.Get<SpinEdit>("setiDelay");
  rbPowerButtonAction_ = &form_.Get<RadioButton>("rbPowerButtonAction");
  rbSuspend_ = &form_.Get<RadioButton>("rbSuspend");
  rbHibernate_ = &form_.Get<RadioButton>("rbHibernate");
  rbPowerOff_ = &form_.Get<RadioButton>("rbPowerOff");
  cbmkbSupport_ = &form_.Get<CheckBox>("cbmkbSupport");
  cbMyPlaylist_ = &form_.Get<CheckBox>("cbMyPlaylist");
  cbtiTooltips_ = &form_.Get<CheckBox>("cbtiTooltips");
  cbtiSmartBlending_ = &form_.Get<CheckBox>("cbtiSmartBlending");
  cbtiAutoPopup_ = &form_.Get<CheckBox>("cbtiAutoPopup");
  cbTooltips_ = &form_.Get<CheckBox>("cbTooltips");
  cbUseAltKey_ = &form_.Get<CheckBox>("cbUseAltKey");
  tbBlend_ = &form_.Get<TrackBar>("tbBlend");
  aAdd_ = &form_.action("aAdd");
  aChange_ = &form_.action("aChange");
  aAdditional_ = &form_.action("aAdditional");
  aDelete_ = &form_.action("aDelete");
  aDefault_ = &form_.action("aDefault");

  ShowCaption();
  lvCommandList_->SetColumnWidth(0, form_.Scale(settings_.CfgWndCol1Width));
  lvCommandList_->SetColumnWidth(1, form_.Scale(settings_.CfgWndCol2Width));
  lvCommandList_->SetColumnWidth(2, form_.Scale(settings_.CfgWndCol3Width));
  lvCommandList_->BeginUpdate();
  for (int i = 0; i < working_.Count(); ++i) AppendRow(working_[i]);
  lvCommandList_->EndUpdate();

  const PowerCapabilities caps = links_.powerCapabilities ? links_.powerCapabilities() : PowerCapabilities{};
  rbSuspend_->SetEnabled(caps.CanSuspend);
  rbHibernate_->SetEnabled(caps.CanHibernate);
  rbPowerOff_->SetEnabled(caps.CanShutdown);

  seDelay_->SetValue(settings_.PowerActionDelay);
  cbmkbSupport_->SetChecked(settings_.mkbSupport);
  cbTooltips_->SetChecked(settings_.jtfTooltips);
  cbtiTooltips_->SetChecked(settings_.tiOptions.Tooltips);
  cbMyPlaylist_->SetChecked(settings_.myPlaylistOptions.Enabled);
  cbtiSmartBlending_->SetChecked(settings_.tiOptions.SmartBlending);
  cbtiAutoPopup_->SetChecked(settings_.tiOptions.AutoPopup);
  cbUseAltKey_->SetChecked(settings_.UseAltKey);
  // The handler comes first: the range already moves the slider to its lowest stop, and a later
  // SetPosition to that same stop reports no change.
  tbBlend_->onChange = [this](Control&) { TbBlendChange(); };
  tbBlend_->SetRange(55, 255);
  tbBlend_->SetPageSize(20);
  tbBlend_->SetFrequency(20);
  tbBlend_->SetPosition(settings_.tiOptions.AlphaBlend);  // the hint follows
  setiDelay_->SetValue(settings_.tiOptions.Delay);
  for (const PowerRadio& r : PowerRadios())
    if (settings_.PowerAction == r.action) r.button->SetChecked(true);

  lvCommandList_->onSelectItem = [this](ListView&, int, bool) { LvCommandListSelectItem(); };
  lvCommandList_->onKeyUp = [this](Control&, WORD& key, unsigned state) { LvCommandListKeyUp(key, state); };
  hkHotkey_->onChange = [this](Control&) { HkHotkeyChange(); };
  aAdd_->onExecute = [this](Action&) { AAddExecute(); };
  aChange_->onExecute = [this](Action&) { AChangeExecute(); };
  aAdditional_->onExecute = [this](Action&) { AAdditionalExecute(); };
  aDelete_->onExecute = [this](Action&) { ADeleteExecute(); };
  // Del deletes bindings only where they are in sight; elsewhere (a delay box) it is the key's own.
  aDelete_->shortcutAppliesIn = [this](HWND focus) {
    const Control* c = form_.FindByWindow(focus);
    return c == lvCommandList_ || c == hkHotkey_;
  };
  aDefault_->onExecute = [this](Action&) { ADefaultExecute(); };
  for (size_t i = 0; i < std::size(kPresetActions); ++i)
    form_.action(kPresetActions[i]).onExecute = [this, i](Action&) { APresetExecute(i); };
  pmDefaultPresets_ = &form_.AddPopupMenu(
      "pmDefaultPresets", {
                              {.name = "miMini", .parent = "", .caption = "", .action = "aMini",
                               .options = menuopt::Default},
                              {.name = "miBase", .parent = "", .caption = "", .action = "aBase"},
                              {.name = "miThemeRuvuZezaz", .parent = "", .caption = "", .action = "aThemeRuvuZezaz"},
                              {.name = "miWinampTip", .parent = "", .caption = "", .action = "aWinampTip"},
                          });
  butDefault_->popupMenu = pmDefaultPresets_;
  lvCommandList_->popupMenu = &form_.AddPopupMenu(
      "pmCommandList", {
                           {.name = "miAdd", .parent = "", .caption = "", .action = "aAdd"},
                           {.name = "miDelete", .parent = "", .caption = "", .action = "aDelete"},
                           {.name = "miDefault", .parent = "", .caption = "", .action = "aDefault"},
                       });
  butOk_->onClick = [this](Control&) { Apply(); };
  butPlugins_->onClick = [this](Control&) { ButPluginsClick(); };
  form_.onRetranslate = [this](Form&) { FormRetranslate(); };
}

void ConfigWnd::ShowCaption() { form_.SetCaption(info().ProductTitle + ": " + Tr(kContext, "Config dialog")); }

// The form has looked its declared texts up again; what the dialog shows of its own follows. The
// column widths stay as the user has them: only "&Ok" takes them to the settings.
void ConfigWnd::FormRetranslate() {
  ShowCaption();
  lvCommandList_->BeginUpdate();
  for (int i = 0; i < working_.Count() && i < lvCommandList_->Count(); ++i) ShowRow(i, working_[i]);
  lvCommandList_->EndUpdate();
  TbBlendChange();  // the declared hint came back in place of the percentage
}

void ConfigWnd::ShowRow(int row, const HotkeyInfo& binding) {
  lvCommandList_->SetCell(row, 0, CommandName(static_cast<int>(binding.Command())));
  lvCommandList_->SetCell(row, 1, ShortcutText(binding.GetSignature()));
  lvCommandList_->SetCell(row, 2, binding.GetProps());
}

void ConfigWnd::AppendRow(const HotkeyInfo& binding) { ShowRow(lvCommandList_->Add(""), binding); }

int ConfigWnd::SingleSelectedRow() const {
  const int row = lvCommandList_->ItemIndex();
  return lvCommandList_->SelCount() == 1 && row < working_.Count() ? row : -1;
}

void ConfigWnd::LvCommandListSelectItem() {
  if (selectionSuspended_) return;
  aDelete_->SetEnabled(lvCommandList_->SelCount() > 0);
  const int row = SingleSelectedRow();
  if (row < 0) {
    aChange_->SetEnabled(false);
    aAdditional_->SetEnabled(false);
    hkHotkey_->SetEnabled(false);
    return;
  }
  hkHotkey_->SetEnabled(true);
  aAdditional_->SetEnabled(CommandProps(working_[row].Command()) != CommandPropsKind::None);
  hkHotkey_->ShowSignature(working_[row].GetSignature());
  HkHotkeyChange();  // also when the text shown stayed the same
}

void ConfigWnd::LvCommandListKeyUp(WORD key, unsigned state) {
  if (key == 'A' && state == shift::Ctrl) {
    lvCommandList_->BeginUpdate();
    lvCommandList_->SelectAll();
    lvCommandList_->EndUpdate();
  }
}

void ConfigWnd::TbBlendChange() { tbBlend_->SetHint(BlendHint(tbBlend_->Position())); }

void ConfigWnd::BuildScratch(int row) {
  const HotkeyInfo& selected = working_[row];
  scratch_.SetCommand(selected.Command());
  scratch_.SetProps(selected.GetProps());
  scratch_.SetKeySet(hkHotkey_->CapturedKeys());
  scratch_.SetMouseWheel(hkHotkey_->CapturedWheel());
}

void ConfigWnd::HkHotkeyChange() {
  const int row = SingleSelectedRow();
  if (row >= 0) BuildScratch(row);
  aChange_->SetEnabled(row >= 0 && scratch_.HasShortcut() && working_.IsUnique(scratch_));
}

void ConfigWnd::AAddExecute() {
  ShowNewCommandWnd(form_.hwnd(), working_, [this](const HotkeyInfo& added) { AppendRow(added); });
}

void ConfigWnd::AChangeExecute() {
  const int row = SingleSelectedRow();
  if (row < 0) return;
  BuildScratch(row);
  working_[row].Assign(scratch_);
  ShowRow(row, working_[row]);
  aChange_->SetEnabled(false);
}

void ConfigWnd::AAdditionalExecute() {
  const int row = SingleSelectedRow();
  if (row < 0) return;
  ChooseArgument(form_.hwnd(), working_[row]);
  ShowRow(row, working_[row]);
}

void ConfigWnd::ADefaultExecute() {
  POINT p;
  GetCursorPos(&p);
  pmDefaultPresets_->Popup(p.x, p.y, form_.hwnd());
}

void ConfigWnd::ButPluginsClick() {
  if (links_.showPlugins) links_.showPlugins(form_.hwnd());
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

void ConfigWnd::ADeleteExecute() {
  if (lvCommandList_->SelCount() == 0) return;
  if (!Confirm(Tr(kContext, "Do you really want to delete the selected commands?"), form_.hwnd())) return;
  {
    SuspendSelection hold(selectionSuspended_, *lvCommandList_);
    // From the last selected row up, so that each row's index still names its binding.
    const std::vector<int> rows = lvCommandList_->SelectedRows();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      if (*it >= working_.Count()) continue;
      working_.Delete(*it);
      lvCommandList_->Delete(*it);
    }
  }
  LvCommandListSelectItem();
}

void ConfigWnd::APresetExecute(size_t index) {
  const Preset& preset = Presets().at(index);
  if (working_.Count() > 0 &&
      !Confirm(Tr(kContext, "All your settings will be lost! Do you really want to apply default settings?"),
               form_.hwnd()))
    return;
  {
    SuspendSelection hold(selectionSuspended_, *lvCommandList_);
    working_.Clear();
    lvCommandList_->Clear();
    for (const PresetEntry& e : preset.entries) {
      HotkeyInfo binding;
      MakePresetBinding(e, binding);
      AppendRow(working_.AddCopy(binding));
    }
  }
  LvCommandListSelectItem();
}

void ConfigWnd::Apply() {
  OkSteps step;
  step([&] { settings_.Hotkeys.Assign(working_); });
  step([&] {
    for (const PowerRadio& r : PowerRadios())
      if (r.button->Checked()) settings_.PowerAction = r.action;
  });
  step([&] {
    settings_.mkbSupport = cbmkbSupport_->Checked();
    settings_.jtfTooltips = cbTooltips_->Checked();
    settings_.tiOptions.Tooltips = cbtiTooltips_->Checked();
    settings_.myPlaylistOptions.Enabled = cbMyPlaylist_->Checked();
    settings_.tiOptions.SmartBlending = cbtiSmartBlending_->Checked();
    settings_.tiOptions.AutoPopup = cbtiAutoPopup_->Checked();
    settings_.UseAltKey = cbUseAltKey_->Checked();
    if (links_.setTrackInfoAutoPopup) links_.setTrackInfoAutoPopup(settings_.tiOptions.AutoPopup);
  });
  step([&] {
    // Text that is no number reads as 0 and keeps the setting.
    const int delay = seDelay_->Value();
    if (delay > 0) settings_.PowerActionDelay = delay;
    const int tiDelay = setiDelay_->Value();
    if (tiDelay > 0) settings_.tiOptions.Delay = tiDelay;
  });
  step([&] {
    settings_.tiOptions.AlphaBlend = static_cast<std::uint8_t>(tbBlend_->Position());
    if (links_.setTrackInfoOpacity) links_.setTrackInfoOpacity(settings_.tiOptions.AlphaBlend);
  });
  step([&] {
    settings_.CfgWndCol1Width = form_.Unscale(lvCommandList_->ColumnWidth(0));
    settings_.CfgWndCol2Width = form_.Unscale(lvCommandList_->ColumnWidth(1));
    settings_.CfgWndCol3Width = form_.Unscale(lvCommandList_->ColumnWidth(2));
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
