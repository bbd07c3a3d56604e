// The step points of the start-up benchmark's copy of the plug-in: where the test copy fails on
// purpose, this one only notes the moment, so the benchmark can tell how long each step took.
#include <windows.h>

#include <atomic>

#include "base/faultpoint.h"
#include "bench/host/startmarks.h"

namespace {

// Start-up and quit pass a few dozen points; the checker's thread passes some too, hence the
// atomic slot. A full table drops the rest rather than allocate on the way.
constexpr int kMarkRoom = 512;
StartMark gMarks[kMarkRoom];
std::atomic<int> gCount{0};

}  // namespace

namespace lyrane {

void HitFaultPoint(const char* name) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  const int slot = gCount.fetch_add(1, std::memory_order_relaxed);
  if (slot < kMarkRoom) gMarks[slot] = {name, now.QuadPart};
}

bool FaultPointArmed(const char*) { return false; }

}  // namespace lyrane

extern "C" __declspec(dllexport) int __cdecl LyraneStartMarks(const StartMark** marks) {
  *marks = gMarks;
  const int n = gCount.load(std::memory_order_relaxed);
  return n < kMarkRoom ? n : kMarkRoom;
}
