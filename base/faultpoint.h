// Deliberate faults for the tests of the plug-in's guards. Only a test build defines
// LYRANE_FAULT_POINTS: there LYRANE_FAULT_POINT("name") fails when the LYRANE_FAULT environment
// variable names the point; in every other build the points compile to nothing.
#pragma once

#ifdef LYRANE_FAULT_POINTS
namespace lyrane {
// LYRANE_FAULT lists armed points separated by ";": "name" (a C++ throw) or "name=kind", kind
// one of throw, access, divide, stack or foreign (an access violation inside a system library
// rather than in the plug-in).
void HitFaultPoint(const char* name);
// Whether LYRANE_FAULT names the point, for a fault the caller acts out itself.
bool FaultPointArmed(const char* name);
}  // namespace lyrane
#define LYRANE_FAULT_POINT(name) ::lyrane::HitFaultPoint(name)
#define LYRANE_FAULT_ARMED(name) ::lyrane::FaultPointArmed(name)
#else
#define LYRANE_FAULT_POINT(name) ((void)(name))
#define LYRANE_FAULT_ARMED(name) ((void)(name), false)
#endif
