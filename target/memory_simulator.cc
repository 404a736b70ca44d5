#include "redod/target/memory_simulator.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "redod/frontend/settings.h"

const std::uint32_t c64_memory_sizes[C64_SLOTS] = {C64_MAINSIZE, 8192, 8192, 4096, 4096};
const std::uint32_t gba_memory_sizes[GBA_SLOTS] = {LOWREGION_SIZE, 0, 0, CARTREGION_SIZE};
const std::uint32_t dc_memory_sizes[DC_SLOTS] = {LOWREGION_SIZE, DC_WINDOWBUFFER_SIZE};
const std::uint32_t gp32_memory_sizes[GP32_SLOTS] = {LOWREGION_SIZE, CARTREGION_SIZE};

std::uint8_t* c64_memory[C64_SLOTS];
std::uint8_t* gba_memory[GBA_SLOTS];
std::uint8_t* dc_memory[DC_SLOTS];
std::uint8_t* gp32_memory[GP32_SLOTS];

namespace {

int allocations_until_failure = -1;

// A model's buffer that cannot be had is the simulator's own error (the
// caller reports it), not the program-wide fatal allocation failure, so the
// heap is asked directly and a refusal is passed back.
std::uint8_t* try_calloc(std::size_t size) {
  if (allocations_until_failure >= 0 && allocations_until_failure-- == 0) return nullptr;
  return static_cast<std::uint8_t*>(std::calloc(size, 1));
}

int release_slots(std::span<std::uint8_t*> slots) {
  for (std::uint8_t*& slot : slots) {
    std::free(slot);
    slot = nullptr;
  }
  return 0;
}

// A failure part-way releases what was already allocated, so a model is
// either wholly set up or holds nothing.
int allocate_slots(std::span<std::uint8_t*> slots, std::span<const std::uint32_t> sizes) {
  release_slots(slots);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (sizes[i] == 0) continue;
    slots[i] = try_calloc(sizes[i]);
    if (slots[i] == nullptr) {
      release_slots(slots);
      return -1;
    }
  }
  return 0;
}

// Where an address lands: the buffer and the offset in it, or no buffer.
struct Cell {
  std::uint8_t* buffer;
  std::uint32_t offset;
};

Cell c64_cell(std::uint32_t address) { return {c64_memory[0], address & 0xFFFF}; }

Cell cart_cell(std::uint8_t* low, std::uint8_t* cart, std::uint32_t address) {
  if (address <= LOWREGION_SIZE - 1) return {low, address & (LOWREGION_SIZE - 1)};
  if (address >= CARTREGION_BASE && address - CARTREGION_BASE < CARTREGION_SIZE)
    return {cart, address - CARTREGION_BASE};
  return {nullptr, 0};
}

Cell dc_cell(std::uint32_t address) {
  const std::uint32_t physical = address & 0x1FFFFFFF;
  if (physical <= LOWREGION_SIZE - 1) return {dc_memory[0], address & (LOWREGION_SIZE - 1)};
  if (physical >= DC_WINDOW_BASE && physical - DC_WINDOW_BASE < DC_WINDOW_SIZE)
    return {dc_memory[1], address & (DC_WINDOWBUFFER_SIZE - 1)};
  return {nullptr, 0};
}

std::uint8_t read_cell(Cell cell) { return cell.buffer == nullptr ? 0 : cell.buffer[cell.offset]; }

void write_cell(Cell cell, int value) {
  if (cell.buffer != nullptr) cell.buffer[cell.offset] = static_cast<std::uint8_t>(value & 0xFF);
}

// The address maps of the models as data, for the block path: each region
// a row, served by one buffer of the model's table that it repeats every
// `window` bytes (a power of two; the region's size where nothing repeats).
// Addresses are taken AND `decoded` first (the address bits the model looks
// at); what no region holds up to the end of that space is unserved.
struct MemoryRegion {
  std::uint32_t first;  // first decoded address served
  std::uint32_t size;   // decoded addresses served
  std::uint8_t slot;    // the buffer in the model's table
  std::uint32_t window;
};

struct MachineMap {
  std::uint8_t machine;  // machine_id
  std::span<std::uint8_t* const> buffers;
  std::uint32_t decoded;
  std::span<const MemoryRegion> regions;  // ascending, apart
};

// clang-format off
constexpr MemoryRegion kC64Regions[] = {
    {0x00000000, C64_MAINSIZE,    0, C64_MAINSIZE},
};
constexpr MemoryRegion kGbaRegions[] = {
    {0x00000000,      LOWREGION_SIZE,  0, LOWREGION_SIZE},
    {CARTREGION_BASE, CARTREGION_SIZE, 3, CARTREGION_SIZE},
};
constexpr MemoryRegion kDcRegions[] = {
    {0x00000000,     LOWREGION_SIZE, 0, LOWREGION_SIZE},
    {DC_WINDOW_BASE, DC_WINDOW_SIZE, 1, DC_WINDOWBUFFER_SIZE},
};
constexpr MemoryRegion kGp32Regions[] = {
    {0x00000000,      LOWREGION_SIZE,  0, LOWREGION_SIZE},
    {CARTREGION_BASE, CARTREGION_SIZE, 1, CARTREGION_SIZE},
};

const MachineMap kMachineMaps[] = {
    {1, c64_memory,  0x0000FFFF, kC64Regions},
    {2, gba_memory,  0xFFFFFFFF, kGbaRegions},
    {4, dc_memory,   0x1FFFFFFF, kDcRegions},
    {6, gp32_memory, 0xFFFFFFFF, kGp32Regions},
};
// clang-format on

}  // namespace

SimulatorRun simulator_run(std::uint32_t address) {
  const MachineMap* map = nullptr;
  for (const MachineMap& row : kMachineMaps) {
    if (row.machine == machine_id) map = &row;
  }
  // A machine without a model: nothing is served up to the end of the space.
  if (map == nullptr) return {nullptr, 0, (std::uint64_t{1} << 32) - address};
  const std::uint32_t decoded = address & map->decoded;
  // Up to the end of the decoded space, where the addresses wrap onto its
  // start again.
  std::uint64_t left = std::uint64_t{map->decoded} + 1 - decoded;
  for (const MemoryRegion& region : map->regions) {
    if (decoded < region.first) return {nullptr, 0, region.first - decoded};
    const std::uint32_t into = decoded - region.first;
    if (into >= region.size) continue;
    const std::uint32_t offset = into & (region.window - 1);
    std::uint64_t length = std::min<std::uint64_t>(region.size - into, region.window - offset);
    return {map->buffers[region.slot], map->buffers[region.slot] == nullptr ? 0 : offset, length};
  }
  return {nullptr, 0, left};
}

void simulator_failallocation(int n) { allocations_until_failure = n < 0 ? -1 : n; }

// c64

int c64_vmem_init() { return allocate_slots(c64_memory, c64_memory_sizes); }
int c64_vmem_deinit() { return release_slots(c64_memory); }
std::uint8_t c64_vmem_readbyte(std::uint32_t address) { return read_cell(c64_cell(address)); }
void c64_vmem_writebyte(std::uint32_t address, int value) { write_cell(c64_cell(address), value); }
int c64_init() { return c64_vmem_init(); }
int c64_deinit() { return c64_vmem_deinit(); }
void c64_writebyte(std::uint32_t address, int value) { c64_vmem_writebyte(address, value & 0xFF); }
std::uint8_t c64_readbyte(std::uint32_t address) { return c64_vmem_readbyte(address); }
int c64_mem_getcurrbank() { return 0; }
int c64_mem_getrealbank() { return 0; }

// gba

int gba_vmem_init() { return allocate_slots(gba_memory, gba_memory_sizes); }
int gba_vmem_deinit() { return release_slots(gba_memory); }
std::uint8_t gba_vmem_readbyte(std::uint32_t address) {
  return read_cell(cart_cell(gba_memory[0], gba_memory[3], address));
}
void gba_vmem_writebyte(std::uint32_t address, int value) {
  write_cell(cart_cell(gba_memory[0], gba_memory[3], address), value);
}
int gba_init() { return gba_vmem_init(); }
int gba_deinit() { return gba_vmem_deinit(); }
void gba_writebyte(std::uint32_t address, int value) { gba_vmem_writebyte(address, value & 0xFF); }
std::uint8_t gba_readbyte(std::uint32_t address) { return gba_vmem_readbyte(address); }

// dc

int dc_vmem_init() { return allocate_slots(dc_memory, dc_memory_sizes); }
int dc_vmem_deinit() { return release_slots(dc_memory); }
std::uint8_t dc_vmem_readbyte(std::uint32_t address) { return read_cell(dc_cell(address)); }
void dc_vmem_writebyte(std::uint32_t address, int value) { write_cell(dc_cell(address), value); }
int dc_init() { return dc_vmem_init(); }
int dc_deinit() { return dc_vmem_deinit(); }
void dc_writebyte(std::uint32_t address, int value) { dc_vmem_writebyte(address, value & 0xFF); }
std::uint8_t dc_readbyte(std::uint32_t address) { return dc_vmem_readbyte(address); }

// gp32

int gp32_vmem_init() { return allocate_slots(gp32_memory, gp32_memory_sizes); }
int gp32_vmem_deinit() { return release_slots(gp32_memory); }
std::uint8_t gp32_vmem_readbyte(std::uint32_t address) {
  return read_cell(cart_cell(gp32_memory[0], gp32_memory[1], address));
}
void gp32_vmem_writebyte(std::uint32_t address, int value) {
  write_cell(cart_cell(gp32_memory[0], gp32_memory[1], address), value);
}
int gp32_init() { return gp32_vmem_init(); }
int gp32_deinit() { return gp32_vmem_deinit(); }
void gp32_writebyte(std::uint32_t address, int value) {
  gp32_vmem_writebyte(address, value & 0xFF);
}
std::uint8_t gp32_readbyte(std::uint32_t address) { return gp32_vmem_readbyte(address); }

// Simulator level

int simulator_initmodel() {
  switch (machine_id) {
    case 1:
      return c64_init();
    case 2:
      return gba_init();
    case 4:
      return dc_init();
    case 6:
      return gp32_init();
    default:
      return -1;
  }
}

int simulator_deinit() {
  switch (machine_id) {
    case 1:
      return c64_deinit();
    case 2:
      return gba_deinit();
    case 4:
      return dc_deinit();
    case 6:
      return gp32_deinit();
    default:
      return -1;
  }
}

void simulator_writebyte(std::uint32_t address, int value) {
  switch (machine_id) {
    case 1:
      c64_writebyte(address, value);
      break;
    case 2:
      gba_writebyte(address, value);
      break;
    case 4:
      dc_writebyte(address, value);
      break;
    case 6:
      gp32_writebyte(address, value);
      break;
    default:
      break;
  }
}

std::uint8_t simulator_readbyte(std::uint32_t address) {
  switch (machine_id) {
    case 1:
      return c64_readbyte(address);
    case 2:
      return gba_readbyte(address);
    case 4:
      return dc_readbyte(address);
    case 6:
      return gp32_readbyte(address);
    default:
      return 0;
  }
}
