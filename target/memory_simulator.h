// Machine memory simulator: the memory of one simulated machine, kept in
// host buffers and read and written one byte at a time by target address.
//
// The machine is the one `machine_id` (frontend/settings.h) selects:
// MACHINE_C64, MACHINE_GBA, MACHINE_DC and MACHINE_GP32 have a memory model;
// MACHINE_PSX, MACHINE_GBC and every other id have none. Each model is one
// row of the simulator's table (simulator_model): its buffer table with the
// slot sizes, and its address map. The model's init allocates the buffers
// cleared (a byte never written reads 0) and its deinit releases them;
// nobody else frees them. simulator_init (target/simulator_startup.h) sets
// up the model.
//
// Address maps (an address is an unsigned 32-bit number):
//   c64   every address, by its low 16 bits, in the 64 KiB main memory
//         (slot 0); slots 1-4 (8, 8, 4, 4 KiB) are bank buffers that no read
//         or write reaches.
//   gba   0x00000000-0x00003FFF in the 16 KiB slot 0 (address & 0x3FFF),
//         0x08000000-0x087FFFFF in the 8 MiB slot 3; slots 1 and 2 stay
//         empty. Nothing is mirrored.
//   gp32  as gba, with the 8 MiB region in slot 1.
//   dc    physical address P = address & 0x1FFFFFFF (the top three bits are
//         ignored): P 0x0-0x3FFF in the 16 KiB slot 0 (address & 0x3FFF),
//         P 0x0C000000-0x0CFFFFFF in the 1 MiB slot 1 (address & 0xFFFFF),
//         so that window repeats every 1 MiB.
// An address no region serves reads 0 and ignores writes; so does every
// address of a model whose buffers are not allocated (before its init, after
// its deinit). Values are stored as their low 8 bits.
//
// The simulator keeps its state in process-wide variables and is not
// re-entrant. `machine_id` must not change between simulator_init and
// simulator_deinit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

constexpr std::size_t C64_SLOTS = 5;
constexpr std::size_t GBA_SLOTS = 4;
constexpr std::size_t DC_SLOTS = 2;
constexpr std::size_t GP32_SLOTS = 2;

constexpr std::uint32_t C64_MAINSIZE = 0x10000;        // slot 0
constexpr std::uint32_t LOWREGION_SIZE = 0x4000;       // gba, dc, gp32 slot 0
constexpr std::uint32_t CARTREGION_BASE = 0x08000000;  // gba slot 3, gp32 slot 1
constexpr std::uint32_t CARTREGION_SIZE = 0x800000;    // 8 MiB
constexpr std::uint32_t DC_WINDOW_BASE = 0x0C000000;   // physical, 16 MiB window
constexpr std::uint32_t DC_WINDOW_SIZE = 0x1000000;
constexpr std::uint32_t DC_WINDOWBUFFER_SIZE = 0x100000;  // 1 MiB behind the window

// Buffer sizes in slot order; a size of 0 marks a slot that stays empty.
extern const std::uint32_t c64_memory_sizes[C64_SLOTS];
extern const std::uint32_t gba_memory_sizes[GBA_SLOTS];
extern const std::uint32_t dc_memory_sizes[DC_SLOTS];
extern const std::uint32_t gp32_memory_sizes[GP32_SLOTS];

// The models' buffer tables; nullptr where nothing is allocated.
extern std::uint8_t* c64_memory[C64_SLOTS];
extern std::uint8_t* gba_memory[GBA_SLOTS];
extern std::uint8_t* dc_memory[DC_SLOTS];
extern std::uint8_t* gp32_memory[GP32_SLOTS];

// One machine's memory model. Its map is a list of regions over the
// decoded address (the address AND `decoded`, the bits the machine looks
// at), each served by one slot of the buffer table that it repeats every
// `window` bytes (a power of two; the region's size where nothing repeats).
// What no region holds, up to the end of the decoded space, is unserved.
struct MemoryRegion {
  std::uint32_t first;  // first decoded address served
  std::uint32_t size;   // decoded addresses served
  std::uint8_t slot;    // the buffer in the model's table
  std::uint32_t window;
};

// The table is also what callers ask of a machine: its name (the one
// machine_getid knows it by; what the monitor's `-m` and `machine` accept)
// and its address width (the target_addressbits that goes with it).
struct MachineModel {
  std::uint8_t machine;                  // its machine_id
  const char* name;                      // its name in machine_names
  std::uint8_t addressbits;              // its target_addressbits
  std::span<std::uint8_t*> buffers;      // c64_memory, gba_memory, ...
  std::span<const std::uint32_t> sizes;  // c64_memory_sizes, ...
  std::uint32_t decoded;
  std::span<const MemoryRegion> regions;  // ascending, apart
};

// The rows of the simulator's table, one for each machine with a model, in
// the order the machines are listed to users (the c64 first).
std::span<const MachineModel> simulator_models();

// The row of `machine` (a machine_id) in the simulator's table; nullptr for
// a machine without a model.
const MachineModel* simulator_model(std::uint8_t machine);

// The row whose name is `name` (compared exactly, case included); nullptr
// for a name no model has.
const MachineModel* simulator_findmodel(std::string_view name);

// The names of the rows in table order as a list in a sentence:
// "c64, gba, dc or gp32". `note` follows the name `noted`
// ("c64 (the default), gba, dc or gp32" for "c64" and " (the default)").
std::string simulator_machinelist(std::string_view noted = {}, std::string_view note = {});

// Simulator level: the row of machine_id.
// The init of the model that `machine_id` selects (c64_init, gba_init,
// dc_init or gp32_init): its result, or -1 when no model is selected.
// simulator_init (target/simulator_startup.h) calls it before loading ROMs.
int simulator_initmodel();
// The selected model's deinit result (0); -1, releasing nothing, when
// machine_id selects no model.
int simulator_deinit();
// Writes the low 8 bits of `value`; nothing when machine_id selects no model.
void simulator_writebyte(std::uint32_t address, int value);
// The byte at `address`; 0 when machine_id selects no model.
std::uint8_t simulator_readbyte(std::uint32_t address);

// Where a block of memory lies in the host's buffers: the run of addresses
// from `address` on that the model maps to consecutive bytes of one buffer
// (`buffer` + `offset` onwards, `length` of them), or, with `buffer` null,
// that it does not serve at all (reads 0, writes ignored; so for every
// address of a model without buffers, and of a machine without a model).
// A run ends where a region, a mirror or the address space ends, so no byte
// of a run is another's alias; `length` is at least 1. The chunk transfers
// move a run with one copy; byte by byte it gives the same as
// simulator_readbyte and simulator_writebyte.
struct SimulatorRun {
  std::uint8_t* buffer;
  std::uint32_t offset;
  std::uint64_t length;
};

SimulatorRun simulator_run(std::uint32_t address);

// Model level. <model>_init calls the buffer init and gives 0, or -1 when an
// allocation failed (then no buffer of the model stays allocated);
// <model>_deinit releases the buffers and gives 0. An init of a model that
// still holds buffers releases them first, so its memory starts cleared.
// <model>_vmem_init allocates the slots in slot order, cleared; 0, or -1 as
// soon as one allocation fails. <model>_vmem_deinit releases every buffer;
// 0. <model>_vmem_readbyte / _writebyte decode the address as above.
int c64_init();
int c64_deinit();
void c64_writebyte(std::uint32_t address, int value);
std::uint8_t c64_readbyte(std::uint32_t address);
int c64_vmem_init();
int c64_vmem_deinit();
std::uint8_t c64_vmem_readbyte(std::uint32_t address);
void c64_vmem_writebyte(std::uint32_t address, int value);
// The current and the real bank: always 0 (no access reaches the banks).
int c64_mem_getcurrbank();
int c64_mem_getrealbank();

int gba_init();
int gba_deinit();
void gba_writebyte(std::uint32_t address, int value);
std::uint8_t gba_readbyte(std::uint32_t address);
int gba_vmem_init();
int gba_vmem_deinit();
std::uint8_t gba_vmem_readbyte(std::uint32_t address);
void gba_vmem_writebyte(std::uint32_t address, int value);

int dc_init();
int dc_deinit();
void dc_writebyte(std::uint32_t address, int value);
std::uint8_t dc_readbyte(std::uint32_t address);
int dc_vmem_init();
int dc_vmem_deinit();
std::uint8_t dc_vmem_readbyte(std::uint32_t address);
void dc_vmem_writebyte(std::uint32_t address, int value);

int gp32_init();
int gp32_deinit();
void gp32_writebyte(std::uint32_t address, int value);
std::uint8_t gp32_readbyte(std::uint32_t address);
int gp32_vmem_init();
int gp32_vmem_deinit();
std::uint8_t gp32_vmem_readbyte(std::uint32_t address);
void gp32_vmem_writebyte(std::uint32_t address, int value);

// Testing aid: with `n` >= 0, the n-th buffer allocation from now on
// (counted from 0, across all models) fails once, as an exhausted heap
// would; -1 (the initial state) lets every allocation be tried.
void simulator_failallocation(int n);
