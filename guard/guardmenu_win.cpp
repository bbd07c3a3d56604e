#include "guard/guardmenu_win.h"

#include <exception>

#include "base/errors_win.h"
#include "guard/digest_win.h"
#include "guard/password_win.h"
#include "guard/wgconfigwnd_win.h"
#include "player/winampapi_win.h"
#include "settings/config.h"
#include "ui/tr.h"

namespace lyrane {

namespace {

// The stored digest, read; a damaged one (not 32 hexadecimal digits) could never be matched,
// so it is reported and the action stops before anything changes.
bool ReadStoredDigest(const WinampGuardOptions& o, Md5Digest& digest) {
  if (DigestFromHex(o.Password, digest)) return true;
  ReportError(Tr("WinampGuard",
                 "The stored Winamp Guard password is damaged (it is not 32 hexadecimal digits), so it cannot "
                 "be checked. Nothing was changed.\r\nTo start again without a password, close Winamp and delete "
                 "the Password line of the WinampGuard options in the settings file."),
              "Winamp Guard", WinampWnd);
  return false;
}

bool IsEmpty(const Md5Digest& d) { return SameDigest(d, EmptyPasswordDigest()); }

template <class F>
void Guarded(WinampGuard& guard, const char* place, F&& action) {
  try {
    action(guard);
  } catch (const std::exception& e) {
    ReportException(e, place);
  }
}

}  // namespace

void Enable2Click(WinampGuard& guard, MenuItem& enable2, MenuItem& setpassword1) {
  Guarded(guard, "Tdm.Enable2Click", [&](WinampGuard& g) {
    Md5Digest stored{};
    if (!ReadStoredDigest(g.Options, stored)) return;
    if (g.Enabled && !IsEmpty(stored) && !CheckPassword(CryptoApiDigest(), stored)) return;
    g.Enabled = !g.Enabled;
    setpassword1.SetEnabled(!g.Enabled);
    enable2.SetChecked(g.Enabled);
  });
}

void Setpassword1Click(WinampGuard& guard) {
  Guarded(guard, "Tdm.Setpassword1Click", [](WinampGuard& g) {
    Md5Digest d{};
    if (!ReadStoredDigest(g.Options, d)) return;
    ChangePassword(CryptoApiDigest(), d);
    g.Options.Password = DigestToHex(d);
  });
}

void Configure2Click(WinampGuard& guard) {
  Guarded(guard, "Tdm.Configure2Click", [](WinampGuard& g) {
    Md5Digest stored{};
    if (!ReadStoredDigest(g.Options, stored)) return;
    if (!IsEmpty(stored) && !CheckPassword(CryptoApiDigest(), stored)) return;
    WgConfigWnd wnd(g.Options);
    wnd.ShowModal();
  });
}

}  // namespace lyrane
