// The tag-reader plug-in contract, at the level of machine calls: what a plug-in library
// exports and the two interfaces its objects implement. The host calls plug-ins through these
// declarations and the libraries implement them, so both sides see one layout.
//
// Every slot from 3 on is stdcall on i686. A text getter takes the address of the caller's
// BSTR variable first and the interface pointer second; SetFileName takes the interface
// pointer first and the name second. ITagReader's GetValid is a register routine on i686
// (interface pointer in EAX, flag back in EAX) that the host never calls.
#pragma once

#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <string>

#if defined(__i386__) || defined(_M_IX86)
#define LYRANE_PLUGIN_CALL __stdcall
#define LYRANE_PLUGIN_I386 1
#else
#define LYRANE_PLUGIN_CALL
#endif

namespace lyrane {

// {970F72FC-9D35-449C-B1EC-F25B2908AD59}
inline const GUID IID_IPlugin = {
    0x970F72FC, 0x9D35, 0x449C, {0xB1, 0xEC, 0xF2, 0x5B, 0x29, 0x08, 0xAD, 0x59}};
// {20F99D7B-21E4-4D3C-99B8-5C784EC70BA5}
inline const GUID IID_ITagReader = {
    0x20F99D7B, 0x21E4, 0x4D3C, {0x99, 0xB8, 0x5C, 0x78, 0x4E, 0xC7, 0x0B, 0xA5}};

struct IPlugin;
struct ITagReader;

template <class I>
using PluginTextGetter = void(LYRANE_PLUGIN_CALL*)(BSTR* result, I* self);

struct IPluginVtbl {
  HRESULT(LYRANE_PLUGIN_CALL* QueryInterface)(IPlugin* self, const GUID* iid, void** object);
  ULONG(LYRANE_PLUGIN_CALL* AddRef)(IPlugin* self);
  ULONG(LYRANE_PLUGIN_CALL* Release)(IPlugin* self);
  PluginTextGetter<IPlugin> GetName;    // 3
  PluginTextGetter<IPlugin> GetVendor;  // 4
  PluginTextGetter<IPlugin> GetEMail;   // 5
  PluginTextGetter<IPlugin> GetID;      // 6
  void(LYRANE_PLUGIN_CALL* Finalize)(IPlugin* self);  // 7
};

struct IPlugin {
  const IPluginVtbl* vtbl;
};

#ifdef LYRANE_PLUGIN_I386
// Register convention: not callable from C++ on i686.
using TagReaderGetValid = void (*)();
#else
using TagReaderGetValid = int32_t (*)(ITagReader* self);
#endif

struct ITagReaderVtbl {
  HRESULT(LYRANE_PLUGIN_CALL* QueryInterface)(ITagReader* self, const GUID* iid, void** object);
  ULONG(LYRANE_PLUGIN_CALL* AddRef)(ITagReader* self);
  ULONG(LYRANE_PLUGIN_CALL* Release)(ITagReader* self);
  TagReaderGetValid GetValid;                                        // 3
  PluginTextGetter<ITagReader> GetFileTypes;                         // 4
  PluginTextGetter<ITagReader> GetFileName;                          // 5
  void(LYRANE_PLUGIN_CALL* SetFileName)(ITagReader* self, BSTR name);  // 6
  PluginTextGetter<ITagReader> GetArtist;                            // 7
  PluginTextGetter<ITagReader> GetTitle;                             // 8
  PluginTextGetter<ITagReader> GetAlbum;                             // 9
  PluginTextGetter<ITagReader> GetGenre;                             // 10
  PluginTextGetter<ITagReader> GetYear;                              // 11
  PluginTextGetter<ITagReader> GetTrack;                             // 12
  int32_t(LYRANE_PLUGIN_CALL* GetDuration)(ITagReader* self);        // 13
  PluginTextGetter<ITagReader> GetBitrate;                           // 14
};

struct ITagReader {
  const ITagReaderVtbl* vtbl;
};

// The one export of a plug-in library, exported by this undecorated name.
using LoadPluginProc = void(LYRANE_PLUGIN_CALL*)(IPlugin** plugin);
inline constexpr char kLoadPluginExport[] = "LoadPlugin";

// Caller's side: runs a text getter and returns its text, freeing the BSTR it received.
template <class I>
std::wstring CallTextGetter(I* self, PluginTextGetter<I> getter) {
  BSTR text = nullptr;
  getter(&text, self);
  std::wstring out(text ? text : L"", text ? SysStringLen(text) : 0);
  SysFreeString(text);
  return out;
}

// Caller's side: SetFileName with a BSTR the caller allocates and frees (the callee copies).
inline void CallSetFileName(ITagReader* reader, const std::wstring& name) {
  BSTR b = name.empty() ? nullptr : SysAllocStringLen(name.data(), UINT(name.size()));
  reader->vtbl->SetFileName(reader, b);
  SysFreeString(b);
}

// Releases a reference held in a variable and clears the variable.
template <class I>
void ReleasePluginRef(I*& ref) {
  if (ref) {
    I* old = ref;
    ref = nullptr;
    old->vtbl->Release(old);
  }
}

}  // namespace lyrane
