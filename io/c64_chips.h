// The simulated c64's interrupt sources: the two 6526 CIAs' timers and
// interrupt control, and the VIC-II's raster counter and raster interrupt.
//
// One record, C64Chips, holds the three chips; a 6510 core takes them onto
// its bus with m6510_attachchips (cpu/m6510.h), and every operation here
// takes the record, so several machines can exist side by side.
//
// Time. The chips count the same cycles as the core (M6510::cycles): every
// operation takes the cycle it happens at, and the chips catch up lazily to
// it (c64chips_advance), so a chip nobody looks at costs nothing. A cycle
// earlier than the last one seen changes nothing (time never runs back;
// a caller that puts a machine back copies the whole record).
//
// What is modelled:
// - CIA 1 ($DC00, its interrupt drives IRQ) and CIA 2 ($DD00, its interrupt
//   drives NMI), registers mirrored every 16 bytes: timers A and B ($04-$07,
//   read as the counters, written to the latches; writing a latch's high
//   byte while the timer is stopped also loads the counter), the control
//   registers ($0E, $0F: start, one-shot, force load; timer B counts Φ2 or
//   timer A's underflows, both CNT forms of the latter alike since CNT is
//   held high) and the interrupt control register ($0D: a write with bit 7
//   set sets the mask bits given, with bit 7 clear clears them; a read gives
//   the flags, bit 7 set when a flag meets the mask, and clears them all).
//   A running timer counts its value down by one a cycle, starting the cycle
//   after its start; the count after 0 is the underflow, which sets its flag
//   and reloads the latch (so a latch of N gives a period of N + 1), and in
//   one-shot mode also stops the timer. A timer counting CNT pulses does not
//   count.
// - The VIC-II ($D000, registers mirrored every 64 bytes), PAL: 312 lines of
//   63 cycles, line 0 beginning at cycle 0. $D012 and bit 7 of $D011 read the
//   current line; writes to them set the raster compare line. The raster
//   interrupt's flag (bit 0 of $D019) is set at the first cycle of the
//   compare line; $D019 reads the flags with bits 4-6 set and bit 7 set when
//   a flag meets the mask; writing 1s to $D019 clears those flags; $D01A is
//   the mask (read with bits 4-7 set). IRQ is asserted while a flag meets
//   the mask.
// Everything else reads as memory: the registers those rules do not name
// (the CIAs' ports, time-of-day clocks and serial registers, the VIC's
// sprite, colour and mode registers and bits 0-6 of $D011, the SID at
// $D400-$D7FF, the colour RAM). The sprites' collision interrupts, light
// pen, badlines, the time-of-day alarm and the serial port's interrupt never
// fire.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

constexpr std::uint32_t C64CHIPS_LINECYCLES = 63;
constexpr std::uint32_t C64CHIPS_LINES = 312;
constexpr std::uint32_t C64CHIPS_FRAMECYCLES = C64CHIPS_LINECYCLES * C64CHIPS_LINES;
constexpr std::uint64_t C64CHIPS_NEVER = std::numeric_limits<std::uint64_t>::max();

// Control register bits of a CIA timer.
constexpr std::uint8_t CIA_START = 0x01;
constexpr std::uint8_t CIA_ONESHOT = 0x08;
constexpr std::uint8_t CIA_LOAD = 0x10;  // force load; never reads back

struct CiaTimer {
  std::uint16_t counter = 0xFFFF;
  std::uint16_t latch = 0xFFFF;
  std::uint8_t control = 0;  // CRA or CRB, less CIA_LOAD
};

struct Cia {
  CiaTimer a, b;
  std::uint8_t mask = 0;   // interrupt control: the sources allowed to interrupt
  std::uint8_t flags = 0;  // the sources that fired since the last read
  std::uint64_t now = 0;   // the cycle the timers have been counted to
};

struct Vic {
  std::uint16_t compare = 0;  // raster compare line
  std::uint8_t flags = 0;     // $D019's low four bits
  std::uint8_t mask = 0;      // $D01A's low four bits
  std::uint64_t now = 0;      // the cycle the flags are up to date with
};

// One CPU write to the SID's registers ($D400-$D7FF, mirrors included).
struct SidWrite {
  std::uint64_t cycle;
  std::uint16_t address;
  std::uint8_t value;
};

struct C64Chips {
  Cia cia1, cia2;
  Vic vic;
  bool nmi_line = false;     // CIA 2's line as last seen
  bool nmi_pending = false;  // it rose since c64chips_takenmi last said so
  // Where the core notes every SID write, or nullptr (not owned).
  std::vector<SidWrite>* sid_log = nullptr;
};
// A record starts as `C64Chips chips{};`: the power-on state (timers stopped
// at $FFFF with latches $FFFF, no interrupt allowed, raster compare line 0).

// The power-on state, counting from `cycle` on; the SID log stays.
void c64chips_reset(C64Chips& chips, std::uint64_t cycle);

// The chips as they are at `cycle`, after every timer count and raster line
// up to it.
void c64chips_advance(C64Chips& chips, std::uint64_t cycle);

// The byte at `address` ($D000-$DFFF) as the CPU reads it at `cycle`, with
// the read's effects (a read of a CIA's $0D clears its flags); `memory` is
// the byte memory holds there, the result where the chips leave the address
// to memory.
std::uint8_t c64chips_read(C64Chips& chips, std::uint16_t address, std::uint8_t memory,
                           std::uint64_t cycle);
// The same value without any effect on the chips, as a monitor shows it;
// the chips are only brought up to `cycle`.
std::uint8_t c64chips_peek(C64Chips& chips, std::uint16_t address, std::uint8_t memory,
                           std::uint64_t cycle);
// A CPU write of `value` to `address` ($D000-$DFFF) at `cycle`; addresses
// the chips leave to memory change nothing here (the caller writes memory
// too, always).
void c64chips_write(C64Chips& chips, std::uint16_t address, std::uint8_t value,
                    std::uint64_t cycle);

// The interrupt lines at the chips' present state: IRQ (CIA 1 or the VIC)
// and CIA 2's line, which the core takes as NMI on its rising edge.
bool c64chips_irq(const C64Chips& chips);
bool c64chips_nmi(const C64Chips& chips);
// True once for each rise of CIA 2's line (every operation here notes one),
// so a flag read and raised again between two looks is not missed.
bool c64chips_takenmi(C64Chips& chips);

// The first cycle after `cycle` at which a line may rise, C64CHIPS_NEVER when
// none can. A run ends its stretch there, so interrupts are taken at the
// instruction boundary after it.
std::uint64_t c64chips_nextevent(C64Chips& chips, std::uint64_t cycle);
