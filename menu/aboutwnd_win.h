// The about box: the product title and two links, the web site and the support e-mail address,
// opened through the shell's seam (ui/shellopen_win.h). Reached from the plug-in menu.
#pragma once
#include <windows.h>

#include "ui/form_win.h"

namespace lyrane {

class AboutWnd : public Form {
 public:
  // Creates the box (not shown) without an owner, centred on the desktop.
  AboutWnd();

 private:
  void FormCreate();
  // The links: a failure shows a box owned by Winamp's main window; the about box stays.
  void LWebsiteClick();
  void LSupportClick();

  // Bound once the window exists.
  Label* lVersion_ = nullptr;
  Label* lWebsite_ = nullptr;
  Label* lSupport_ = nullptr;
};

// Shows the about box modally and frees it. Throws when the box cannot be made.
void ShowAboutWnd();

}  // namespace lyrane
