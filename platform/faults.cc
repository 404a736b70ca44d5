/*
 * Keeps one shared tally and one armed fault, which platform_fault_next checks and updates at each
 * call it is asked about.
 */
#include "faults.h"

#include <array>
#include <cerrno>

namespace {
struct FaultState {
  std::array<long, PLATFORM_IOKINDS> counts{};
  bool armed = false;
  bool fired = false;
  PlatformIo kind = PlatformIo::open;
  long nth = 0;
  int error = 0;
};
FaultState faults;

// The value indexes `counts`, so a new kind needs PLATFORM_IOKINDS raised with it.
std::size_t index_of(PlatformIo kind) { return static_cast<std::size_t>(kind); }
}  // namespace

void platform_fault_arm(PlatformIo kind, long nth, int error) {
  faults = FaultState{};
  faults.armed = true;
  faults.kind = kind;
  faults.nth = nth;
  faults.error = error;
}

void platform_fault_disarm() { faults = FaultState{}; }

long platform_fault_count(PlatformIo kind) { return faults.counts[index_of(kind)]; }

bool platform_fault_fired() { return faults.fired; }

bool platform_fault_next(PlatformIo kind) {
  const long count = ++faults.counts[index_of(kind)];
  // With `nth` 2, count 1 passes, count 2 fails and later ones pass; 0 never matches, as counts
  // here start at 1.
  if (!faults.armed || faults.fired || kind != faults.kind || count != faults.nth) return false;
  faults.fired = true;
  errno = faults.error;
  return true;
}
