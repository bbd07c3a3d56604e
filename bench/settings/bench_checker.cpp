// The checker's match of one key-state table against 10, 100 and 1,000 bindings: the
// byte-by-byte SignatureMatches loop against SignatureSet. "allocs" counts every allocation
// made while matching, over the whole run; the checker thread needs it to read 0.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

#include "settings/hotkeyinfo.h"
#include "settings/signatureset.h"

namespace {
std::atomic<long long> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using lyrane::HotkeyInfo;
using lyrane::ModifierBit;
using lyrane::Signature;

// Distinct shortcuts as people bind them: a modifier combination and one key (letters, digits,
// F-keys, arrows, paging, media keys), a few with a wheel turn, in a shuffled order.
std::vector<Signature> Bindings(int count) {
  std::vector<int> keys;
  for (int k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
  for (int k = '0'; k <= '9'; ++k) keys.push_back(k);
  for (int k = 112; k <= 135; ++k) keys.push_back(k);  // F1..F24
  for (int k = 33; k <= 40; ++k) keys.push_back(k);    // paging and arrows
  for (int k = 173; k <= 183; ++k) keys.push_back(k);  // volume and media keys
  std::vector<Signature> all;
  HotkeyInfo h;
  for (int mods = 1; mods < 16; ++mods) {  // some of Win, Ctrl, Shift, Alt
    for (int key : keys) {
      h.SetKeySet({});
      h.SetKey(key);
      h.SetMods(static_cast<lyrane::HotkeyModifiers>(mods));
      h.SetMouseWheel(key % 13 == 0 ? lyrane::MouseWheel::mhForward : lyrane::MouseWheel::mhNone);
      all.push_back(h.GetSignature());
    }
  }
  std::shuffle(all.begin(), all.end(), std::mt19937(7));
  all.resize(static_cast<std::size_t>(count));
  return all;
}

// What the key-hook library's table holds with both Ctrl and Alt down and Pause pressed: the
// sided and generic modifier codes, and a key no binding uses. It matches none of them.
Signature NoMatchTable() {
  Signature t{};
  for (int code : {lyrane::vk::Ctrl, lyrane::vk::Alt, lyrane::vk::LCtrl, lyrane::vk::LAlt, 19})
    t[static_cast<std::size_t>(code)] = 0x81;
  return t;
}

// The table of the last binding, with the low bits a real table carries.
Signature LastMatchTable(const std::vector<Signature>& bindings) {
  Signature t = bindings.back();
  for (std::size_t i = 1; i < t.size(); ++i) t[i] |= (i % 3 == 0) ? 0x01 : 0x00;
  return t;
}

int ByteByByte(const std::vector<Signature>& signatures, const std::uint8_t* table) {
  const std::size_t n = signatures.size();
  for (std::size_t i = 0; i < n; ++i)
    if (lyrane::SignatureMatches(signatures[i], table)) return static_cast<int>(i);
  return -1;
}

template <class Match>
void Run(benchmark::State& state, const Signature& table, int expected, Match match) {
  if (match(table.data()) != expected) {
    state.SkipWithError("wrong match");
    return;
  }
  const long long before = gAllocations.load(std::memory_order_relaxed);
  int* probe = new int(0);  // shows the counter is in place, so its 0 below means something
  benchmark::DoNotOptimize(probe);
  delete probe;
  if (gAllocations.load(std::memory_order_relaxed) != before + 1) {
    state.SkipWithError("allocations are not counted");
    return;
  }
  for (auto _ : state) {
    const std::uint8_t* t = table.data();
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(match(t));
  }
  state.counters["allocs"] =
      static_cast<double>(gAllocations.load(std::memory_order_relaxed) - before - 1);
  state.counters["bindings"] = static_cast<double>(state.range(0));
}

void BM_ByteByByte_NoMatch(benchmark::State& state) {
  const auto sigs = Bindings(static_cast<int>(state.range(0)));
  Run(state, NoMatchTable(), -1, [&](const std::uint8_t* t) { return ByteByByte(sigs, t); });
}

void BM_SignatureSet_NoMatch(benchmark::State& state) {
  const auto sigs = Bindings(static_cast<int>(state.range(0)));
  const lyrane::SignatureSet set(sigs);
  Run(state, NoMatchTable(), -1, [&](const std::uint8_t* t) { return set.FirstMatch(t); });
}

void BM_ByteByByte_MatchLast(benchmark::State& state) {
  const auto sigs = Bindings(static_cast<int>(state.range(0)));
  Run(state, LastMatchTable(sigs), static_cast<int>(sigs.size()) - 1,
      [&](const std::uint8_t* t) { return ByteByByte(sigs, t); });
}

void BM_SignatureSet_MatchLast(benchmark::State& state) {
  const auto sigs = Bindings(static_cast<int>(state.range(0)));
  const lyrane::SignatureSet set(sigs);
  Run(state, LastMatchTable(sigs), static_cast<int>(sigs.size()) - 1,
      [&](const std::uint8_t* t) { return set.FirstMatch(t); });
}

BENCHMARK(BM_ByteByByte_NoMatch)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_SignatureSet_NoMatch)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_ByteByByte_MatchLast)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_SignatureSet_MatchLast)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace

BENCHMARK_MAIN();
