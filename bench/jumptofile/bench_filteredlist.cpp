// The jump-to-file filter over 100,000 playlist titles: one narrowing keystroke ("lo" to "lov"),
// one rebuild (the filter shortened, "lov" to "lo", and the first keystroke from an empty filter),
// each against a straightforward filter that upper-cases every title on every keystroke, run
// with the same filter text: the same rows come out of both.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "jumptofile/filteredlist.h"

namespace {

using namespace lyrane;

constexpr int kTitles = 100000;

// "Artist - Title" as Winamp shows them: two to four words from lists of names and words, some
// with letters above 127 (code page 1252), some with a track number in front.
const std::vector<std::string>& Titles() {
  static const std::vector<std::string> titles = [] {
    const std::vector<std::string> names = {"The Beatles", "Bj\xF6rk", "Mot\xF6rhead", "Sigur R\xF3s", "Daft Punk",
                                            "Myl\xE8ne Farmer", "Radiohead", "Caf\xE9 Tacvba", "Ennio Morricone",
                                            "Los Lobos", "Bl\xFC" "mchen", "Portishead", "Nina Simone", "AC/DC",
                                            "Miles Davis", "Ana\xEFs", "Kraftwerk", "Pixies", "Stromae", "Queen"};
    const std::vector<std::string> words = {"love", "night", "blue", "river", "sol", "dreams", "heart", "m\xFC" "de",
                                            "l\xE0", "fire", "song", "road", "city", "lonely", "forever", "gold",
                                            "rain", "\xE9t\xE9", "dance", "ocean", "home", "light", "shadow", "time"};
    std::mt19937 rng(12345);
    std::vector<std::string> out;
    out.reserve(kTitles);
    for (int i = 0; i < kTitles; ++i) {
      std::string t;
      if (rng() % 4 == 0) t += std::to_string(1 + rng() % 20) + ". ";
      t += names[rng() % names.size()] + " - ";
      int n = 2 + static_cast<int>(rng() % 3);
      for (int w = 0; w < n; ++w) {
        std::string word = words[rng() % words.size()];
        if (w == 0) word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        t += (w ? " " : "") + word;
      }
      out.push_back(t);
    }
    return out;
  }();
  return titles;
}

// The list box as the list sees it: rows counted, nothing drawn.
class CountingMirror : public FilteredListMirror {
 public:
  void AppendRow(const std::string&) override { ++rows; }
  void RemoveRows(const std::vector<int>& gone) override { rows -= static_cast<long>(gone.size()); }
  void ClearRows() override { rows = 0; }
  long rows = 0;
};

struct Fixture {
  CodePage1252 cp;
  CountingMirror mirror;
  FilteredList list{&mirror, cp};
  Fixture() {
    FilteredListUpdate update(list);
    for (const auto& t : Titles()) list.Add(t);
  }
};

void BM_NarrowingKeystroke(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    f.list.SetFilter("lo");
    state.ResumeTiming();
    f.list.SetFilter("lov");
  }
  state.counters["rows"] = static_cast<double>(f.list.RowCount());
}

void BM_RebuildShortened(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    f.list.SetFilter("lov");
    state.ResumeTiming();
    f.list.SetFilter("lo");
  }
  state.counters["rows"] = static_cast<double>(f.list.RowCount());
}

void BM_RebuildFirstKeystroke(benchmark::State& state) {
  Fixture f;
  for (auto _ : state) {
    state.PauseTiming();
    f.list.SetFilter("");
    state.ResumeTiming();
    f.list.SetFilter("l");
  }
  state.counters["rows"] = static_cast<double>(f.list.RowCount());
}

// The baseline: every keystroke upper-cases every title and keeps the ones that contain the
// filter `text`.
void BM_BaselineKeystroke(benchmark::State& state, const char* text) {
  CodePage1252 cp;
  const auto& titles = Titles();
  std::vector<int> shown;
  for (auto _ : state) {
    const std::string f = cp.UpperCase(text);
    shown.clear();
    for (size_t i = 0; i < titles.size(); ++i)
      if (cp.UpperCase(titles[i]).find(f) != std::string::npos) shown.push_back(static_cast<int>(i));
    benchmark::DoNotOptimize(shown.data());
  }
  state.counters["rows"] = static_cast<double>(shown.size());
}

BENCHMARK(BM_NarrowingKeystroke)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildShortened)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildFirstKeystroke)->Unit(benchmark::kMillisecond);
// The same filter text as each step above, old against new.
BENCHMARK_CAPTURE(BM_BaselineKeystroke, Narrowing, "lov")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BaselineKeystroke, Shortened, "lo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BaselineKeystroke, FirstKeystroke, "l")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
