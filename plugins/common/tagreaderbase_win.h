// The base of the tag readers: one reference-counted object behind IUnknown, IPlugin and
// ITagReader, holding the fields a read fills. A reader derives from it and supplies Read and
// its plug-in information.
#pragma once

#include <atomic>
#include <string>

#include "api/lplugin.h"
#include "plugins/common/tagfields.h"

namespace lyrane {

class TagReader {
 public:
  TagReader();
  virtual ~TagReader();
  TagReader(const TagReader&) = delete;
  TagReader& operator=(const TagReader&) = delete;

  // The plug-in operations, in their fixed order.
  virtual void Read() = 0;  // reads the tags of FFileName into the fields
  virtual std::u16string GetName() = 0;
  virtual std::u16string GetVendor();
  virtual std::u16string GetEMail();
  virtual std::u16string GetID() = 0;
  virtual void Finalize();
  virtual std::u16string GetFileTypes() = 0;

  void Clear();
  void SetFileName(const std::u16string& name);

  IPlugin* AsPlugin() { return reinterpret_cast<IPlugin*>(&plugin_); }
  ULONG AddRef();
  ULONG Release();
  HRESULT QueryInterface(const GUID* iid, void** object);

  // Field access for the interface slots and for tests.
  int32_t Valid() const { return FValid; }

 protected:
  // Takes over the values of one read; duration -1 and validity 0 where the reader found none.
  void Assign(const TagFields& f);

  int32_t FValid = 0;
  std::u16string FFileName;
  std::u16string FArtist, FTitle, FAlbum, FGenre, FYear, FTrack;
  int32_t FDuration = 0;
  std::u16string FBitrate;

 private:
  // One interface face: a vtable pointer (what the caller sees) and the way back to us.
  struct Face {
    const void* vtbl;
    TagReader* owner;
  };
  friend struct TagReaderSlots;

  Face unknown_, plugin_, reader_;
  std::atomic<ULONG> refs_{0};
};

// Stores text into a caller's BSTR variable as the contract asks: reallocated to the text, or
// freed and cleared when the text is empty.
void PutBstr(BSTR* var, const std::u16string& text);

// LoadPlugin's rule for every library: release what the variable held, then store a new object
// with one reference, or null when it cannot be made.
template <class Reader>
void LoadPluginInto(IPlugin** plugin) {
  if (!plugin) return;
  ReleasePluginRef(*plugin);
  try {
    TagReader* r = new Reader();
    r->AddRef();
    *plugin = r->AsPlugin();
  } catch (...) {
    *plugin = nullptr;
  }
}

}  // namespace lyrane
