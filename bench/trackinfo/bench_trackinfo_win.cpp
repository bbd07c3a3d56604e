// bench_trackinfo: the cost of the track information bar while it shows. A refresh tick asks the
// player for the current entry, its title, length and position (synchronous messages to the
// Winamp stand-in's window on the same thread, as in Winamp), composes the bar off-screen and
// copies it to the window once. A tooltip build asks every tag reader that handles the file
// (the shipped readers, loaded from Plug-ins\ beside the program) for its tags. For scale, the
// player queries alone are timed too.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/widetext_win.h"
#include "player/winampapi_win.h"
#include "settings/config.h"
#include "testhost/winampsim.h"
#include "tests/support/benchstats.h"
#include "tests/support/uitest.h"
#include "trackinfo/plugman_win.h"
#include "trackinfo/tagtext.h"
#include "trackinfo/trackinfowin_win.h"

namespace {

using namespace lyrane;

double gTicksPerUs = 1;

long long Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

using lyrane_test::SpreadOf;

void Print(const char* name, const lyrane_test::Spread& s) {
  std::printf("%-22s median %9.1f us   p90 %9.1f us   min %9.1f us   max %9.1f us\n", name, s.median, s.p90, s.min,
              s.max);
}

template <class F>
std::vector<double> Time(int runs, int warmup, F&& f) {
  std::vector<double> out;
  for (int i = 0; i < warmup + runs; ++i) {
    long long start = Now();
    f();
    double us = static_cast<double>(Now() - start) / gTicksPerUs;
    if (i >= warmup) out.push_back(us);
  }
  return out;
}

// Wide, as the plug-in manager takes UTF-8: an ANSI name would be no UTF-8 beyond ASCII.
std::string ProgramFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  const std::string p = Narrow(std::wstring_view(path, n));
  return p.substr(0, p.find_last_of('\\') + 1);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 500, warmup = 20;
  std::string file;
  const bool parsed =
      lyrane_test::Options().Int("--runs", runs).Int("--warmup", warmup).Text("--file", file).Parse(argc, argv);
  runs = std::max(1, runs);
  warmup = std::max(0, warmup);
  if (!parsed || file.empty()) {
    std::fprintf(stderr, "usage: bench_trackinfo --file <tagged media file> [--runs N] [--warmup N]\n");
    return 2;
  }
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  gTicksPerUs = static_cast<double>(f.QuadPart) / 1e6;

  testhost::WinampSim sim;
  WinampWnd = sim.main();
  sim.AddFile(file, 245);
  sim.playlist[0].title = "Some Artist - A Rather Long Song Title That Will Be Clipped By The Time";
  sim.state = 1;
  sim.positionMs = 83500;

  auto plugins = std::make_unique<PluginManager>();
  plugins->LoadPlugins(ProgramFolder() + "Plug-ins\\");
  const auto readers = plugins->TagReaders();

  Settings settings;
  settings.tiOptions.Delay = 0;
  settings.tiOptions.AutoPopup = false;
  settings.tiOptions.X = 100;
  settings.tiOptions.Y = 100;
  settings.tiOptions.Width = 400;
  auto bar = std::make_unique<TrackInfoWnd>(settings, GetModuleHandleA(nullptr),
                                              TrackInfoLinks{nullptr, [&plugins] { return plugins->TagReaders(); }});
  bar->ShowNoActivate();
  uitest::PumpUntil([&] { return bar->Visible(); }, 2000);

  const std::string text = BuildTagText(file, readers, SystemUtf8Text());
  std::printf("readers: %zu   tooltip: %zu characters, %d lines   title shown: \"%s\"\n", readers.size(), text.size(),
              static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1, bar->title().c_str());
  if (readers.empty() || text.find("Title: ") == std::string::npos) {
    std::fprintf(stderr, "the readers gave no tags for %s\n", file.c_str());
    return 1;
  }

  Print("player queries", SpreadOf(Time(runs, warmup, [] {
          int i = GetListPos();
          volatile size_t n = GetPlaylistTitle(i).size();
          volatile int l = GetTrackLength() + GetTrackPosition();
          (void)n;
          (void)l;
        })));
  Print("refresh tick", SpreadOf(Time(runs, warmup, [&] { bar->Refresh(); })));
  Print("tooltip build", SpreadOf(Time(runs, warmup, [&] {
          volatile size_t n = BuildTagText(file, readers, SystemUtf8Text()).size();
          (void)n;
        })));

  bar.reset();
  plugins.reset();
  WinampWnd = nullptr;
  return 0;
}
