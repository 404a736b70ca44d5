// The arithmetic of every operand pair and carry, against the results of the
// NMOS part written here digit by digit in signed and unsigned integers
// (independently of how the core computes them).
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "m6510.h"
#include "m6510_test.h"

namespace {

struct Result {
  std::uint8_t a;
  bool n, v, z, c;
  bool operator==(const Result&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Result& r) {
  return os << "A=" << std::hex << int{r.a} << (r.n ? " N" : "") << (r.v ? " V" : "")
            << (r.z ? " Z" : "") << (r.c ? " C" : "");
}

int signed_byte(int value) { return value >= 0x80 ? value - 0x100 : value; }

Result add_binary(int a, int m, int c) {
  const int sum = a + m + c;
  const int signed_sum = signed_byte(a) + signed_byte(m) + c;
  return {static_cast<std::uint8_t>(sum), (sum & 0x80) != 0, signed_sum < -128 || signed_sum > 127,
          (sum & 0xFF) == 0, sum > 0xFF};
}

Result subtract_binary(int a, int m, int c) {
  const int difference = a - m - (1 - c);
  const int signed_difference = signed_byte(a) - signed_byte(m) - (1 - c);
  return {static_cast<std::uint8_t>(difference & 0xFF), (difference & 0x80) != 0,
          signed_difference < -128 || signed_difference > 127, (difference & 0xFF) == 0,
          difference >= 0};
}

// The low digit is corrected first, and its carry goes into the high digits;
// N and V are taken from that intermediate sum as a signed number, the
// carry and the accumulator from the sum with the high digit corrected; Z
// stays the binary one.
Result add_decimal(int a, int m, int c) {
  int low = (a & 0x0F) + (m & 0x0F) + c;
  if (low >= 0x0A) low = ((low + 0x06) & 0x0F) + 0x10;
  int sum = (a & 0xF0) + (m & 0xF0) + low;
  const int signed_sum = signed_byte(a & 0xF0) + signed_byte(m & 0xF0) + low;
  Result r{};
  r.n = (signed_sum & 0x80) != 0;
  r.v = signed_sum < -128 || signed_sum > 127;
  r.z = ((a + m + c) & 0xFF) == 0;
  if (sum >= 0xA0) sum += 0x60;
  r.c = sum >= 0x100;
  r.a = static_cast<std::uint8_t>(sum & 0xFF);
  return r;
}

// Every flag is the binary one; only the accumulator is corrected.
Result subtract_decimal(int a, int m, int c) {
  Result r = subtract_binary(a, m, c);
  int low = (a & 0x0F) - (m & 0x0F) + c - 1;
  if (low < 0) low = ((low - 0x06) & 0x0F) - 0x10;
  int difference = (a & 0xF0) - (m & 0xF0) + low;
  if (difference < 0) difference -= 0x60;
  r.a = static_cast<std::uint8_t>(difference & 0xFF);
  return r;
}

Result arr_binary(int a, int m, int c) {
  const int r = ((a & m) >> 1) | (c << 7);
  return {static_cast<std::uint8_t>(r), (r & 0x80) != 0, (((r >> 6) ^ (r >> 5)) & 1) != 0, r == 0,
          ((r >> 6) & 1) != 0};
}

Result arr_decimal(int a, int m, int c) {
  const int t = a & m;
  int r = (t >> 1) | (c << 7);
  Result out{};
  out.n = c != 0;
  out.z = r == 0;
  out.v = ((t >> 6) & 1) != ((r >> 6) & 1);
  const int low_digit = t & 0x0F;
  const int high_digit = t >> 4;
  if (low_digit + (low_digit & 1) > 5) r = (r & 0xF0) | ((r + 6) & 0x0F);
  out.c = high_digit + (high_digit & 1) > 5;
  if (out.c) r = (r + 0x60) & 0xFF;
  out.a = static_cast<std::uint8_t>(r);
  return out;
}

enum class Form { immediate, ror_first, inc_first };

class Arithmetic : public C64Test {
 protected:
  // One instruction with A = a and the carry c. Immediate forms take m as
  // their operand. RRA and ISC take it from $10, set up so that their ROR or
  // INC leaves m there (and, for RRA, the carry c): the ADC or SBC that
  // follows then sees the same operands as the immediate form.
  Result run(std::uint8_t opcode, Form form, int a, int m, int c, bool decimal) {
    int carry = c;
    if (form == Form::immediate) {
      poke(0x1000, {opcode, static_cast<std::uint8_t>(m)});
    } else {
      poke(0x1000, {opcode, 0x10});
      if (form == Form::ror_first) {
        poke(0x10, {static_cast<std::uint8_t>(((m << 1) & 0xFF) | c)});
        carry = m >> 7;
      } else {
        poke(0x10, {static_cast<std::uint8_t>(m - 1)});
      }
    }
    cpu.pc = 0x1000;
    cpu.a = static_cast<std::uint8_t>(a);
    m6510_setp(cpu, (decimal ? M6510_FLAG_D : 0) | (carry ? M6510_FLAG_C : 0) | M6510_FLAG_N |
                        M6510_FLAG_V | M6510_FLAG_Z);
    const int cycles = m6510_step(cpu);
    EXPECT_EQ(cycles, form == Form::immediate ? 2 : 5);
    if (form != Form::immediate) {
      EXPECT_EQ(peek(0x10), m);
    }
    EXPECT_EQ((cpu.p & M6510_FLAG_D) != 0, decimal);
    return {cpu.a, (cpu.p & M6510_FLAG_N) != 0, (cpu.p & M6510_FLAG_V) != 0,
            (cpu.p & M6510_FLAG_Z) != 0, (cpu.p & M6510_FLAG_C) != 0};
  }

  // Every operand pair and both carries; the first few differences are shown.
  void check_all(std::uint8_t opcode, Form form, bool decimal, Result (*expected)(int, int, int)) {
    std::ostringstream differences;
    int count = 0;
    for (int a = 0; a < 256; ++a)
      for (int m = 0; m < 256; ++m)
        for (int c = 0; c < 2; ++c) {
          const Result got = run(opcode, form, a, m, c, decimal);
          const Result want = expected(a, m, c);
          if (got == want) continue;
          if (++count <= 8)
            differences << "\n  A=" << std::hex << a << " M=" << m << " C=" << c << ": got " << got
                        << ", want " << want;
        }
    EXPECT_EQ(count, 0) << differences.str();
  }
};

TEST_F(Arithmetic, AdcBinary) { check_all(0x69, Form::immediate, false, add_binary); }
TEST_F(Arithmetic, SbcBinary) { check_all(0xE9, Form::immediate, false, subtract_binary); }
TEST_F(Arithmetic, AdcDecimal) { check_all(0x69, Form::immediate, true, add_decimal); }
TEST_F(Arithmetic, SbcDecimal) { check_all(0xE9, Form::immediate, true, subtract_decimal); }
TEST_F(Arithmetic, SbcEbDecimal) { check_all(0xEB, Form::immediate, true, subtract_decimal); }
TEST_F(Arithmetic, RraDecimalIsAdcDecimal) { check_all(0x67, Form::ror_first, true, add_decimal); }
TEST_F(Arithmetic, IscDecimalIsSbcDecimal) {
  check_all(0xE7, Form::inc_first, true, subtract_decimal);
}
TEST_F(Arithmetic, ArrBinary) { check_all(0x6B, Form::immediate, false, arr_binary); }
TEST_F(Arithmetic, ArrDecimal) { check_all(0x6B, Form::immediate, true, arr_decimal); }

}  // namespace
