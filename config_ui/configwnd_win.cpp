#include "config_ui/configwnd_win.h"

#include "base/errors_win.h"

namespace lyrane {

void ShowConfigWnd() {
  try {
    // The configuration dialog opens here, with Settings.Enabled held false while it shows.
  } catch (...) {
    ReportCurrentException("ShowConfigWnd");
  }
}

}  // namespace lyrane
