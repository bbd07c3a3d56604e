// bench_jumptofile: the jump-to-file dialog on a 100,000-entry playlist in the Winamp stand-in,
// under wine64: the time to open it (the playlist read through Winamp's window messages, the
// list filled, the dialog shown and painted) and to type one character into its filter (the
// list narrowed or rebuilt and painted). Targets: each under 500 ms. "--world 1" takes titles whose
// artists and words are a third Cyrillic or Japanese, and types the Cyrillic "л", "лю" instead.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "jumptofile/jumptofilewnd_win.h"
#include "player/winampapi_win.h"
#include "settings/config_win.h"
#include "testhost/winampsim.h"
#include "tests/support/benchstats.h"

namespace {

using namespace lyrane;

double gTicksPerMs = 1;

long long Now() {
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return t.QuadPart;
}

double Ms(long long from, long long to) { return static_cast<double>(to - from) / gTicksPerMs; }

void Drain() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

using lyrane_test::Median;

}  // namespace

int main(int argc, char** argv) {
  int entries = 100000, runs = 5, world = 0;
  if (!lyrane_test::Options().Int("--entries", entries).Int("--runs", runs).Int("--world", world).Parse(argc, argv)) {
    std::fprintf(stderr, "usage: bench_jumptofile [--entries N] [--runs N] [--world 0|1]\n");
    return 2;
  }
  entries = std::max(1, entries);
  runs = std::max(1, runs);
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  gTicksPerMs = static_cast<double>(f.QuadPart) / 1000.0;

  testhost::WinampSim sim;
  WinampWnd = sim.main();
  WinampDir = sim.folder();
  std::unique_ptr<Settings> settings = CreateSettings();
  settings->jtfTooltips = false;
  const char* names[] = {"The Beatles", "Björk", "Radiohead", "Daft Punk", "Nina Simone", "Queen", "Pixies"};
  const char* words[] = {"love", "night", "blue", "river", "dreams", "heart", "fire", "song", "road", "time"};
  const char* worldNames[] = {"The Beatles", "Björk", "Кино", "Земфира", "坂本龍一", "Queen", "Pixies"};
  const char* worldWords[] = {"love", "ночь", "blue", "любовь", "東京", "heart", "лето", "song", "夜", "time"};
  const char* const* const nameList = world ? worldNames : names;
  const char* const* const wordList = world ? worldWords : words;
  std::mt19937 rng(7);
  for (int i = 0; i < entries; ++i) {
    sim.AddFile("C:\\Music\\" + std::to_string(i) + ".mp3");
    std::string t = std::string(nameList[rng() % 7]) + " - " + wordList[rng() % 10] + " " + wordList[rng() % 10];
    sim.playlist.back().title = t;
  }
  const wchar_t* first = world ? L"\u043B" : L"l";
  const wchar_t* second = world ? L"\u043B\u044E" : L"lo";
  sim.pos = entries / 2;

  std::vector<double> open, narrow, rebuild;
  for (int r = 0; r < runs; ++r) {
    long long start = Now();
    JumpToFileWnd wnd(*settings);
    wnd.Show();
    UpdateWindow(wnd.hwnd());
    Drain();
    long long shown = Now();
    open.push_back(Ms(start, shown));

    HWND edit = wnd["ebFilter"].hwnd();
    // The first character rebuilds (an empty filter is no beginning), the second narrows.
    long long t0 = Now();
    SetWindowTextW(edit, first);
    UpdateWindow(wnd.listBox().hwnd());
    Drain();
    long long t1 = Now();
    const int afterL = wnd.list().RowCount();
    SetWindowTextW(edit, second);
    UpdateWindow(wnd.listBox().hwnd());
    Drain();
    long long t2 = Now();
    rebuild.push_back(Ms(t0, t1));
    narrow.push_back(Ms(t1, t2));
    if (r == 0)
      std::printf("rows shown: %d of %d after the first character, %d after the second (list box %d)\n", afterL,
                  wnd.list().Count(), wnd.list().RowCount(), wnd.listBox().Count());
  }
  std::printf("entries %d, runs %d (medians)\n", entries, runs);
  std::printf("open and paint        %8.1f ms\n", Median(open));
  std::printf("first character       %8.1f ms   (rebuild)\n", Median(rebuild));
  std::printf("second character      %8.1f ms   (narrowing)\n", Median(narrow));
  settings.reset();
  WinampWnd = nullptr;
  return 0;
}
