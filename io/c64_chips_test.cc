/*
 * Drives the chips through their public calls and checks register values, interrupt lines and
 * event times at exact cycles. Most checks are rows of kCases, which CycleByCycle plays in order
 * against a fresh record for each case, so an expected value depends on the steps before it. The
 * separate tests cover what the table's step kinds cannot express: taking an NMI edge, resetting
 * at a later cycle and logging SID writes.
 */
#include "c64_chips.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// One step of a case: at `cycle`, write `value`, or expect a read (with its
// effects), a peek, the IRQ or NMI line, or the next event.
enum Kind : std::uint8_t { W, R, PEEK, IRQ, NMI, NEXT };
// The address is unused for IRQ, NMI and NEXT, whose rows give 0. The value is 64 bits wide
// because NEXT expects whole cycle numbers, up to C64CHIPS_NEVER; for IRQ and NMI it is 1 for a
// line that is up and 0 for one that is down.
struct Op {
  Kind kind;
  std::uint64_t cycle;
  std::uint16_t address;
  std::uint64_t value;  // written, or expected
};
// Steps share one record, and R really clears a CIA's flags, so the order of the rows matters.
// Cycles may step back: the CNT case writes at 0 after a read at 100, and the chips stay at 100.
struct Case {
  const char* name;
  std::vector<Op> ops;
};

constexpr std::uint64_t L = C64CHIPS_LINECYCLES;

// clang-format off
const Case kCases[] = {
  {"a stopped timer holds the latch written through its high byte",
   {{W, 0, 0xDC04, 0x34}, {R, 0, 0xDC04, 0xFF}, {W, 0, 0xDC05, 0x12},
    {R, 5, 0xDC04, 0x34}, {R, 5, 0xDC05, 0x12}, {NEXT, 5, 0, C64CHIPS_NEVER}}},
  {"a continuous timer counts latch..0, then underflows and reloads",
   {{W, 0, 0xDC04, 3}, {W, 0, 0xDC05, 0}, {W, 10, 0xDC0E, 0x01},
    {R, 10, 0xDC04, 3}, {R, 11, 0xDC04, 2}, {R, 13, 0xDC04, 0}, {PEEK, 13, 0xDC0D, 0x00},
    {R, 14, 0xDC04, 3}, {PEEK, 14, 0xDC0D, 0x01}, {R, 18, 0xDC04, 3}, {R, 19, 0xDC04, 2},
    {R, 19, 0xDC0D, 0x01}, {R, 19, 0xDC0D, 0x00}, {IRQ, 19, 0, 0}}},
  {"a one-shot timer stops at its underflow with the latch loaded",
   {{W, 0, 0xDC06, 2}, {W, 0, 0xDC07, 0}, {W, 0, 0xDC0F, 0x09},
    {R, 2, 0xDC06, 0}, {R, 3, 0xDC06, 2}, {R, 3, 0xDC0F, 0x08}, {R, 50, 0xDC06, 2},
    {R, 50, 0xDC0D, 0x02}, {R, 50, 0xDC0D, 0x00}}},
  {"force load puts the latch in the counter and never reads back",
   {{W, 0, 0xDC04, 9}, {W, 0, 0xDC05, 0}, {W, 0, 0xDC0E, 0x01}, {R, 4, 0xDC04, 5},
    {W, 4, 0xDC04, 7}, {R, 4, 0xDC04, 5}, {W, 4, 0xDC0E, 0x11}, {R, 4, 0xDC04, 7},
    {R, 4, 0xDC0E, 0x01}, {R, 6, 0xDC04, 5}}},
  {"the mask raises IRQ at the underflow; the read takes it down",
   {{W, 0, 0xDC0D, 0x81}, {W, 0, 0xDC04, 4}, {W, 0, 0xDC05, 0}, {W, 0, 0xDC0E, 0x01},
    {NEXT, 0, 0, 5}, {IRQ, 4, 0, 0}, {IRQ, 5, 0, 1}, {NEXT, 5, 0, C64CHIPS_NEVER},
    {PEEK, 6, 0xDC0D, 0x81}, {IRQ, 6, 0, 1}, {R, 6, 0xDC0D, 0x81}, {IRQ, 6, 0, 0},
    {NEXT, 6, 0, 10}, {W, 7, 0xDC0D, 0x01}, {NEXT, 7, 0, C64CHIPS_NEVER},
    {IRQ, 12, 0, 0}, {R, 12, 0xDC0D, 0x01}}},
  {"a mask set over a flag already up raises the line at once",
   {{W, 0, 0xDC04, 1}, {W, 0, 0xDC05, 0}, {W, 0, 0xDC0E, 0x09}, {IRQ, 9, 0, 0},
    {W, 9, 0xDC0D, 0x81}, {IRQ, 9, 0, 1}}},
  {"timer B counts timer A's underflows",
   {{W, 0, 0xDC04, 2}, {W, 0, 0xDC05, 0}, {W, 0, 0xDC06, 1}, {W, 0, 0xDC07, 0},
    {W, 0, 0xDC0D, 0x82}, {W, 0, 0xDC0F, 0x41}, {W, 0, 0xDC0E, 0x01},
    {NEXT, 0, 0, 3}, {R, 3, 0xDC06, 0}, {IRQ, 5, 0, 0}, {IRQ, 6, 0, 1}, {R, 6, 0xDC06, 1},
    {R, 6, 0xDC0D, 0x83}}},
  {"a timer counting CNT pulses stands still",
   {{W, 0, 0xDC04, 2}, {W, 0, 0xDC05, 0}, {W, 0, 0xDC0E, 0x21}, {R, 100, 0xDC04, 2},
    {W, 0, 0xDC0F, 0x21}, {R, 100, 0xDC06, 0xFF}}},
  {"CIA 2 drives NMI, registers mirrored every 16 bytes",
   {{W, 0, 0xDD1D, 0x81}, {W, 0, 0xDDF4, 0}, {W, 0, 0xDD05, 0}, {W, 0, 0xDD0E, 0x01},
    {NMI, 0, 0, 0}, {NMI, 1, 0, 1}, {IRQ, 1, 0, 0}, {R, 2, 0xDD0D, 0x81}, {NMI, 2, 0, 0}}},
  {"the raster line counts 63 cycles a line, 312 lines a frame",
   {{R, 0, 0xD012, 0}, {R, 62, 0xD012, 0}, {R, 63, 0xD012, 1}, {R, 255 * L, 0xD011, 0x5A},
    {R, 256 * L, 0xD011, 0xDA}, {R, 300 * L + 5, 0xD012, 0x2C}, {R, 312 * L, 0xD012, 0},
    {R, 312 * L, 0xD011, 0x5A}, {R, 312 * L + 63, 0xD052, 1}}},
  {"$D011 keeps memory's bits 0-6",
   {{R, 256 * L, 0xD011, 0x9B}}},
  {"the raster compare sets its flag at the line's first cycle",
   {{W, 0, 0xD012, 0x10}, {W, 0, 0xD01A, 0x01}, {NEXT, 0, 0, 16 * L},
    {IRQ, 16 * L - 1, 0, 0}, {R, 16 * L - 1, 0xD019, 0x70}, {IRQ, 16 * L, 0, 1},
    {R, 16 * L, 0xD019, 0xF1}, {R, 16 * L, 0xD01A, 0xF1}, {W, 16 * L + 3, 0xD019, 0x01},
    {IRQ, 16 * L + 3, 0, 0}, {R, 16 * L + 3, 0xD019, 0x70},
    {NEXT, 16 * L + 3, 0, 16 * L + C64CHIPS_FRAMECYCLES}}},
  {"a flag without its mask bit raises nothing; writing 0s keeps it",
   {{W, 0, 0xD012, 0x01}, {NEXT, 0, 0, C64CHIPS_NEVER}, {R, 2 * L, 0xD019, 0x71},
    {IRQ, 2 * L, 0, 0}, {W, 2 * L, 0xD019, 0x00}, {R, 2 * L, 0xD019, 0x71},
    {W, 2 * L, 0xD01A, 0x01}, {IRQ, 2 * L, 0, 1}}},
  {"bit 7 of $D011 is bit 8 of the compare line; a line past 311 never comes",
   {{W, 0, 0xD012, 0x05}, {W, 0, 0xD011, 0x81}, {W, 0, 0xD01A, 0x01},
    {NEXT, 0, 0, 261 * L}, {W, 0, 0xD012, 0x40}, {NEXT, 0, 0, C64CHIPS_NEVER}}},
  {"the SID, colour RAM, ports and clocks read as memory",
   {{R, 0, 0xD418, 0x5A}, {R, 0, 0xD800, 0x5A}, {R, 0, 0xDC00, 0x5A}, {R, 0, 0xDC08, 0x5A},
    {R, 0, 0xDD0C, 0x5A}, {R, 0, 0xD020, 0x5A}, {R, 0, 0xDE00, 0x5A}}},
};
// clang-format on

TEST(C64Chips, CycleByCycle) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    C64Chips chips{};
    std::size_t step = 0;
    for (const Op& op : c.ops) {
      // The step's index joins the case name in a failure message, counted from 0 within the case.
      SCOPED_TRACE(step++);
      // The memory byte the chips fall back on: bits 0-6 of $D011 show it.
      const std::uint8_t memory = op.address == 0xD011 && op.value == 0x9B ? 0x1B : 0x5A;
      switch (op.kind) {
        case W:
          c64chips_write(chips, op.address, static_cast<std::uint8_t>(op.value), op.cycle);
          break;
        case R:
          EXPECT_EQ(c64chips_read(chips, op.address, memory, op.cycle), op.value);
          break;
        case PEEK:
          // A peek leaves the flags up, so a later R row at the same cycle can still expect them.
          EXPECT_EQ(c64chips_peek(chips, op.address, memory, op.cycle), op.value);
          break;
        case IRQ:
          // The line queries take no cycle, so the chips are brought to the step's cycle first.
          c64chips_advance(chips, op.cycle);
          EXPECT_EQ(c64chips_irq(chips), op.value != 0);
          break;
        case NMI:
          c64chips_advance(chips, op.cycle);
          EXPECT_EQ(c64chips_nmi(chips), op.value != 0);
          break;
        case NEXT:
          EXPECT_EQ(c64chips_nextevent(chips, op.cycle), op.value);
          break;
      }
    }
  }
}

// A latch of 1 gives a period of 2, so timer A underflows at cycles 2, 4, 6 and 8. Only an
// underflow that finds the line down makes a new rise.
TEST(C64Chips, NmiIsTakenOnceForEachRise) {
  C64Chips chips{};
  c64chips_write(chips, 0xDD0D, 0x81, 0);
  c64chips_write(chips, 0xDD04, 1, 0);
  // The high byte comes second, because writing it to the stopped timer loads the whole latch into
  // the counter.
  c64chips_write(chips, 0xDD05, 0, 0);
  c64chips_write(chips, 0xDD0E, 0x01, 0);
  c64chips_advance(chips, 2);
  EXPECT_TRUE(c64chips_takenmi(chips));
  c64chips_advance(chips, 4);
  EXPECT_FALSE(c64chips_takenmi(chips));  // still up: no new edge
  // The read takes the line down. That fall is no rise, but it lets the underflow at cycle 6 count
  // as one.
  c64chips_read(chips, 0xDD0D, 0, 4);
  EXPECT_FALSE(c64chips_takenmi(chips));
  c64chips_advance(chips, 6);
  EXPECT_TRUE(c64chips_takenmi(chips));
  // Read and raised again before the core looks: still one rise.
  c64chips_read(chips, 0xDD0D, 0, 6);
  c64chips_advance(chips, 8);
  EXPECT_TRUE(c64chips_takenmi(chips));
  EXPECT_FALSE(c64chips_takenmi(chips));
}

TEST(C64Chips, ResetCountsFromItsCycle) {
  C64Chips chips{};
  c64chips_write(chips, 0xD01A, 0x01, 0);
  c64chips_reset(chips, 1000 * C64CHIPS_LINECYCLES);
  EXPECT_EQ(c64chips_read(chips, 0xD019, 0, 1000 * C64CHIPS_LINECYCLES), 0x70);
  c64chips_write(chips, 0xDC0D, 0x81, 70000);
  c64chips_write(chips, 0xDC0E, 0x01, 70000);
  // The counter still holds its power-on $FFFF, so the underflow comes 65536 cycles after the
  // start, at 135536.
  EXPECT_EQ(c64chips_nextevent(chips, 70000), 70000u + 0xFFFF + 1);
}

// The addresses sit at the edge of the logged range: $D7FF is the last one noted, and $D800 must
// leave no entry.
TEST(C64Chips, SidWritesAreLoggedWithTheirCycle) {
  std::vector<SidWrite> log;
  C64Chips chips{};
  chips.sid_log = &log;
  c64chips_write(chips, 0xD418, 0x0F, 100);
  c64chips_write(chips, 0xD7FF, 0x01, 101);
  c64chips_write(chips, 0xD800, 0x02, 102);
  // An assertion that ends the test, since the lines below index both entries.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].cycle, 100u);
  EXPECT_EQ(log[0].address, 0xD418);
  EXPECT_EQ(log[0].value, 0x0F);
  EXPECT_EQ(log[1].address, 0xD7FF);
}

}  // namespace
