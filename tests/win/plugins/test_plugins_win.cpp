// vorbinfo.dll and id3info.dll as the host sees them: LoadLibrary, LoadPlugin by its exported
// address, and every slot of IPlugin and ITagReader called through the declared vtables.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "api/lplugin.h"
#include "tests/native/plugins/media_manifest.h"

namespace lyrane {
namespace {

using namespace lyrane::testing;

std::wstring ExeDir() {
  wchar_t path[MAX_PATH];
  DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p(path, n);
  return p.substr(0, p.find_last_of(L"\\/") + 1);
}

std::string Utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), nullptr, 0, nullptr, nullptr);
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), int(w.size()), s.data(), n, nullptr, nullptr);
  return s;
}

std::wstring Wide(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), w.data(), n);
  return w;
}

// The media folder as Wine sees it: Z: is the root of the Linux file system.
std::string MediaDir() { return LYRANE_TAG_MEDIA_DIR; }
std::wstring WinPath(const std::string& unix_path) {
  std::wstring w = L"Z:" + Wide(unix_path);
  for (auto& c : w)
    if (c == L'/') c = L'\\';
  return w;
}

// GetValid as the host would call it. On i686 it is a register routine: the interface pointer
// goes in EAX and the flag comes back in EAX; ECX and EDX may change, the stack does not.
int32_t CallGetValid(ITagReader* r) {
#ifdef LYRANE_PLUGIN_I386
  int32_t valid;
  auto slot = r->vtbl->GetValid;
  __asm__ volatile("call *%2" : "=a"(valid) : "a"(r), "r"(slot) : "ecx", "edx", "memory", "cc");
  return valid;
#else
  return r->vtbl->GetValid(r);
#endif
}

struct Library {
  const wchar_t* dll;
  const char* name;
  const char* id;
  const char* types;
  const char* ext;  // media it reads
};
const Library kLibraries[] = {
    {L"vorbinfo.dll", "Ogg Vorbis tag reader", "{12D2F61E-6637-476B-9964-DB7142B09325}", "ogg",
     ".ogg"},
    {L"id3info.dll", "MP3 Tag Reader", "{C0B6EADD-3E18-4ED1-A1CD-CA1D9EB46AF4}", "mp3;mp2;mp1",
     ".mp3"},
};

class Plugins : public ::testing::TestWithParam<Library> {
 protected:
  void SetUp() override {
    module_ = LoadLibraryW((ExeDir() + L"Plugins\\" + GetParam().dll).c_str());
    ASSERT_NE(module_, nullptr) << "LoadLibrary failed: " << GetLastError();
    load_ = reinterpret_cast<LoadPluginProc>(GetProcAddress(module_, kLoadPluginExport));
    ASSERT_NE(load_, nullptr);
  }
  void TearDown() override {
    if (module_) FreeLibrary(module_);
  }

  IPlugin* NewPlugin() {
    IPlugin* p = nullptr;
    load_(&p);
    return p;
  }
  static ITagReader* AsReader(IPlugin* p) {
    void* r = nullptr;
    EXPECT_EQ(p->vtbl->QueryInterface(p, &IID_ITagReader, &r), S_OK);
    return static_cast<ITagReader*>(r);
  }
  static ULONG RefCount(IPlugin* p) {
    p->vtbl->AddRef(p);
    return p->vtbl->Release(p);
  }

  struct Fields {
    std::string artist, title, album, genre, year, track, bitrate, file;
    int32_t duration;
  };
  static Fields Read(ITagReader* r) {
    auto t = [r](PluginTextGetter<ITagReader> g) { return Utf8(CallTextGetter(r, g)); };
    const ITagReaderVtbl* v = r->vtbl;
    return {t(v->GetArtist), t(v->GetTitle), t(v->GetAlbum),   t(v->GetGenre),
            t(v->GetYear),   t(v->GetTrack), t(v->GetBitrate), t(v->GetFileName),
            v->GetDuration(r)};
  }

  HMODULE module_ = nullptr;
  LoadPluginProc load_ = nullptr;
};

TEST_P(Plugins, Information) {
  IPlugin* p = NewPlugin();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(RefCount(p), 1u);
  const IPluginVtbl* v = p->vtbl;
  EXPECT_EQ(Utf8(CallTextGetter(p, v->GetName)), GetParam().name);
  EXPECT_EQ(Utf8(CallTextGetter(p, v->GetID)), GetParam().id);
  EXPECT_FALSE(CallTextGetter(p, v->GetVendor).empty());
  EXPECT_FALSE(CallTextGetter(p, v->GetEMail).empty());
  ITagReader* r = AsReader(p);
  EXPECT_EQ(Utf8(CallTextGetter(r, r->vtbl->GetFileTypes)), GetParam().types);
  r->vtbl->Release(r);
  v->Finalize(p);
  EXPECT_EQ(v->Release(p), 0u);
}

TEST_P(Plugins, TextGettersReplaceTheCallersBstr) {
  IPlugin* p = NewPlugin();
  ITagReader* r = AsReader(p);
  // Before any file: empty texts, duration 0. An empty text is a null BSTR, also when the
  // variable held a string before.
  BSTR text = SysAllocString(L"previous content");
  r->vtbl->GetArtist(&text, r);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(r->vtbl->GetDuration(r), 0);
  // A non-empty text reallocates what the variable held.
  text = SysAllocString(L"x");
  r->vtbl->GetFileTypes(&text, r);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Utf8(std::wstring(text, SysStringLen(text))), GetParam().types);
  SysFreeString(text);
  r->vtbl->Release(r);
  EXPECT_EQ(p->vtbl->Release(p), 0u);
}

TEST_P(Plugins, MissingFileDirectoryAndNullName) {
  IPlugin* p = NewPlugin();
  ITagReader* r = AsReader(p);
  const std::wstring names[] = {
      WinPath(MediaDir() + "/no such file" + GetParam().ext),
      WinPath(MediaDir()),  // a directory
      L"",
  };
  for (const auto& name : names) {
    CallSetFileName(r, name);
    Fields f = Read(r);
    EXPECT_EQ(f.file, Utf8(name));
    for (const auto* s : {&f.artist, &f.title, &f.album, &f.genre, &f.year, &f.track, &f.bitrate})
      EXPECT_EQ(*s, "") << Utf8(name);
    EXPECT_EQ(f.duration, -1) << Utf8(name);
    EXPECT_EQ(CallGetValid(r), 0);
  }
  r->vtbl->SetFileName(r, nullptr);
  EXPECT_EQ(Read(r).duration, -1);
  r->vtbl->Release(r);
  EXPECT_EQ(p->vtbl->Release(p), 0u);
}

TEST_P(Plugins, GeneratedMediaMatchTheTools) {
  auto manifest = ReadManifest(MediaDir());
  ASSERT_FALSE(manifest.empty());
  IPlugin* p = NewPlugin();
  ITagReader* r = AsReader(p);
  const bool ogg = std::string(GetParam().ext) == ".ogg";
  int seen = 0;
  for (const auto& [file, want] : manifest) {
    if (file.size() < 4 || file.compare(file.size() - 4, 4, GetParam().ext) != 0) continue;
    ++seen;
    CallSetFileName(r, WinPath(MediaDir() + "/" + file));
    Fields f = Read(r);
    EXPECT_EQ(f.title, want.Field("title")) << file;
    EXPECT_EQ(f.artist, want.Field("artist")) << file;
    EXPECT_EQ(f.album, want.Field("album")) << file;
    EXPECT_EQ(f.year, want.Field("year")) << file;
    EXPECT_EQ(f.track, want.Field("track")) << file;
    EXPECT_EQ(f.genre, want.Field("genre")) << file;
    if (ogg) {
      // The report's name may lie outside the ANSI code page: open it by its UTF-16 name.
      OggInfo info = ReadOggInfo(std::filesystem::path(Wide(MediaDir() + "/" + file + ".ogginfo")));
      ASSERT_TRUE(info.ok) << file;
      EXPECT_EQ(f.duration, std::nearbyint(info.seconds) * 1000) << file;
      std::string tail = " / " + std::to_string(NominalPart(info.nominal_kbps));
      EXPECT_EQ(f.bitrate.substr(f.bitrate.size() - std::min(f.bitrate.size(), tail.size())), tail)
          << file;
      EXPECT_EQ(CallGetValid(r), -1) << file;
    } else {
      EXPECT_EQ(f.duration, -1) << file;
      EXPECT_EQ(f.bitrate, "") << file;
    }
  }
  EXPECT_EQ(seen, ogg ? 8 : 10);
  r->vtbl->Release(r);
  EXPECT_EQ(p->vtbl->Release(p), 0u);
}

TEST_P(Plugins, SecondFileStartsFromCleared) {
  IPlugin* p = NewPlugin();
  ITagReader* r = AsReader(p);
  bool ogg = std::string(GetParam().ext) == ".ogg";
  // The first file has artist, album, year and track; the second has none of them.
  CallSetFileName(r, WinPath(MediaDir() + (ogg ? "/stereo44.ogg" : "/v1only.mp3")));
  Fields first = Read(r);
  EXPECT_NE(first.artist, "");
  EXPECT_NE(first.year, "");
  CallSetFileName(r, WinPath(MediaDir() + (ogg ? "/stereo96.ogg" : "/picture.mp3")));
  Fields second = Read(r);
  EXPECT_NE(second.title, "");
  EXPECT_NE(second.title, first.title);
  EXPECT_EQ(second.album, "");
  EXPECT_EQ(second.year, "");
  EXPECT_EQ(second.track, "");
  EXPECT_EQ(second.genre, "");
  r->vtbl->Release(r);
  EXPECT_EQ(p->vtbl->Release(p), 0u);
}

TEST_P(Plugins, QueryInterface) {
  IPlugin* p = NewPlugin();
  void* reader = nullptr;
  void* plugin = nullptr;
  void* unknown = nullptr;
  ASSERT_EQ(p->vtbl->QueryInterface(p, &IID_ITagReader, &reader), S_OK);
  EXPECT_NE(reader, static_cast<void*>(p));
  EXPECT_EQ(RefCount(p), 2u);
  auto* r = static_cast<ITagReader*>(reader);
  ASSERT_EQ(r->vtbl->QueryInterface(r, &IID_IPlugin, &plugin), S_OK);
  EXPECT_EQ(plugin, static_cast<void*>(p));
  const GUID iunknown = {0, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  ASSERT_EQ(p->vtbl->QueryInterface(p, &iunknown, &unknown), S_OK);
  EXPECT_NE(unknown, reader);
  EXPECT_NE(unknown, static_cast<void*>(p));
  EXPECT_EQ(RefCount(p), 4u);
  // The IUnknown pointer answers for the same object.
  void* again = nullptr;
  auto* u = static_cast<IUnknown*>(unknown);
  const auto* uv = *reinterpret_cast<HRESULT(LYRANE_PLUGIN_CALL* const* const*)(
      IUnknown*, const GUID*, void**)>(u);
  ASSERT_EQ(uv[0](u, &IID_ITagReader, &again), S_OK);
  EXPECT_EQ(again, reader);

  const GUID foreign = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  void* none = reinterpret_cast<void*>(1);
  EXPECT_EQ(p->vtbl->QueryInterface(p, &foreign, &none), E_NOINTERFACE);
  EXPECT_EQ(none, nullptr);
  EXPECT_EQ(r->vtbl->QueryInterface(r, &foreign, &none), E_NOINTERFACE);
  EXPECT_EQ(RefCount(p), 5u);

  r->vtbl->Release(r);                                   // again
  r->vtbl->Release(r);                                   // reader
  static_cast<IPlugin*>(plugin)->vtbl->Release(static_cast<IPlugin*>(plugin));
  p->vtbl->Release(p);                                   // unknown, through any face
  EXPECT_EQ(p->vtbl->Release(p), 0u);
}

TEST_P(Plugins, LoadPluginReplacesAHeldReference) {
  IPlugin* held = NewPlugin();
  ASSERT_NE(held, nullptr);
  held->vtbl->AddRef(held);  // our own second reference, to watch the count
  IPlugin* var = held;
  load_(&var);
  ASSERT_NE(var, nullptr);
  EXPECT_NE(var, held);
  EXPECT_EQ(RefCount(var), 1u);
  EXPECT_EQ(RefCount(held), 1u);  // released exactly once
  EXPECT_EQ(held->vtbl->Release(held), 0u);
  EXPECT_EQ(var->vtbl->Release(var), 0u);
  load_(nullptr);  // no variable: nothing happens
}

// Objects and texts are freed: many objects made, used and released leave memory flat.
TEST_P(Plugins, LastReleaseFreesEverything) {
  // Bytes in use in every heap of the process (the C runtime's included).
  auto usage = [] {
    HANDLE heaps[64];
    DWORD n = GetProcessHeaps(64, heaps);
    SIZE_T busy = 0;
    for (DWORD i = 0; i < n && i < 64; ++i) {
      PROCESS_HEAP_ENTRY e{};
      HeapLock(heaps[i]);
      while (HeapWalk(heaps[i], &e))
        if (e.wFlags & PROCESS_HEAP_ENTRY_BUSY) busy += e.cbData;
      HeapUnlock(heaps[i]);
    }
    return busy;
  };
  std::wstring file = WinPath(MediaDir() + (std::string(GetParam().ext) == ".ogg"
                                                ? "/utf8.ogg" : "/v24utf16.mp3"));
  auto round = [&](int n) {
    for (int i = 0; i < n; ++i) {
      IPlugin* p = NewPlugin();
      ITagReader* r = AsReader(p);
      if (i % 10 == 0) {
        CallSetFileName(r, file);
        Read(r);
      }
      r->vtbl->Release(r);
      p->vtbl->Finalize(p);
      ASSERT_EQ(p->vtbl->Release(p), 0u);
    }
  };
  round(2000);  // settle the heaps
  SIZE_T before = usage();
  round(20000);
  SIZE_T after = usage();
  // A leaked object with its strings costs hundreds of bytes: 20 000 of them would be megabytes.
  EXPECT_LT(after, before + 1024 * 1024) << before << " -> " << after;
}

INSTANTIATE_TEST_SUITE_P(Readers, Plugins, ::testing::ValuesIn(kLibraries),
                         [](const auto& info) {
                           return std::string(info.param.ext + 1);
                         });

}  // namespace
}  // namespace lyrane
