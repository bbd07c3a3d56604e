// bench_startup: what a general-purpose plug-in costs Winamp's start and end, measured from
// outside. Each start is a fresh process (bench_startup_child) holding the Winamp stand-in, as
// Winamp starts afresh each time: it loads one plug-in (LoadLibrary, then the entry and init, as
// Winamp 5 does), notes the process's working set and private bytes, then closes the stand-in
// (Winamp 5's order: the main window goes, then quit) with quit timed through its record. The
// shipped gen_lyrane.dll (stripped as the package ships it) against a plug-in that does nothing,
// start by start in turn (ABBA), so machine noise falls on both alike.
//
// --breakdown adds what lies inside: each system library the plug-in imports loaded on its own
// in a fresh process, the plug-in's own load once they are there, and the time each step of
// start-up and quit took in a copy of the plug-in that notes its step points.
//
// Times come from QueryPerformanceCounter, memory from GetProcessMemoryInfo.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/widetext_win.h"
#include "bench/host/benchfiles_win.h"
#include "tests/support/benchstats.h"

namespace {

struct Options {
  int runs = 15;
  int warmup = 2;
  bool breakdown = false;
  bool cold = false;
};

// What the host has loaded before the plug-in: Winamp 5's libraries, or only the stand-in's.
const char* gHost = "winamp5";

// --- the parent: children run in turn, their lines gathered ---

// The folder of this program, where the child is, with a backslash at its end.
std::wstring ProgramFolder() {
  wchar_t self[MAX_PATH];
  std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
  return path.substr(0, path.rfind(L'\\') + 1);
}

// Runs the child with `args` (a library of the Plugins folder and a mode); its standard output,
// or empty when it failed.
std::string RunChild(const std::string& args) {
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return {};
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = writeEnd;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  std::wstring line = L"\"" + ProgramFolder() + L"bench_startup_child.exe\" " + lyrane::Widen(args) + L" " +
                      lyrane::Widen(gHost);
  PROCESS_INFORMATION pi = {};
  const BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
  CloseHandle(writeEnd);
  std::string out;
  if (started) {
    char buf[4096];
    DWORD n = 0;
    while (ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n) out.append(buf, n);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    if (code != 0) out.clear();
  }
  CloseHandle(readEnd);
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    if (!l.empty()) lines.push_back(l);
    start = end + 1;
  }
  return lines;
}

enum Figure : int { kLoad, kInit, kQuit, kWsStart, kPrivStart, kWsEnd, kPrivEnd, kFigureCount };
struct Plugin {
  const char* name;
  const char* file;
  std::vector<double> figures[kFigureCount];
  std::vector<double> total;  // LoadLibrary + init
  double Median(Figure f) const { return lyrane_test::Median(figures[f]); }
};

bool TakeFigures(const std::string& out, Plugin& p) {
  for (const std::string& l : Lines(out)) {
    double v[kFigureCount];
    if (sscanf(l.c_str(), "figures %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) ==
        kFigureCount) {
      for (int f = 0; f < kFigureCount; ++f) p.figures[f].push_back(v[f]);
      p.total.push_back(v[kLoad] + v[kInit]);
      return true;
    }
  }
  return false;
}

// Values by name, in the order the names first came, for the breakdown's medians: each run adds
// its own sum per name, and a name a run did not show counts 0 there.
struct Rows {
  std::vector<std::string> order;
  std::map<std::string, std::vector<double>> values;
  int runs = 0;
  std::map<std::string, double> thisRun;
  void Add(const std::string& name, double v) {
    if (!values.count(name)) {
      order.push_back(name);
      values[name].assign(runs, 0.0);
    }
    thisRun[name] += v;
  }
  void EndRun() {
    for (auto& [name, list] : values) list.push_back(thisRun.count(name) ? thisRun[name] : 0.0);
    thisRun.clear();
    ++runs;
  }
  double Median(const std::string& name) const {
    auto it = values.find(name);
    return it == values.end() ? 0 : lyrane_test::Median(it->second);
  }
};

void Breakdown(const Options& o) {
  const int runs = o.runs < 5 ? o.runs : 5;
  // The imports: each loaded alone in a fresh process, then the plug-in itself.
  Rows imports;
  std::vector<std::string> names;
  std::set<std::string> broughtIn;  // every module some start added to the process
  std::vector<double> ownLoad, ownInit;
  for (int r = 0; r < runs; ++r) {
    for (const std::string& l : Lines(RunChild("gen_lyrane.dll imports"))) {
      char name[128];
      double ms, ws, priv;
      double v[kFigureCount];
      if (sscanf(l.c_str(), "import %127s %lf %lf %lf", name, &ms, &ws, &priv) == 4) {
        if (r == 0) names.push_back(name);
        imports.Add(std::string(name) + " ms", ms);
        imports.Add(std::string(name) + " ws", ws);
        imports.Add(std::string(name) + " priv", priv);
      } else if (sscanf(l.c_str(), "brought-in %127s", name) == 1) {
        broughtIn.insert(name);
      } else if (sscanf(l.c_str(), "figures %lf %lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5],
                        &v[6]) == kFigureCount) {
        ownLoad.push_back(v[kLoad]);
        ownInit.push_back(v[kInit]);
      }
    }
    imports.EndRun();
  }
  printf("\nthe libraries gen_lyrane.dll imports, each loaded alone into a fresh stand-in, in its order\n"
         "(medians of %d; 0 where the stand-in or an earlier one had loaded it)\n", runs);
  printf("%-16s %10s %10s %10s\n", "library", "ms", "ws +MB", "priv +MB");
  double ms = 0, ws = 0, priv = 0;
  for (const std::string& n : names) {
    ms += imports.Median(n + " ms");
    ws += imports.Median(n + " ws");
    priv += imports.Median(n + " priv");
    printf("%-16s %10.2f %10.2f %10.2f\n", n.c_str(), imports.Median(n + " ms"), imports.Median(n + " ws"),
           imports.Median(n + " priv"));
  }
  printf("%-16s %10.2f %10.2f %10.2f\n", "all of them", ms, ws, priv);
  printf("then gen_lyrane.dll itself: LoadLibrary %.2f ms, init %.2f ms\n", lyrane_test::Median(ownLoad),
         lyrane_test::Median(ownInit));
  printf("modules the plug-in's load and init added to the stand-in's process:");
  for (const std::string& n : broughtIn) printf(" %s", n.c_str());
  printf("\n");

  // The step points of the copy that notes them.
  Rows steps;
  for (int r = 0; r < runs; ++r) {
    for (const std::string& l : Lines(RunChild("gen_lyrane_marks.dll marks"))) {
      char phase[16], name[128];
      double stepMs;
      if (sscanf(l.c_str(), "mark %15s %127s %lf", phase, name, &stepMs) == 3)
        steps.Add(std::string(phase) + " " + name, stepMs);
    }
    steps.EndRun();
  }
  printf("\nstart-up and quit step by step, in the copy that notes its step points (ms, medians of %d)\n"
         "init: the time up to each point since the one before; quit: the time from each point to the next\n",
         runs);
  for (const std::string& key : steps.order) printf("  %-40s %8.2f\n", key.c_str(), steps.Median(key));
}

bool ParseOptions(int argc, char** argv, Options& o) {
  const bool parsed = lyrane_test::Options()
                          .Int("--runs", o.runs)
                          .Int("--warmup", o.warmup)
                          .Flag("--breakdown", o.breakdown)
                          .Flag("--cold", o.cold)
                          .Parse(argc, argv);
  return parsed && o.runs > 0 && o.runs <= 1000 && o.warmup >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) {
    fprintf(stderr,
            "usage: bench_startup [--runs N] [--warmup N] [--breakdown] [--cold]\n"
            "  --runs       measured starts per plug-in, each in a fresh process (15)\n"
            "  --warmup     starts per plug-in discarded first (2)\n"
            "  --breakdown  also time the imported libraries and the steps of start-up and quit\n"
            "  --cold       a host with only the stand-in's libraries loaded, not Winamp 5's ole32 and shell32\n");
    return 2;
  }
  if (o.cold) gHost = "cold";
  lyrane_bench::KeptSettings kept;
  if (!kept.ok()) return 1;
  lyrane_bench::WriteUserSettings(true);  // My Playlist on, as it ships: restored at start, saved at quit

  Plugin plugins[] = {{.name = "do-nothing", .file = "gen_nothing.dll"}, {.name = "gen_lyrane", .file = "gen_lyrane.dll"}};
  int failures = 0;
  for (int round = 0; round < o.warmup + o.runs; ++round) {
    for (int k = 0; k < 2; ++k) {
      Plugin& p = plugins[round % 2 == 0 ? k : 1 - k];
      Plugin discarded{};
      if (!TakeFigures(RunChild(std::string(p.file) + " figures"), round < o.warmup ? discarded : p)) ++failures;
    }
  }
  if (failures) fprintf(stderr, "bench_startup: %d starts gave no figures\n", failures);

  printf("a general-purpose plug-in started and ended in a fresh Winamp stand-in, from outside\n");
  printf("host: %s\n", o.cold ? "the stand-in's libraries only (--cold)" : "with ole32 and shell32 loaded, as Winamp 5 has them");
  printf("%d measured starts per plug-in after %d discarded, the two in turn; medians; memory is the\n"
         "growth from before LoadLibrary to after init, and to after quit (end)\n\n", o.runs, o.warmup);
  printf("%-11s %9s %9s %12s %9s %9s %9s %11s %11s\n", "plug-in", "load ms", "init ms", "load+init ms", "quit ms",
         "ws +MB", "priv +MB", "ws end +MB", "priv end +MB");
  for (const Plugin& p : plugins)
    printf("%-11s %9.2f %9.2f %12.2f %9.2f %9.2f %9.2f %11.2f %11.2f\n", p.name, p.Median(kLoad), p.Median(kInit),
           lyrane_test::Median(p.total), p.Median(kQuit), p.Median(kWsStart), p.Median(kPrivStart), p.Median(kWsEnd),
           p.Median(kPrivEnd));
  const Plugin& base = plugins[0];
  const Plugin& ours = plugins[1];
  const lyrane_test::Spread spread = lyrane_test::SpreadOf(ours.total);
  printf("\ngen_lyrane load+init: median %.2f ms, p90 %.2f, min %.2f, max %.2f\n", spread.median, spread.p90, spread.min,
         spread.max);
  const double baseTotal = lyrane_test::Median(base.total);
  printf("gen_lyrane - do-nothing: load+init %+.2f ms (x%.1f), quit %+.2f ms, working set %+.2f MB, private %+.2f MB\n",
         spread.median - baseTotal, baseTotal > 0 ? spread.median / baseTotal : 0, ours.Median(kQuit) - base.Median(kQuit),
         ours.Median(kWsStart) - base.Median(kWsStart), ours.Median(kPrivStart) - base.Median(kPrivStart));
  printf("target: load+init at most 25 ms: %s\n", spread.median <= 25 ? "met" : "not met");
  if (o.breakdown) Breakdown(o);
  return failures ? 1 : 0;
}
