#include "guard/password_win.h"

#include <vector>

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

// The masked query, laid out for its prompt before it is made.
class PasswordQueryWnd : public Form {
 public:
  explicit PasswordQueryWnd(const PasswordQueryLayout& l)
      : Form({.name = "PasswordQuery", .caption = "", .clientWidth = l.clientWidth, .clientHeight = l.clientHeight,
              .border = BorderStyle::Dialog, .position = FormPosition::ScreenCenter, .showHints = false},
             Rows(l)) {
    onCreate = [this](Form&) { FormCreate(); };
    onShow = [this](Form&) { ebPassword_->SetFocus(); };
    Create();
  }

  // True on OK, with the typed text in `text`; false on Cancel, text unchanged.
  bool Ask(const std::string& caption, const std::string& prompt, std::string& text) {
    return RunQueryForm(*this, *lPrompt_, *ebPassword_, caption, prompt, text);
  }

 private:
  static std::vector<ControlDecl> Rows(const PasswordQueryLayout& l) {
    auto px = [](LONG v) { return static_cast<int>(v); };
    const ControlKind button = ControlKind::Button;
    // The label's height is 0: it grows to the wrapped prompt.
    return {
        {.name = "lPrompt", .kind = ControlKind::Label, .parent = "", .left = px(l.label.left), .top = px(l.label.top),
         .width = px(l.label.right - l.label.left), .height = 0, .options = opt::WordWrap},
        {.name = "ebPassword", .kind = ControlKind::Edit, .parent = "", .left = px(l.edit.left), .top = px(l.edit.top),
         .width = px(l.edit.right - l.edit.left), .height = px(l.edit.bottom - l.edit.top),
         .options = opt::Password},
        {.name = "butOk", .kind = button, .parent = "", .left = px(l.ok.left), .top = px(l.ok.top),
         .width = px(l.ok.right - l.ok.left), .height = px(l.ok.bottom - l.ok.top), .text = "OK",
         .role = Role::Default, .modalResult = mrOk},
        {.name = "butCancel", .kind = button, .parent = "", .left = px(l.cancel.left), .top = px(l.cancel.top),
         .width = px(l.cancel.right - l.cancel.left), .height = px(l.cancel.bottom - l.cancel.top),
         .text = "Cancel", .role = Role::Cancel, .modalResult = mrCancel},
    };
  }

  void FormCreate() {
    lPrompt_ = &Get<Label>("lPrompt");
    ebPassword_ = &Get<Edit>("ebPassword");
    ebPassword_->SetMaxLength(kMaxPassword);
    SendMessageW(ebPassword_->hwnd(), EM_SETPASSWORDCHAR, '*', 0);
  }

  // Bound once the window exists.
  Label* lPrompt_ = nullptr;
  Edit* ebPassword_ = nullptr;
};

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
  PasswordQueryWnd form(LayOutPasswordQuery(unit, wrapped.cy, meter.Metrics().tmHeight + 8));
  return form.Ask(caption, prompt, text);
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
