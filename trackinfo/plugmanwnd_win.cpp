#include "trackinfo/plugmanwnd_win.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

#include "base/errors_win.h"
#include "base/sehguard_win.h"
#include "base/widetext_win.h"
#include "player/winampapi_win.h"
#include "ui/dialogs_win.h"
#include "ui/help_win.h"
#include "ui/tr.h"

namespace lyrane {

namespace {

constexpr const char* kContext = "TPlugManWnd";
constexpr int kAllPluginsPage = 0, kTagReadersPage = 1;
// Where each list keeps the vendor's address.
constexpr int kAllPluginsEMailColumn = 2, kTagReadersEMailColumn = 3;
constexpr int kPluginHelpTopic = 2;

std::vector<ControlDecl> Controls() {
  const auto d = anchor::Default;
  const auto none = Role::None;
  return {
      {"pcPlugins", ControlKind::PageControl, "", 8, 16, 417, 313},
      {"tsAllPlugins", ControlKind::Page, "pcPlugins", 0, 0, 0, 0, "All plugins"},
      {"lvAllPlugins", ControlKind::ListView, "tsAllPlugins", 0, 0, 0, 0, "Name|Vendor|Vendor e-mail", "",
       anchor::All},
      {"tsTagReaders", ControlKind::Page, "pcPlugins", 0, 0, 0, 0, "Tag readers"},
      {"lvTagReaders", ControlKind::ListView, "tsTagReaders", 0, 0, 0, 0, "Name|File types|Vendor|E-mail", "",
       anchor::All},
      {"Button1", ControlKind::Button, "", 440, 16, 81, 25, "Close", "", d, Role::Default, mrOk},
      {"bPluginSDK", ControlKind::Button, "", 440, 64, 81, 25, "Plug-in SDK",
       "Click here if you want to write a Lyrane plug-in.", d, none},
  };
}

std::vector<ActionDecl> Actions() { return {{"aSendEMail", "Send e-mail to plug-in vendor"}}; }

INT_PTR ShellMailOpener(const std::string& link) {
  return reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, L"open", Widen(link).c_str(), nullptr, nullptr, SW_SHOW));
}

MailOpener mailOpener = ShellMailOpener;

// A plug-in that faults here shows an empty text.
template <class I>
std::string TextOf(I* object, PluginTextGetter<I> getter) {
  std::wstring text;
  CallForeign([&] { text = CallTextGetter(object, getter); });
  return Narrow(text);
}

// Fits every column to the wider of its texts and its header; the last one also takes the width
// left over.
void AutoSizeColumns(ListView& list) {
  for (int col = 0; col < list.ColumnCount(); ++col) {
    list.SetColumnWidth(col, LVSCW_AUTOSIZE);
    const int texts = list.ColumnWidth(col);
    list.SetColumnWidth(col, LVSCW_AUTOSIZE_USEHEADER);
    if (list.ColumnWidth(col) < texts) list.SetColumnWidth(col, texts);
  }
}

}  // namespace

MailOpener SetMailOpener(MailOpener opener) {
  MailOpener previous = mailOpener;
  mailOpener = opener ? opener : ShellMailOpener;
  return previous;
}

PlugManWnd::PlugManWnd(const PluginManager& manager, HWND owner)
    : form_(FormDecl{kContext, "Lyrane plug-ins manager", 536, 346, BorderStyle::Dialog, FormPosition::DesktopCenter,
                     false},
            Controls(), Actions()) {
  form_.Create(owner);
  // The lists fill their pages; the form's own layout would put them back to the table's size.
  FitListsToPages();
  form_.onResize = [this](Form&) { FitListsToPages(); };
  PopupMenu& menu = form_.AddPopupMenu("PopupMenu1", {{"Sendemailtopluginvendor1", "", "", "aSendEMail"}});
  allPlugins().popupMenu = &menu;
  tagReaders().popupMenu = &menu;
  form_.action("aSendEMail").onExecute = [this](Action&) { SendEMail(); };
  form_["bPluginSDK"].onClick = [](Control&) {
    try {
      ShowHelpTopic(kPluginHelpTopic);
    } catch (...) {
      ReportCurrentException("");  // a missing page is told, not only logged
    }
  };
  Fill(manager);
}

ListView& PlugManWnd::allPlugins() const { return form_.Get<ListView>("lvAllPlugins"); }
ListView& PlugManWnd::tagReaders() const { return form_.Get<ListView>("lvTagReaders"); }

void PlugManWnd::FitListsToPages() {
  for (ListView* list : {&allPlugins(), &tagReaders()}) {
    RECT r;
    GetClientRect(GetParent(list->hwnd()), &r);
    list->SetBounds(0, 0, r.right - r.left, r.bottom - r.top);
  }
}

void PlugManWnd::Fill(const PluginManager& manager) {
  ListView& all = allPlugins();
  all.BeginUpdate();
  all.Clear();
  for (IPlugin* p : manager.Plugins()) {
    const int row = all.Add(TextOf(p, p->vtbl->GetName));
    all.SetCell(row, 1, TextOf(p, p->vtbl->GetVendor));
    all.SetCell(row, 2, TextOf(p, p->vtbl->GetEMail));
  }
  AutoSizeColumns(all);
  all.EndUpdate();

  // The manager's tag readers are exactly its plug-ins that answer for ITagReader, in order.
  ListView& readers = tagReaders();
  readers.BeginUpdate();
  readers.Clear();
  for (IPlugin* p : manager.Plugins()) {
    void* answer = nullptr;
    HRESULT hr = E_FAIL;
    if (!CallForeign([&] { hr = p->vtbl->QueryInterface(p, &IID_ITagReader, &answer); }) || hr != S_OK || !answer)
      continue;
    ITagReader* r = static_cast<ITagReader*>(answer);
    try {
      const int row = readers.Add(TextOf(p, p->vtbl->GetName));
      readers.SetCell(row, 1, TextOf(r, r->vtbl->GetFileTypes));
      readers.SetCell(row, 2, TextOf(p, p->vtbl->GetVendor));
      readers.SetCell(row, 3, TextOf(p, p->vtbl->GetEMail));
    } catch (...) {
      ReleaseGuarded(r);
      throw;
    }
    ReleaseGuarded(r);
  }
  AutoSizeColumns(readers);
  readers.EndUpdate();
}

void PlugManWnd::SendEMail() {
  std::string address;
  const int page = form_.Get<PageControl>("pcPlugins").ActivePageIndex();
  if (page == kAllPluginsPage && allPlugins().ItemIndex() >= 0)
    address = allPlugins().Cell(allPlugins().ItemIndex(), kAllPluginsEMailColumn);
  if (page == kTagReadersPage && tagReaders().ItemIndex() >= 0)
    address = tagReaders().Cell(tagReaders().ItemIndex(), kTagReadersEMailColumn);
  if (address.empty()) return;
  if (mailOpener("mailto:" + address) <= 32) ShowMessageBox(Tr(kContext, "E-mail error"), "LyraneWin", MB_OK | MB_ICONERROR, WinampWnd);
}

void ShowPlugManWnd(const PluginManager& manager, HWND owner) {
  try {
    PlugManWnd wnd(manager, owner);
    wnd.form().ShowModal();
  } catch (...) {
    ReportCurrentException("ShowPlugManWnd");
  }
}

}  // namespace lyrane
