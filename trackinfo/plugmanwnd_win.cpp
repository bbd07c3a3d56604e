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

std::vector<ControlDecl> Rows() {
  const ControlKind page = ControlKind::Page, list = ControlKind::ListView, button = ControlKind::Button;
  // The lists' size is their page's (FormResize), so their rows give none.
  return {
      {.name = "pcPlugins", .kind = ControlKind::PageControl, .parent = "", .left = 8, .top = 16, .width = 417,
       .height = 313},
      {.name = "tsAllPlugins", .kind = page, .parent = "pcPlugins", .left = 0, .top = 0, .width = 0, .height = 0,
       .text = "All plugins"},
      {.name = "lvAllPlugins", .kind = list, .parent = "tsAllPlugins", .left = 0, .top = 0, .width = 0, .height = 0,
       .text = "Name|Vendor|Vendor e-mail", .anchors = anchor::All},
      {.name = "tsTagReaders", .kind = page, .parent = "pcPlugins", .left = 0, .top = 0, .width = 0, .height = 0,
       .text = "Tag readers"},
      {.name = "lvTagReaders", .kind = list, .parent = "tsTagReaders", .left = 0, .top = 0, .width = 0, .height = 0,
       .text = "Name|File types|Vendor|E-mail", .anchors = anchor::All},
      {.name = "Button1", .kind = button, .parent = "", .left = 440, .top = 16, .width = 81, .height = 25,
       .text = "Close", .role = Role::Default, .modalResult = mrOk},
      {.name = "bPluginSDK", .kind = button, .parent = "", .left = 440, .top = 64, .width = 81, .height = 25,
       .text = "Plug-in SDK", .hint = "Click here if you want to write a Lyrane plug-in."},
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
    : Form({.name = kContext, .caption = "Lyrane plug-ins manager", .clientWidth = 536, .clientHeight = 346,
            .border = BorderStyle::Dialog, .position = FormPosition::DesktopCenter, .showHints = false},
           Rows(), Actions()) {
  onCreate = [this](Form&) { FormCreate(); };
  Create(owner);
  Fill(manager);
}

void PlugManWnd::FormCreate() {
  pcPlugins_ = &Get<PageControl>("pcPlugins");
  lvAllPlugins_ = &Get<ListView>("lvAllPlugins");
  lvTagReaders_ = &Get<ListView>("lvTagReaders");
  bPluginSDK_ = &Get<Button>("bPluginSDK");

  PopupMenu& menu = AddPopupMenu(
      "PopupMenu1", {{.name = "Sendemailtopluginvendor1", .parent = "", .caption = "", .action = "aSendEMail"}});
  lvAllPlugins_->popupMenu = &menu;
  lvTagReaders_->popupMenu = &menu;
  action("aSendEMail").onExecute = [this](Action&) { ASendEMailExecute(); };
  bPluginSDK_->onClick = [this](Control&) { BPluginSDKClick(); };
  // The lists fill their pages; the form's own layout would put them back to the table's size.
  FormResize();
  onResize = [this](Form&) { FormResize(); };
}

void PlugManWnd::FormResize() {
  for (ListView* list : {lvAllPlugins_, lvTagReaders_}) {
    RECT r;
    GetClientRect(GetParent(list->hwnd()), &r);
    list->SetBounds(0, 0, r.right - r.left, r.bottom - r.top);
  }
}

void PlugManWnd::BPluginSDKClick() {
  try {
    ShowHelpTopic(kPluginHelpTopic);
  } catch (...) {
    ReportCurrentException("");  // a missing page is told, not only logged
  }
}

void PlugManWnd::Fill(const PluginManager& manager) {
  // A reader dropped after a fault is asked nothing more, its name included.
  const std::vector<IPlugin*> plugins = manager.PluginsInUse();
  ListView& all = *lvAllPlugins_;
  all.BeginUpdate();
  all.Clear();
  for (IPlugin* p : plugins) {
    const int row = all.Add(TextOf(p, p->vtbl->GetName));
    all.SetCell(row, 1, TextOf(p, p->vtbl->GetVendor));
    all.SetCell(row, 2, TextOf(p, p->vtbl->GetEMail));
  }
  AutoSizeColumns(all);
  all.EndUpdate();

  // The manager's tag readers are exactly its plug-ins that answer for ITagReader, in order.
  ListView& readers = *lvTagReaders_;
  readers.BeginUpdate();
  readers.Clear();
  for (IPlugin* p : plugins) {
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

// "Send e-mail to plug-in vendor": the address of the selected row of the page shown.
void PlugManWnd::ASendEMailExecute() {
  std::string address;
  const int page = pcPlugins_->ActivePageIndex();
  if (page == kAllPluginsPage && lvAllPlugins_->ItemIndex() >= 0)
    address = lvAllPlugins_->Cell(lvAllPlugins_->ItemIndex(), kAllPluginsEMailColumn);
  if (page == kTagReadersPage && lvTagReaders_->ItemIndex() >= 0)
    address = lvTagReaders_->Cell(lvTagReaders_->ItemIndex(), kTagReadersEMailColumn);
  if (address.empty()) return;
  if (mailOpener("mailto:" + address) <= 32) ShowMessageBox(Tr(kContext, "E-mail error"), "LyraneWin", MB_OK | MB_ICONERROR, WinampWnd);
}

void ShowPlugManWnd(const PluginManager& manager, HWND owner) {
  try {
    PlugManWnd wnd(manager, owner);
    wnd.ShowModal();
  } catch (...) {
    ReportCurrentException("ShowPlugManWnd");
  }
}

}  // namespace lyrane
