// The guard password's prompts: a masked query in the manner of the standard input query, and
// the checks and changes of the stored digest built on it.
#pragma once
#include <windows.h>

#include <string>

#include "guard/digest.h"

namespace lyrane {

// A modal query centred on the screen with a masked edit of at most 255 characters holding
// `text` (selected); true on OK, with the typed text in `text`; false on Cancel, text unchanged.
bool PasswordQuery(const std::string& caption, const std::string& prompt, std::string& text);

// Asks for the password and compares its digest with `digest`; a wrong one shows the
// wrong-password box. False on Cancel or a wrong password.
bool CheckPassword(const DigestProvider& md5, const Md5Digest& digest);
// Asks for a new password; on OK `digest` becomes its digest (an empty one removes the
// password). False on Cancel, `digest` unchanged.
bool AskNewPassword(const DigestProvider& md5, Md5Digest& digest);
// With a password set, asks for the old one first (a wrong one shows the wrong-password box and
// changes nothing); then AskNewPassword.
bool ChangePassword(const DigestProvider& md5, Md5Digest& digest);

// The wrong-password box, owned by Winamp's main window.
void ShowWrongPassword();

// The layout of PasswordQuery, in pixels, from the dialog font's average letter width and
// height and the prompt's wrapped height.
struct PasswordQueryLayout {
  int clientWidth, clientHeight;
  RECT label, edit, ok, cancel;  // left, top, right, bottom
};
PasswordQueryLayout LayOutPasswordQuery(SIZE unit, int labelHeight, int editHeight);

}  // namespace lyrane
