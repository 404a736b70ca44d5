// Expressions: terms, operators strictly left to right, 16-bit results, and
// where reading stops.
#include "asm_expr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Owns its error text, because the state holding the diagnostics is gone once read returns.
struct Read {
  int result;
  AsmValue value;
  std::size_t stop;
  std::string error;  // the diagnostic's text, empty for none
};

// Evaluates the text from its first character in a fresh state, so no case sees another's symbols
// or diagnostics. The program counter is set to give '*' a value that can be checked.
Read read(std::string_view text) {
  AsmState state;
  state.pc = 0x1000;
  AsmLine line;
  line.text = text;
  AsmCursor cursor{state, line, text};
  Read r;
  r.result = asm_expr(cursor, &r.value);
  r.stop = cursor.pos;
  if (!state.diags.empty()) r.error = state.diags.back().text;
  return r;
}

// A lone term keeps the width of its spelling, while an operator or a byte selector resets it to
// ASM_WIDTH_INT. That is why $ff and $00ff differ here but $f0.$0f has no byte width.
TEST(AsmExpr, ValuesAndWidths) {
  struct Case {
    const char* text;
    unsigned value;
    std::uint8_t width;
  };
  // clang-format off
  const Case cases[] = {
    {"$ff",          0xFF,   1},
    {"$00ff",        0x00FF, 2},
    {"%101",         5,      1},
    {"$0ff",         0xFF,   2},              // digits, not the value, give bytes
    {"65535",        0xFFFF, ASM_WIDTH_INT},
    {"\"A\"",        0x41,   ASM_WIDTH_INT},
    {"\"AB\"",       0x4241, 2},              // the first character low
    {"*",            0x1000, ASM_WIDTH_ADDRESS},
    {"1+2*3",        9,      ASM_WIDTH_INT},   // left to right, no precedence
    {"1+(2*3)",      7,      ASM_WIDTH_INT},
    {"0-1",          0xFFFF, ASM_WIDTH_INT},   // wraps to 16 bits
    {"$ff00+$200",   0x0100, ASM_WIDTH_INT},
    {"7/2",          3,      ASM_WIDTH_INT},
    {"$f0&$3c",      0x30,   ASM_WIDTH_INT},
    {"$f0.$0f",      0xFF,   ASM_WIDTH_INT},
    {"$ff:$0f",      0xF0,   ASM_WIDTH_INT},
    {"<$1234",       0x34,   ASM_WIDTH_INT},
    {">$1234",       0x12,   ASM_WIDTH_INT},
    {">$1200+$100",  0x13,   ASM_WIDTH_INT},   // the byte of the whole rest
    {" 1 + 2 ",      3,      ASM_WIDTH_INT},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Read r = read(c.text);
    // Stops at a failed read, whose value would mean nothing, and prints the diagnostic instead.
    ASSERT_EQ(r.result, 0) << r.error;
    EXPECT_EQ(r.value.value, c.value);
    EXPECT_EQ(r.value.width, c.width);
    EXPECT_TRUE(r.value.known);
  }
}

TEST(AsmExpr, StopsBeforeWhatItDoesNotOwn) {
  struct Case {
    const char* text;
    std::size_t stop;
  };
  // The last two stop at 1, before the blank: the reader looks past it for an operator, finds none
  // and goes back. In (1+2),y the closing parenthesis belongs to the term, so the stop is 5.
  const Case cases[] = {{"$10,x", 3}, {"$10),y", 3}, {"(1+2),y", 5}, {"1 2", 1}, {"1 ; c", 1}};
  for (const Case& c : cases) {
    const Read r = read(c.text);
    EXPECT_EQ(r.result, 0) << c.text;
    EXPECT_EQ(r.stop, c.stop) << c.text;
  }
}

TEST(AsmExpr, ErrorsAreReported) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"", "an expression is expected"},
      {"1+", "an expression is expected"},
      {"$", "digits expected after the prefix"},
      {"%", "digits expected after the prefix"},
      {"(1+2", "')' expected"},
      {"1/0", "division by zero"},
      {"\"ab", "the string has no closing '\"'"},
      {"1_000", "'_' is not a digit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Read r = read(c.text);
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.error, c.error);
  }
  // These messages end with the offending text, so only their beginning is compared. $10000 and
  // 65536 are both the first value past 16 bits; the string fails for its third character.
  for (const char* text : {"$10000", "65536", "\"abc\""}) {
    const Read large = read(text);
    EXPECT_EQ(large.result, -1) << text;
    EXPECT_EQ(large.error.rfind("too large for a 16 bit unsigned integer", 0), 0u) << large.error;
  }
}

// The result is a length, not an end position: the literal at 2 gives 4 although it ends at 6. A
// closed literal has at least its two quotes, so 0 can stand for an unclosed one.
TEST(AsmExpr, StringLengthCountsBothQuotes) {
  EXPECT_EQ(asm_stringlength("x \"ab\" y", 2), 4u);
  EXPECT_EQ(asm_stringlength("\"\"", 0), 2u);
  EXPECT_EQ(asm_stringlength("\"open", 0), 0u);
}

}  // namespace
