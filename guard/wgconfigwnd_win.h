// The guard configuration dialog (TwgConfigwin): check boxes for the main and playlist windows'
// options. Each check box names its option set by its first two letters and its element by its tag.
#pragma once
#include <cstdint>
#include <vector>

#include "settings/config.h"
#include "ui/form_win.h"

namespace lyrane {

class WgConfigWnd : public Form {
 public:
  // Creates the dialog (without an owner) over these options. Shown modally, "&Ok" stores the
  // check boxes, Cancel nothing.
  explicit WgConfigWnd(WinampGuardOptions& options);

 private:
  void FormCreate();
  void FormShow();
  void ButOkClick();

  // The option set a check box edits ("mw", "pl", "eq"); null for any other name.
  std::uint32_t* SetOf(const Control& box);

  WinampGuardOptions& options_;
  // Bound once the window exists: every check box with the set it edits.
  struct OptionBox {
    CheckBox* box;
    std::uint32_t* set;
  };
  std::vector<OptionBox> boxes_;
  Button* butOk_ = nullptr;
};

}  // namespace lyrane
