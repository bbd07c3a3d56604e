/*
 * Builds a fixed dialog from a table of labels and turns two of them into links handed to the
 * shell. The constructor sets onCreate before it calls Create, and FormCreate then fills in the
 * texts, colours and click handlers. Each click handler reads the address back from its label, so
 * what is shown is what is opened.
 */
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

std::vector<ControlDecl> Controls() {
  // The value labels share the right edge 217 (56 + 161, 39 + 178, 113 + 104), so their
  // right-aligned texts line up; a changed left needs its width changed to match.
  return {
      {"Label2", ControlKind::Label, "", 8, 16, 0, 0, "Version:"},
      {"lVersion", ControlKind::Label, "", 56, 16, 161, 17, "", "", anchor::Default, Role::None, mrNone, "",
       opt::AlignRight},
      {"Label1", ControlKind::Label, "", 8, 64, 0, 0, "Web site:"},
      {"lWebsite", ControlKind::Label, "", 39, 64, 178, 13, "", "", anchor::Default, Role::None, mrNone, "",
       opt::AlignRight},
      {"Label4", ControlKind::Label, "", 8, 88, 0, 0, "Support:"},
      {"lSupport", ControlKind::Label, "", 113, 88, 104, 13, "", "", anchor::Default, Role::None, mrNone, "",
       opt::AlignRight},
  };
}

void ShowLinkError(const std::string& text) {
  ShowMessageBox(text, "LyraneWin", MB_OK | MB_ICONERROR, WinampWnd);
}

}  // namespace

AboutWnd::AboutWnd()
    : form_(FormDecl{kContext, "About...", 228, 161, BorderStyle::Dialog, FormPosition::DesktopCenter}, Controls()) {
  form_.onCreate = [this](Form&) { FormCreate(); };
  form_.Create(nullptr);
}

void AboutWnd::FormCreate() {
  form_["lVersion"].SetText(info().ProductTitle);
  // The addresses are set here, not declared, so no translation can change what a click opens.
  form_["lWebsite"].SetText(kWebSite);
  form_["lSupport"].SetText(kSupportAddress);
  for (const char* link : {"lWebsite", "lSupport"}) {
    form_[link].textColor = kLinkColor;
    // A predefined system cursor is shared and must not be destroyed.
    form_[link].cursor = LoadCursor(nullptr, IDC_HAND);
  }
  form_["lWebsite"].onClick = [this](Control&) { lWebsiteClick(); };
  form_["lSupport"].onClick = [this](Control&) { lSupportClick(); };
}

void AboutWnd::lWebsiteClick() {
  // Results follow the ShellExecute convention: up to 32 is an error, 33 already a success.
  if (ShellOpen(form_["lWebsite"].Text()) <= 32) ShowLinkError(Tr(kContext, "Web site error"));
}

void AboutWnd::lSupportClick() {
  // The subject is percent-encoded: the title's blank would otherwise end the link.
  if (ShellOpen(MailToLink(form_["lSupport"].Text(), info().ProductTitle)) <= 32) ShowLinkError(Tr(kContext, "E-mail error"));
}

void ShowAboutWnd() {
  AboutWnd wnd;
  wnd.form().ShowModal();
}

}  // namespace lyrane
