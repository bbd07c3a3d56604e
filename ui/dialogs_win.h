// Message boxes and the standard input query.
#pragma once
#include <windows.h>

#include <string>

namespace lyrane {

class Control;
class Edit;
class Form;

// A plain message box (MB_* flags); an owner of 0 means the calling thread's active window.
// Returns the button pressed (IDOK, IDYES, ...).
int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags, HWND owner = nullptr);

// A confirmation: the question icon, Yes and No, captioned "Confirm". True for Yes.
bool Confirm(const std::string& text, HWND owner = nullptr);

// A small modal dialog with a caption, a prompt, an edit holding `value` and OK/Cancel. On OK
// `value` takes the edited text and the result is true; on Cancel (or Escape, or the close box)
// `value` is left as it was.
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value, HWND owner = nullptr);

// Runs a query form (the input query, the guard's password query) modally: its caption, prompt
// and edit set first, the edit's text selected. True on OK, with the edited text in `value`.
bool RunQueryForm(Form& form, Control& prompt, Edit& edit, const std::string& caption, const std::string& promptText,
                  std::string& value);

}  // namespace lyrane
