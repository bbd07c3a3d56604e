// The guard configuration dialog (TwgConfigwin): check boxes for the main and playlist windows'
// options. Each check box names its option set by its first two letters and its element by its tag.
#pragma once
#include <cstdint>

#include "settings/config.h"
#include "ui/form_win.h"

namespace lyrane {

class WgConfigWnd {
 public:
  // Creates the dialog (without an owner) over these options.
  explicit WgConfigWnd(WinampGuardOptions& options);
  Form& form() { return form_; }

  // Shows the dialog modally; OK stores the check boxes, Cancel nothing.
  ModalResult ShowModal() { return form_.ShowModal(); }

  void FormShow();
  void butOkClick();

 private:
  // The option set a check box edits ("mw", "pl", "eq"); null for any other name.
  std::uint32_t* SetOf(const Control& box);

  WinampGuardOptions& options_;
  Form form_;
};

}  // namespace lyrane
