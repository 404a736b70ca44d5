/*
 * Counts the timers of two CIAs and the VIC's raster forward on demand, and answers reads, writes
 * and interrupt queries about them. A read, peek, write or event query first calls
 * c64chips_advance, which brings the chips up to the given cycle, and only then touches a
 * register. Interrupt lines are worked out afresh as flags & mask; CIA 2's is also compared with
 * nmi_line, so that a rise is kept in nmi_pending. c64chips_nextevent reads the same counters to
 * find how far ahead a line may rise.
 */
#include "c64_chips.h"

#include <algorithm>

namespace {

constexpr std::uint8_t CIA_INPUT_CNT = 0x20;  // CRA: timer A counts CNT pulses
constexpr std::uint8_t FLAG_A = 0x01, FLAG_B = 0x02;
constexpr std::uint8_t VIC_RASTER = 0x01;

// Timer B's source, CRB bits 5 and 6: Φ2, CNT, timer A, timer A while CNT
// is high (always, here).
enum class Source : std::uint8_t { PHI2, CNT, TIMER_A, TIMER_A_CNT };

// The enumerators follow the bit values, so the two bits cast directly: control 0x41 gives 2,
// TIMER_A, and 0x61 gives 3, TIMER_A_CNT.
Source source_b(const CiaTimer& b) { return static_cast<Source>((b.control >> 5) & 3); }
bool running(const CiaTimer& t) { return (t.control & CIA_START) != 0; }
bool counts_phi2_a(const CiaTimer& a) { return running(a) && (a.control & CIA_INPUT_CNT) == 0; }
bool counts_phi2_b(const CiaTimer& b) { return running(b) && source_b(b) == Source::PHI2; }
bool counts_a_b(const CiaTimer& b) {
  return running(b) && (source_b(b) == Source::TIMER_A || source_b(b) == Source::TIMER_A_CNT);
}

// The reload happens in both modes, so a one-shot timer stops with its latch in the counter. Only
// the start bit goes: control 0x09 becomes 0x08. The caller sets the interrupt flag.
void underflow(CiaTimer& t) {
  t.counter = t.latch;
  if (t.control & CIA_ONESHOT) t.control &= static_cast<std::uint8_t>(~CIA_START);
}

// One count: the count after 0 is the underflow. True on an underflow.
bool count_one(CiaTimer& t) {
  if (t.counter == 0) {
    underflow(t);
    return true;
  }
  --t.counter;
  return false;
}

// Jumps from underflow to underflow instead of looping over cycles. A pass ends at the nearest
// underflow of a timer on Φ2, because a reload, a one-shot stop or a count handed to timer B
// changes what follows. A counter of 3 at cycle 10 gives a step of 4, so the underflow falls on
// cycle 14.
void advance_cia(Cia& c, std::uint64_t cycle) {
  while (c.now < cycle) {
    const bool a_phi2 = counts_phi2_a(c.a);
    const bool b_phi2 = counts_phi2_b(c.b);
    std::uint64_t step = cycle - c.now;
    if (a_phi2) step = std::min<std::uint64_t>(step, std::uint64_t{c.a.counter} + 1);
    if (b_phi2) step = std::min<std::uint64_t>(step, std::uint64_t{c.b.counter} + 1);
    c.now += step;
    bool a_under = false;
    if (a_phi2) {
      if (step == std::uint64_t{c.a.counter} + 1) {
        underflow(c.a);
        c.flags |= FLAG_A;
        a_under = true;
      } else {
        // The step is at most the counter here, so the subtraction cannot wrap.
        c.a.counter = static_cast<std::uint16_t>(c.a.counter - step);
      }
    }
    // Timer B has one source at a time: the whole step on Φ2, or a single count for A's underflow.
    // No pass holds more than one underflow of A.
    if (b_phi2) {
      if (step == std::uint64_t{c.b.counter} + 1) {
        underflow(c.b);
        c.flags |= FLAG_B;
      } else {
        c.b.counter = static_cast<std::uint16_t>(c.b.counter - step);
      }
    } else if (a_under && counts_a_b(c.b) && count_one(c.b)) {
      c.flags |= FLAG_B;
    }
  }
}

bool cia_line(const Cia& c) { return (c.flags & c.mask) != 0; }

// The next cycle at which the CIA's line may rise; its timers counted to now.
std::uint64_t cia_event(const Cia& c) {
  if (cia_line(c)) return C64CHIPS_NEVER;  // up until a read takes it down
  // An underflow lies counter + 1 cycles ahead and matters only if its flag can meet the mask.
  std::uint64_t next = C64CHIPS_NEVER;
  // Timer B counting A's underflows is woken at each of them.
  if (counts_phi2_a(c.a) && ((c.mask & FLAG_A) || ((c.mask & FLAG_B) && counts_a_b(c.b))))
    next = c.now + c.a.counter + 1;
  if (counts_phi2_b(c.b) && (c.mask & FLAG_B)) next = std::min(next, c.now + c.b.counter + 1);
  return next;
}

// The first cycle after `after` at which the compare line begins.
std::uint64_t raster_after(const Vic& v, std::uint64_t after) {
  if (v.compare >= C64CHIPS_LINES) return C64CHIPS_NEVER;
  const std::uint64_t first = std::uint64_t{v.compare} * C64CHIPS_LINECYCLES;
  if (after < first) return first;
  return first + ((after - first) / C64CHIPS_FRAMECYCLES + 1) * C64CHIPS_FRAMECYCLES;
}

// Asks whether the compare line began after `now` and no later than `cycle`; several frames in
// between still set one flag. It must run before a write changes the compare line.
void advance_vic(Vic& v, std::uint64_t cycle) {
  if (cycle <= v.now) return;
  if (raster_after(v, v.now) <= cycle) v.flags |= VIC_RASTER;
  v.now = cycle;
}

bool vic_line(const Vic& v) { return (v.flags & v.mask) != 0; }

// Depends on the absolute cycle alone, so a reset does not shift the raster.
std::uint32_t raster_line(std::uint64_t cycle) {
  return static_cast<std::uint32_t>(cycle / C64CHIPS_LINECYCLES % C64CHIPS_LINES);
}

std::uint8_t read_cia(Cia& c, unsigned reg, std::uint8_t memory, bool effects) {
  switch (reg) {
    case 0x4:
      return static_cast<std::uint8_t>(c.a.counter);
    case 0x5:
      return static_cast<std::uint8_t>(c.a.counter >> 8);
    case 0x6:
      return static_cast<std::uint8_t>(c.b.counter);
    case 0x7:
      return static_cast<std::uint8_t>(c.b.counter >> 8);
    case 0xD: {
      const auto value = static_cast<std::uint8_t>(c.flags | (cia_line(c) ? 0x80 : 0));
      // Bit 7 depends on the flags, so the value is taken before they are cleared.
      if (effects) c.flags = 0;
      return value;
    }
    case 0xE:
      return c.a.control;
    case 0xF:
      return c.b.control;
    default:
      return memory;
  }
}

// A running timer takes the new latch at its next underflow or force load.
void write_latch_high(CiaTimer& t, std::uint8_t value) {
  t.latch = static_cast<std::uint16_t>((t.latch & 0x00FF) | value << 8);
  if (!running(t)) t.counter = t.latch;
}

void write_control(CiaTimer& t, std::uint8_t value) {
  if (value & CIA_LOAD) t.counter = t.latch;
  t.control = static_cast<std::uint8_t>(value & ~CIA_LOAD);
}

void write_cia(Cia& c, unsigned reg, std::uint8_t value) {
  switch (reg) {
    case 0x4:
      c.a.latch = static_cast<std::uint16_t>((c.a.latch & 0xFF00) | value);
      break;
    case 0x5:
      write_latch_high(c.a, value);
      break;
    case 0x6:
      c.b.latch = static_cast<std::uint16_t>((c.b.latch & 0xFF00) | value);
      break;
    case 0x7:
      write_latch_high(c.b, value);
      break;
    case 0xD:
      // Bits given as 0 keep their state: 0x81 allows timer A, 0x01 masks it out again. The flags
      // stay, so allowing a source that has already fired raises the line at once.
      if (value & 0x80)
        c.mask |= value & 0x1F;
      else
        c.mask &= static_cast<std::uint8_t>(~value & 0x1F);
      break;
    case 0xE:
      write_control(c.a, value);
      break;
    case 0xF:
      write_control(c.b, value);
      break;
    default:
      break;
  }
}

std::uint8_t read_vic(Vic& v, unsigned reg, std::uint8_t memory, std::uint64_t cycle) {
  switch (reg) {
    case 0x11:
      return static_cast<std::uint8_t>((memory & 0x7F) | (raster_line(cycle) >> 8) << 7);
    case 0x12:
      return static_cast<std::uint8_t>(raster_line(cycle));
    case 0x19:
      return static_cast<std::uint8_t>(v.flags | 0x70 | (vic_line(v) ? 0x80 : 0));
    case 0x1A:
      return static_cast<std::uint8_t>(v.mask | 0xF0);
    default:
      return memory;
  }
}

void write_vic(Vic& v, unsigned reg, std::uint8_t value) {
  switch (reg) {
    case 0x11:
      v.compare = static_cast<std::uint16_t>((v.compare & 0xFF) | (value & 0x80) << 1);
      break;
    case 0x12:
      v.compare = static_cast<std::uint16_t>((v.compare & 0x100) | value);
      break;
    case 0x19:
      v.flags &= static_cast<std::uint8_t>(~value & 0x0F);
      break;
    case 0x1A:
      v.mask = value & 0x0F;
      break;
    default:
      break;
  }
}

// Which chip an address of $D000-$DFFF reaches.
enum class Chip : std::uint8_t { VIC, CIA1, CIA2, NONE };

Chip chip_at(std::uint16_t address) {
  switch (address >> 8) {
    case 0xD0:
    case 0xD1:
    case 0xD2:
    case 0xD3:
      return Chip::VIC;
    case 0xDC:
      return Chip::CIA1;
    case 0xDD:
      return Chip::CIA2;
    default:
      return Chip::NONE;
  }
}

std::uint8_t read_at(C64Chips& chips, std::uint16_t address, std::uint8_t memory,
                     std::uint64_t cycle, bool effects) {
  c64chips_advance(chips, cycle);
  switch (chip_at(address)) {
    case Chip::VIC:
      // The chips may already be past `cycle`; the later time keeps the line in step with the
      // flags.
      return read_vic(chips.vic, address & 0x3F, memory, std::max(cycle, chips.vic.now));
    case Chip::CIA1:
      return read_cia(chips.cia1, address & 0xF, memory, effects);
    case Chip::CIA2:
      return read_cia(chips.cia2, address & 0xF, memory, effects);
    default:
      return memory;
  }
}

// Has to follow every change of CIA 2's flags or mask. If the fall after a read went unnoticed,
// nmi_line would stay true and the next underflow would not count as a rise.
void note_nmi(C64Chips& chips) {
  const bool line = cia_line(chips.cia2);
  if (line && !chips.nmi_line) chips.nmi_pending = true;
  chips.nmi_line = line;
}

}  // namespace

void c64chips_reset(C64Chips& chips, std::uint64_t cycle) {
  std::vector<SidWrite>* log = chips.sid_log;
  chips = C64Chips{};
  // With `now` left at 0, the next advance would flag a compare line that passed before the reset.
  chips.cia1.now = chips.cia2.now = chips.vic.now = cycle;
  chips.sid_log = log;
}

void c64chips_advance(C64Chips& chips, std::uint64_t cycle) {
  advance_cia(chips.cia1, cycle);
  advance_cia(chips.cia2, cycle);
  // Noted here because a read in the same call may clear the flags that raised the line.
  note_nmi(chips);
  advance_vic(chips.vic, cycle);
}

std::uint8_t c64chips_read(C64Chips& chips, std::uint16_t address, std::uint8_t memory,
                           std::uint64_t cycle) {
  const std::uint8_t value = read_at(chips, address, memory, cycle, true);
  note_nmi(chips);
  return value;
}

std::uint8_t c64chips_peek(C64Chips& chips, std::uint16_t address, std::uint8_t memory,
                           std::uint64_t cycle) {
  return read_at(chips, address, memory, cycle, false);
}

void c64chips_write(C64Chips& chips, std::uint16_t address, std::uint8_t value,
                    std::uint64_t cycle) {
  c64chips_advance(chips, cycle);
  switch (chip_at(address)) {
    case Chip::VIC:
      write_vic(chips.vic, address & 0x3F, value);
      break;
    case Chip::CIA1:
      write_cia(chips.cia1, address & 0xF, value);
      break;
    case Chip::CIA2:
      write_cia(chips.cia2, address & 0xF, value);
      break;
    default:
      // Compares whole 1 KB blocks, so $D7FF matches and $D800 does not.
      if (chips.sid_log != nullptr && (address >> 10) == (0xD400 >> 10))
        chips.sid_log->push_back({cycle, address, value});
      break;
  }
  note_nmi(chips);
}

// Neither line query advances the chips; the caller does that first.
bool c64chips_irq(const C64Chips& chips) { return cia_line(chips.cia1) || vic_line(chips.vic); }

bool c64chips_nmi(const C64Chips& chips) { return cia_line(chips.cia2); }

bool c64chips_takenmi(C64Chips& chips) {
  const bool rose = chips.nmi_pending;
  chips.nmi_pending = false;
  return rose;
}

std::uint64_t c64chips_nextevent(C64Chips& chips, std::uint64_t cycle) {
  c64chips_advance(chips, cycle);
  std::uint64_t next = std::min(cia_event(chips.cia1), cia_event(chips.cia2));
  // Each chip is judged by itself, so a CIA line already up does not hide a coming raster
  // interrupt.
  if ((chips.vic.mask & VIC_RASTER) && !vic_line(chips.vic))
    next = std::min(next, raster_after(chips.vic, chips.vic.now));
  return next;
}
