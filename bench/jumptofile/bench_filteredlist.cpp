// The jump-to-file filter over 100,000 playlist titles in UTF-8, the plug-in's text form: one
// narrowing keystroke ("lo" to "lov"), one rebuild (the filter shortened, "lov" to "lo", and the
// first keystroke from an empty filter), each against a straightforward filter that upper-cases
// every title on every keystroke, run with the same filter text: the same rows come out of both.
// The same narrowing over the titles in code page 1252 (the form before UTF-8) and over titles
// that are half Cyrillic and Japanese with a Cyrillic filter; each list reports the bytes it holds
// per entry ("bytes/entry": its allocations, the texts included, over its entries).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "base/codepage.h"
#include "base/textcodec.h"
#include "jumptofile/filteredlist.h"

// Live heap bytes, for the lists' memory per entry (this program is single-threaded while a list
// is built).
namespace {
long long gLiveBytes = 0;
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  gLiveBytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  gLiveBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {

using namespace lyrane;

constexpr int kTitles = 100000;

// "Artist - Title" as Winamp shows them: two to four words from lists of names and words, some
// with letters above 127 (code page 1252), some with a track number in front.
std::vector<std::string> MakeTitles(const std::vector<std::string>& names, const std::vector<std::string>& words) {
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
}

// The titles in code page 1252, as the plug-in held them before UTF-8.
const std::vector<std::string>& Titles1252() {
  static const std::vector<std::string> titles = [] {
    const std::vector<std::string> names = {"The Beatles", "Bj\xF6rk", "Mot\xF6rhead", "Sigur R\xF3s", "Daft Punk",
                                            "Myl\xE8ne Farmer", "Radiohead", "Caf\xE9 Tacvba", "Ennio Morricone",
                                            "Los Lobos", "Bl\xFC" "mchen", "Portishead", "Nina Simone", "AC/DC",
                                            "Miles Davis", "Ana\xEFs", "Kraftwerk", "Pixies", "Stromae", "Queen"};
    const std::vector<std::string> words = {"love", "night", "blue", "river", "sol", "dreams", "heart", "m\xFC" "de",
                                            "l\xE0", "fire", "song", "road", "city", "lonely", "forever", "gold",
                                            "rain", "\xE9t\xE9", "dance", "ocean", "home", "light", "shadow", "time"};
    return MakeTitles(names, words);
  }();
  return titles;
}

// The same titles in UTF-8, the plug-in's text form.
const std::vector<std::string>& Titles() {
  static const std::vector<std::string> titles = [] {
    std::vector<std::string> out;
    out.reserve(kTitles);
    for (const auto& t : Titles1252()) out.push_back(ToUtf8(CodePage1252().ToUnicode(t)));
    return out;
  }();
  return titles;
}

// Titles from a playlist of the world: half the artists and words Cyrillic or Japanese.
const std::vector<std::string>& WorldTitles() {
  static const std::vector<std::string> titles = MakeTitles(
      {"The Beatles", "Björk", "Кино", "Земфира", "Мумий Тролль", "坂本龍一", "宇多田ヒカル", "Radiohead",
       "Сплин", "Daft Punk", "東京事変", "Аквариум"},
      {"love", "night", "ночь", "любовь", "город", "звезда", "夜", "東京", "river", "море", "été",
       "rain", "дорога", "солнце", "桜", "time"});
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

// A list of `titles` upper-cased by `Converter`: Utf8Text, the portable stand-in for the system's
// UTF-8 converter the dialog uses, or CodePage1252 for the form before.
template <class Converter = Utf8Text>
struct Fixture {
  Converter cp;
  CountingMirror mirror;
  FilteredList list{&mirror, cp};
  double bytesPerEntry = 0;
  explicit Fixture(const std::vector<std::string>& titles = Titles()) {
    const long long before = gLiveBytes;
    {
      FilteredListUpdate update(list);
      for (const auto& t : titles) list.Add(t);
    }
    bytesPerEntry = static_cast<double>(gLiveBytes - before) / static_cast<double>(titles.size());
  }
};

// One narrowing keystroke from `from` to `to` over the fixture's list.
template <class F>
void Narrowing(benchmark::State& state, F& f, const char* from, const char* to) {
  for (auto _ : state) {
    state.PauseTiming();
    f.list.SetFilter(from);
    state.ResumeTiming();
    f.list.SetFilter(to);
  }
  state.counters["rows"] = static_cast<double>(f.list.RowCount());
  state.counters["bytes/entry"] = f.bytesPerEntry;
}

void BM_NarrowingKeystroke(benchmark::State& state) {
  Fixture<> f;
  Narrowing(state, f, "lo", "lov");
}

// The same titles and keystroke in code page 1252, the form before UTF-8.
void BM_NarrowingKeystrokeCodePage1252(benchmark::State& state) {
  Fixture<CodePage1252> f(Titles1252());
  Narrowing(state, f, "lo", "lov");
}

// Cyrillic typed over titles half Cyrillic and Japanese: "ЛЮ" to "ЛЮБ", in lower case as typed.
void BM_NarrowingKeystrokeCyrillic(benchmark::State& state) {
  Fixture<> f(WorldTitles());
  Narrowing(state, f, "лю", "люб");
}

void BM_RebuildShortened(benchmark::State& state) {
  Fixture<> f;
  for (auto _ : state) {
    state.PauseTiming();
    f.list.SetFilter("lov");
    state.ResumeTiming();
    f.list.SetFilter("lo");
  }
  state.counters["rows"] = static_cast<double>(f.list.RowCount());
}

void BM_RebuildFirstKeystroke(benchmark::State& state) {
  Fixture<> f;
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
  Utf8Text cp;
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
BENCHMARK(BM_NarrowingKeystrokeCodePage1252)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NarrowingKeystrokeCyrillic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildShortened)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildFirstKeystroke)->Unit(benchmark::kMillisecond);
// The same filter text as each step above, old against new.
BENCHMARK_CAPTURE(BM_BaselineKeystroke, Narrowing, "lov")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BaselineKeystroke, Shortened, "lo")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BaselineKeystroke, FirstKeystroke, "l")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
