#include "ui/dialogs_win.h"

#include <algorithm>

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

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value, HWND owner) {
  // The prompt's width decides the dialog's, within sensible limits.
  const SIZE ext = TextMeter(DialogFont()).Extent(prompt);
  const int width = std::min(std::max(static_cast<int>(ext.cx) + 16, 260), 600);
  const int buttonsLeft = width / 2 - 79;
  FormDecl decl{"InputQuery", "", width, 96, BorderStyle::Dialog, FormPosition::ScreenCenter, false};
  Form form(decl, {
      {"lPrompt", ControlKind::Label, "", 8, 8, 0, 0},
      {"ebValue", ControlKind::Edit, "", 8, 26, width - 16, 21},
      {"butOk", ControlKind::Button, "", buttonsLeft, 58, 75, 25, "OK", "", anchor::Default, Role::Default, mrOk},
      {"butCancel", ControlKind::Button, "", buttonsLeft + 83, 58, 75, 25, "Cancel", "", anchor::Default,
       Role::Cancel, mrCancel},
  });
  form.Create(owner);
  form.SetCaption(caption);
  form["lPrompt"].SetText(prompt);
  auto& edit = form.Get<Edit>("ebValue");
  edit.SetText(value);
  edit.SelectAll();
  form.onShow = [&](Form&) { edit.SetFocus(); };
  if (form.ShowModal() != mrOk) return false;
  value = edit.Text();
  return true;
}

}  // namespace lyrane
