#include "menu/aboutwnd_win.h"

#include <vector>

#include "base/info.h"
#include "base/info_win.h"
#include "player/winampapi_win.h"
#include "ui/dialogs_win.h"
#include "ui/shellopen_win.h"
#include "ui/tr.h"

namespace lyrane {

namespace {

constexpr const char* kContext = "TAboutWnd";
constexpr COLORREF kLinkColor = RGB(0, 0, 255);

std::vector<ControlDecl> Rows() {
  const ControlKind label = ControlKind::Label;
  // The links' texts are set in FormCreate, not declared, so no translation changes them.
  return {
      {.name = "Label2", .kind = label, .parent = "", .left = 8, .top = 16, .width = 0, .height = 0,
       .text = "Version:"},
      {.name = "lVersion", .kind = label, .parent = "", .left = 56, .top = 16, .width = 161, .height = 17,
       .options = opt::AlignRight},
      {.name = "Label1", .kind = label, .parent = "", .left = 8, .top = 64, .width = 0, .height = 0,
       .text = "Web site:"},
      {.name = "lWebsite", .kind = label, .parent = "", .left = 39, .top = 64, .width = 178, .height = 13,
       .options = opt::AlignRight},
      {.name = "Label4", .kind = label, .parent = "", .left = 8, .top = 88, .width = 0, .height = 0,
       .text = "Support:"},
      {.name = "lSupport", .kind = label, .parent = "", .left = 113, .top = 88, .width = 104, .height = 13,
       .options = opt::AlignRight},
  };
}

void ShowLinkError(const std::string& text) {
  ShowMessageBox(text, "LyraneWin", MB_OK | MB_ICONERROR, WinampWnd);
}

}  // namespace

AboutWnd::AboutWnd()
    : Form({.name = kContext, .caption = "About...", .clientWidth = 228, .clientHeight = 161,
            .border = BorderStyle::Dialog, .position = FormPosition::DesktopCenter},
           Rows()) {
  onCreate = [this](Form&) { FormCreate(); };
  Create(nullptr);
}

void AboutWnd::FormCreate() {
  lVersion_ = &Get<Label>("lVersion");
  lWebsite_ = &Get<Label>("lWebsite");
  lSupport_ = &Get<Label>("lSupport");

  lVersion_->SetText(info().ProductTitle);
  // The addresses are set here, not declared, so no translation can change what a click opens.
  lWebsite_->SetText(kWebSite);
  lSupport_->SetText(kSupportAddress);
  for (Label* link : {lWebsite_, lSupport_}) {
    link->textColor = kLinkColor;
    link->cursor = LoadCursor(nullptr, IDC_HAND);
  }
  lWebsite_->onClick = [this](Control&) { LWebsiteClick(); };
  lSupport_->onClick = [this](Control&) { LSupportClick(); };
}

void AboutWnd::LWebsiteClick() {
  if (ShellOpen(lWebsite_->Text()) <= 32) ShowLinkError(Tr(kContext, "Web site error"));
}

void AboutWnd::LSupportClick() {
  // The subject is percent-encoded: the title's blank would otherwise end the link.
  if (ShellOpen(MailToLink(lSupport_->Text(), info().ProductTitle)) <= 32) ShowLinkError(Tr(kContext, "E-mail error"));
}

void ShowAboutWnd() {
  AboutWnd wnd;
  wnd.ShowModal();
}

}  // namespace lyrane
