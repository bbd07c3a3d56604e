#include "ui/controls_win.h"

#include <stdexcept>
#include <string>

namespace lyrane {

std::unique_ptr<Control> MakeControl(Form& form, const ControlDecl& d, int id) {
  if (d.create) return d.create(form, d, id);
  switch (d.kind) {
    case ControlKind::Button: return std::make_unique<Button>(form, d, id);
    case ControlKind::Label: return std::make_unique<Label>(form, d, id);
    case ControlKind::Edit: return std::make_unique<Edit>(form, d, id);
    case ControlKind::Memo: return std::make_unique<Memo>(form, d, id);
    case ControlKind::CheckBox: return std::make_unique<CheckBox>(form, d, id);
    case ControlKind::RadioButton: return std::make_unique<RadioButton>(form, d, id);
    case ControlKind::ListBox: return std::make_unique<ListBox>(form, d, id);
    case ControlKind::ListView: return std::make_unique<ListView>(form, d, id);
    case ControlKind::PageControl: return std::make_unique<PageControl>(form, d, id);
    case ControlKind::Page: return std::make_unique<Page>(form, d, id);
    case ControlKind::GroupBox: return std::make_unique<GroupBox>(form, d, id);
    case ControlKind::Bevel: return std::make_unique<Bevel>(form, d, id);
    case ControlKind::TrackBar: return std::make_unique<TrackBar>(form, d, id);
    case ControlKind::SpinEdit: return std::make_unique<SpinEdit>(form, d, id);
    case ControlKind::ProgressBar: return std::make_unique<ProgressBar>(form, d, id);
  }
  throw std::logic_error(std::string("Unknown kind of control ") + d.name);
}

}  // namespace lyrane
