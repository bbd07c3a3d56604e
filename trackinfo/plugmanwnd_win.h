// The plug-ins dialog: every loaded plug-in and, among them, the tag readers, with an e-mail link
// to each vendor and a button for the plug-in help page. Opened from the configuration dialog.
#pragma once
#include <windows.h>

#include <string>

#include "trackinfo/plugman_win.h"
#include "ui/form_win.h"

namespace lyrane {

// Opens a "mailto:" link and returns ShellExecute's result (32 or less is a failure). Tests set
// their own so that no mail program starts.
using MailOpener = INT_PTR (*)(const std::string& link);
MailOpener SetMailOpener(MailOpener opener);  // null restores the shell's; returns the previous one

class PlugManWnd {
 public:
  // Creates the dialog (not shown) with both lists filled from `manager`.
  explicit PlugManWnd(const PluginManager& manager, HWND owner = nullptr);
  PlugManWnd(const PlugManWnd&) = delete;
  PlugManWnd& operator=(const PlugManWnd&) = delete;

  Form& form() { return form_; }
  ListView& allPlugins() const;
  ListView& tagReaders() const;

  // "Send e-mail to plug-in vendor": the address of the selected row of the page shown.
  void SendEMail();

 private:
  void Fill(const PluginManager& manager);
  void FitListsToPages();

  Form form_;
};

// Shows the dialog modally and frees it; errors are reported in a box, never thrown.
void ShowPlugManWnd(const PluginManager& manager, HWND owner);

}  // namespace lyrane
