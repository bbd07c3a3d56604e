// A tag reader that fails the way foreign plug-ins do, for the plug-in manager's guards. The
// variable LYRANE_PLUGIN_FAULT names one routine and how it fails, "routine=kind": kind "raise"
// raises a structured exception as another language's runtime does (code 0x0EEDFADE), "access"
// writes through a null pointer, "throw" lets a C++ exception out of this library. Routines: LoadPlugin, GetID, GetAlbum, Finalize. Without the
// variable it reads every file of its types as title "Faulty title", artist "Faulty artist".
#include <windows.h>
#include <oleauto.h>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <string>

#include "api/lplugin.h"

namespace {

using lyrane::IPlugin;
using lyrane::IPluginVtbl;
using lyrane::ITagReader;
using lyrane::ITagReaderVtbl;

// The pointer itself is volatile: a null the compiler can see turns the write into a trap.
int* volatile gNowhere = nullptr;

// Fails here when LYRANE_PLUGIN_FAULT names `routine`.
void MaybeFail(const char* routine) {
  char value[64] = {};
  const DWORD n = GetEnvironmentVariableA("LYRANE_PLUGIN_FAULT", value, sizeof value);
  if (n == 0 || n >= sizeof value) return;
  const char* eq = strchr(value, '=');
  if (!eq || std::string(value, static_cast<size_t>(eq - value)) != routine) return;
  if (strcmp(eq + 1, "raise") == 0) RaiseException(0x0EEDFADE, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  if (strcmp(eq + 1, "access") == 0) *gNowhere = 1;
  if (strcmp(eq + 1, "throw") == 0) throw std::runtime_error(std::string("Faulty reader fails in ") + routine);
}

void Put(BSTR* var, const wchar_t* text) {
  if (!var) return;
  SysFreeString(*var);
  *var = SysAllocString(text);
}

const GUID kIUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// One object with both faces; the reader face follows the plug-in face.
struct Faulty {
  IPlugin plugin;
  ITagReader reader;
  std::atomic<ULONG> refs{1};
};

Faulty* Of(IPlugin* p) { return reinterpret_cast<Faulty*>(p); }
Faulty* Of(ITagReader* r) { return reinterpret_cast<Faulty*>(reinterpret_cast<char*>(r) - offsetof(Faulty, reader)); }

HRESULT Query(Faulty* f, const GUID* iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (!iid) return E_NOINTERFACE;
  if (IsEqualGUID(*iid, kIUnknown) || IsEqualGUID(*iid, lyrane::IID_IPlugin)) *object = &f->plugin;
  else if (IsEqualGUID(*iid, lyrane::IID_ITagReader)) *object = &f->reader;
  else return E_NOINTERFACE;
  ++f->refs;
  return S_OK;
}
ULONG Drop(Faulty* f) {
  const ULONG left = --f->refs;
  if (left == 0) delete f;
  return left;
}

HRESULT LYRANE_PLUGIN_CALL PQuery(IPlugin* p, const GUID* iid, void** o) { return Query(Of(p), iid, o); }
ULONG LYRANE_PLUGIN_CALL PAddRef(IPlugin* p) { return ++Of(p)->refs; }
ULONG LYRANE_PLUGIN_CALL PRelease(IPlugin* p) { return Drop(Of(p)); }
void LYRANE_PLUGIN_CALL GetName(BSTR* result, IPlugin*) { Put(result, L"Faulty reader"); }
void LYRANE_PLUGIN_CALL GetVendor(BSTR* result, IPlugin*) { Put(result, L"Fault Works"); }
void LYRANE_PLUGIN_CALL GetEMail(BSTR* result, IPlugin*) { Put(result, L"faults@example.net"); }
void LYRANE_PLUGIN_CALL GetID(BSTR* result, IPlugin*) {
  MaybeFail("GetID");
  Put(result, L"faulty-reader");
}
void LYRANE_PLUGIN_CALL Finalize(IPlugin*) { MaybeFail("Finalize"); }

HRESULT LYRANE_PLUGIN_CALL RQuery(ITagReader* r, const GUID* iid, void** o) { return Query(Of(r), iid, o); }
ULONG LYRANE_PLUGIN_CALL RAddRef(ITagReader* r) { return ++Of(r)->refs; }
ULONG LYRANE_PLUGIN_CALL RRelease(ITagReader* r) { return Drop(Of(r)); }
void LYRANE_PLUGIN_CALL GetFileTypes(BSTR* result, ITagReader*) { Put(result, L"mp3;ogg"); }
void LYRANE_PLUGIN_CALL GetFileName(BSTR* result, ITagReader*) { Put(result, L""); }
void LYRANE_PLUGIN_CALL SetFileName(ITagReader*, BSTR) {}
void LYRANE_PLUGIN_CALL GetArtist(BSTR* result, ITagReader*) { Put(result, L"Faulty artist"); }
void LYRANE_PLUGIN_CALL GetTitle(BSTR* result, ITagReader*) { Put(result, L"Faulty title"); }
void LYRANE_PLUGIN_CALL GetAlbum(BSTR* result, ITagReader*) {
  MaybeFail("GetAlbum");
  Put(result, L"Faulty album");
}
void LYRANE_PLUGIN_CALL Empty(BSTR* result, ITagReader*) { Put(result, L""); }
int32_t LYRANE_PLUGIN_CALL GetDuration(ITagReader*) { return -1; }

const IPluginVtbl kPluginVtbl = {PQuery, PAddRef, PRelease, GetName, GetVendor, GetEMail, GetID, Finalize};
const ITagReaderVtbl kReaderVtbl = {RQuery,    RAddRef,     RRelease, nullptr, GetFileTypes, GetFileName,
                                    SetFileName, GetArtist, GetTitle, GetAlbum, Empty,        Empty,
                                    Empty,       GetDuration, Empty};

}  // namespace

extern "C" void LYRANE_PLUGIN_CALL LoadPlugin(IPlugin** plugin) {
  if (!plugin) return;
  MaybeFail("LoadPlugin");
  *plugin = &(new Faulty{{&kPluginVtbl}, {&kReaderVtbl}})->plugin;
}
