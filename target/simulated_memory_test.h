// What tests read back from the simulated machine's memory.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "../frontend/registries.h"
#include "memory_simulator.h"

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
    case MACHINE_C64:
      return {0x0, 0x8000, 0x10000, 0x20000, 0x12340000, 0xFFFF0000};
    case MACHINE_GBA:
    case MACHINE_GP32:
      return {0x0, 0x4000, 0x08000000, 0x08400000, 0x08800000, 0x80000000};
    case MACHINE_DC:
      return {0x0,        0x4000,     0x0C000000, 0x0C100000, 0x0CF00000,
              0x0D000000, 0x20000000, 0x20004000, 0x2C000000, 0xEC0FFFFF};
    default:
      return {0x0, 0x4000, 0x08000000};
  }
}

// Copies of every buffer of the selected machine's model (none for a
// machine without one).
inline std::vector<std::vector<std::uint8_t>> simulated_buffers(std::uint8_t machine) {
  std::vector<std::vector<std::uint8_t>> copies;
  const MachineModel* model = simulator_model(machine);
  if (model == nullptr) return copies;
  for (std::size_t i = 0; i < model->buffers.size(); ++i) {
    std::uint8_t* slot = model->buffers[i];
    if (slot == nullptr) {
      copies.emplace_back();
    } else {
      copies.emplace_back(slot, slot + model->sizes[i]);
    }
  }
  return copies;
}
