// One instruction at a time, with a value reader of the caller's own
// syntax (hexadecimal without '$' here, as in the monitor).
#include "asm_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../platform/charclass.h"

namespace {

// Reads bare hexadecimal digits, so "12" means $12; an empty text or a character that is no digit,
// as in "zz", fails.
int hex_reader(std::string_view text, std::uint32_t* value) {
  std::uint32_t v = 0;
  if (text.empty()) return -1;
  for (const char c : text) {
    const int d = hex_digit_value(c);
    if (d < 0) return -1;
    v = v * 16 + static_cast<std::uint32_t>(d);
    // Tested after each digit, so `v` is at most $FFFFFF before the next one and v * 16 + 15
    // cannot overflow 32 bits. The bound lies above $FFFF so that "10000" gets through and meets
    // the assembler's own range check.
    if (v > 0xFFFFFF) return -1;
  }
  *value = v;
  return 0;
}

struct LineCase {
  const char* text;
  const char* bytes;    // hex; nullptr: an error
  const char* problem;  // the error's text
};

// clang-format off
const LineCase kLines[] = {
  {"lda #12",       "a912",   nullptr},
  {"LDA 12",        "a512",   nullptr},
  {"lda 1234",      "ad3412", nullptr},
  {"lda 0012",      "a512",   nullptr},
  {"lda !12",       "ad1200", nullptr},
  {"lda 12,x",      "b512",   nullptr},
  {"lda 12 , X",    "b512",   nullptr},
  {"lda 12,y",      "b91200", nullptr},
  {"ldx 12,y",      "b612",   nullptr},
  {"lda (12,x)",    "a112",   nullptr},
  {"lda (12),y",    "b112",   nullptr},
  {"jmp (0300)",    "6c0003", nullptr},
  {"asl",           "0a",     nullptr},
  {"asl a",         "0a",     nullptr},
  {"nop",           "ea",     nullptr},
  {"bne 1010",      "d00e",   nullptr},
  {"bne 0ff0",      "d0ee",   nullptr},
  {"lax #1",        "ab01",   nullptr},
  {"isc 12",        "e712",   nullptr},
  {"bne 1100",      nullptr,  "branch too far by +127 bytes"},
  {"lda #100",      nullptr,  "the immediate value is larger than a byte"},
  {"lda (1234),y",  nullptr,  "not a zero page address"},
  {"foo 12",        nullptr,  "'foo' is not a mnemonic"},
  {"stx 1234,y",    nullptr,  "address not in zero page"},
  {"lda 10000",     nullptr,  "the value is larger than $FFFF"},
  {"lda (12",       nullptr,  "')' expected"},
  {"lda zz",        nullptr,  ""},
};
// clang-format on

TEST(AsmLine, AssemblesOneInstructionWithTheCallersValues) {
  for (const LineCase& c : kLines) {
    SCOPED_TRACE(c.text);
    std::uint8_t out[3];
    std::string problem;
    // All cases assemble at $1000, which matters to branches: the offset counts from the next
    // instruction at $1002, so "bne 1010" gives $0e, "bne 0ff0" gives -18, which is $ee, and "bne
    // 1100" needs 254, which is 127 more than the largest offset of 127.
    const int length = asm_assembleinstruction(c.text, 0x1000, hex_reader, out, &problem);
    if (c.bytes == nullptr) {
      EXPECT_EQ(length, -1);
      EXPECT_EQ(problem, c.problem);
      continue;
    }
    // An ASSERT, since without a positive length there are no bytes to compare; the printed
    // problem tells why the line was refused.
    ASSERT_GT(length, 0) << problem;
    std::string hex;
    char digits[3];
    for (int i = 0; i < length; ++i) {
      std::snprintf(digits, sizeof digits, "%02x", out[i]);
      hex += digits;
    }
    EXPECT_EQ(hex, c.bytes);
  }
}

}  // namespace
