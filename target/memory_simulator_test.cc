/*
 * Exercises the memory models mainly through single-byte reads and writes, and looks into the
 * buffer tables themselves where reading back cannot show where a byte landed. The tests share
 * process-wide state (machine_id, the buffer tables and the pending allocation failure), so the
 * fixture puts it back after each test. A test selects a machine, which allocates that model's
 * cleared buffers, and then goes through the simulator-level calls that follow machine_id or
 * through the model's own functions. The tests on the model table only look up rows and names, so
 * they need neither the fixture nor any buffers.
 */
#include "memory_simulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <span>
#include <vector>

#include "../frontend/registries.h"
#include "../frontend/settings.h"
#include "simulated_memory_test.h"

namespace {

// Selects a machine and sets up its model; releases it afterwards so every
// test starts without buffers.
class MachineTest : public ::testing::Test {
 protected:
  // Walks through all four models because a test may leave several set up at once, while
  // simulator_deinit releases only the one machine_id selects. A model that was never set up is
  // released harmlessly too.
  void TearDown() override {
    simulator_failallocation(-1);
    for (std::uint8_t id : {MACHINE_C64, MACHINE_GBA, MACHINE_DC, MACHINE_GP32}) {
      machine_id = id;
      simulator_deinit();
    }
    // Id 0 has no model, so nothing stays selected for the next test.
    machine_id = 0;
  }
  // Leaves machine_id on `id`, so the simulator-level calls that follow reach this model. Models
  // selected earlier keep their buffers. The assertions in here end only this helper, not the test
  // that called it.
  void select(std::uint8_t id) {
    machine_id = id;
    int result = -1;
    switch (id) {
      case MACHINE_C64:
        result = c64_init();
        break;
      case MACHINE_GBA:
        result = gba_init();
        break;
      case MACHINE_DC:
        result = dc_init();
        break;
      case MACHINE_GP32:
        result = gp32_init();
        break;
      default:
        FAIL() << "no model for " << int{id};
    }
    ASSERT_EQ(result, 0);
  }
};

// One write and its expected effect: which addresses alias the written byte and which near or
// similar-looking ones must not.
struct MapCase {
  std::uint8_t machine;
  std::uint32_t written;
  std::vector<std::uint32_t> same_byte;  // addresses that read the written byte back
  std::vector<std::uint32_t> untouched;  // addresses that must still read 0
};

// The dc rows combine both kinds of aliasing. 0xEC800010 loses its top three bits and becomes
// 0x0C800010, whose low 20 bits are 0x10, the same byte of slot 1 that 0x8C000010 reaches.
// 0x00000010 has the same low bits but lies in slot 0, so it must stay 0.
TEST_F(MachineTest, AddressMapsServeMirrorAndIgnore) {
  const std::vector<MapCase> served = {
      {MACHINE_C64, 0x1D000, {0xD000, 0x1D000, 0xFFFFD000}, {0xD001, 0xCFFF}},
      {MACHINE_C64, 0x0000, {0x10000, 0xFFFF0000}, {0xFFFF, 0x0001}},
      {MACHINE_GBA, 0x3FFF, {0x3FFF}, {0x7FFF, 0x08003FFF}},
      {MACHINE_GBA, 0x0000, {0x0000}, {0x4000, 0x08000000, 0x10000000}},
      {MACHINE_GBA, 0x08000000, {0x08000000}, {0x0000, 0x08800000, 0x18000000}},
      {MACHINE_GBA, 0x087FFFFF, {0x087FFFFF}, {0x3FFF, 0x08000000}},
      {MACHINE_GBA, 0x08004000, {0x08004000}, {0x08000000, 0x0000}},
      {MACHINE_GP32, 0x3FFF, {0x3FFF}, {0x7FFF, 0x08003FFF}},
      {MACHINE_GP32, 0x08000000, {0x08000000}, {0x0000, 0x08800000, 0x18000000}},
      {MACHINE_GP32, 0x087FFFFF, {0x087FFFFF}, {0x3FFF, 0x08000000}},
      {MACHINE_GP32, 0x08004000, {0x08004000}, {0x08000000, 0x0000}},
      {MACHINE_DC,
       0x8C000010,
       {0x0C000010, 0xAC000010, 0x0C100010, 0x0CF00010, 0xEC800010},
       {0x0C000011, 0x00000010}},
      {MACHINE_DC, 0x20001234, {0x00001234, 0x40001234, 0xE0001234}, {0x0C001234, 0x00005234}},
      {MACHINE_DC, 0x0CFFFFFF, {0x0C0FFFFF, 0x2CFFFFFF}, {0x3FFF}},
  };
  for (const MapCase& c : served) {
    SCOPED_TRACE(::testing::Message()
                 << "machine " << int{c.machine} << " at 0x" << std::hex << c.written);
    select(c.machine);
    // Wider than a byte on purpose: only 0x5A of 0x15A may be kept.
    simulator_writebyte(c.written, 0x15A);
    EXPECT_EQ(simulator_readbyte(c.written), 0x5A);
    for (std::uint32_t a : c.same_byte) EXPECT_EQ(simulator_readbyte(a), 0x5A) << std::hex << a;
    // Holds only because each case starts on freshly cleared buffers, so a value other than 0 must
    // come from the write above.
    for (std::uint32_t a : c.untouched) EXPECT_EQ(simulator_readbyte(a), 0) << std::hex << a;
    EXPECT_EQ(simulator_deinit(), 0);
  }
}

// The addresses sit just outside the regions or differ from a served one in the high bits. For dc,
// 0xED000000 decodes to 0x0D000000, the first address past the window. The c64 has no row because
// it serves every address.
TEST_F(MachineTest, UnservedAddressesReadZeroAndIgnoreWrites) {
  struct Unserved {
    std::uint8_t machine;
    std::vector<std::uint32_t> addresses;
  };
  const std::vector<Unserved> cases = {
      {MACHINE_GBA, {0x4000, 0x07FFFFFF, 0x08800000, 0xFFFFFFFF, 0x88000000}},
      {MACHINE_GP32, {0x4000, 0x07FFFFFF, 0x08800000, 0xFFFFFFFF, 0x88000000}},
      {MACHINE_DC, {0x4000, 0x0BFFFFFF, 0x0D000000, 0x1FFFFFFF, 0xED000000}},
  };
  for (const Unserved& c : cases) {
    SCOPED_TRACE(int{c.machine});
    select(c.machine);
    for (std::uint32_t a : c.addresses) {
      simulator_writebyte(a, 0x77);
      EXPECT_EQ(simulator_readbyte(a), 0) << std::hex << a;
    }
    // The ignored writes landed nowhere: every buffer is still all zero.
    const std::size_t slots = c.machine == MACHINE_DC    ? DC_SLOTS
                              : c.machine == MACHINE_GBA ? GBA_SLOTS
                                                         : GP32_SLOTS;
    std::uint8_t* const* table = c.machine == MACHINE_DC    ? dc_memory
                                 : c.machine == MACHINE_GBA ? gba_memory
                                                            : gp32_memory;
    const std::uint32_t* sizes = c.machine == MACHINE_DC    ? dc_memory_sizes
                                 : c.machine == MACHINE_GBA ? gba_memory_sizes
                                                            : gp32_memory_sizes;
    for (std::size_t s = 0; s < slots; ++s) {
      // Slots of size 0 have no buffer to scan, such as gba slots 1 and 2.
      if (table[s] == nullptr) continue;
      // Scans the whole buffer, since a write that strayed to some other byte would not show when
      // its own address is read back.
      EXPECT_TRUE(std::all_of(table[s], table[s] + sizes[s], [](std::uint8_t b) { return b == 0; }))
          << "slot " << s;
    }
    simulator_deinit();
  }
}

TEST_F(MachineTest, BuffersComeClearedInSlotOrderAndGoAway) {
  select(MACHINE_C64);
  for (std::size_t s = 0; s < C64_SLOTS; ++s) ASSERT_NE(c64_memory[s], nullptr) << s;
  // Covers 128 KiB, twice the main memory, so the addresses above 0xFFFF are written as well and
  // must wrap into slot 0 rather than run on into a bank.
  for (std::uint32_t a = 0; a < 0x20000; ++a) simulator_writebyte(a, 0xFF);
  // No access reaches the bank buffers.
  for (std::size_t s = 1; s < C64_SLOTS; ++s)
    EXPECT_TRUE(std::all_of(c64_memory[s], c64_memory[s] + c64_memory_sizes[s], [](std::uint8_t b) {
      return b == 0;
    })) << s;
  EXPECT_EQ(c64_mem_getcurrbank(), 0);
  EXPECT_EQ(c64_mem_getrealbank(), 0);
  EXPECT_EQ(simulator_deinit(), 0);
  for (std::uint8_t* slot : c64_memory) EXPECT_EQ(slot, nullptr);

  // A model set up again starts cleared.
  select(MACHINE_C64);
  // This byte held 0xFF before the deinit, so 0 shows that the old contents did not survive.
  EXPECT_EQ(simulator_readbyte(0x1234), 0);

  // The c64 model still holds its buffers here; TearDown releases them.
  select(MACHINE_GBA);
  EXPECT_NE(gba_memory[0], nullptr);
  EXPECT_EQ(gba_memory[1], nullptr);
  EXPECT_EQ(gba_memory[2], nullptr);
  EXPECT_NE(gba_memory[3], nullptr);
  EXPECT_EQ(simulator_readbyte(0x087FFFFF), 0);
  simulator_writebyte(0x08000001, 9);
  // An init over a model that still holds buffers starts it afresh.
  ASSERT_EQ(gba_init(), 0);
  EXPECT_EQ(simulator_readbyte(0x08000001), 0);
}

// Addresses 0x10 and 0x11 lie in slot 0 of each of the four models, so the same pair works for
// all. -1 has all bits set and therefore keeps 0xFF.
TEST_F(MachineTest, ValuesKeepTheirLowEightBits) {
  for (std::uint8_t id : {MACHINE_C64, MACHINE_GBA, MACHINE_DC, MACHINE_GP32}) {
    SCOPED_TRACE(int{id});
    select(id);
    simulator_writebyte(0x10, 0x1AB);
    EXPECT_EQ(simulator_readbyte(0x10), 0xAB);
    simulator_writebyte(0x11, -1);
    EXPECT_EQ(simulator_readbyte(0x11), 0xFF);
    simulator_deinit();
  }
}

// Writes through one layer and reads through the other, in both directions, to show that <model>_
// and <model>_vmem_ functions work on the same buffers.
TEST_F(MachineTest, ModelsAreReachedDirectlyToo) {
  select(MACHINE_GBA);
  gba_writebyte(0x08000010, 0x42);
  EXPECT_EQ(gba_vmem_readbyte(0x08000010), 0x42);
  gba_vmem_writebyte(0x20, 0x43);
  EXPECT_EQ(gba_readbyte(0x20), 0x43);
  select(MACHINE_DC);
  dc_writebyte(0x0C000001, 0x44);
  // 0x8C100001 decodes to 0x0C100001, one 1 MiB repeat above the written address, so both reach
  // offset 1 of slot 1.
  EXPECT_EQ(dc_vmem_readbyte(0x8C100001), 0x44);
  select(MACHINE_GP32);
  gp32_vmem_writebyte(0x08000002, 0x45);
  EXPECT_EQ(gp32_readbyte(0x08000002), 0x45);
  EXPECT_EQ(gba_readbyte(0x08000002), 0);  // gp32 has its own buffers
  select(MACHINE_C64);
  c64_vmem_writebyte(0xFFFF, 0x46);
  EXPECT_EQ(c64_readbyte(0x1FFFF), 0x46);
}

TEST_F(MachineTest, MachinesWithoutModelDoNothing) {
  // A braced list in a range-for needs a single element type, hence the int{} around the ids.
  for (std::uint8_t id : {0, int{MACHINE_PSX}, int{MACHINE_GBC}, 7, 255}) {
    SCOPED_TRACE(int{id});
    machine_id = id;
    simulator_writebyte(0x1000, 0x12);
    EXPECT_EQ(simulator_readbyte(0x1000), 0);
    // -1 means that no model was selected, as opposed to 0 for a model released.
    EXPECT_EQ(simulator_deinit(), -1);
  }
  // Nor did those writes reach any model.
  select(MACHINE_C64);
  EXPECT_EQ(simulator_readbyte(0x1000), 0);
}

TEST_F(MachineTest, ModelWithoutBuffersReadsZero) {
  machine_id = MACHINE_GBA;  // selected, never set up
  simulator_writebyte(0x08000000, 1);
  EXPECT_EQ(simulator_readbyte(0x08000000), 0);
  EXPECT_EQ(simulator_readbyte(0x0), 0);
}

// Fails each allocation of each model in turn. With `failing` at 2 on the c64, slots 0 and 1 are
// already allocated when slot 2 fails, so the null check on the table shows that init released
// them again.
TEST_F(MachineTest, FailedAllocationLeavesNoBuffer) {
  struct Model {
    std::uint8_t id;
    int (*init)();
    std::uint8_t* const* table;
    std::size_t slots;
    // How many buffers the init allocates; fewer than `slots` where a slot stays empty, as with 2
    // of 4 for gba.
    int allocations;
  };
  const Model models[] = {{MACHINE_C64, c64_init, c64_memory, C64_SLOTS, 5},
                          {MACHINE_GBA, gba_init, gba_memory, GBA_SLOTS, 2},
                          {MACHINE_DC, dc_init, dc_memory, DC_SLOTS, 2},
                          {MACHINE_GP32, gp32_init, gp32_memory, GP32_SLOTS, 2}};
  for (const Model& m : models) {
    for (int failing = 0; failing < m.allocations; ++failing) {
      SCOPED_TRACE(::testing::Message() << "machine " << int{m.id} << " allocation " << failing);
      machine_id = m.id;
      // Counts from this call on, so it has to be armed right before the init.
      simulator_failallocation(failing);
      EXPECT_EQ(m.init(), -1);
      for (std::size_t s = 0; s < m.slots; ++s) EXPECT_EQ(m.table[s], nullptr);
      EXPECT_EQ(simulator_readbyte(0), 0);
    }
    // The failure happens once; the next init succeeds.
    simulator_failallocation(m.allocations);
    // The failure is armed one past the last expected allocation, so success also shows that init
    // makes no more than `allocations` of them.
    EXPECT_EQ(m.init(), 0);
    // Clears the failure that the init above left pending.
    simulator_failallocation(-1);
    EXPECT_EQ(simulator_deinit(), 0);
  }
}

// Each row names its machine as the registry does, so `-m` and qv.ini
// agree on the names, and gives the address width that goes with it.
TEST(MachineTable, RowsAreTheRegistryMachinesWithTheirWidths) {
  struct Row {
    std::uint8_t machine;
    const char* name;
    std::uint8_t addressbits;
  };
  const Row expected[] = {{MACHINE_C64, "c64", 16},
                          {MACHINE_GBA, "gba", 32},
                          {MACHINE_DC, "dc", 32},
                          {MACHINE_GP32, "gp32", 32}};
  const std::span<const MachineModel> rows = simulator_models();
  // Must stop the test on a mismatch, because the loop indexes `expected` by the number of rows.
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(rows[i].machine, expected[i].machine);
    EXPECT_STREQ(rows[i].name, expected[i].name);
    EXPECT_EQ(rows[i].addressbits, expected[i].addressbits);
    EXPECT_EQ(machine_getid(rows[i].name), rows[i].machine);
    // Compares addresses: the lookups must return the table's own row, not an equal copy.
    EXPECT_EQ(simulator_model(rows[i].machine), &rows[i]);
    EXPECT_EQ(simulator_findmodel(rows[i].name), &rows[i]);
  }
}

TEST(MachineTable, FindsModelsByExactName) {
  // Covers wrong case, stray blanks, a cut name and a lengthened one, besides names that have no
  // row.
  for (const char* name : {"", "C64", "c64 ", " c64", "c6", "psx", "gbc", "gp32x"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(simulator_findmodel(name), nullptr);
  }
}

TEST(MachineTable, ListsTheNamesInTableOrder) {
  EXPECT_EQ(simulator_machinelist(), "c64, gba, dc or gp32");
  EXPECT_EQ(simulator_machinelist("c64", " (the default)"), "c64 (the default), gba, dc or gp32");
  EXPECT_EQ(simulator_machinelist("gp32", "!"), "c64, gba, dc or gp32!");
  // A `noted` name that is not in the table leaves the list without the note.
  EXPECT_EQ(simulator_machinelist("psx", "!"), "c64, gba, dc or gp32");
}

// A run is where the bytes of its addresses land, one after the other in its
// buffer, or addresses that serve nothing; a served run stops where the next
// address no longer continues it.
TEST_F(MachineTest, RunsAreWhereSingleBytesLand) {
  for (std::uint8_t id : {MACHINE_C64, MACHINE_GBA, MACHINE_DC, MACHINE_GP32, MACHINE_PSX}) {
    // select fails for an id without a model, so for MACHINE_PSX only machine_id is set.
    if (id != MACHINE_PSX) select(id);
    machine_id = id;
    for (std::uint32_t boundary : map_boundaries(id)) {
      // The two large values act as -3 and -1 in unsigned arithmetic. From boundary 0 they wrap to
      // 0xFFFFFFFD and 0xFFFFFFFF, which tests the end of the address space too.
      for (std::uint32_t delta : {0xFFFFFFFDu, 0xFFFFFFFFu, 0u, 1u, 2u}) {
        const std::uint32_t address = boundary + delta;
        SCOPED_TRACE(testing::Message()
                     << "machine " << int{id} << " address " << std::hex << address);
        const SimulatorRun run = simulator_run(address);
        ASSERT_GE(run.length, 1u);
        // Samples the first, second, middle and last byte, since an unserved run can span
        // gigabytes. The length check above keeps `run.length - 1` from wrapping.
        for (std::uint64_t i :
             {std::uint64_t{0}, std::uint64_t{1}, run.length / 2, run.length - 1}) {
          if (i >= run.length) continue;
          const auto at = static_cast<std::uint32_t>(address + i);
          // Depends on the position, so neighbouring bytes get different values: 11 at 0, 48 at 1.
          const auto value = static_cast<std::uint8_t>(i * 37 + 11);
          simulator_writebyte(at, value);
          if (run.buffer != nullptr) {
            ASSERT_EQ(run.buffer[run.offset + i], value) << "byte " << i;
          } else {
            ASSERT_EQ(simulator_readbyte(at), 0) << "byte " << i;
          }
        }
        const SimulatorRun next = simulator_run(static_cast<std::uint32_t>(address + run.length));
        if (run.buffer != nullptr && next.buffer == run.buffer) {
          // If the next run carried on in the same buffer, this one ended too early. On the c64,
          // the run at 0xFFFF has offset 0xFFFF and length 1, and the next starts at offset 0, not
          // 0x10000.
          EXPECT_NE(next.offset, run.offset + run.length);
        }
      }
    }
  }
}

}  // namespace
