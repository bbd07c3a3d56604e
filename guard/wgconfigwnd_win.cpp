#include "guard/wgconfigwnd_win.h"

namespace lyrane {

namespace {

const char* const kHintMwMove = "This option blocks any movement of the main Winamp window.";
const char* const kHintMwSize = "This option blocks resizing of the main Winamp window.";
const char* const kHintPlMove = "This option blocks movement of the Winamp Playlist window.";
const char* const kHintPlSize = "This option blocks resizing of the Winamp Playlist window.";
const char* const kHintPlShow = "This option blocks visibility of the Winamp Playlist window.";

std::vector<ControlDecl> Rows() {
  using K = ControlKind;
  return {
      {.name = "grpMainWindow", .kind = K::GroupBox, .parent = "", .left = 8, .top = 8, .width = 147, .height = 120,
       .text = "&Main Winamp window"},
      {.name = "mwDontMove", .kind = K::CheckBox, .parent = "grpMainWindow", .left = 12, .top = 24, .width = 125,
       .height = 17, .text = "Position", .hint = kHintMwMove, .tag = mwgsDontMove},
      {.name = "mwDontResize", .kind = K::CheckBox, .parent = "grpMainWindow", .left = 12, .top = 48, .width = 125,
       .height = 17, .text = "Size", .hint = kHintMwSize, .tag = mwgsDontResize},
      {.name = "grpPlaylist", .kind = K::GroupBox, .parent = "", .left = 164, .top = 8, .width = 147, .height = 120,
       .text = "&Playlist window"},
      {.name = "plDontMove", .kind = K::CheckBox, .parent = "grpPlaylist", .left = 12, .top = 24, .width = 125,
       .height = 17, .text = "Position", .hint = kHintPlMove, .tag = plgsDontMove},
      {.name = "plDontResize", .kind = K::CheckBox, .parent = "grpPlaylist", .left = 12, .top = 48, .width = 125,
       .height = 17, .text = "Size", .hint = kHintPlSize, .tag = plgsDontResize},
      {.name = "plBlockShowHide", .kind = K::CheckBox, .parent = "grpPlaylist", .left = 12, .top = 72, .width = 125,
       .height = 17, .text = "Block show/hide", .hint = kHintPlShow, .tag = plgsBlockShowHide},
      {.name = "butHelp", .kind = K::Button, .parent = "", .left = 8, .top = 136, .width = 75, .height = 25,
       .text = "&Help", .options = opt::Hidden},
      {.name = "butOk", .kind = K::Button, .parent = "", .left = 155, .top = 136, .width = 75, .height = 25,
       .text = "&Ok", .role = Role::Default, .modalResult = mrOk},
      {.name = "butCancel", .kind = K::Button, .parent = "", .left = 236, .top = 136, .width = 75, .height = 25,
       .text = "&Cancel", .role = Role::Cancel, .modalResult = mrCancel},
  };
}

}  // namespace

WgConfigWnd::WgConfigWnd(WinampGuardOptions& options)
    : Form({.name = "TwgConfigwin", .caption = "Winamp Guard Configuration", .clientWidth = 319,
            .clientHeight = 169, .border = BorderStyle::Dialog, .position = FormPosition::ScreenCenter,
            .showHints = true},
           Rows()),
      options_(options) {
  onCreate = [this](Form&) { FormCreate(); };
  onShow = [this](Form&) { FormShow(); };
  Create(nullptr);
}

void WgConfigWnd::FormCreate() {
  for (const auto& c : controls()) {
    auto* box = dynamic_cast<CheckBox*>(c.get());
    if (std::uint32_t* set = box ? SetOf(*box) : nullptr) boxes_.push_back({box, set});
  }
  butOk_ = &Get<Button>("butOk");
  butOk_->onClick = [this](Control&) { ButOkClick(); };
}

std::uint32_t* WgConfigWnd::SetOf(const Control& box) {
  const std::string prefix = box.name().substr(0, 2);
  if (prefix == "mw") return &options_.MainWindow;
  if (prefix == "pl") return &options_.PlaylistWindow;
  if (prefix == "eq") return &options_.EQWindow;
  return nullptr;
}

void WgConfigWnd::FormShow() {
  for (const OptionBox& o : boxes_) o.box->SetChecked((*o.set >> o.box->tag) & 1u);
}

void WgConfigWnd::ButOkClick() {
  for (const OptionBox& o : boxes_) {
    const std::uint32_t bit = 1u << o.box->tag;
    *o.set = o.box->Checked() ? (*o.set | bit) : (*o.set & ~bit);
  }
}

}  // namespace lyrane
