#include "guard/password_win.h"

#include "base/widetext_win.h"
#include "player/winampapi_win.h"
#include "ui/app_win.h"
#include "ui/dialogs_win.h"
#include "ui/form_win.h"
#include "ui/textmetrics_win.h"
#include "ui/tr.h"

namespace lyrane {

namespace {

constexpr const char* kContext = "WinampGuard";
constexpr int kMaxPassword = 255;

bool AskFor(const char* caption, const char* prompt, std::string& text) {
  return PasswordQuery(Tr(kContext, caption), Tr(kContext, prompt), text);
}

// The bytes a typed password's digest is made of. Earlier versions took the text in the ANSI
// code page, so a password the code page holds keeps that form and its stored digest still
// matches; one it cannot hold (which those versions lost to "?") is taken as UTF-8.
std::string PasswordBytes(const std::string& typed) { return FitsAnsiCodePage(typed) ? Utf8ToAnsi(typed) : typed; }

bool Matches(const DigestProvider& md5, const std::string& typed, const Md5Digest& digest) {
  return SameDigest(PasswordDigest(md5, PasswordBytes(typed)), digest);
}

}  // namespace

PasswordQueryLayout LayOutPasswordQuery(SIZE unit, int labelHeight, int editHeight) {
  auto h = [&](int units) { return MulDiv(units, unit.cx, 4); };
  auto v = [&](int units) { return MulDiv(units, unit.cy, 8); };
  PasswordQueryLayout l{};
  l.clientWidth = h(180);
  l.label = {h(8), v(8), h(8) + h(164), v(8) + labelHeight};
  l.edit = {l.label.left, l.label.bottom + 5, l.label.left + h(164), l.label.bottom + 5 + editHeight};
  const int buttonTop = l.edit.bottom + 15, buttonBottom = buttonTop + v(14);
  l.ok = {h(38), buttonTop, h(38) + h(50), buttonBottom};
  l.cancel = {h(92), buttonTop, h(92) + h(50), buttonBottom};
  l.clientHeight = buttonBottom + 13;
  return l;
}

bool PasswordQuery(const std::string& caption, const std::string& prompt, std::string& text) {
  InitUi();
  const TextMeter meter(DialogFont());
  const SIZE unit = meter.DialogUnitBase();
  // The prompt's lines at the label's width decide where everything below it goes.
  const SIZE wrapped = meter.Box(prompt, MulDiv(164, unit.cx, 4), DT_WORDBREAK | DT_NOCLIP);
  const PasswordQueryLayout l = LayOutPasswordQuery(unit, wrapped.cy, meter.Metrics().tmHeight + 8);

  auto row = [](const char* name, ControlKind kind, const RECT& r) {
    return ControlDecl{name, kind, "", static_cast<int>(r.left), static_cast<int>(r.top),
                       static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)};
  };
  ControlDecl label = row("lPrompt", ControlKind::Label, l.label);
  label.height = 0;  // grows to the wrapped prompt
  label.options = opt::WordWrap;
  ControlDecl edit = row("ebPassword", ControlKind::Edit, l.edit);
  edit.options = opt::Password;
  ControlDecl ok = row("butOk", ControlKind::Button, l.ok);
  ok.text = "OK";
  ok.role = Role::Default;
  ok.modalResult = mrOk;
  ControlDecl cancel = row("butCancel", ControlKind::Button, l.cancel);
  cancel.text = "Cancel";
  cancel.role = Role::Cancel;
  cancel.modalResult = mrCancel;
  FormDecl decl{"PasswordQuery", "", l.clientWidth, l.clientHeight, BorderStyle::Dialog, FormPosition::ScreenCenter,
                false};
  Form form(decl, {label, edit, ok, cancel});
  form.Create();
  form.SetCaption(caption);
  form["lPrompt"].SetText(prompt);
  auto& box = form.Get<Edit>("ebPassword");
  box.SetMaxLength(kMaxPassword);
  SendMessageW(box.hwnd(), EM_SETPASSWORDCHAR, '*', 0);
  box.SetText(text);
  box.SelectAll();
  form.onShow = [&](Form&) { box.SetFocus(); };
  if (form.ShowModal() != mrOk) return false;
  text = box.Text();
  return true;
}

void ShowWrongPassword() {
  ShowMessageBox(Tr(kContext, "You typed wrong password.\r\nPlease, note that password is a case-sensitive"),
                 Tr(kContext, "Wrong password"), MB_OK | MB_ICONERROR, WinampWnd);
}

bool CheckPassword(const DigestProvider& md5, const Md5Digest& digest) {
  std::string typed;
  if (!AskFor("Check password", "Please, enter your password. Note that password is a case-sensitive", typed))
    return false;
  if (Matches(md5, typed, digest)) return true;
  ShowWrongPassword();
  return false;
}

bool AskNewPassword(const DigestProvider& md5, Md5Digest& digest) {
  std::string typed;
  if (!AskFor("New password",
              "Please, enter new password or just press \"Ok\" button for empty password. Note that password is "
              "case-sensitive",
              typed))
    return false;
  digest = PasswordDigest(md5, PasswordBytes(typed));
  return true;
}

bool ChangePassword(const DigestProvider& md5, Md5Digest& digest) {
  if (SameDigest(digest, EmptyPasswordDigest())) return AskNewPassword(md5, digest);
  std::string typed;
  if (!AskFor("Old password", "Please, enter old password. Note that password is a case-sensitive", typed))
    return false;
  if (Matches(md5, typed, digest)) return AskNewPassword(md5, digest);
  ShowWrongPassword();
  return false;
}

}  // namespace lyrane
