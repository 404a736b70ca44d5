// What tests read back from the simulated machine's memory.
#pragma once

#include <cstdint>
#include <string>

#include "redod/target/memory_simulator.h"

// The bytes at start .. start+count-1, read through the simulator.
inline std::string simulated_memory(std::uint32_t start, std::size_t count) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text.push_back(static_cast<char>(simulator_readbyte(start + static_cast<std::uint32_t>(i))));
  return text;
}

// Whether every byte of the 64 KiB at address 0 still reads 0.
inline bool simulated_memory_is_clear() {
  for (std::uint32_t a = 0; a < 0x10000; ++a)
    if (simulator_readbyte(a) != 0) return false;
  return true;
}
