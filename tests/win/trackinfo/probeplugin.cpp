// A plug-in that is no tag reader, for the plug-in manager's tests. Its identifier is its own
// file name, so copies under different names are different plug-ins. When LYRANE_PROBE_LOG names
// a file, Finalize and the library's unloading each append a line "finalize|unload <file name>".
#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <string>

#include "api/lplugin.h"

namespace {

using lyrane::IPlugin;
using lyrane::IPluginVtbl;

HMODULE self = nullptr;

std::wstring FileName() {
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  std::wstring p(path, n);
  const size_t slash = p.find_last_of(L"\\/");
  return slash == std::wstring::npos ? p : p.substr(slash + 1);
}

// Kernel calls only: this also runs inside DllMain.
void Log(const char* event) {
  wchar_t logPath[MAX_PATH] = {};
  const DWORD n = GetEnvironmentVariableW(L"LYRANE_PROBE_LOG", logPath, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return;
  HANDLE file = CreateFileW(logPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  char name[MAX_PATH * 3] = {};
  const std::wstring w = FileName();
  const int len = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), static_cast<int>(w.size()), name, sizeof name, nullptr,
                                      nullptr);
  const std::string line = std::string(event) + " " + std::string(name, len > 0 ? len : 0) + "\r\n";
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
}

// A caller's BSTR variable takes the text, as the contract's getters do.
void Put(BSTR* var, const std::wstring& text) {
  if (!var) return;
  if (*var) {
    if (!SysReAllocStringLen(var, text.data(), static_cast<UINT>(text.size()))) {
      SysFreeString(*var);
      *var = nullptr;
    }
  } else {
    *var = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  }
}

const GUID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct Probe {
  IPlugin face;
  std::atomic<ULONG> refs{1};
};

Probe* Of(IPlugin* p) { return reinterpret_cast<Probe*>(p); }

HRESULT LYRANE_PLUGIN_CALL QueryInterface(IPlugin* p, const GUID* iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!iid || !(IsEqualGUID(*iid, kIUnknown) || IsEqualGUID(*iid, lyrane::IID_IPlugin))) return E_NOINTERFACE;
  ++Of(p)->refs;
  *object = p;
  return S_OK;
}
ULONG LYRANE_PLUGIN_CALL AddRef(IPlugin* p) { return ++Of(p)->refs; }
ULONG LYRANE_PLUGIN_CALL Release(IPlugin* p) {
  const ULONG left = --Of(p)->refs;
  if (left == 0) delete Of(p);
  return left;
}
void LYRANE_PLUGIN_CALL GetName(BSTR* result, IPlugin*) { Put(result, L"Probe plug-in"); }
// The euro sign is 0x80 in code page 1252, not its low byte: it shows whether texts are converted.
void LYRANE_PLUGIN_CALL GetVendor(BSTR* result, IPlugin*) { Put(result, L"Probe Works \u20AC"); }
void LYRANE_PLUGIN_CALL GetEMail(BSTR* result, IPlugin*) { Put(result, L"probe@example.net"); }
void LYRANE_PLUGIN_CALL GetID(BSTR* result, IPlugin*) { Put(result, L"probe:" + FileName()); }
void LYRANE_PLUGIN_CALL Finalize(IPlugin*) { Log("finalize"); }

const IPluginVtbl kVtbl = {QueryInterface, AddRef, Release, GetName, GetVendor, GetEMail, GetID, Finalize};

}  // namespace

extern "C" void LYRANE_PLUGIN_CALL LoadPlugin(IPlugin** plugin) {
  if (!plugin) return;
  lyrane::ReleasePluginRef(*plugin);
  // No C++ exception may leave through the contract: no memory means no plug-in.
  try {
    *plugin = &(new Probe{{&kVtbl}})->face;
  } catch (...) {
    *plugin = nullptr;
  }
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) self = instance;
  if (reason == DLL_PROCESS_DETACH) Log("unload");
  return TRUE;
}
