// Load and save of a settings file with 10,000 bindings, reported per binding.
#include <benchmark/benchmark.h>

#include "settings/config.h"
#include "settings/presets.h"

namespace {

constexpr int kBindings = 10000;

std::string ListText() {
  lyrane::RegisterStreamingClasses();
  lyrane::HotkeysInfo list;
  lyrane::HotkeyInfo h;
  for (int i = 0; i < kBindings; ++i) {
    const auto& entries = lyrane::Presets()[i % 4].entries;
    lyrane::MakePresetBinding(entries[static_cast<std::size_t>(i) % entries.size()], h);
    h.SetProps(i % 10 == 0 ? "C:\\Music\\Playlists\\Weekend.m3u" : "");
    list.AddCopy(h);
  }
  return list.SaveListToText();
}

void BM_LoadBindings(benchmark::State& state) {
  std::string text = ListText();
  for (auto _ : state) {
    lyrane::HotkeysInfo list;
    list.SetInfo(text);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * kBindings);
  state.counters["us_per_binding"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBindings * 1e-6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_SaveBindings(benchmark::State& state) {
  lyrane::HotkeysInfo list;
  list.SetInfo(ListText());
  for (auto _ : state) benchmark::DoNotOptimize(list.SaveListToText());
  state.SetItemsProcessed(state.iterations() * kBindings);
  state.counters["us_per_binding"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kBindings * 1e-6,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_LoadBindings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBindings)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
