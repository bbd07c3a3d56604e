// The about box: the product title and two links, the web site and the support e-mail address,
// opened through the shell's seam (ui/shellopen_win.h). Reached from the plug-in menu.
#pragma once
#include <windows.h>

#include "ui/form_win.h"

namespace lyrane {

class AboutWnd {
 public:
  // Creates the box (not shown) without an owner, centred on the desktop.
  AboutWnd();
  AboutWnd(const AboutWnd&) = delete;
  AboutWnd& operator=(const AboutWnd&) = delete;

  Form& form() { return form_; }

  // The links: a failure shows a box owned by Winamp's main window; the about box stays.
  void lWebsiteClick();
  void lSupportClick();

 private:
  void FormCreate();
  Form form_;
};

// Shows the about box modally and frees it. Throws when the box cannot be made.
void ShowAboutWnd();

}  // namespace lyrane
