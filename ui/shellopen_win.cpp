#include "ui/shellopen_win.h"

#include <shellapi.h>

#include "base/widetext_win.h"

namespace lyrane {

namespace {

INT_PTR ShellOpenReal(const std::string& target) {
  // Widened, not WidePath: the target may be a link, and the shell takes no "\\?\" form.
  return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", Widen(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
}

ShellOpener opener = ShellOpenReal;

}  // namespace

ShellOpener SetShellOpener(ShellOpener next) {
  ShellOpener previous = opener;
  opener = next ? next : ShellOpenReal;
  return previous;
}

INT_PTR ShellOpen(const std::string& target) { return opener(target); }

}  // namespace lyrane
