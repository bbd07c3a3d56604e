// The controls a form is built from. Each is a small wrapper around a standard Win32 or common
// control, created from one row of the form's table (ControlDecl, the control's CreateArgs), with
// on... handler members that the form's window procedure calls inside the exception guard.
// The base and the rows are in control_win.h, the controls by family in the headers below.
#pragma once
#include <memory>

#include "ui/containers_win.h"
#include "ui/control_win.h"
#include "ui/listcontrols_win.h"
#include "ui/simplecontrols_win.h"

namespace lyrane {

// The control of a row: the row's own factory when it has one, else the layer's control of its
// kind. Throws std::logic_error for a kind the layer does not know.
std::unique_ptr<Control> MakeControl(Form& form, const ControlDecl& decl, int id);

}  // namespace lyrane
