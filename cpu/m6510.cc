#include "redod/cpu/m6510.h"

#include <cstdio>
#include <limits>
#include <string_view>

#include "redod/cpu/m6510_table.h"
#include "redod/frontend/settings.h"
#include "redod/platform/textcopy.h"
#include "redod/target/memory_simulator.h"
#include "redod/target/target_access.h"

const char* const m6510_stopnames[8] = {"breakpoint", "jam", "trap",  "limit",
                                        "interrupt",  "brk", "watch", "return"};

namespace {

// The dispatch below only pays off when every per-opcode template folds into
// its case, with the registers kept in host registers across the loop.
#if defined(__GNUC__)
#define M6510_INLINE inline __attribute__((always_inline))
#else
#define M6510_INLINE inline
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
    if (cpu->watching && !*hit && bit_at(bits, address)) {
      *hit = true;
      cpu->watch_hit_address = address;
      cpu->watch_hit_store = store;
    }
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

// The buffer exactly when the byte path would end in it: the simulator serves
// target reads and writes, and the c64 model is the selected one.
std::uint8_t* fast_memory(const M6510& cpu) {
  if (cpu.byte_path || machine_id != MACHINE_C64 ||
      (target_simulator != TARGET_SIMULATOR && target_simulator != TARGET_SIMULATOR_WRITES))
    return nullptr;
  return c64_memory[0];
}

// The registers as the loop keeps them. N and Z live as the byte they were
// last taken from (N is its bit 7, Z is set when it is 0), so most
// instructions set both with one store.
struct Core {
  std::uint16_t pc;
  std::uint8_t a, x, y, sp;
  std::uint8_t n;   // bit 7: N
  std::uint8_t z;   // 0: Z set
  std::uint8_t c;   // 0 or 1
  std::uint8_t v;   // 0 or M6510_FLAG_V
  std::uint8_t di;  // the D and I bits, in place
  bool jammed;
  std::uint64_t cycles;
};

M6510_INLINE std::uint8_t status(const Core& s) {
  return static_cast<std::uint8_t>((s.n & M6510_FLAG_N) | s.v | M6510_FLAG_U | s.di |
                                   (s.z == 0 ? M6510_FLAG_Z : 0) | s.c);
}

M6510_INLINE void set_status(Core& s, std::uint8_t p) {
  s.n = p;
  s.v = p & M6510_FLAG_V;
  s.di = p & (M6510_FLAG_D | M6510_FLAG_I);
  s.z = (p & M6510_FLAG_Z) ? 0 : 1;
  s.c = p & M6510_FLAG_C;
}

Core load(const M6510& cpu) {
  Core s{};
  s.pc = cpu.pc;
  s.a = cpu.a;
  s.x = cpu.x;
  s.y = cpu.y;
  s.sp = cpu.sp;
  set_status(s, cpu.p);
  s.jammed = cpu.jammed;
  s.cycles = cpu.cycles;
  return s;
}

void store(M6510& cpu, const Core& s) {
  cpu.pc = s.pc;
  cpu.a = s.a;
  cpu.x = s.x;
  cpu.y = s.y;
  cpu.sp = s.sp;
  cpu.p = status(s);
  cpu.jammed = s.jammed;
  cpu.cycles = s.cycles;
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

M6510_INLINE void set_nz(Core& s, std::uint8_t value) { s.n = s.z = value; }

M6510_INLINE void compare(Core& s, std::uint8_t reg, std::uint8_t value) {
  s.c = reg >= value;
  set_nz(s, static_cast<std::uint8_t>(reg - value));
}

// Decimal mode as the NMOS part computes it: each digit is corrected on its
// own (so invalid digits give the part's results too); Z comes from the
// binary sum, N and V from the sum with only the low digit corrected, C from
// the corrected high digit.
M6510_INLINE void adc(Core& s, std::uint8_t value) {
  const unsigned a = s.a;
  const unsigned binary = a + value + s.c;
  if (!(s.di & M6510_FLAG_D)) {
    s.v = ((~(a ^ value) & (a ^ binary)) & 0x80) ? M6510_FLAG_V : 0;
    s.c = binary > 0xFF;
    s.a = static_cast<std::uint8_t>(binary);
    set_nz(s, s.a);
    return;
  }
  unsigned low = (a & 0x0F) + (value & 0x0F) + s.c;
  unsigned high = (a & 0xF0) + (value & 0xF0);
  if (low > 0x09) low += 0x06;
  if (low > 0x0F) high += 0x10;
  s.z = static_cast<std::uint8_t>(binary);
  s.n = static_cast<std::uint8_t>(high);
  s.v = ((~(a ^ value) & (a ^ high)) & 0x80) ? M6510_FLAG_V : 0;
  if (high > 0x90) high += 0x60;
  s.c = high > 0xFF;
  s.a = static_cast<std::uint8_t>((high & 0xF0) | (low & 0x0F));
}

// Every flag comes from the binary difference, in decimal mode too; only the
// accumulator is corrected, digit by digit.
M6510_INLINE void sbc(Core& s, std::uint8_t value) {
  const unsigned a = s.a;
  const unsigned borrow = 1u - s.c;
  const unsigned binary = a - value - borrow;
  s.v = (((a ^ value) & (a ^ binary)) & 0x80) ? M6510_FLAG_V : 0;
  s.c = binary < 0x100;
  set_nz(s, static_cast<std::uint8_t>(binary));
  if (!(s.di & M6510_FLAG_D)) {
    s.a = static_cast<std::uint8_t>(binary);
    return;
  }
  int low = static_cast<int>(a & 0x0F) - static_cast<int>(value & 0x0F) - static_cast<int>(borrow);
  int high = static_cast<int>(a >> 4) - static_cast<int>(value >> 4);
  if (low < 0) {
    low -= 6;
    --high;
  }
  if (high < 0) high -= 6;
  s.a = static_cast<std::uint8_t>((high << 4) | (low & 0x0F));
}

// AND, then ROR of the accumulator. In decimal mode N is the old carry, V the
// change of bit 6, and each digit of the rotated value is corrected when the
// digit of the AND result (plus its own low bit) is above 5; the high digit's
// correction also gives the carry.
M6510_INLINE void arr(Core& s, std::uint8_t value) {
  const unsigned t = s.a & value;
  unsigned result = (t >> 1) | (unsigned{s.c} << 7);
  if (!(s.di & M6510_FLAG_D)) {
    s.a = static_cast<std::uint8_t>(result);
    set_nz(s, s.a);
    s.c = (result >> 6) & 1;
    s.v = ((result ^ (result << 1)) & 0x40) ? M6510_FLAG_V : 0;
    return;
  }
  s.n = static_cast<std::uint8_t>(s.c << 7);
  s.z = static_cast<std::uint8_t>(result);
  s.v = ((t ^ result) & 0x40) ? M6510_FLAG_V : 0;
  if ((t & 0x0F) + (t & 0x01) > 0x05) result = (result & 0xF0) | ((result + 0x06) & 0x0F);
  if ((t & 0xF0) + (t & 0x10) > 0x50) {
    result = (result + 0x60) & 0xFF;
    s.c = 1;
  } else {
    s.c = 0;
  }
  s.a = static_cast<std::uint8_t>(result);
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
    s.n = value;
    s.v = value & M6510_FLAG_V;
    s.z = s.a & value;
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
    s.di &= ~M6510_FLAG_I;
  } else if constexpr (OP == M6510_OP_SEI) {
    s.di |= M6510_FLAG_I;
  } else if constexpr (OP == M6510_OP_CLD) {
    s.di &= ~M6510_FLAG_D;
  } else if constexpr (OP == M6510_OP_SED) {
    s.di |= M6510_FLAG_D;
  } else if constexpr (OP == M6510_OP_CLV) {
    s.v = 0;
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
  if constexpr (OP == M6510_OP_BPL) return !(s.n & 0x80);
  if constexpr (OP == M6510_OP_BMI) return (s.n & 0x80) != 0;
  if constexpr (OP == M6510_OP_BVC) return s.v == 0;
  if constexpr (OP == M6510_OP_BVS) return s.v != 0;
  if constexpr (OP == M6510_OP_BCC) return s.c == 0;
  if constexpr (OP == M6510_OP_BCS) return s.c != 0;
  if constexpr (OP == M6510_OP_BNE) return s.z != 0;
  if constexpr (OP == M6510_OP_BEQ) return s.z == 0;
}

template <class Mem>
M6510_INLINE void interrupt(Core& s, Mem m, std::uint16_t return_to, std::uint8_t pushed_p,
                            std::uint16_t vector) {
  push(s, m, static_cast<std::uint8_t>(return_to >> 8));
  push(s, m, static_cast<std::uint8_t>(return_to));
  push(s, m, pushed_p);
  s.di |= M6510_FLAG_I;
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
    s.jammed = true;
    return true;
  } else {
    const auto offset = static_cast<std::int8_t>(m.fetch(s.pc++));
    if (!branch_taken<OP>(s)) return false;
    const auto target = static_cast<std::uint16_t>(s.pc + offset);
    s.cycles += ((target ^ s.pc) & 0xFF00) ? 2 : 1;
    s.pc = target;
    return target == at;
  }
}

// One instruction whose opcode has been fetched from `at`; true when it stops
// a run.
template <std::uint8_t OPCODE, class Mem>
M6510_INLINE bool execute(Core& s, Mem m, std::uint16_t at) {
  constexpr M6510Row row = m6510_table[OPCODE];
  constexpr M6510Group group = m6510_group(row.op);
  s.cycles += row.cycles;
  if constexpr (group == M6510_GROUP_READ) {
    if constexpr (row.mode != AM_IMPLIED) {
      const Address ad = operand<row.mode>(s, m);
      if constexpr (row.penalty == M6510_PENALTY_PAGE) s.cycles += crossed(ad);
      read_op<row.op>(s, m.read(ad.ea));
    }
  } else if constexpr (group == M6510_GROUP_STORE) {
    store_op<row.op>(s, m, operand<row.mode>(s, m));
  } else if constexpr (group == M6510_GROUP_RMW) {
    if constexpr (row.mode == AM_ACCUMULATOR) {
      s.a = modify_op<row.op>(s, s.a);
    } else {
      const Address ad = operand<row.mode>(s, m);
      m.write(ad.ea, modify_op<row.op>(s, m.read(ad.ea)));
    }
  } else if constexpr (group == M6510_GROUP_IMPLIED) {
    implied_op<row.op>(s, m);
  } else {
    return control_op<row.op, row.mode>(s, m, at);
  }
  return false;
}

#define M6510_CASE(n) \
  case (n):           \
    return execute<(n)>(s, m, at);
#define M6510_CASES4(n) M6510_CASE(n) M6510_CASE(n + 1) M6510_CASE(n + 2) M6510_CASE(n + 3)
#define M6510_CASES16(n) \
  M6510_CASES4(n) M6510_CASES4(n + 4) M6510_CASES4(n + 8) M6510_CASES4(n + 12)
#define M6510_CASES64(n) \
  M6510_CASES16(n) M6510_CASES16(n + 16) M6510_CASES16(n + 32) M6510_CASES16(n + 48)

// Fetches and runs one instruction; true when it stops a run.
template <class Mem>
M6510_INLINE bool dispatch(Core& s, Mem m) {
  const std::uint16_t at = s.pc++;
  switch (m.fetch(at)) {
    M6510_CASES64(0x00)
    M6510_CASES64(0x40)
    M6510_CASES64(0x80)
    M6510_CASES64(0xC0)
  }
  return false;
}

#undef M6510_CASES64
#undef M6510_CASES16
#undef M6510_CASES4
#undef M6510_CASE

M6510_INLINE bool break_at(const M6510& cpu, std::uint16_t address) {
  return bit_at(cpu.breakpoints, address);
}

constexpr std::uint8_t OPCODE_BRK = 0x00;
constexpr std::uint8_t OPCODE_RTI = 0x40;
constexpr std::uint8_t OPCODE_RTS = 0x60;

// How many cycles may pass between two polls of the interrupt flag when
// nothing else is checked before each instruction.
constexpr std::uint64_t POLL_CYCLES = 8192;

// No stop: the run goes on.
constexpr auto GO_ON = static_cast<M6510Stop>(0xFF);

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

// A run. CHECKED: breakpoints, BRK, watchpoints and returns are tested at
// every instruction (and the interrupt flag with them); otherwise only the
// limit is, and the flag is polled every POLL_CYCLES cycles, when the run
// comes to the end of a stretch that short.
template <class Mem, bool CHECKED>
M6510Stop run_loop(M6510& cpu, Mem memory) {
  Core s = load(cpu);
  const std::uint64_t room = std::numeric_limits<std::uint64_t>::max() - s.cycles;
  const std::uint64_t end = cpu.cycle_limit > room ? std::numeric_limits<std::uint64_t>::max()
                                                   : s.cycles + cpu.cycle_limit;
  bool hit = false;
  const auto m = [&] {
    if constexpr (CHECKED)
      return WatchedMemory<Mem>{memory, &cpu, &hit};
    else
      return memory;
  }();
  const bool polling = cpu.interrupt != nullptr;
  M6510Stop stop = interrupted(cpu) ? M6510_STOP_INTERRUPT : GO_ON;
  while (stop == GO_ON) {
    const std::uint64_t stretch_end =
        polling && end - s.cycles > POLL_CYCLES ? s.cycles + POLL_CYCLES : end;
    for (;;) {
      std::uint8_t opcode = 0;
      if constexpr (CHECKED) {
        opcode = m.fetch(s.pc);
        hit = false;
      }
      if (dispatch(s, m)) {
        stop = s.jammed ? M6510_STOP_JAM : M6510_STOP_TRAP;
        break;
      }
      if constexpr (CHECKED) {
        if (hit) {
          stop = M6510_STOP_WATCH;
          break;
        }
        if ((opcode == OPCODE_RTS || opcode == OPCODE_RTI) && cpu.return_sp >= 0 &&
            int{s.sp} > cpu.return_sp) {
          stop = M6510_STOP_RETURN;
          break;
        }
      }
      if (s.cycles >= stretch_end) break;
      if constexpr (CHECKED) {
        stop = stop_before(cpu, m, s.pc);
        if (stop != GO_ON) break;
      }
    }
    if (stop != GO_ON) break;
    if (s.cycles >= end) {
      stop = M6510_STOP_LIMIT;
    } else if constexpr (CHECKED) {
      stop = stop_before(cpu, m, s.pc);
    } else if (interrupted(cpu)) {
      stop = M6510_STOP_INTERRUPT;
    }
  }
  store(cpu, s);
  return stop;
}

template <class Mem>
void step_one(M6510& cpu, Mem m) {
  Core s = load(cpu);
  dispatch(s, m);
  store(cpu, s);
}

bool any_breaks(const M6510& cpu) {
  for (std::uint8_t byte : cpu.breakpoints)
    if (byte != 0) return true;
  return false;
}

// Reset and interrupts are rare; they take the byte path, which reaches the
// same bytes as the fast one.
int enter_interrupt(M6510& cpu, std::uint16_t vector) {
  Core s = load(cpu);
  interrupt(s, BytePath{}, s.pc, status(s), vector);
  s.cycles += 7;
  store(cpu, s);
  return 7;
}

}  // namespace

int m6510_checkmachine() { return machine_id == MACHINE_C64 ? 0 : -1; }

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

M6510Stop m6510_run(M6510& cpu) {
  if (cpu.jammed) return M6510_STOP_JAM;
  const bool checked = cpu.stop_brk || cpu.watching || cpu.return_sp >= 0 || any_breaks(cpu);
  if (std::uint8_t* ram = fast_memory(cpu)) {
    const FastMemory m{ram};
    return checked ? run_loop<FastMemory, true>(cpu, m) : run_loop<FastMemory, false>(cpu, m);
  }
  return checked ? run_loop<BytePath, true>(cpu, BytePath{})
                 : run_loop<BytePath, false>(cpu, BytePath{});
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
