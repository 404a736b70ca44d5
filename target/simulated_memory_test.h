// What tests read back from the simulated machine's memory.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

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

// Addresses where a machine's map changes: region starts and ends, window
// repeats, mirrors and the end of the decoded space.
inline std::vector<std::uint32_t> map_boundaries(std::uint8_t machine) {
  switch (machine) {
    case 1:
      return {0x0, 0x8000, 0x10000, 0x20000, 0x12340000, 0xFFFF0000};
    case 2:
    case 6:
      return {0x0, 0x4000, 0x08000000, 0x08400000, 0x08800000, 0x80000000};
    case 4:
      return {0x0,        0x4000,     0x0C000000, 0x0C100000, 0x0CF00000,
              0x0D000000, 0x20000000, 0x20004000, 0x2C000000, 0xEC0FFFFF};
    default:
      return {0x0, 0x4000, 0x08000000};
  }
}

// Copies of every buffer of the selected machine's model (none for a
// machine without one).
inline std::vector<std::vector<std::uint8_t>> simulated_buffers(std::uint8_t machine) {
  std::span<std::uint8_t* const> slots;
  std::span<const std::uint32_t> sizes;
  switch (machine) {
    case 1:
      slots = c64_memory, sizes = c64_memory_sizes;
      break;
    case 2:
      slots = gba_memory, sizes = gba_memory_sizes;
      break;
    case 4:
      slots = dc_memory, sizes = dc_memory_sizes;
      break;
    case 6:
      slots = gp32_memory, sizes = gp32_memory_sizes;
      break;
    default:
      break;
  }
  std::vector<std::vector<std::uint8_t>> copies;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (slots[i] == nullptr) {
      copies.emplace_back();
    } else {
      copies.emplace_back(slots[i], slots[i] + sizes[i]);
    }
  }
  return copies;
}
