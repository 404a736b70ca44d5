#include "clock.h"

#include <sys/time.h>

namespace {
platform_clock_fn clock_override = nullptr;
}

PlatformTime platform_timeofday() {
  if (clock_override != nullptr) return clock_override();
  timeval now{};
  gettimeofday(&now, nullptr);
  // Integer division drops the rest: 999999 microseconds give 999, never 1000.
  return PlatformTime{static_cast<std::uint32_t>(now.tv_sec),
                      static_cast<std::uint32_t>(now.tv_usec / 1000)};
}

platform_clock_fn platform_set_clock(platform_clock_fn clock) {
  platform_clock_fn previous = clock_override;
  clock_override = clock;
  return previous;
}
