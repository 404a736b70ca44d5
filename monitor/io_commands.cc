/*
 * Prints one line for each row of a table of chip registers, peeking every value at a single cycle
 * count and ending the line with state taken from the chip itself.
 */
#include "io_commands.h"

#include <cstdio>
#include <string>

#include "../io/c64_chips.h"
#include "../target/target_access.h"

namespace {

// One chip's line: its name, the registers shown (pairs are a timer's low
// and high byte), and what follows them.
struct IoRow {
  const char* name;
  std::uint16_t base;
  std::uint8_t registers[5];
  // With 2, registers 04 and 06 each show two bytes, so cia1 prints DC04 with DC05 and DC06 with
  // DC07. 0 also marks the VIC's row.
  std::uint8_t pairs;  // the first `pairs` registers start two-byte groups
};

// clang-format off
const IoRow kRows[] = {
  // name    base    registers                     pairs
  {"vic ",   0xD000, {0x11, 0x12, 0x19, 0x1A},     0},
  {"cia1",   0xDC00, {0x04, 0x06, 0x0D, 0x0E, 0x0F}, 2},
  {"cia2",   0xDD00, {0x04, 0x06, 0x0D, 0x0E, 0x0F}, 2},
};
// clang-format on

std::string hex_byte(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, " %02X", value & 0xFF);
  return text;
}

}  // namespace

int monitor_cmd_io(MonitorState& state, MonitorWords) {
  C64Chips& chips = state.run.chips;
  // Read once, so that all three lines describe the same moment.
  const std::uint64_t now = state.cpu->cycles;
  const auto peek = [&](std::uint16_t address) {
    return unsigned{c64chips_peek(chips, address, target_readbyte(address), now)};
  };
  std::string out;
  for (const IoRow& row : kRows) {
    out += row.name;
    // The VIC's row fills four of the five places; the fifth is zero and would show as register
    // D000.
    const std::size_t count = row.pairs == 0 ? 4 : 5;
    for (std::size_t i = 0; i < count; ++i) {
      const auto address = static_cast<std::uint16_t>(row.base + row.registers[i]);
      char label[16];
      std::snprintf(label, sizeof label, "  $%04X", unsigned{address});
      out += label + hex_byte(peek(address));
      if (i < row.pairs) out += hex_byte(peek(static_cast<std::uint16_t>(address + 1)));
    }
    char tail[64];
    if (row.pairs == 0) {
      // Whole raster lines elapsed so far, wrapped at the lines of a frame.
      std::snprintf(tail, sizeof tail, "  line %u, compare line %u\n",
                    unsigned(now / C64CHIPS_LINECYCLES % C64CHIPS_LINES),
                    unsigned{chips.vic.compare});
    } else {
      const Cia& cia = row.base == 0xDC00 ? chips.cia1 : chips.cia2;
      std::snprintf(tail, sizeof tail, "  latches %04X %04X, mask %02X\n", unsigned{cia.a.latch},
                    unsigned{cia.b.latch}, unsigned{cia.mask});
    }
    out += tail;
  }
  monitor_write(state, out);
  return MONITOR_OK;
}
