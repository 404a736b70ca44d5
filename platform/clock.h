// Time of day in whole seconds and milliseconds.
#pragma once

#include <cstdint>

struct PlatformTime {
  std::uint32_t seconds;       // seconds since the epoch, modulo 2^32
  std::uint32_t milliseconds;  // 0 to 999
};

using platform_clock_fn = PlatformTime (*)();

PlatformTime platform_timeofday();

// Replaces the clock (tests give transfers a known elapsed time); nullptr
// restores the system clock. Returns the previous replacement.
platform_clock_fn platform_set_clock(platform_clock_fn clock);
