/*
 * Simulates the memory of several machines in zero-filled heap buffers. One table row per machine
 * holds its buffers, their sizes, the mask of decoded address bits and its regions. An address is
 * masked, matched to a region and turned into a buffer and an offset. The simulator_ functions
 * find the row through machine_id on each call, while the functions with a machine's name use that
 * machine's row; both work on the same buffers. Until an init call has allocated them, reads give
 * 0 and writes are dropped.
 */
#include "memory_simulator.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <span>

#include "../frontend/registries.h"
#include "../frontend/settings.h"

const std::uint32_t c64_memory_sizes[C64_SLOTS] = {C64_MAINSIZE, 8192, 8192, 4096, 4096};
// The entries stand in slot order, matching gba_memory. A size of 0 leaves that slot without a
// buffer, and the cartridge region refers to slot 3.
const std::uint32_t gba_memory_sizes[GBA_SLOTS] = {LOWREGION_SIZE, 0, 0, CARTREGION_SIZE};
const std::uint32_t dc_memory_sizes[DC_SLOTS] = {LOWREGION_SIZE, DC_WINDOWBUFFER_SIZE};
const std::uint32_t gp32_memory_sizes[GP32_SLOTS] = {LOWREGION_SIZE, CARTREGION_SIZE};

std::uint8_t* c64_memory[C64_SLOTS];
std::uint8_t* gba_memory[GBA_SLOTS];
std::uint8_t* dc_memory[DC_SLOTS];
std::uint8_t* gp32_memory[GP32_SLOTS];

namespace {

// Countdown to one simulated failure, or -1 for none.
int allocations_until_failure = -1;

// A model's buffer that cannot be had is the simulator's own error (the
// caller reports it), not the program-wide fatal allocation failure, so the
// heap is asked directly and a refusal is passed back.
std::uint8_t* try_calloc(std::size_t size) {
  // With 2 stored, two allocations succeed and the third fails. The decrement then leaves -1, so
  // the failure happens once and later calls work again.
  if (allocations_until_failure >= 0 && allocations_until_failure-- == 0) return nullptr;
  return static_cast<std::uint8_t*>(std::calloc(size, 1));
}

int release_slots(std::span<std::uint8_t*> slots) {
  for (std::uint8_t*& slot : slots) {
    std::free(slot);
    // Clearing the pointer makes a second release harmless and lets reads and writes see that the
    // buffer is gone.
    slot = nullptr;
  }
  return 0;
}

// A failure part-way releases what was already allocated, so a model is
// either wholly set up or holds nothing.
int allocate_slots(std::span<std::uint8_t*> slots, std::span<const std::uint32_t> sizes) {
  // A repeated init first frees the old buffers, so it neither leaks them nor keeps their
  // contents.
  release_slots(slots);
  for (std::size_t i = 0; i < slots.size(); ++i) {
    // Asking calloc for 0 bytes may return null, which would look like a failure. Skipped slots
    // also do not use up the failure countdown.
    if (sizes[i] == 0) continue;
    slots[i] = try_calloc(sizes[i]);
    if (slots[i] == nullptr) {
      release_slots(slots);
      return -1;
    }
  }
  return 0;
}

// clang-format off
constexpr MemoryRegion kC64Regions[] = {
    {0x00000000,      C64_MAINSIZE,    0, C64_MAINSIZE},
};
constexpr MemoryRegion kGbaRegions[] = {
    {0x00000000,      LOWREGION_SIZE,  0, LOWREGION_SIZE},
    {CARTREGION_BASE, CARTREGION_SIZE, 3, CARTREGION_SIZE},
};
// In a region row the first address and size come first, then the slot and the window. The window
// is the span after which the buffer repeats within the region. It must be a power of two, because
// offsets are cut with window - 1, and no larger than the slot's buffer.
constexpr MemoryRegion kDcRegions[] = {
    {0x00000000,      LOWREGION_SIZE,  0, LOWREGION_SIZE},
    {DC_WINDOW_BASE,  DC_WINDOW_SIZE,  1, DC_WINDOWBUFFER_SIZE},
};
constexpr MemoryRegion kGp32Regions[] = {
    {0x00000000,      LOWREGION_SIZE,  0, LOWREGION_SIZE},
    {CARTREGION_BASE, CARTREGION_SIZE, 1, CARTREGION_SIZE},
};

// A machine's name is the registry's.
constexpr const char* registered(std::uint8_t machine) { return machine_names[machine - 1]; }

// Constant-initialised, so other files' static texts may be built from it.
constexpr MachineModel kModels[] = {
    // machine     name                    bits buffers      sizes              decoded     regions
    {MACHINE_C64,  registered(MACHINE_C64),  16, c64_memory,  c64_memory_sizes,  0x0000FFFF, kC64Regions},
    {MACHINE_GBA,  registered(MACHINE_GBA),  32, gba_memory,  gba_memory_sizes,  0xFFFFFFFF, kGbaRegions},
    {MACHINE_DC,   registered(MACHINE_DC),   32, dc_memory,   dc_memory_sizes,   0x1FFFFFFF, kDcRegions},
    {MACHINE_GP32, registered(MACHINE_GP32), 32, gp32_memory, gp32_memory_sizes, 0xFFFFFFFF, kGp32Regions},
};
// clang-format on

// Where an address lands: the buffer and the offset in it, or no buffer.
struct Cell {
  std::uint8_t* buffer;
  std::uint32_t offset;
};

// Masking comes first, so addresses that differ only in undecoded bits share a cell: with the mask
// 0x1FFFFFFF, 0x8C000010 and 0x0C000010 are the same.
Cell cell_of(const MachineModel& model, std::uint32_t address) {
  const std::uint32_t decoded = address & model.decoded;
  for (const MemoryRegion& region : model.regions) {
    // This wraps to a large number when the address lies below the region, hence the separate
    // comparison with region.first. Comparing the distance with the size avoids first + size,
    // which could overflow 32 bits.
    const std::uint32_t into = decoded - region.first;
    if (decoded >= region.first && into < region.size)
      return {model.buffers[region.slot], into & (region.window - 1)};
  }
  return {nullptr, 0};
}

// A null buffer stands for an address outside the regions as well as for a model that is not
// allocated; both read as 0.
std::uint8_t read_cell(Cell cell) { return cell.buffer == nullptr ? 0 : cell.buffer[cell.offset]; }

void write_cell(Cell cell, int value) {
  // Only the low byte is stored, so 0x1FF and -1 both become 0xFF.
  if (cell.buffer != nullptr) cell.buffer[cell.offset] = static_cast<std::uint8_t>(value & 0xFF);
}

// Dereferences the row unchecked, so it may be used only for machines that have one. The callers
// here pass the constants of the table's four rows.
const MachineModel& model(std::uint8_t machine) { return *simulator_model(machine); }

int model_init(std::uint8_t machine) {
  const MachineModel& m = model(machine);
  return allocate_slots(m.buffers, m.sizes);
}
int model_deinit(std::uint8_t machine) { return release_slots(model(machine).buffers); }
std::uint8_t model_readbyte(std::uint8_t machine, std::uint32_t address) {
  return read_cell(cell_of(model(machine), address));
}
void model_writebyte(std::uint8_t machine, std::uint32_t address, int value) {
  write_cell(cell_of(model(machine), address), value);
}

}  // namespace

std::span<const MachineModel> simulator_models() { return kModels; }

const MachineModel* simulator_model(std::uint8_t machine) {
  for (const MachineModel& row : kModels) {
    if (row.machine == machine) return &row;
  }
  return nullptr;
}

// The name must match exactly, including upper and lower case; otherwise the result is null.
const MachineModel* simulator_findmodel(std::string_view name) {
  for (const MachineModel& row : kModels) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

// Joins the names in table order, as in "A, B, C or D". The note is put directly behind the name
// equal to noted, and a name that matches no row adds nothing.
std::string simulator_machinelist(std::string_view noted, std::string_view note) {
  std::string list;
  const std::size_t count = std::size(kModels);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) list += i + 1 == count ? " or " : ", ";
    list += kModels[i].name;
    if (noted == kModels[i].name) list += note;
  }
  return list;
}

// Returns the buffer, the offset and how many bytes from the address on can be handled in one
// piece. A null buffer marks a stretch without memory, whose length still lets a caller step over
// it.
SimulatorRun simulator_run(std::uint32_t address) {
  const MachineModel* map = simulator_model(machine_id);
  // A machine without a model: nothing is served up to the end of the space.
  if (map == nullptr) return {nullptr, 0, (std::uint64_t{1} << 32) - address};
  // The lengths need 64 bits: with the mask 0xFFFFFFFF and address 0, the space left is 2^32,
  // which would be 0 in 32 bits.
  const std::uint32_t decoded = address & map->decoded;
  // Up to the end of the decoded space, where the addresses wrap onto its
  // start again.
  std::uint64_t left = std::uint64_t{map->decoded} + 1 - decoded;
  for (const MemoryRegion& region : map->regions) {
    // The address lies in a gap, which ends where this region begins. This relies on the regions
    // being listed in ascending order.
    if (decoded < region.first) return {nullptr, 0, region.first - decoded};
    const std::uint32_t into = decoded - region.first;
    if (into >= region.size) continue;
    const std::uint32_t offset = into & (region.window - 1);
    // Stops at the end of the region or of the window, whichever comes first. With a region of
    // 0x4000, a window of 0x1000 and into at 0x1F00, the offset is 0xF00 and the length 0x100,
    // after which the buffer starts over.
    std::uint64_t length = std::min<std::uint64_t>(region.size - into, region.window - offset);
    return {map->buffers[region.slot], map->buffers[region.slot] == nullptr ? 0 : offset, length};
  }
  return {nullptr, 0, left};
}

// 0 makes the next allocation fail, and a negative number switches the failure off.
void simulator_failallocation(int n) { allocations_until_failure = n < 0 ? -1 : n; }

// Simulator level: one lookup of the selected machine's row.

int simulator_initmodel() {
  const MachineModel* m = simulator_model(machine_id);
  // -1 means either that the machine has no row or that an allocation failed; in the second case
  // no buffer is left behind.
  return m == nullptr ? -1 : allocate_slots(m->buffers, m->sizes);
}

int simulator_deinit() {
  const MachineModel* m = simulator_model(machine_id);
  return m == nullptr ? -1 : release_slots(m->buffers);
}

void simulator_writebyte(std::uint32_t address, int value) {
  if (const MachineModel* m = simulator_model(machine_id)) write_cell(cell_of(*m, address), value);
}

std::uint8_t simulator_readbyte(std::uint32_t address) {
  const MachineModel* m = simulator_model(machine_id);
  return m == nullptr ? 0 : read_cell(cell_of(*m, address));
}

// Model level: the operations of each model, over its row.

int c64_vmem_init() { return model_init(MACHINE_C64); }
// Works on the c64 row whatever machine is selected. If c64 is the selected one, the simulator_
// functions lose their buffers too.
int c64_vmem_deinit() { return model_deinit(MACHINE_C64); }
std::uint8_t c64_vmem_readbyte(std::uint32_t address) {
  return model_readbyte(MACHINE_C64, address);
}
void c64_vmem_writebyte(std::uint32_t address, int value) {
  model_writebyte(MACHINE_C64, address, value);
}
int c64_init() { return c64_vmem_init(); }
int c64_deinit() { return c64_vmem_deinit(); }
void c64_writebyte(std::uint32_t address, int value) { c64_vmem_writebyte(address, value & 0xFF); }
std::uint8_t c64_readbyte(std::uint32_t address) { return c64_vmem_readbyte(address); }
// The c64 row has a single region and no bank state, so both bank queries answer 0.
int c64_mem_getcurrbank() { return 0; }
int c64_mem_getrealbank() { return 0; }

// Needs two buffers, for slots 0 and 3. If the second cannot be had, the first is freed again and
// the result is -1.
int gba_vmem_init() { return model_init(MACHINE_GBA); }
int gba_vmem_deinit() { return model_deinit(MACHINE_GBA); }
std::uint8_t gba_vmem_readbyte(std::uint32_t address) {
  return model_readbyte(MACHINE_GBA, address);
}
void gba_vmem_writebyte(std::uint32_t address, int value) {
  model_writebyte(MACHINE_GBA, address, value);
}
int gba_init() { return gba_vmem_init(); }
int gba_deinit() { return gba_vmem_deinit(); }
void gba_writebyte(std::uint32_t address, int value) { gba_vmem_writebyte(address, value & 0xFF); }
std::uint8_t gba_readbyte(std::uint32_t address) { return gba_vmem_readbyte(address); }

int dc_vmem_init() { return model_init(MACHINE_DC); }
int dc_vmem_deinit() { return model_deinit(MACHINE_DC); }
std::uint8_t dc_vmem_readbyte(std::uint32_t address) { return model_readbyte(MACHINE_DC, address); }
void dc_vmem_writebyte(std::uint32_t address, int value) {
  model_writebyte(MACHINE_DC, address, value);
}
int dc_init() { return dc_vmem_init(); }
int dc_deinit() { return dc_vmem_deinit(); }
void dc_writebyte(std::uint32_t address, int value) { dc_vmem_writebyte(address, value & 0xFF); }
std::uint8_t dc_readbyte(std::uint32_t address) { return dc_vmem_readbyte(address); }

int gp32_vmem_init() { return model_init(MACHINE_GP32); }
int gp32_vmem_deinit() { return model_deinit(MACHINE_GP32); }
std::uint8_t gp32_vmem_readbyte(std::uint32_t address) {
  return model_readbyte(MACHINE_GP32, address);
}
void gp32_vmem_writebyte(std::uint32_t address, int value) {
  model_writebyte(MACHINE_GP32, address, value);
}
int gp32_init() { return gp32_vmem_init(); }
int gp32_deinit() { return gp32_vmem_deinit(); }
// The mask to one byte repeats what write_cell does, so this and the vmem function store the same
// value.
void gp32_writebyte(std::uint32_t address, int value) {
  gp32_vmem_writebyte(address, value & 0xFF);
}
std::uint8_t gp32_readbyte(std::uint32_t address) { return gp32_vmem_readbyte(address); }
