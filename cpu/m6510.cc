#include "m6510.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string_view>

#include "../frontend/registries.h"
#include "../io/c64_chips.h"
#include "../platform/textcopy.h"
#include "../target/target_access.h"
#include "m6510_table.h"

const char* const m6510_stopnames[8] = {"breakpoint", "jam", "trap",  "limit",
                                        "interrupt",  "brk", "watch", "return"};

namespace {

// The dispatch below only pays off when every per-opcode template folds into
// its case, with the registers kept in host registers across the loop.
#if defined(__GNUC__)
#define M6510_INLINE inline __attribute__((always_inline))
#define M6510_NOINLINE __attribute__((noinline))
#else
#define M6510_INLINE inline
#define M6510_NOINLINE
#endif

// Each way to memory reads (a load of data), writes (a store) and fetches
// (an opcode or operand byte at PC, which no watchpoint sees).

// The c64 main buffer, at the offset the c64 model gives every address (its
// low 16 bits, which a 16-bit address already is).
struct FastMemory {
  std::uint8_t* ram;
  M6510_INLINE std::uint8_t fetch(std::uint16_t address) const { return ram[address]; }
  M6510_INLINE std::uint8_t read(std::uint16_t address) const { return ram[address]; }
  M6510_INLINE void write(std::uint16_t address, std::uint8_t value) const { ram[address] = value; }
};

struct BytePath {
  M6510_INLINE std::uint8_t fetch(std::uint16_t address) const { return target_readbyte(address); }
  M6510_INLINE std::uint8_t read(std::uint16_t address) const { return target_readbyte(address); }
  M6510_INLINE void write(std::uint16_t address, std::uint8_t value) const {
    target_writebyte(address, value);
  }
};

// A way to memory with the chips on the bus: loads and stores of
// $D000-$DFFF (one compare on the high nibble) also reach the chips, at the
// cycle the stretch has reached, and note that the chips were touched so the
// stretch can end after the instruction and the next event be worked out
// again. Memory itself is the way the core would take without chips (the
// flat buffer or the byte path), chosen when the core is built: a choice
// made at each fetch cost the monitor's runs a sixth of their speed. The
// clock is bound to the running stretch (bind_clock).
template <class Inner>
struct ChipMemory {
  Inner inner;
  C64Chips* chips;
  // The stretch's cycles still to run as of the instruction's end, a copy
  // that each instruction makes (sync): the stretch's own count stays in a
  // host register.
  std::int64_t* left = nullptr;
  std::uint64_t end = 0;  // the cycle at which `left` would be 0
  bool* touched = nullptr;
  M6510_INLINE void sync(std::int64_t cycles_left) const { *left = cycles_left; }
  M6510_INLINE std::uint64_t now() const { return end - static_cast<std::uint64_t>(*left); }
  M6510_INLINE std::uint8_t fetch(std::uint16_t address) const { return inner.fetch(address); }
  M6510_INLINE std::uint8_t read(std::uint16_t address) const {
    const std::uint8_t value = inner.read(address);
    if (__builtin_expect((address >> 12) != 0xD, 1)) return value;
    return chip_read(address, value);
  }
  M6510_INLINE void write(std::uint16_t address, std::uint8_t value) const {
    inner.write(address, value);
    if (__builtin_expect((address >> 12) == 0xD, 0)) chip_write(address, value);
  }
  // Out of the way of the plain accesses, which then keep their registers.
  __attribute__((noinline, cold)) std::uint8_t chip_read(std::uint16_t address,
                                                         std::uint8_t value) const {
    *touched = true;
    return c64chips_read(*chips, address, value, now());
  }
  __attribute__((noinline, cold)) void chip_write(std::uint16_t address, std::uint8_t value) const {
    *touched = true;
    c64chips_write(*chips, address, value, now());
  }
};

// The modes whose operand can be an address of $D000-$DFFF: zero page, the
// stack and the vectors never are, so the instructions of every other mode
// pay nothing for the chips.
constexpr bool reaches_io(std::uint8_t mode) {
  return mode == AM_ABSOLUTE || mode == AM_ABSOLUTE_X || mode == AM_ABSOLUTE_Y ||
         mode == AM_INDIRECT_X || mode == AM_INDIRECT_Y || mode == AM_INDIRECT;
}

template <class Mem>
constexpr bool has_chips = false;
template <class Inner>
constexpr bool has_chips<ChipMemory<Inner>> = true;
template <class Inner>
struct WatchedMemory;
template <class Inner>
constexpr bool has_chips<WatchedMemory<Inner>> = has_chips<Inner>;

M6510_INLINE bool bit_at(const std::uint8_t (&bits)[M6510_BREAKBYTES], std::uint16_t address) {
  return (bits[address >> 3] >> (address & 7)) & 1;
}

// Another way to memory that also notes the first watched load or store of
// an instruction in the record; `hit` is cleared before each instruction.
template <class Inner>
struct WatchedMemory {
  Inner inner;
  M6510* cpu;
  bool* hit;
  M6510_INLINE void note(const std::uint8_t (&bits)[M6510_BREAKBYTES], std::uint16_t address,
                         bool store) const {
    if (!*hit && bit_at(bits, address)) {
      *hit = true;
      cpu->watch_hit_address = address;
      cpu->watch_hit_store = store;
    }
  }
  M6510_INLINE void sync(std::int64_t cycles_left) const {
    if constexpr (requires { inner.sync(cycles_left); }) inner.sync(cycles_left);
  }
  M6510_INLINE std::uint8_t fetch(std::uint16_t address) const { return inner.fetch(address); }
  M6510_INLINE std::uint8_t read(std::uint16_t address) const {
    note(cpu->watch_load, address, false);
    return inner.read(address);
  }
  M6510_INLINE void write(std::uint16_t address, std::uint8_t value) const {
    note(cpu->watch_store, address, true);
    inner.write(address, value);
  }
};

// The flat buffer exactly when the byte path would end in it.
std::uint8_t* fast_memory(const M6510& cpu) {
  if (cpu.byte_path) return nullptr;
  const std::span<std::uint8_t> flat = target_flatmemory();
  return flat.empty() ? nullptr : flat.data();
}

// The registers as the loop keeps them: a local record that every operation
// below takes by reference and inlines, so that the compiler keeps its fields
// in host registers for a whole run; load and store move them from and to
// the M6510 record at the run's ends.
//
// N and Z live together in `nz`, mostly as the byte they were last taken
// from, so most instructions set both with one move: Z is set when the low
// byte is 0, N when bit 7 or bit 8 is (bit 8 gives N with Z, which no single
// byte does).
struct Core {
  std::uint16_t pc;
  std::uint8_t a, x, y, sp;
  std::uint16_t nz;
  std::uint8_t c;  // 0 or 1
  // V, D and I, in place, kept in memory (the record's P during a run): few
  // instructions touch them, and the registers go to the ones most do.
  std::uint8_t* vdi;
  // Cycles still to run in this stretch: each instruction takes its own off
  // (the count may end below 0).
  std::int64_t left;
};

constexpr std::uint8_t VDI_BITS = M6510_FLAG_V | M6510_FLAG_D | M6510_FLAG_I;

M6510_INLINE bool n_set(const Core& s) { return (s.nz & 0x180) != 0; }
M6510_INLINE bool v_set(const Core& s) { return (*s.vdi & M6510_FLAG_V) != 0; }
M6510_INLINE bool decimal(const Core& s) { return (*s.vdi & M6510_FLAG_D) != 0; }
M6510_INLINE void set_v(Core& s, bool on) {
  *s.vdi = static_cast<std::uint8_t>((*s.vdi & ~M6510_FLAG_V) | (on ? M6510_FLAG_V : 0));
}
M6510_INLINE bool z_set(const Core& s) { return static_cast<std::uint8_t>(s.nz) == 0; }

// N from bit 7 of `n`, Z set when `z` is 0.
M6510_INLINE void set_n_z(Core& s, unsigned n, unsigned z) {
  const unsigned bit7 = n & 0x80;
  s.nz = static_cast<std::uint16_t>((z & 0xFF) != 0 ? bit7 | 1 : bit7 << 1);
}

M6510_INLINE std::uint8_t status(const Core& s) {
  return static_cast<std::uint8_t>((n_set(s) ? M6510_FLAG_N : 0) | (*s.vdi & VDI_BITS) |
                                   M6510_FLAG_U | (z_set(s) ? M6510_FLAG_Z : 0) | s.c);
}

M6510_INLINE void set_status(Core& s, std::uint8_t p) {
  set_n_z(s, p, (p & M6510_FLAG_Z) ? 0 : 1);
  *s.vdi = p & VDI_BITS;
  s.c = p & M6510_FLAG_C;
}

// Field by field: a copy of the whole record would make the compiler keep
// it as one block in memory.
M6510_INLINE void load(Core& s, M6510& cpu) {
  s.vdi = &cpu.p;
  s.pc = cpu.pc;
  s.a = cpu.a;
  s.x = cpu.x;
  s.y = cpu.y;
  s.sp = cpu.sp;
  set_status(s, cpu.p);
}

// The cycles are the caller's: the record counts them, the stretch's `left`
// tells how many it took.
M6510_INLINE void store(M6510& cpu, const Core& s) {
  cpu.pc = s.pc;
  cpu.a = s.a;
  cpu.x = s.x;
  cpu.y = s.y;
  cpu.sp = s.sp;
  cpu.p = status(s);
}

template <class Mem>
M6510_INLINE void push(Core& s, Mem m, std::uint8_t value) {
  m.write(static_cast<std::uint16_t>(0x100 | s.sp), value);
  --s.sp;
}

template <class Mem>
M6510_INLINE std::uint8_t pull(Core& s, Mem m) {
  ++s.sp;
  return m.read(static_cast<std::uint16_t>(0x100 | s.sp));
}

template <class Mem>
M6510_INLINE std::uint16_t read_word(Mem m, std::uint16_t address) {
  const unsigned low = m.read(address);
  const unsigned high = m.read(static_cast<std::uint16_t>(address + 1));
  return static_cast<std::uint16_t>(low | high << 8);
}

template <class Mem>
M6510_INLINE std::uint16_t fetch_word(Core& s, Mem m) {
  const unsigned low = m.fetch(s.pc);
  const unsigned high = m.fetch(static_cast<std::uint16_t>(s.pc + 1));
  const auto word = static_cast<std::uint16_t>(low | high << 8);
  s.pc = static_cast<std::uint16_t>(s.pc + 2);
  return word;
}

// An operand's effective address, and the address before indexing (the
// unstable stores take its high byte; a page crossing is where they differ).
struct Address {
  std::uint16_t ea;
  std::uint16_t base;
};

M6510_INLINE bool crossed(Address ad) { return ((ad.ea ^ ad.base) & 0xFF00) != 0; }

M6510_INLINE Address indexed(std::uint16_t base, std::uint8_t index) {
  return {static_cast<std::uint16_t>(base + index), base};
}

template <std::uint8_t MODE, class Mem>
M6510_INLINE Address operand(Core& s, Mem m) {
  if constexpr (MODE == AM_IMMEDIATE) {
    const std::uint16_t at = s.pc++;
    return {at, at};
  } else if constexpr (MODE == AM_ZEROPAGE) {
    const std::uint16_t at = m.fetch(s.pc++);
    return {at, at};
  } else if constexpr (MODE == AM_ZEROPAGE_X || MODE == AM_ZEROPAGE_Y) {
    // Indexing stays in page zero.
    const std::uint8_t index = MODE == AM_ZEROPAGE_X ? s.x : s.y;
    const std::uint16_t at = static_cast<std::uint8_t>(m.fetch(s.pc++) + index);
    return {at, at};
  } else if constexpr (MODE == AM_ABSOLUTE) {
    const std::uint16_t at = fetch_word(s, m);
    return {at, at};
  } else if constexpr (MODE == AM_ABSOLUTE_X) {
    return indexed(fetch_word(s, m), s.x);
  } else if constexpr (MODE == AM_ABSOLUTE_Y) {
    return indexed(fetch_word(s, m), s.y);
  } else if constexpr (MODE == AM_INDIRECT_X) {
    // The pointer and its high byte both stay in page zero.
    const std::uint8_t pointer = static_cast<std::uint8_t>(m.fetch(s.pc++) + s.x);
    const unsigned low = m.read(pointer);
    const unsigned high = m.read(static_cast<std::uint8_t>(pointer + 1));
    const std::uint16_t at = static_cast<std::uint16_t>(low | high << 8);
    return {at, at};
  } else if constexpr (MODE == AM_INDIRECT_Y) {
    const std::uint8_t pointer = m.fetch(s.pc++);
    const unsigned low = m.read(pointer);
    const unsigned high = m.read(static_cast<std::uint8_t>(pointer + 1));
    return indexed(static_cast<std::uint16_t>(low | high << 8), s.y);
  } else {
    static_assert(MODE == AM_IMMEDIATE, "no operand address in this mode");
  }
}

M6510_INLINE void set_nz(Core& s, std::uint8_t value) { s.nz = value; }

M6510_INLINE void compare(Core& s, std::uint8_t reg, std::uint8_t value) {
  s.c = reg >= value;
  set_nz(s, static_cast<std::uint8_t>(reg - value));
}

// The results of an instruction's decimal mode, computed out of line: it is
// rare, and inlined its temporaries would take host registers from the
// emulated ones in every other instruction.
struct DecimalResult {
  std::uint8_t a, c;
  std::uint8_t n, z;  // N from bit 7 of n, Z when z is 0
  bool v;
};

// Decimal mode as the NMOS part computes it: each digit is corrected on its
// own (so invalid digits give the part's results too); Z comes from the
// binary sum, N and V from the sum with only the low digit corrected, C from
// the corrected high digit.
M6510_NOINLINE DecimalResult adc_decimal(unsigned a, unsigned value, unsigned carry) {
  const unsigned binary = a + value + carry;
  unsigned low = (a & 0x0F) + (value & 0x0F) + carry;
  unsigned high = (a & 0xF0) + (value & 0xF0);
  if (low > 0x09) low += 0x06;
  if (low > 0x0F) high += 0x10;
  DecimalResult r{};
  r.n = static_cast<std::uint8_t>(high);
  r.z = static_cast<std::uint8_t>(binary);
  r.v = ((~(a ^ value) & (a ^ high)) & 0x80) != 0;
  if (high > 0x90) high += 0x60;
  r.c = high > 0xFF;
  r.a = static_cast<std::uint8_t>((high & 0xF0) | (low & 0x0F));
  return r;
}

M6510_INLINE void adc(Core& s, std::uint8_t value) {
  const unsigned a = s.a;
  if (decimal(s)) [[unlikely]] {
    const DecimalResult r = adc_decimal(a, value, s.c);
    s.a = r.a;
    s.c = r.c;
    set_n_z(s, r.n, r.z);
    set_v(s, r.v);
    return;
  }
  const unsigned binary = a + value + s.c;
  set_v(s, ((~(a ^ value) & (a ^ binary)) & 0x80));
  s.c = binary > 0xFF;
  s.a = static_cast<std::uint8_t>(binary);
  set_nz(s, s.a);
}

// Every flag comes from the binary difference, in decimal mode too; only the
// accumulator is corrected, digit by digit.
M6510_NOINLINE std::uint8_t sbc_decimal(unsigned a, unsigned value, unsigned borrow) {
  int low = static_cast<int>(a & 0x0F) - static_cast<int>(value & 0x0F) - static_cast<int>(borrow);
  int high = static_cast<int>(a >> 4) - static_cast<int>(value >> 4);
  if (low < 0) {
    low -= 6;
    --high;
  }
  if (high < 0) high -= 6;
  return static_cast<std::uint8_t>((high << 4) | (low & 0x0F));
}

M6510_INLINE void sbc(Core& s, std::uint8_t value) {
  const unsigned a = s.a;
  const unsigned borrow = 1u - s.c;
  const unsigned binary = a - value - borrow;
  set_v(s, (((a ^ value) & (a ^ binary)) & 0x80));
  s.c = binary < 0x100;
  set_nz(s, static_cast<std::uint8_t>(binary));
  if (decimal(s)) [[unlikely]] {
    s.a = sbc_decimal(a, value, borrow);
    return;
  }
  s.a = static_cast<std::uint8_t>(binary);
}

// AND, then ROR of the accumulator. In decimal mode N is the old carry, V the
// change of bit 6, and each digit of the rotated value is corrected when the
// digit of the AND result (plus its own low bit) is above 5; the high digit's
// correction also gives the carry.
M6510_NOINLINE DecimalResult arr_decimal(unsigned t, unsigned carry) {
  unsigned result = (t >> 1) | (carry << 7);
  DecimalResult r{};
  r.n = static_cast<std::uint8_t>(carry << 7);
  r.z = static_cast<std::uint8_t>(result);
  r.v = ((t ^ result) & 0x40) != 0;
  if ((t & 0x0F) + (t & 0x01) > 0x05) result = (result & 0xF0) | ((result + 0x06) & 0x0F);
  r.c = (t & 0xF0) + (t & 0x10) > 0x50;
  if (r.c) result = (result + 0x60) & 0xFF;
  r.a = static_cast<std::uint8_t>(result);
  return r;
}

M6510_INLINE void arr(Core& s, std::uint8_t value) {
  const unsigned t = s.a & value;
  if (decimal(s)) [[unlikely]] {
    const DecimalResult r = arr_decimal(t, s.c);
    s.a = r.a;
    s.c = r.c;
    set_n_z(s, r.n, r.z);
    set_v(s, r.v);
    return;
  }
  const unsigned result = (t >> 1) | (unsigned{s.c} << 7);
  s.a = static_cast<std::uint8_t>(result);
  set_nz(s, s.a);
  s.c = (result >> 6) & 1;
  set_v(s, ((result ^ (result << 1)) & 0x40));
}

template <M6510Op OP>
M6510_INLINE void read_op(Core& s, std::uint8_t value) {
  if constexpr (OP == M6510_OP_LDA) {
    set_nz(s, s.a = value);
  } else if constexpr (OP == M6510_OP_LDX) {
    set_nz(s, s.x = value);
  } else if constexpr (OP == M6510_OP_LDY) {
    set_nz(s, s.y = value);
  } else if constexpr (OP == M6510_OP_ADC) {
    adc(s, value);
  } else if constexpr (OP == M6510_OP_SBC) {
    sbc(s, value);
  } else if constexpr (OP == M6510_OP_AND) {
    set_nz(s, s.a &= value);
  } else if constexpr (OP == M6510_OP_ORA) {
    set_nz(s, s.a |= value);
  } else if constexpr (OP == M6510_OP_EOR) {
    set_nz(s, s.a ^= value);
  } else if constexpr (OP == M6510_OP_CMP) {
    compare(s, s.a, value);
  } else if constexpr (OP == M6510_OP_CPX) {
    compare(s, s.x, value);
  } else if constexpr (OP == M6510_OP_CPY) {
    compare(s, s.y, value);
  } else if constexpr (OP == M6510_OP_BIT) {
    set_n_z(s, value, s.a & value);
    set_v(s, value & M6510_FLAG_V);
  } else if constexpr (OP == M6510_OP_LAX) {
    set_nz(s, s.a = s.x = value);
  } else if constexpr (OP == M6510_OP_LAS) {
    set_nz(s, s.a = s.x = s.sp = value & s.sp);
  } else if constexpr (OP == M6510_OP_ANC) {
    set_nz(s, s.a &= value);
    s.c = s.a >> 7;
  } else if constexpr (OP == M6510_OP_ALR) {
    const std::uint8_t t = s.a & value;
    s.c = t & 1;
    set_nz(s, s.a = t >> 1);
  } else if constexpr (OP == M6510_OP_ARR) {
    arr(s, value);
  } else if constexpr (OP == M6510_OP_SBX) {
    const std::uint8_t t = s.a & s.x;
    s.c = t >= value;
    set_nz(s, s.x = static_cast<std::uint8_t>(t - value));
  } else if constexpr (OP == M6510_OP_ANE) {
    set_nz(s, s.a = (s.a | 0xEE) & s.x & value);
  } else if constexpr (OP == M6510_OP_LXA) {
    set_nz(s, s.a = s.x = (s.a | 0xEE) & value);
  } else {
    static_assert(OP == M6510_OP_NOP);
  }
}

// The unstable stores: the value is the register AND (H + 1), H the high byte
// of the address before indexing, and when indexing crosses a page the value
// also replaces the high byte of the address written.
template <class Mem>
M6510_INLINE void store_unstable(Mem m, Address ad, std::uint8_t reg) {
  const std::uint8_t value = reg & static_cast<std::uint8_t>((ad.base >> 8) + 1);
  std::uint16_t at = ad.ea;
  if (crossed(ad)) at = static_cast<std::uint16_t>(value << 8 | (at & 0xFF));
  m.write(at, value);
}

template <M6510Op OP, class Mem>
M6510_INLINE void store_op(Core& s, Mem m, Address ad) {
  if constexpr (OP == M6510_OP_STA) {
    m.write(ad.ea, s.a);
  } else if constexpr (OP == M6510_OP_STX) {
    m.write(ad.ea, s.x);
  } else if constexpr (OP == M6510_OP_STY) {
    m.write(ad.ea, s.y);
  } else if constexpr (OP == M6510_OP_SAX) {
    m.write(ad.ea, s.a & s.x);
  } else if constexpr (OP == M6510_OP_SHA) {
    store_unstable(m, ad, s.a & s.x);
  } else if constexpr (OP == M6510_OP_SHX) {
    store_unstable(m, ad, s.x);
  } else if constexpr (OP == M6510_OP_SHY) {
    store_unstable(m, ad, s.y);
  } else {
    static_assert(OP == M6510_OP_TAS);
    s.sp = s.a & s.x;
    store_unstable(m, ad, s.sp);
  }
}

template <M6510Op OP>
M6510_INLINE std::uint8_t modify_op(Core& s, std::uint8_t value) {
  if constexpr (OP == M6510_OP_ASL || OP == M6510_OP_SLO) {
    s.c = value >> 7;
    value = static_cast<std::uint8_t>(value << 1);
  } else if constexpr (OP == M6510_OP_LSR || OP == M6510_OP_SRE) {
    s.c = value & 1;
    value = value >> 1;
  } else if constexpr (OP == M6510_OP_ROL || OP == M6510_OP_RLA) {
    const std::uint8_t out = value >> 7;
    value = static_cast<std::uint8_t>(value << 1 | s.c);
    s.c = out;
  } else if constexpr (OP == M6510_OP_ROR || OP == M6510_OP_RRA) {
    const std::uint8_t out = value & 1;
    value = static_cast<std::uint8_t>(value >> 1 | s.c << 7);
    s.c = out;
  } else if constexpr (OP == M6510_OP_INC || OP == M6510_OP_ISC) {
    ++value;
  } else {
    static_assert(OP == M6510_OP_DEC || OP == M6510_OP_DCP);
    --value;
  }
  if constexpr (OP == M6510_OP_SLO) {
    set_nz(s, s.a |= value);
  } else if constexpr (OP == M6510_OP_RLA) {
    set_nz(s, s.a &= value);
  } else if constexpr (OP == M6510_OP_SRE) {
    set_nz(s, s.a ^= value);
  } else if constexpr (OP == M6510_OP_RRA) {
    adc(s, value);
  } else if constexpr (OP == M6510_OP_ISC) {
    sbc(s, value);
  } else if constexpr (OP == M6510_OP_DCP) {
    compare(s, s.a, value);
  } else {
    set_nz(s, value);
  }
  return value;
}

template <M6510Op OP, class Mem>
M6510_INLINE void implied_op(Core& s, Mem m) {
  if constexpr (OP == M6510_OP_TAX) {
    set_nz(s, s.x = s.a);
  } else if constexpr (OP == M6510_OP_TAY) {
    set_nz(s, s.y = s.a);
  } else if constexpr (OP == M6510_OP_TXA) {
    set_nz(s, s.a = s.x);
  } else if constexpr (OP == M6510_OP_TYA) {
    set_nz(s, s.a = s.y);
  } else if constexpr (OP == M6510_OP_TSX) {
    set_nz(s, s.x = s.sp);
  } else if constexpr (OP == M6510_OP_TXS) {
    s.sp = s.x;
  } else if constexpr (OP == M6510_OP_INX) {
    set_nz(s, ++s.x);
  } else if constexpr (OP == M6510_OP_INY) {
    set_nz(s, ++s.y);
  } else if constexpr (OP == M6510_OP_DEX) {
    set_nz(s, --s.x);
  } else if constexpr (OP == M6510_OP_DEY) {
    set_nz(s, --s.y);
  } else if constexpr (OP == M6510_OP_CLC) {
    s.c = 0;
  } else if constexpr (OP == M6510_OP_SEC) {
    s.c = 1;
  } else if constexpr (OP == M6510_OP_CLI) {
    *s.vdi &= ~M6510_FLAG_I;
  } else if constexpr (OP == M6510_OP_SEI) {
    *s.vdi |= M6510_FLAG_I;
  } else if constexpr (OP == M6510_OP_CLD) {
    *s.vdi &= ~M6510_FLAG_D;
  } else if constexpr (OP == M6510_OP_SED) {
    *s.vdi |= M6510_FLAG_D;
  } else if constexpr (OP == M6510_OP_CLV) {
    set_v(s, false);
  } else if constexpr (OP == M6510_OP_PHA) {
    push(s, m, s.a);
  } else if constexpr (OP == M6510_OP_PHP) {
    push(s, m, status(s) | M6510_FLAG_B);
  } else if constexpr (OP == M6510_OP_PLA) {
    set_nz(s, s.a = pull(s, m));
  } else {
    static_assert(OP == M6510_OP_PLP);
    set_status(s, pull(s, m));
  }
}

template <M6510Op OP>
M6510_INLINE bool branch_taken(const Core& s) {
  if constexpr (OP == M6510_OP_BPL) return !n_set(s);
  if constexpr (OP == M6510_OP_BMI) return n_set(s);
  if constexpr (OP == M6510_OP_BVC) return !v_set(s);
  if constexpr (OP == M6510_OP_BVS) return v_set(s);
  if constexpr (OP == M6510_OP_BCC) return s.c == 0;
  if constexpr (OP == M6510_OP_BCS) return s.c != 0;
  if constexpr (OP == M6510_OP_BNE) return !z_set(s);
  if constexpr (OP == M6510_OP_BEQ) return z_set(s);
}

template <class Mem>
M6510_INLINE void interrupt(Core& s, Mem m, std::uint16_t return_to, std::uint8_t pushed_p,
                            std::uint16_t vector) {
  push(s, m, static_cast<std::uint8_t>(return_to >> 8));
  push(s, m, static_cast<std::uint8_t>(return_to));
  push(s, m, pushed_p);
  *s.vdi |= M6510_FLAG_I;
  s.pc = read_word(m, vector);
}

// Control transfers; true when the instruction stops a run (a trap or a jam).
template <M6510Op OP, std::uint8_t MODE, class Mem>
M6510_INLINE bool control_op(Core& s, Mem m, std::uint16_t at) {
  if constexpr (OP == M6510_OP_JMP) {
    if constexpr (MODE == AM_ABSOLUTE) {
      s.pc = fetch_word(s, m);
    } else {
      // The pointer's high byte comes from the start of its page when the
      // pointer ends one.
      const std::uint16_t pointer = fetch_word(s, m);
      const unsigned low = m.read(pointer);
      const unsigned high =
          m.read(static_cast<std::uint16_t>((pointer & 0xFF00) | ((pointer + 1) & 0xFF)));
      s.pc = static_cast<std::uint16_t>(low | high << 8);
    }
    return s.pc == at;
  } else if constexpr (OP == M6510_OP_JSR) {
    // The high byte of the target is fetched after the return address is
    // pushed, as the processor does it.
    const unsigned low = m.fetch(s.pc++);
    push(s, m, static_cast<std::uint8_t>(s.pc >> 8));
    push(s, m, static_cast<std::uint8_t>(s.pc));
    const unsigned high = m.fetch(s.pc);
    s.pc = static_cast<std::uint16_t>(low | high << 8);
    return false;
  } else if constexpr (OP == M6510_OP_RTS) {
    const unsigned low = pull(s, m);
    const unsigned high = pull(s, m);
    s.pc = static_cast<std::uint16_t>((low | high << 8) + 1);
    return false;
  } else if constexpr (OP == M6510_OP_RTI) {
    set_status(s, pull(s, m));
    const unsigned low = pull(s, m);
    const unsigned high = pull(s, m);
    s.pc = static_cast<std::uint16_t>(low | high << 8);
    return false;
  } else if constexpr (OP == M6510_OP_BRK) {
    interrupt(s, m, static_cast<std::uint16_t>(at + 2), status(s) | M6510_FLAG_B, M6510_VECTOR_IRQ);
    return false;
  } else if constexpr (OP == M6510_OP_JAM) {
    s.pc = at;
    return true;
  } else {
    const auto offset = static_cast<std::int8_t>(m.fetch(s.pc++));
    if (!branch_taken<OP>(s)) return false;
    const auto target = static_cast<std::uint16_t>(s.pc + offset);
    s.left -= ((target ^ s.pc) & 0xFF00) ? 2 : 1;
    s.pc = target;
    return target == at;
  }
}

// One instruction whose opcode has been fetched from `at`; true when it stops
// a run.
template <std::uint8_t OPCODE, class Mem>
M6510_INLINE bool execute(Core& s, Mem m, std::uint16_t at) {
  constexpr M6510Row row = m6510_table[OPCODE];
  constexpr std::uint8_t mode = myOpcodes[OPCODE].mode;
  constexpr M6510Group group = m6510_group(row.op);
  s.left -= row.cycles;
  if constexpr (has_chips<Mem> && reaches_io(mode)) m.sync(s.left);
  if constexpr (group == M6510_GROUP_READ) {
    if constexpr (mode != AM_IMPLIED) {
      const Address ad = operand<mode>(s, m);
      if constexpr (row.penalty == M6510_PENALTY_PAGE) s.left -= crossed(ad);
      if constexpr (has_chips<Mem> && reaches_io(mode) && row.penalty == M6510_PENALTY_PAGE)
        m.sync(s.left);
      // An immediate value is an operand byte at PC, fetched, not loaded.
      if constexpr (mode == AM_IMMEDIATE) {
        read_op<row.op>(s, m.fetch(ad.ea));
      } else {
        read_op<row.op>(s, m.read(ad.ea));
      }
    }
  } else if constexpr (group == M6510_GROUP_STORE) {
    store_op<row.op>(s, m, operand<mode>(s, m));
  } else if constexpr (group == M6510_GROUP_RMW) {
    if constexpr (mode == AM_ACCUMULATOR) {
      s.a = modify_op<row.op>(s, s.a);
    } else {
      const Address ad = operand<mode>(s, m);
      m.write(ad.ea, modify_op<row.op>(s, m.read(ad.ea)));
    }
  } else if constexpr (group == M6510_GROUP_IMPLIED) {
    implied_op<row.op>(s, m);
  } else {
    return control_op<row.op, mode>(s, m, at);
  }
  return false;
}

// An instruction that stops a run leaves PC at its opcode: a jam opcode or a
// trap.
M6510_INLINE bool jams(std::uint8_t opcode) { return m6510_table[opcode].op == M6510_OP_JAM; }

// Every opcode, as the two hexadecimal digits X(H, L) takes.
#define M6510_ROW(X, H) \
  X(H, 0)               \
  X(H, 1)               \
  X(H, 2)               \
  X(H, 3)               \
  X(H, 4) X(H, 5) X(H, 6) X(H, 7) X(H, 8) X(H, 9) X(H, A) X(H, B) X(H, C) X(H, D) X(H, E) X(H, F)
#define M6510_OPCODES(X) \
  M6510_ROW(X, 0)        \
  M6510_ROW(X, 1)        \
  M6510_ROW(X, 2)        \
  M6510_ROW(X, 3)        \
  M6510_ROW(X, 4)        \
  M6510_ROW(X, 5)        \
  M6510_ROW(X, 6)        \
  M6510_ROW(X, 7)        \
  M6510_ROW(X, 8)        \
  M6510_ROW(X, 9)        \
  M6510_ROW(X, A) M6510_ROW(X, B) M6510_ROW(X, C) M6510_ROW(X, D) M6510_ROW(X, E) M6510_ROW(X, F)

// One instruction on the record's registers, out of line (a step): its
// cycles, and whether it stops a run.
struct Step {
  bool stopped;
  std::uint8_t cycles;
};

#define M6510_CASE(H, L)                   \
  case 0x##H##L:                           \
    stopped = execute<0x##H##L>(s, m, at); \
    break;

// Binds a chip memory's clock to a stretch whose `left` starts at `budget`.
template <class Mem>
M6510_INLINE void bind_clock(Mem& m, const M6510& cpu, std::int64_t* left, std::int64_t budget,
                             bool* touched) {
  if constexpr (has_chips<Mem>) {
    if constexpr (requires { m.touched; }) {
      m.left = left;
      m.end = cpu.cycles + static_cast<std::uint64_t>(budget);
      m.touched = touched;
    } else {
      bind_clock(m.inner, cpu, left, budget, touched);
    }
  } else {
    (void)m, (void)cpu, (void)left, (void)budget, (void)touched;
  }
}

template <class Mem>
Step step_record(M6510& cpu, Mem m) {
  Core s;
  load(s, cpu);
  s.left = 0;
  bool touched = false;
  std::int64_t clock = 0;
  bind_clock(m, cpu, &clock, 0, &touched);
  const std::uint16_t at = s.pc++;
  bool stopped = false;
  switch (m.fetch(at)) { M6510_OPCODES(M6510_CASE) }
  store(cpu, s);
  return {stopped, static_cast<std::uint8_t>(-s.left)};
}

#undef M6510_CASE

// The instructions that load or store at their operand's address when it can
// be one of the chips' (JMP and JSR of that mode only jump).
template <std::uint8_t OPCODE>
constexpr bool probes_io() {
  constexpr M6510Row row = m6510_table[OPCODE];
  constexpr std::uint8_t mode = myOpcodes[OPCODE].mode;
  constexpr M6510Group group = m6510_group(row.op);
  if constexpr (!reaches_io(mode)) return false;
  if constexpr (group == M6510_GROUP_CONTROL) return row.op == M6510_OP_JMP && mode == AM_INDIRECT;
  return group == M6510_GROUP_READ || group == M6510_GROUP_STORE || group == M6510_GROUP_RMW;
}

// Whether the instruction whose opcode was fetched would load or store in
// $D000-$DFFF, worked out on a copy of the registers: what it fetches and
// loads for its address is what the instruction itself then takes again.
template <std::uint8_t OPCODE, class Mem>
M6510_INLINE bool touches_chips(Core probe, Mem m) {
  constexpr std::uint8_t mode = myOpcodes[OPCODE].mode;
  std::uint16_t address;
  if constexpr (mode == AM_INDIRECT)
    address = fetch_word(probe, m);  // the pointer's two bytes share a page
  else
    address = operand<mode>(probe, m).ea;
  return __builtin_expect((address >> 12) == 0xD, 0);
}

M6510_INLINE bool break_at(const M6510& cpu, std::uint16_t address) {
  return bit_at(cpu.breakpoints, address);
}

constexpr std::uint8_t OPCODE_BRK = 0x00;

// How many cycles may pass between two polls of the interrupt flag when
// nothing else is checked before each instruction.
constexpr std::uint64_t POLL_CYCLES = 8192;
// A stretch's cycles fit `left` with room for the instruction that ends it.
constexpr std::uint64_t LONGEST_STRETCH = std::uint64_t{1} << 62;

// No stop: the run goes on.
constexpr auto GO_ON = static_cast<M6510Stop>(0xFF);
// No stop either: the instruction at PC reaches the chips and runs on its own.
constexpr auto CHIP_ACCESS = static_cast<M6510Stop>(0xFE);

M6510_INLINE bool interrupted(const M6510& cpu) {
  return cpu.interrupt != nullptr && *cpu.interrupt != 0;
}

// The conditions tested before an instruction other than the first one, in
// their order.
template <class Mem>
M6510_INLINE M6510Stop stop_before(const M6510& cpu, Mem m, std::uint16_t pc) {
  if (break_at(cpu, pc)) return M6510_STOP_BREAKPOINT;
  if (cpu.stop_brk && m.fetch(pc) == OPCODE_BRK) return M6510_STOP_BRK;
  if (interrupted(cpu)) return M6510_STOP_INTERRUPT;
  return GO_ON;
}

// What a run tests at every instruction: nothing but its budget; the
// conditions before an instruction and the return; those and the watchpoints.
enum Checks : std::uint8_t { CHECK_NONE, CHECK_EACH, CHECK_WATCH, CHECK_HISTORY };

// The registers before the instruction at s.pc, into the history's ring.
M6510_INLINE void remember(M6510& cpu, const Core& s, std::int64_t budget) {
  M6510History& history = *cpu.history;
  M6510Trace& entry = history.ring[history.count & (history.ring.size() - 1)];
  entry.cycles = cpu.cycles + static_cast<std::uint64_t>(budget - s.left);
  entry.pc = s.pc;
  entry.a = s.a;
  entry.x = s.x;
  entry.y = s.y;
  entry.sp = s.sp;
  entry.p = status(s);
  ++history.count;
}

// How a stretch of a run ended: GO_ON or the stop, and the cycles of its
// budget it did not use (below 0 when its last instruction went past).
struct Stretch {
  M6510Stop stop;
  std::int64_t left;
};

// One stretch of a run, `budget` cycles long unless an instruction stops it.
// The registers come from the record and go back to it, so that within the
// stretch the compiler holds them, and nothing of the run around it, in host
// registers. CHECKS says what is tested at every instruction besides the
// budget (the interrupt flag goes with the conditions before an
// instruction).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"  // the labels' table and computed gotos
template <class Mem, Checks CHECKS>
M6510_NOINLINE Stretch run_stretch(M6510& cpu, Mem memory, std::int64_t budget) {
  constexpr bool CHECKED = CHECKS != CHECK_NONE;
  constexpr bool WATCH = CHECKS >= CHECK_WATCH;
  constexpr bool HISTORY = CHECKS == CHECK_HISTORY;
  constexpr bool CHIPS = has_chips<Mem>;
  Core s;
  load(s, cpu);
  s.left = budget;
  bool hit = false;
  // With the chips, the stretch runs on plain memory: an instruction that
  // would reach them leaves it before it starts and runs alone
  // (chip_instruction), so that no call into the chips, with the registers
  // it would cost, sits in the instructions' code.
  const auto plain = [&] {
    if constexpr (CHIPS)
      return memory.inner;
    else
      return memory;
  }();
  const auto m = [&] {
    if constexpr (WATCH)
      return WatchedMemory<decltype(plain)>{plain, &cpu, &hit};
    else
      return plain;
  }();
  M6510Stop stop = GO_ON;
  std::uint16_t at;
  // Threaded dispatch: every instruction's code ends in the jump to the next
  // one's, so that each has its own indirect jump for the host to predict.
  // The table of labels and the computed gotos are a GNU extension (GCC and
  // Clang).
#define M6510_LABEL(H, L) &&op_##H##L,
  static const void* const next[256] = {M6510_OPCODES(M6510_LABEL)};
#undef M6510_LABEL
  // What follows each instruction once its own checks are done: the budget,
  // the checks before the next one, and the jump to it.
#define M6510_NEXT()                                 \
  do {                                               \
    if (s.left <= 0) goto done;                      \
    if constexpr (CHECKED) {                         \
      stop = stop_before(cpu, m, s.pc);              \
      if (stop != GO_ON) goto done;                  \
    }                                                \
    if constexpr (WATCH) hit = false;                \
    if constexpr (HISTORY) remember(cpu, s, budget); \
    at = s.pc++;                                     \
    goto* next[m.fetch(at)];                         \
  } while (false)
#define M6510_INSTRUCTION(H, L)                                                              \
  op_##H##L : {                                                                              \
    constexpr M6510Op op = m6510_table[0x##H##L].op;                                         \
    if constexpr (CHIPS && probes_io<0x##H##L>()) {                                          \
      if (touches_chips<0x##H##L>(s, plain)) goto chips;                                     \
    }                                                                                        \
    if (execute<0x##H##L>(s, m, at)) goto stopped;                                           \
    if constexpr (WATCH) {                                                                   \
      if (hit && (!HISTORY || cpu.watching)) {                                               \
        stop = M6510_STOP_WATCH;                                                             \
        goto done;                                                                           \
      }                                                                                      \
    }                                                                                        \
    constexpr bool unmasks = op == M6510_OP_CLI || op == M6510_OP_PLP || op == M6510_OP_RTI; \
    if constexpr (CHECKED && (op == M6510_OP_RTS || op == M6510_OP_RTI)) {                   \
      if (cpu.return_sp >= 0 && int{s.sp} > cpu.return_sp) {                                 \
        stop = M6510_STOP_RETURN;                                                            \
        goto done;                                                                           \
      }                                                                                      \
    }                                                                                        \
    /* I may have cleared under a raised IRQ */                                              \
    if constexpr (CHIPS && unmasks) goto done;                                               \
    M6510_NEXT();                                                                            \
  }
  if constexpr (HISTORY) remember(cpu, s, budget);
  at = s.pc++;
  goto* next[m.fetch(at)];
  M6510_OPCODES(M6510_INSTRUCTION)
#undef M6510_INSTRUCTION
#undef M6510_NEXT
stopped:
  stop = jams(m.fetch(s.pc)) ? M6510_STOP_JAM : M6510_STOP_TRAP;
  goto done;
chips:
  __attribute__((unused));  // the plain stretches have no chips to leave for
  s.pc = at;
  stop = CHIP_ACCESS;
done:
  store(cpu, s);
  cpu.jammed = stop == M6510_STOP_JAM;
  return {stop, s.left};
}
#pragma GCC diagnostic pop

// Enters the interrupt the chips assert, if any: an NMI on the rise of its
// line, else IRQ while I is clear. True when one was entered.
bool take_interrupt(M6510& cpu);

// The instruction at PC, which reaches the chips, on its own: the chips see
// its access at the cycle it ends, and the run's conditions after an
// instruction are tested as a stretch tests them.
template <class Mem, Checks CHECKS>
M6510_NOINLINE M6510Stop chip_instruction(M6510& cpu, Mem memory) {
  bool hit = false;
  Step step;
  if constexpr (CHECKS >= CHECK_WATCH)
    step = step_record(cpu, WatchedMemory<Mem>{memory, &cpu, &hit});
  else
    step = step_record(cpu, memory);
  cpu.cycles += step.cycles;
  if (step.stopped) {
    const M6510Stop stop = jams(memory.fetch(cpu.pc)) ? M6510_STOP_JAM : M6510_STOP_TRAP;
    cpu.jammed = stop == M6510_STOP_JAM;
    return stop;
  }
  if (hit && (CHECKS != CHECK_HISTORY || cpu.watching)) return M6510_STOP_WATCH;
  return GO_ON;
}

// A run: stretches up to the limit. While the interrupt flag is set and
// nothing is checked at every instruction, a stretch is at most POLL_CYCLES
// long and the flag is polled between two. With chips, a stretch also ends
// at their next event, and the interrupt they assert is entered between two.
template <class Mem, Checks CHECKS>
M6510Stop run_loop(M6510& cpu, Mem memory) {
  const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - cpu.cycles;
  const std::uint64_t end = cpu.cycle_limit > room ? std::numeric_limits<std::uint64_t>::max()
                                                   : cpu.cycles + cpu.cycle_limit;
  const bool polling = cpu.interrupt != nullptr;
  M6510Stop stop = interrupted(cpu) ? M6510_STOP_INTERRUPT : GO_ON;
  while (stop == GO_ON) {
    std::uint64_t stretch = std::min(end - cpu.cycles, polling ? POLL_CYCLES : LONGEST_STRETCH);
    if constexpr (has_chips<Mem>) {
      if (take_interrupt(cpu)) {
        if (cpu.cycles >= end) {
          stop = M6510_STOP_LIMIT;
          break;
        }
        if constexpr (CHECKS != CHECK_NONE) {
          stop = stop_before(cpu, memory, cpu.pc);
          if (stop != GO_ON) break;
        }
        stretch = std::min(end - cpu.cycles, polling ? POLL_CYCLES : LONGEST_STRETCH);
      }
      const std::uint64_t next = c64chips_nextevent(*cpu.chips, cpu.cycles);
      if (next != C64CHIPS_NEVER)
        stretch = next > cpu.cycles ? std::min(stretch, next - cpu.cycles) : 1;
    }
    const Stretch done = run_stretch<Mem, CHECKS>(cpu, memory, static_cast<std::int64_t>(stretch));
    cpu.cycles += static_cast<std::uint64_t>(static_cast<std::int64_t>(stretch) - done.left);
    stop = done.stop;
    if constexpr (has_chips<Mem>) {
      if (stop == CHIP_ACCESS) stop = chip_instruction<Mem, CHECKS>(cpu, memory);
    }
    if (stop == M6510_STOP_TRAP && cpu.run_through_traps) stop = GO_ON;
    if (stop != GO_ON) break;
    if (cpu.cycles >= end) {
      stop = M6510_STOP_LIMIT;
    } else if constexpr (CHECKS != CHECK_NONE) {
      stop = stop_before(cpu, memory, cpu.pc);
    } else if (interrupted(cpu)) {
      stop = M6510_STOP_INTERRUPT;
    }
  }
  return stop;
}

template <class Mem>
void step_one(M6510& cpu, Mem m) {
  const Step step = step_record(cpu, m);
  cpu.cycles += step.cycles;
  cpu.jammed = step.stopped && jams(m.fetch(cpu.pc));
}

bool any_breaks(const M6510& cpu) {
  for (std::uint8_t byte : cpu.breakpoints)
    if (byte != 0) return true;
  return false;
}

// Reset and interrupts are rare; they take the byte path, which reaches the
// same bytes as the fast one.
int enter_interrupt(M6510& cpu, std::uint16_t vector) {
  Core s;
  load(s, cpu);
  interrupt(s, BytePath{}, s.pc, status(s), vector);
  store(cpu, s);
  cpu.cycles += 7;
  return 7;
}

bool take_interrupt(M6510& cpu) {
  C64Chips& chips = *cpu.chips;
  c64chips_advance(chips, cpu.cycles);
  if (c64chips_takenmi(chips)) return enter_interrupt(cpu, M6510_VECTOR_NMI) != 0;
  if (c64chips_irq(chips) && !(cpu.p & M6510_FLAG_I))
    return enter_interrupt(cpu, M6510_VECTOR_IRQ) != 0;
  return false;
}

// A step with the chips on the bus, apart from the plain one so that the
// plain step stays as it was.
M6510_NOINLINE int step_with_chips(M6510& cpu) {
  const std::uint64_t before = cpu.cycles;
  if (take_interrupt(cpu)) return 7;
  if (std::uint8_t* ram = fast_memory(cpu))
    step_one(cpu, ChipMemory<FastMemory>{{ram}, cpu.chips});
  else
    step_one(cpu, ChipMemory<BytePath>{{}, cpu.chips});
  return static_cast<int>(cpu.cycles - before);
}

}  // namespace

void m6510_attachchips(M6510& cpu, C64Chips* chips) { cpu.chips = chips; }

int m6510_checkmachine(std::uint8_t machine) { return machine == MACHINE_C64 ? 0 : -1; }

void m6510_poweron(M6510& cpu) {
  cpu.a = cpu.x = cpu.y = cpu.sp = 0;
  cpu.p = M6510_FLAG_U;
  cpu.pc = 0;
  cpu.cycles = 0;
  cpu.jammed = false;
}

void m6510_reset(M6510& cpu) {
  cpu.sp = static_cast<std::uint8_t>(cpu.sp - 3);
  m6510_setp(cpu, cpu.p | M6510_FLAG_I);
  cpu.pc = read_word(BytePath{}, M6510_VECTOR_RESET);
  cpu.cycles += 7;
  cpu.jammed = false;
}

int m6510_step(M6510& cpu) {
  if (cpu.jammed) return 0;
  const std::uint64_t before = cpu.cycles;
  if (cpu.chips != nullptr) return step_with_chips(cpu);
  if (std::uint8_t* ram = fast_memory(cpu))
    step_one(cpu, FastMemory{ram});
  else
    step_one(cpu, BytePath{});
  return static_cast<int>(cpu.cycles - before);
}

int m6510_irq(M6510& cpu) {
  if (cpu.jammed || (cpu.p & M6510_FLAG_I)) return 0;
  return enter_interrupt(cpu, M6510_VECTOR_IRQ);
}

int m6510_nmi(M6510& cpu) {
  if (cpu.jammed) return 0;
  return enter_interrupt(cpu, M6510_VECTOR_NMI);
}

namespace {

template <class Mem>
M6510Stop run_with(M6510& cpu, Mem m, Checks checks) {
  switch (checks) {
    case CHECK_NONE:
      return run_loop<Mem, CHECK_NONE>(cpu, m);
    case CHECK_EACH:
      return run_loop<Mem, CHECK_EACH>(cpu, m);
    case CHECK_WATCH:
      return run_loop<Mem, CHECK_WATCH>(cpu, m);
    default:
      return run_loop<Mem, CHECK_HISTORY>(cpu, m);
  }
}

}  // namespace

M6510Stop m6510_run(M6510& cpu) {
  if (cpu.jammed) return M6510_STOP_JAM;
  const Checks checks = cpu.history != nullptr                                  ? CHECK_HISTORY
                        : cpu.watching                                          ? CHECK_WATCH
                        : cpu.stop_brk || cpu.return_sp >= 0 || any_breaks(cpu) ? CHECK_EACH
                                                                                : CHECK_NONE;
  std::uint8_t* ram = fast_memory(cpu);
  if (cpu.chips != nullptr) {
    if (ram != nullptr) return run_with(cpu, ChipMemory<FastMemory>{{ram}, cpu.chips}, checks);
    return run_with(cpu, ChipMemory<BytePath>{{}, cpu.chips}, checks);
  }
  if (ram != nullptr) return run_with<FastMemory>(cpu, FastMemory{ram}, checks);
  return run_with<BytePath>(cpu, BytePath{}, checks);
}

void m6510_setbreak(M6510& cpu, std::uint16_t address) {
  cpu.breakpoints[address >> 3] |= static_cast<std::uint8_t>(1u << (address & 7));
}

void m6510_clearbreak(M6510& cpu, std::uint16_t address) {
  cpu.breakpoints[address >> 3] &= static_cast<std::uint8_t>(~(1u << (address & 7)));
}

void m6510_clearbreaks(M6510& cpu) {
  for (std::uint8_t& byte : cpu.breakpoints) byte = 0;
}

bool m6510_isbreak(const M6510& cpu, std::uint16_t address) { return break_at(cpu, address); }

std::int32_t m6510_nextbreak(const M6510& cpu, std::uint32_t from) {
  for (std::uint32_t address = from; address <= 0xFFFF; ++address) {
    const std::uint8_t byte = cpu.breakpoints[address >> 3];
    if (byte == 0) {
      address |= 7;  // the rest of this byte holds none either
      continue;
    }
    if ((byte >> (address & 7)) & 1) return static_cast<std::int32_t>(address);
  }
  return -1;
}

void m6510_setp(M6510& cpu, std::uint8_t value) {
  cpu.p = static_cast<std::uint8_t>((value & ~M6510_FLAG_B) | M6510_FLAG_U);
}

void m6510_formatflags(std::uint8_t p, char (&text)[M6510_FLAGSSIZE]) {
  static constexpr char letters[] = "NV-BDIZC";
  for (int bit = 7; bit >= 0; --bit) text[7 - bit] = ((p >> bit) & 1) ? letters[7 - bit] : '.';
  text[8] = '\0';
}

int m6510_formatregs(const M6510& cpu, std::span<char> text, bool from_a) {
  char flags[M6510_FLAGSSIZE];
  m6510_formatflags(cpu.p, flags);
  char line[M6510_REGSSIZE];
  const int length = std::snprintf(
      line, sizeof line, "PC=%04X A=%02X X=%02X Y=%02X SP=%02X P=%02X %s CYC=%llu",
      unsigned{cpu.pc}, unsigned{cpu.a}, unsigned{cpu.x}, unsigned{cpu.y}, unsigned{cpu.sp},
      unsigned{cpu.p}, flags, static_cast<unsigned long long>(cpu.cycles));
  const std::size_t skip = from_a ? 8 : 0;  // "PC=XXXX "
  const std::string_view shown(line + skip, static_cast<std::size_t>(length) - skip);
  if (!text.empty()) text_copy(text.data(), text.size(), shown);
  return static_cast<int>(shown.size());
}
