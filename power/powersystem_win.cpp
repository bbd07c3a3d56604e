#include "power/powersystem_win.h"

#include <powrprof.h>

#include "base/handles_win.h"

namespace lyrane {

namespace {

using ReadGlobalPwrPolicyFn = BOOLEAN(WINAPI*)(PGLOBAL_POWER_POLICY);
using AllowedFn = BOOLEAN(WINAPI*)();

PowerActionPolicy FromSystem(const POWER_ACTION_POLICY& p) {
  return PowerActionPolicy{static_cast<std::uint32_t>(p.Action), static_cast<std::uint32_t>(p.Flags),
                           static_cast<std::uint32_t>(p.EventCode)};
}

class SystemPower : public PowerSystem {
 public:
  bool ReadPowerButtons(PowerButtonPolicies& out) override {
    auto read = Proc<ReadGlobalPwrPolicyFn>("ReadGlobalPwrPolicy");
    if (!read) return Fail(ERROR_PROC_NOT_FOUND);
    GLOBAL_POWER_POLICY policy = {};
    if (!read(&policy)) return Fail(GetLastError());
    out.ac = FromSystem(policy.user.PowerButtonAc);
    out.dc = FromSystem(policy.user.PowerButtonDc);
    return true;
  }
  bool GetPowerStatus(SYSTEM_POWER_STATUS& out) override {
    if (GetSystemPowerStatus(&out)) return true;
    return Fail(GetLastError());
  }
  bool IsShutdownAllowed() override { return Allowed("IsPwrShutdownAllowed"); }
  bool IsHibernateAllowed() override { return Allowed("IsPwrHibernateAllowed"); }
  bool IsSuspendAllowed() override { return Allowed("IsPwrSuspendAllowed"); }
  bool IsNtPlatform() override {
    // Every system this library runs on is of the NT family; Windows 9x had no such privilege.
    OSVERSIONINFOA v = {};
    v.dwOSVersionInfoSize = sizeof v;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    if (!GetVersionExA(&v)) return true;
#pragma GCC diagnostic pop
    return v.dwPlatformId == VER_PLATFORM_WIN32_NT;
  }
  bool EnableShutdownPrivilege() override {
    HANDLE raw = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &raw)) return false;
    const UniqueKernelHandle token(raw);
    TOKEN_PRIVILEGES tp = {};
    bool ok = LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &tp.Privileges[0].Luid) != FALSE;
    if (ok) {
      tp.PrivilegeCount = 1;
      tp.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
      // AdjustTokenPrivileges succeeds even when the privilege is not held; that shows only in
      // the last error.
      ok = AdjustTokenPrivileges(token.get(), FALSE, &tp, 0, nullptr, nullptr) && GetLastError() == ERROR_SUCCESS;
    }
    return ok;
  }
  bool SetSystemPowerState(bool suspend, bool force) override {
    if (::SetSystemPowerState(suspend ? TRUE : FALSE, force ? TRUE : FALSE)) return true;
    return Fail(GetLastError());
  }
  bool ExitSession(UINT flags, DWORD reason) override {
    if (ExitWindowsEx(flags, reason)) return true;
    return Fail(GetLastError());
  }
  DWORD LastError() override { return error_; }

 private:
  template <class F>
  F Proc(const char* name) {
    if (!module_) module_ = LoadLibraryA("powrprof.dll");
    return ProcAddress<F>(module_, name);
  }
  bool Allowed(const char* name) {
    auto f = Proc<AllowedFn>(name);
    return f && f();
  }
  bool Fail(DWORD error) {
    error_ = error;
    return false;
  }
  HMODULE module_ = nullptr;
  DWORD error_ = 0;
};

PowerSystem* g_current = nullptr;

}  // namespace

PowerSystem& WindowsPowerSystem() {
  static SystemPower system;
  return system;
}

PowerSystem& ThePowerSystem() { return g_current ? *g_current : WindowsPowerSystem(); }

void SetPowerSystem(PowerSystem* system) { g_current = system; }

}  // namespace lyrane
