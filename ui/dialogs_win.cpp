#include "ui/dialogs_win.h"

#include <algorithm>
#include <vector>

#include "ui/app_win.h"
#include "ui/form_win.h"
#include "ui/textmetrics_win.h"
#include "ui/tr.h"

namespace lyrane {

int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags, HWND owner) {
  InitUi();
  VisualStylesScope styles;
  return MessageBoxW(owner ? owner : GetActiveWindow(), Widen(text).c_str(), Widen(caption).c_str(), flags);
}

bool Confirm(const std::string& text, HWND owner) {
  return ShowMessageBox(text, Tr("Dialogs", "Confirm"), MB_YESNO | MB_ICONQUESTION, owner) == IDYES;
}

namespace {

// The input query, as wide as its prompt needs.
class InputQueryWnd : public Form {
 public:
  InputQueryWnd(int width, HWND owner)
      : Form({.name = "InputQuery", .caption = "", .clientWidth = width, .clientHeight = 96,
              .border = BorderStyle::Dialog, .position = FormPosition::ScreenCenter, .showHints = false},
             Rows(width)) {
    onCreate = [this](Form&) { FormCreate(); };
    onShow = [this](Form&) { ebValue_->SetFocus(); };
    Create(owner);
  }

  bool Ask(const std::string& caption, const std::string& prompt, std::string& value) {
    return RunQueryForm(*this, *lPrompt_, *ebValue_, caption, prompt, value);
  }

 private:
  static std::vector<ControlDecl> Rows(int width) {
    const int buttonsLeft = width / 2 - 79;
    const ControlKind button = ControlKind::Button;
    return {
        {.name = "lPrompt", .kind = ControlKind::Label, .parent = "", .left = 8, .top = 8, .width = 0, .height = 0},
        {.name = "ebValue", .kind = ControlKind::Edit, .parent = "", .left = 8, .top = 26, .width = width - 16,
         .height = 21},
        {.name = "butOk", .kind = button, .parent = "", .left = buttonsLeft, .top = 58, .width = 75, .height = 25,
         .text = "OK", .role = Role::Default, .modalResult = mrOk},
        {.name = "butCancel", .kind = button, .parent = "", .left = buttonsLeft + 83, .top = 58, .width = 75,
         .height = 25, .text = "Cancel", .role = Role::Cancel, .modalResult = mrCancel},
    };
  }

  void FormCreate() {
    lPrompt_ = &Get<Label>("lPrompt");
    ebValue_ = &Get<Edit>("ebValue");
  }

  // Bound once the window exists.
  Label* lPrompt_ = nullptr;
  Edit* ebValue_ = nullptr;
};

}  // namespace

bool RunQueryForm(Form& form, Control& prompt, Edit& edit, const std::string& caption, const std::string& promptText,
                  std::string& value) {
  form.SetCaption(caption);
  prompt.SetText(promptText);
  edit.SetText(value);
  edit.SelectAll();
  if (form.ShowModal() != mrOk) return false;
  value = edit.Text();
  return true;
}

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value, HWND owner) {
  // The prompt's width decides the dialog's, within sensible limits.
  const SIZE ext = TextMeter(DialogFont()).Extent(prompt);
  const int width = std::min(std::max(static_cast<int>(ext.cx) + 16, 260), 600);
  InputQueryWnd form(width, owner);
  return form.Ask(caption, prompt, value);
}

}  // namespace lyrane
