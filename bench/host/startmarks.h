// The marks the start-up benchmark's copy of the plug-in leaves at each of its step points: the
// point's name and the moment it was passed, for the benchmark to read from outside.
#pragma once

struct StartMark {
  const char* name;
  long long ticks;  // QueryPerformanceCounter
};

// The export of that copy: how many marks there are, and where (a table the library owns).
using StartMarksProc = int(__cdecl*)(const StartMark** marks);
inline constexpr const char* kStartMarksEntry = "LyraneStartMarks";
