// bench_startup_child: one start and end of one general-purpose plug-in in this fresh process,
// inside the Winamp stand-in, for bench_startup. It imports no more than the stand-in does
// (user32, gdi32). With "winamp5" it first loads what Winamp 5 has loaded before it starts its
// plug-ins: ole32 (its main.cpp calls CoInitializeEx first thing) and shell32 (a static import of
// winamp.exe: SHGetFolderPathW, ShellExecuteW). Every other library the plug-in needs is loaded on
// the plug-in's account, as in a process that has not loaded it yet; with "cold" those two are too.
//
// usage: bench_startup_child LIBRARY figures|imports|marks [winamp5|cold]   (LIBRARY in the
// Plugins folder; cold when not given)
// It prints lines of figures for the parent to read:
//   figures LOAD_MS INIT_MS QUIT_MS WS_MB PRIV_MB WS_END_MB PRIV_END_MB   (growth since before load)
//   import NAME MS WS_MB PRIV_MB            (imports: each library the plug-in imports, loaded alone)
//   brought-in NAME                         (imports: each module the plug-in's load and init added)
//   mark init|quit NAME MS                  (marks: the time each step took)
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "bench/host/startmarks.h"
#include "testhost/winampsim.h"

namespace {

long long Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}
double gTicksPerMs = 1;
double Ms(long long ticks) { return static_cast<double>(ticks) / gTicksPerMs; }

struct Memory {
  double workingSetMb = 0, privateMb = 0;
};
// Private bytes are the commit charge, PagefileUsage: Windows gives the same in PrivateUsage, which
// Wine leaves 0.
Memory MemoryNow() {
  PROCESS_MEMORY_COUNTERS c = {};
  c.cb = sizeof c;
  GetProcessMemoryInfo(GetCurrentProcess(), &c, sizeof c);
  return {static_cast<double>(c.WorkingSetSize) / (1024 * 1024), static_cast<double>(c.PagefileUsage) / (1024 * 1024)};
}

std::wstring Wide(const std::string& s) {
  std::wstring w(s.size(), L'\0');
  w.resize(MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), static_cast<int>(w.size())));
  return w;
}

bool ReadWhole(const std::string& path, std::string& bytes) {
  HANDLE f = CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  DWORD n = 0;
  const bool ok = GetFileSizeEx(f, &size) && size.QuadPart < (1 << 30) &&
                  (bytes.resize(static_cast<size_t>(size.QuadPart)),
                   ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &n, nullptr)) &&
                  n == bytes.size();
  CloseHandle(f);
  return ok;
}

// --- the libraries a plug-in brings in ---

// The libraries the file imports by its import directory (not those it loads on first call:
// MinGW's linker leaves the delay-import directory empty, so they are seen as loaded modules).
std::vector<std::string> ImportsOf(const std::string& path) {
  std::vector<std::string> found;
  std::string bytes;
  if (!ReadWhole(path, bytes) || bytes.size() < sizeof(IMAGE_DOS_HEADER)) return found;
  auto at = [&](size_t offset, size_t size) { return offset <= bytes.size() && size <= bytes.size() - offset; };
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(bytes.data());
  const size_t ntAt = static_cast<size_t>(dos->e_lfanew);
  if (!at(ntAt, sizeof(IMAGE_NT_HEADERS))) return found;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(bytes.data() + ntAt);
  const auto* sections = IMAGE_FIRST_SECTION(nt);
  const size_t sectionsAt = reinterpret_cast<const char*>(sections) - bytes.data();
  if (!at(sectionsAt, nt->FileHeader.NumberOfSections * sizeof(IMAGE_SECTION_HEADER))) return found;
  // The file offset of an address in the image, or 0 when no section holds it.
  auto offsetOf = [&](DWORD rva) -> size_t {
    for (int i = 0; i < nt->FileHeader.NumberOfSections; ++i) {
      const IMAGE_SECTION_HEADER& s = sections[i];
      if (rva >= s.VirtualAddress && rva - s.VirtualAddress < s.SizeOfRawData)
        return s.PointerToRawData + (rva - s.VirtualAddress);
    }
    return 0;
  };
  auto nameAt = [&](DWORD rva) {
    const size_t o = offsetOf(rva);
    return o && o < bytes.size() ? std::string(bytes.c_str() + o) : std::string();
  };
  const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (size_t o = offsetOf(imports.VirtualAddress); o && at(o, sizeof(IMAGE_IMPORT_DESCRIPTOR));
       o += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
    const auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(bytes.data() + o);
    if (!d->Name) break;
    found.push_back(nameAt(d->Name));
  }
  return found;
}

// The base names of the modules loaded in this process.
std::set<std::string> LoadedModules() {
  std::set<std::string> names;
  HMODULE modules[1024];
  DWORD bytes = 0;
  if (!EnumProcessModules(GetCurrentProcess(), modules, sizeof modules, &bytes)) return names;
  for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 1024; ++i) {
    char name[MAX_PATH];
    if (GetModuleBaseNameA(GetCurrentProcess(), modules[i], name, MAX_PATH)) names.insert(CharLowerA(name));
  }
  return names;
}

void(__cdecl* gQuit)() = nullptr;
long long gQuitStart = 0, gQuitEnd = 0;

// Stands in the record for the plug-in's quit, so the time of quit alone is known.
void __cdecl TimedQuit() {
  gQuitStart = Now();
  gQuit();
  gQuitEnd = Now();
}

// The marks of the copy that notes its step points. At start-up a point is passed when its step
// is done; at quit when its step begins.
void PrintMarks(HMODULE library, long long initStart, long long initEnd) {
  auto marksOf = reinterpret_cast<StartMarksProc>(reinterpret_cast<void*>(GetProcAddress(library, kStartMarksEntry)));
  const StartMark* marks = nullptr;
  const int n = marksOf ? marksOf(&marks) : 0;
  long long last = initStart;
  int i = 0;
  for (; i < n && marks[i].ticks <= initEnd; ++i) {
    printf("mark init %s %.3f\n", marks[i].name, Ms(marks[i].ticks - last));
    last = marks[i].ticks;
  }
  printf("mark init (after-the-last-point) %.3f\n", Ms(initEnd - last));
  for (; i < n && marks[i].ticks < gQuitStart; ++i) {
  }
  if (i < n) printf("mark quit (before-the-first-point) %.3f\n", Ms(marks[i].ticks - gQuitStart));
  for (; i < n && marks[i].ticks <= gQuitEnd; ++i) {
    const long long next = i + 1 < n && marks[i + 1].ticks <= gQuitEnd ? marks[i + 1].ticks : gQuitEnd;
    printf("mark quit %s %.3f\n", marks[i].name, Ms(next - marks[i].ticks));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc != 3 && argc != 4) ||
      (strcmp(argv[2], "figures") && strcmp(argv[2], "imports") && strcmp(argv[2], "marks")) ||
      (argc == 4 && strcmp(argv[3], "winamp5") && strcmp(argv[3], "cold"))) {
    fprintf(stderr, "usage: bench_startup_child LIBRARY figures|imports|marks [winamp5|cold]\n");
    return 2;
  }
  if (argc == 4 && !strcmp(argv[3], "winamp5"))
    for (const char* name : {"ole32.dll", "shell32.dll"})
      if (!LoadLibraryA(name)) {
        fprintf(stderr, "bench_startup_child: cannot load %s (error %lu)\n", name, GetLastError());
        return 1;
      }
  const std::string mode = argv[2];
  LARGE_INTEGER freq;
  QueryPerformanceFrequency(&freq);
  gTicksPerMs = static_cast<double>(freq.QuadPart) / 1e3;

  testhost::WinampSim sim;
  sim.AddFile("C:\\Music\\a.mp3");
  sim.AddFile("C:\\Music\\b.mp3");
  testhost::WinampSim::Pump(0);
  const std::string path = sim.folder() + "Plugins\\" + argv[1];
  if (mode == "imports") {
    for (const std::string& name : ImportsOf(path)) {
      const Memory before = MemoryNow();
      const long long t0 = Now();
      const HMODULE m = LoadLibraryA(name.c_str());
      const double ms = Ms(Now() - t0);
      const Memory after = MemoryNow();
      if (m) printf("import %s %.3f %.3f %.3f\n", name.c_str(), ms, after.workingSetMb - before.workingSetMb,
                    after.privateMb - before.privateMb);
    }
  }
  const std::set<std::string> modulesBefore = LoadedModules();
  const Memory before = MemoryNow();
  const long long t0 = Now();
  const HMODULE own = LoadLibraryW(Wide(path).c_str());
  const long long t1 = Now();
  if (!own) {
    fprintf(stderr, "bench_startup_child: cannot load %s (error %lu)\n", path.c_str(), GetLastError());
    return 1;
  }
  testhost::LoadedPlugin p = sim.LoadPlugin(path);  // the library is there: the entry, then init
  const long long t2 = Now();
  const Memory started = MemoryNow();
  if (!p.record) {
    fprintf(stderr, "bench_startup_child: %s did not start\n", path.c_str());
    FreeLibrary(own);
    return 1;
  }
  if (mode == "imports")
    for (const std::string& name : LoadedModules())
      if (!modulesBefore.count(name)) printf("brought-in %s\n", name.c_str());
  gQuit = p.record->quit;
  p.record->quit = TimedQuit;
  sim.Close();  // Winamp 5: the main window goes, then quit
  const Memory ended = MemoryNow();
  if (mode == "marks") PrintMarks(own, t1, t2);
  printf("figures %.3f %.3f %.3f %.3f %.3f %.3f %.3f\n", Ms(t1 - t0), Ms(t2 - t1), Ms(gQuitEnd - gQuitStart),
         started.workingSetMb - before.workingSetMb, started.privateMb - before.privateMb,
         ended.workingSetMb - before.workingSetMb, ended.privateMb - before.privateMb);
  FreeLibrary(own);
  return 0;
}
