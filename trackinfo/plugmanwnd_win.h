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

class PlugManWnd : public Form {
 public:
  // Creates the dialog (not shown) with both lists filled from `manager`: the plug-ins still in
  // use, so a tag reader dropped after a fault is not offered.
  explicit PlugManWnd(const PluginManager& manager, HWND owner = nullptr);

  ListView& allPlugins() const { return *lvAllPlugins_; }
  ListView& tagReaders() const { return *lvTagReaders_; }

 private:
  void FormCreate();
  void FormResize();
  void ASendEMailExecute();
  void BPluginSDKClick();

  void Fill(const PluginManager& manager);

  // Bound once the window exists.
  PageControl* pcPlugins_ = nullptr;
  ListView* lvAllPlugins_ = nullptr;
  ListView* lvTagReaders_ = nullptr;
  Button* bPluginSDK_ = nullptr;
};

// Shows the dialog modally and frees it; errors are reported in a box, never thrown.
void ShowPlugManWnd(const PluginManager& manager, HWND owner);

}  // namespace lyrane
