// A small 6502 interpreter of its own, the oracle of the core's fuzz target:
// the 151 documented instructions of the NMOS part, written from the
// processor's programming model (the opcode bits aaabbbcc: cc the group,
// aaa the operation, bbb the addressing mode) and sharing nothing with the
// core's instruction tables. Decimal mode follows the NMOS part: A and C
// from the decimal sum or difference, Z from the binary result; after ADC, N
// and V from the sum before the high digit's adjustment; after SBC, every
// flag from the binary difference.
//
// Memory is a plain 64 KiB array; cycles are counted as the data sheet gives
// them, with the extra cycle of a read that crosses a page and the one or two
// of a branch taken.
#pragma once

#include <array>
#include <cstdint>

struct OracleCpu {
  std::uint8_t a = 0, x = 0, y = 0, sp = 0;
  std::uint8_t p = 0x20;  // bit 5 set, bit 4 clear, as the core keeps it
  std::uint16_t pc = 0;
  std::array<std::uint8_t, 0x10000> memory{};
};

namespace oracle {

constexpr std::uint8_t C = 0x01, Z = 0x02, I = 0x04, D = 0x08, B = 0x10, U = 0x20, V = 0x40,
                       N = 0x80;

// Whether `opcode` is one of the 151 documented instructions.
inline bool documented(std::uint8_t opcode) {
  const unsigned cc = opcode & 3, aaa = opcode >> 5, bbb = (opcode >> 2) & 7;
  switch (cc) {
    case 1:
      return opcode != 0x89;  // STA immediate
    case 2:
      if (bbb == 0) return opcode == 0xA2;                                // LDX #
      if (bbb == 4 || bbb == 6) return opcode == 0x9A || opcode == 0xBA;  // TXS, TSX
      if (bbb == 2)
        return aaa < 4 || opcode == 0x8A || opcode == 0xAA || opcode == 0xCA || opcode == 0xEA;
      if (bbb == 7 && aaa == 4) return false;  // STX abs,Y
      return true;
    case 0:
      if (bbb == 4) return true;              // branches
      if (bbb == 2 || bbb == 6) return true;  // PHP CLC ... and DEY TAY INY INX, TYA CLV CLD SED
      if (bbb == 0) return aaa == 0 || aaa == 1 || aaa == 2 || aaa == 3 || aaa >= 5;
      if (bbb == 1) return aaa == 1 || aaa >= 4;
      if (bbb == 3) return aaa >= 1;
      if (bbb == 5) return aaa == 4 || aaa == 5;
      if (bbb == 7) return aaa == 5;
      return false;
    default:
      return false;
  }
}

class Machine {
 public:
  explicit Machine(OracleCpu& cpu) : c_(cpu) {}

  // Runs the documented instruction at PC; its cycles.
  int step() {
    const std::uint8_t opcode = fetch();
    const unsigned cc = opcode & 3, aaa = opcode >> 5, bbb = (opcode >> 2) & 7;
    cycles_ = 0;
    if (cc == 1)
      group1(aaa, bbb);
    else if (cc == 2)
      group2(opcode, aaa, bbb);
    else
      group0(opcode, aaa, bbb);
    return cycles_;
  }

 private:
  std::uint8_t& at(std::uint16_t address) { return c_.memory[address]; }
  std::uint8_t fetch() { return at(c_.pc++); }
  std::uint16_t fetch16() {
    const std::uint8_t low = fetch();
    return static_cast<std::uint16_t>(low | fetch() << 8);
  }
  std::uint16_t word_in_page(std::uint16_t address) {
    const std::uint16_t next =
        static_cast<std::uint16_t>((address & 0xFF00) | ((address + 1) & 0xFF));
    return static_cast<std::uint16_t>(at(address) | at(next) << 8);
  }
  void push(std::uint8_t value) { at(static_cast<std::uint16_t>(0x100 | c_.sp--)) = value; }
  std::uint8_t pull() { return at(static_cast<std::uint16_t>(0x100 | ++c_.sp)); }
  void set(std::uint8_t flag, bool on) {
    c_.p = static_cast<std::uint8_t>(on ? c_.p | flag : c_.p & ~flag);
  }
  std::uint8_t nz(std::uint8_t value) {
    set(Z, value == 0);
    set(N, (value & 0x80) != 0);
    return value;
  }
  bool flag(std::uint8_t f) const { return (c_.p & f) != 0; }

  // Addresses of the modes; `read` adds the cycle of a crossed page.
  std::uint16_t indexed(std::uint16_t base, std::uint8_t index, bool read, int cycles) {
    const auto address = static_cast<std::uint16_t>(base + index);
    cycles_ = cycles + (read && (address & 0xFF00) != (base & 0xFF00) ? 1 : 0);
    return address;
  }
  std::uint16_t zp_indexed(std::uint8_t index) {
    return static_cast<std::uint8_t>(fetch() + index);
  }
  std::uint16_t indirect_x() {
    const auto pointer = static_cast<std::uint8_t>(fetch() + c_.x);
    return word_in_page(pointer);
  }
  std::uint16_t indirect_y(bool read) {
    const std::uint8_t pointer = fetch();
    return indexed(word_in_page(pointer), c_.y, read, read ? 5 : 6);
  }

  // Group 1 modes, bbb: (zp,X) zp # abs (zp),Y zp,X abs,Y abs,X.
  std::uint16_t group1_address(unsigned bbb, bool read) {
    switch (bbb) {
      case 0:
        cycles_ = 6;
        return indirect_x();
      case 1:
        cycles_ = 3;
        return fetch();
      case 2:
        cycles_ = 2;
        return c_.pc++;
      case 3:
        cycles_ = 4;
        return fetch16();
      case 4:
        return indirect_y(read);
      case 5:
        cycles_ = 4;
        return zp_indexed(c_.x);
      case 6:
        return indexed(fetch16(), c_.y, read, read ? 4 : 5);
      default:
        return indexed(fetch16(), c_.x, read, read ? 4 : 5);
    }
  }

  // Groups 0 and 2 modes, bbb 0 1 3 5 7: # zp abs zp,I abs,I, with I the
  // index given (the other columns are decoded apart); `read` as above.
  std::uint16_t group02_address(unsigned bbb, std::uint8_t index, bool read) {
    switch (bbb) {
      case 0:
        cycles_ = 2;
        return c_.pc++;
      case 1:
        cycles_ = 3;
        return fetch();
      case 3:
        cycles_ = 4;
        return fetch16();
      case 5:
        cycles_ = 4;
        return zp_indexed(index);
      default:
        return indexed(fetch16(), index, read, read ? 4 : 5);
    }
  }

  void adc(std::uint8_t m) {
    const unsigned carry = flag(C) ? 1 : 0;
    const unsigned binary = c_.a + m + carry;
    if (!flag(D)) {
      set(V, (~(c_.a ^ m) & (c_.a ^ binary) & 0x80) != 0);
      set(C, binary > 0xFF);
      c_.a = nz(static_cast<std::uint8_t>(binary));
      return;
    }
    unsigned low = (c_.a & 0x0F) + (m & 0x0F) + carry;
    if (low >= 0x0A) low = ((low + 0x06) & 0x0F) + 0x10;
    unsigned sum = (c_.a & 0xF0) + (m & 0xF0) + low;
    set(Z, (binary & 0xFF) == 0);
    set(N, (sum & 0x80) != 0);
    set(V, (~(c_.a ^ m) & (c_.a ^ sum) & 0x80) != 0);
    if (sum >= 0xA0) sum += 0x60;
    set(C, sum >= 0x100);
    c_.a = static_cast<std::uint8_t>(sum);
  }

  void sbc(std::uint8_t m) {
    const int borrow = flag(C) ? 0 : 1;
    const unsigned binary = c_.a + (m ^ 0xFF) + (1 - borrow);
    const std::uint8_t a = c_.a;
    set(V, ((a ^ m) & (a ^ binary) & 0x80) != 0);
    set(C, binary > 0xFF);
    nz(static_cast<std::uint8_t>(binary));
    if (!flag(D)) {
      c_.a = static_cast<std::uint8_t>(binary);
      return;
    }
    int low = (a & 0x0F) - (m & 0x0F) - borrow;
    if (low < 0) low = ((low - 0x06) & 0x0F) - 0x10;
    int difference = (a & 0xF0) - (m & 0xF0) + low;
    if (difference < 0) difference -= 0x60;
    c_.a = static_cast<std::uint8_t>(difference);
  }

  void compare(std::uint8_t reg, std::uint8_t m) {
    set(C, reg >= m);
    nz(static_cast<std::uint8_t>(reg - m));
  }

  void group1(unsigned aaa, unsigned bbb) {
    const std::uint16_t address = group1_address(bbb, aaa != 4);
    if (aaa == 4) {  // STA
      at(address) = c_.a;
      return;
    }
    const std::uint8_t m = at(address);
    switch (aaa) {
      case 0:
        c_.a = nz(c_.a | m);
        break;
      case 1:
        c_.a = nz(c_.a & m);
        break;
      case 2:
        c_.a = nz(c_.a ^ m);
        break;
      case 3:
        adc(m);
        break;
      case 5:
        c_.a = nz(m);
        break;
      case 6:
        compare(c_.a, m);
        break;
      default:
        sbc(m);
        break;
    }
  }

  std::uint8_t shift(unsigned aaa, std::uint8_t value) {
    const bool carry = flag(C);
    switch (aaa) {
      case 0:  // ASL
        set(C, (value & 0x80) != 0);
        return nz(static_cast<std::uint8_t>(value << 1));
      case 1:  // ROL
        set(C, (value & 0x80) != 0);
        return nz(static_cast<std::uint8_t>(value << 1 | (carry ? 1 : 0)));
      case 2:  // LSR
        set(C, (value & 1) != 0);
        return nz(static_cast<std::uint8_t>(value >> 1));
      case 3:  // ROR
        set(C, (value & 1) != 0);
        return nz(static_cast<std::uint8_t>(value >> 1 | (carry ? 0x80 : 0)));
      case 6:  // DEC
        return nz(static_cast<std::uint8_t>(value - 1));
      default:  // INC
        return nz(static_cast<std::uint8_t>(value + 1));
    }
  }

  void group2(std::uint8_t opcode, unsigned aaa, unsigned bbb) {
    switch (opcode) {
      // clang-format off
      case 0x8A: cycles_ = 2; c_.a = nz(c_.x); return;  // TXA
      case 0xAA: cycles_ = 2; c_.x = nz(c_.a); return;  // TAX
      case 0xCA: cycles_ = 2; c_.x = nz(static_cast<std::uint8_t>(c_.x - 1)); return;  // DEX
      case 0xEA: cycles_ = 2; return;  // NOP
      case 0x9A: cycles_ = 2; c_.sp = c_.x; return;  // TXS
      case 0xBA: cycles_ = 2; c_.x = nz(c_.sp); return;  // TSX
      // clang-format on
      default:
        break;
    }
    if (bbb == 2) {  // ASL A, ROL A, LSR A, ROR A
      cycles_ = 2;
      c_.a = shift(aaa, c_.a);
      return;
    }
    // STX and LDX index with Y where the others index with X.
    const std::uint8_t index = aaa == 4 || aaa == 5 ? c_.y : c_.x;
    const std::uint16_t address = group02_address(bbb, index, aaa == 5);
    if (aaa == 4) {
      at(address) = c_.x;
    } else if (aaa == 5) {
      c_.x = nz(at(address));
    } else {  // read, modify, write: two cycles more than a read, abs,X always 7
      cycles_ = bbb == 7 ? 7 : cycles_ + 2;
      at(address) = shift(aaa, at(address));
    }
  }

  void branch(bool taken) {
    cycles_ = 2;
    const auto offset = static_cast<std::int8_t>(fetch());
    if (!taken) return;
    const auto target = static_cast<std::uint16_t>(c_.pc + offset);
    cycles_ += (target & 0xFF00) != (c_.pc & 0xFF00) ? 2 : 1;
    c_.pc = target;
  }

  void group0(std::uint8_t opcode, unsigned aaa, unsigned bbb) {
    if (bbb == 6 && opcode != 0x98) {
      // CLC SEC CLI SEI CLV CLD SED: bits 7-6 the flag (C I V D), bit 5 its
      // value; there is no SEV.
      static constexpr std::uint8_t kFlags[] = {C, I, V, D};
      cycles_ = 2;
      set(kFlags[aaa >> 1], (aaa & 1) != 0 && opcode != 0xB8);
      return;
    }
    if (bbb == 4) {  // branches: bits 7-6 the flag (N V C Z), bit 5 its value
      static constexpr std::uint8_t kFlags[] = {N, V, C, Z};
      branch(flag(kFlags[aaa >> 1]) == ((aaa & 1) != 0));
      return;
    }
    switch (opcode) {
      case 0x00: {  // BRK
        cycles_ = 7;
        const auto pc = static_cast<std::uint16_t>(c_.pc + 1);
        push(static_cast<std::uint8_t>(pc >> 8));
        push(static_cast<std::uint8_t>(pc));
        push(c_.p | B | U);
        set(I, true);
        c_.pc = static_cast<std::uint16_t>(at(0xFFFE) | at(0xFFFF) << 8);
        return;
      }
      case 0x20: {  // JSR
        // The high byte of the target is read after the return address is
        // pushed, as the processor's cycles go: a push onto that byte wins.
        cycles_ = 6;
        const std::uint8_t low = fetch();
        const std::uint16_t back = c_.pc;  // the target's high byte, the return address - 1
        push(static_cast<std::uint8_t>(back >> 8));
        push(static_cast<std::uint8_t>(back));
        c_.pc = static_cast<std::uint16_t>(low | at(back) << 8);
        return;
      }
      case 0x40: {  // RTI
        cycles_ = 6;
        c_.p = static_cast<std::uint8_t>((pull() & ~B) | U);
        const std::uint8_t low = pull();
        c_.pc = static_cast<std::uint16_t>(low | pull() << 8);
        return;
      }
      case 0x60: {  // RTS
        cycles_ = 6;
        const std::uint8_t low = pull();
        c_.pc = static_cast<std::uint16_t>((low | pull() << 8) + 1);
        return;
      }
      // clang-format off
      case 0x4C: cycles_ = 3; c_.pc = fetch16(); return;  // JMP abs
      case 0x6C: cycles_ = 5; c_.pc = word_in_page(fetch16()); return;  // JMP (ind)
      case 0x08: cycles_ = 3; push(c_.p | B | U); return;  // PHP
      case 0x28: cycles_ = 4; c_.p = static_cast<std::uint8_t>((pull() & ~B) | U); return;  // PLP
      case 0x48: cycles_ = 3; push(c_.a); return;  // PHA
      case 0x68: cycles_ = 4; c_.a = nz(pull()); return;  // PLA
      case 0x88: cycles_ = 2; c_.y = nz(static_cast<std::uint8_t>(c_.y - 1)); return;  // DEY
      case 0xA8: cycles_ = 2; c_.y = nz(c_.a); return;  // TAY
      case 0xC8: cycles_ = 2; c_.y = nz(static_cast<std::uint8_t>(c_.y + 1)); return;  // INY
      case 0xE8: cycles_ = 2; c_.x = nz(static_cast<std::uint8_t>(c_.x + 1)); return;  // INX
      case 0x98: cycles_ = 2; c_.a = nz(c_.y); return;  // TYA
      // clang-format on
      default:
        break;
    }
    // BIT, STY, LDY, CPY, CPX: # zp abs zp,X abs,X.
    const std::uint16_t address = group02_address(bbb, c_.x, true);
    const std::uint8_t m = at(address);
    switch (aaa) {
      case 1:  // BIT
        set(Z, (c_.a & m) == 0);
        set(N, (m & 0x80) != 0);
        set(V, (m & 0x40) != 0);
        break;
      case 4:
        at(address) = c_.y;
        break;
      case 5:
        c_.y = nz(m);
        break;
      case 6:
        compare(c_.y, m);
        break;
      default:
        compare(c_.x, m);
        break;
    }
  }

  OracleCpu& c_;
  int cycles_ = 0;
};

}  // namespace oracle
