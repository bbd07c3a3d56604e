#include "plugins/common/tagreaderbase_win.h"

#include <cstring>

namespace lyrane {

namespace {

// {00000000-0000-0000-C000-000000000046}
const GUID kIUnknownIID = {0x00000000, 0x0000, 0x0000,
                           {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool SameGuid(const GUID* a, const GUID& b) { return a && std::memcmp(a, &b, sizeof b) == 0; }

}  // namespace

void PutBstr(BSTR* var, const std::u16string& text) {
  if (!var) return;
  if (text.empty()) {
    SysFreeString(*var);
    *var = nullptr;
    return;
  }
  auto* chars = reinterpret_cast<const OLECHAR*>(text.data());
  UINT len = UINT(text.size());
  if (*var) {
    if (!SysReAllocStringLen(var, chars, len)) {
      SysFreeString(*var);
      *var = nullptr;
    }
  } else {
    *var = SysAllocStringLen(chars, len);
  }
}

// The slot routines: each finds its object through the face it was called on, and no C++
// exception ever leaves through the contract.
struct TagReaderSlots {
  template <class I>
  static TagReader* Owner(I* self) {
    return reinterpret_cast<TagReader::Face*>(self)->owner;
  }

  template <class I>
  static HRESULT LYRANE_PLUGIN_CALL QueryInterface(I* self, const GUID* iid, void** object) {
    return Owner(self)->QueryInterface(iid, object);
  }
  template <class I>
  static ULONG LYRANE_PLUGIN_CALL AddRef(I* self) {
    return Owner(self)->AddRef();
  }
  template <class I>
  static ULONG LYRANE_PLUGIN_CALL Release(I* self) {
    return Owner(self)->Release();
  }

  // A text produced by one of the virtual operations; a failure gives empty text.
  template <class I, std::u16string (TagReader::*Op)()>
  static void LYRANE_PLUGIN_CALL Virtual(BSTR* result, I* self) {
    try {
      PutBstr(result, (Owner(self)->*Op)());
    } catch (...) {
      PutBstr(result, {});
    }
  }
  // A text field, as it is.
  template <std::u16string TagReader::*Field>
  static void LYRANE_PLUGIN_CALL Text(BSTR* result, ITagReader* self) {
    try {
      PutBstr(result, Owner(self)->*Field);
    } catch (...) {
      PutBstr(result, {});
    }
  }

  static void LYRANE_PLUGIN_CALL Finalize(IPlugin* self) {
    try {
      Owner(self)->Finalize();
    } catch (...) {
    }
  }
  static void LYRANE_PLUGIN_CALL SetFileName(ITagReader* self, BSTR name) {
    try {
      std::u16string copy(name ? reinterpret_cast<const char16_t*>(name) : u"",
                          name ? SysStringLen(name) : 0);
      Owner(self)->SetFileName(copy);
    } catch (...) {
      Owner(self)->Clear();
    }
  }
  static int32_t LYRANE_PLUGIN_CALL GetDuration(ITagReader* self) {
    return Owner(self)->FDuration;
  }
  static int32_t LYRANE_PLUGIN_CALL GetValid(ITagReader* self) { return Owner(self)->FValid; }

  static const struct UnknownVtbl {
    HRESULT(LYRANE_PLUGIN_CALL* QueryInterface)(IUnknown*, const GUID*, void**);
    ULONG(LYRANE_PLUGIN_CALL* AddRef)(IUnknown*);
    ULONG(LYRANE_PLUGIN_CALL* Release)(IUnknown*);
  } kUnknown;
  static const IPluginVtbl kPlugin;
  static const ITagReaderVtbl kReader;
};

}  // namespace lyrane

#ifdef LYRANE_PLUGIN_I386
// GetValid on i686 is a register routine: the interface pointer arrives in EAX and the flag
// leaves in EAX, with nothing on the stack. The thunk passes EAX on to a stdcall routine,
// which removes its own argument.
extern "C" int32_t __stdcall lyrane_TagReaderGetValid(lyrane::ITagReader* self) {
  return lyrane::TagReaderSlots::GetValid(self);
}
extern "C" void lyrane_TagReaderGetValidRegister();
__asm__(
    ".text\n"
    ".globl _lyrane_TagReaderGetValidRegister\n"
    "_lyrane_TagReaderGetValidRegister:\n"
    "\tpushl %eax\n"
    "\tcall _lyrane_TagReaderGetValid@4\n"
    "\tret\n");
#define LYRANE_GET_VALID_SLOT lyrane_TagReaderGetValidRegister
#else
#define LYRANE_GET_VALID_SLOT lyrane::TagReaderSlots::GetValid
#endif

namespace lyrane {

using S = TagReaderSlots;

const S::UnknownVtbl S::kUnknown = {&S::QueryInterface<IUnknown>, &S::AddRef<IUnknown>,
                                    &S::Release<IUnknown>};

const IPluginVtbl S::kPlugin = {
    &S::QueryInterface<IPlugin>,
    &S::AddRef<IPlugin>,
    &S::Release<IPlugin>,
    &S::Virtual<IPlugin, &TagReader::GetName>,
    &S::Virtual<IPlugin, &TagReader::GetVendor>,
    &S::Virtual<IPlugin, &TagReader::GetEMail>,
    &S::Virtual<IPlugin, &TagReader::GetID>,
    &S::Finalize,
};

const ITagReaderVtbl S::kReader = {
    &S::QueryInterface<ITagReader>,
    &S::AddRef<ITagReader>,
    &S::Release<ITagReader>,
    &LYRANE_GET_VALID_SLOT,
    &S::Virtual<ITagReader, &TagReader::GetFileTypes>,
    &S::Text<&TagReader::FFileName>,
    &S::SetFileName,
    &S::Text<&TagReader::FArtist>,
    &S::Text<&TagReader::FTitle>,
    &S::Text<&TagReader::FAlbum>,
    &S::Text<&TagReader::FGenre>,
    &S::Text<&TagReader::FYear>,
    &S::Text<&TagReader::FTrack>,
    &S::GetDuration,
    &S::Text<&TagReader::FBitrate>,
};

TagReader::TagReader()
    : unknown_{&S::kUnknown, this}, plugin_{&S::kPlugin, this}, reader_{&S::kReader, this} {}

TagReader::~TagReader() = default;

std::u16string TagReader::GetVendor() { return {}; }
std::u16string TagReader::GetEMail() { return {}; }
void TagReader::Finalize() {}

ULONG TagReader::AddRef() { return ++refs_; }

ULONG TagReader::Release() {
  ULONG left = --refs_;
  if (left == 0) delete this;
  return left;
}

HRESULT TagReader::QueryInterface(const GUID* iid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  if (SameGuid(iid, kIUnknownIID)) *object = &unknown_;
  else if (SameGuid(iid, IID_IPlugin)) *object = &plugin_;
  else if (SameGuid(iid, IID_ITagReader)) *object = &reader_;
  else return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

void TagReader::Clear() {
  FArtist.clear();
  FTitle.clear();
  FAlbum.clear();
  FGenre.clear();
  FYear.clear();
  FTrack.clear();
  FBitrate.clear();
  FDuration = -1;
  FValid = 0;
}

void TagReader::SetFileName(const std::u16string& name) {
  Clear();
  FFileName = name;
  try {
    Read();
  } catch (...) {
    Clear();  // a reader's failure means no information, never half a file's tags
  }
}

void TagReader::Assign(const TagFields& f) {
  FValid = f.valid ? -1 : 0;
  FArtist = f.artist;
  FTitle = f.title;
  FAlbum = f.album;
  FGenre = f.genre;
  FYear = f.year;
  FTrack = f.track;
  FDuration = f.duration;
  FBitrate = f.bitrate;
}

}  // namespace lyrane
