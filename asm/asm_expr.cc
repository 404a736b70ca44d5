/*
 * Evaluates the dialect's expressions by recursive descent. asm_expr takes an optional byte
 * selector, asm_expr_nounary folds terms from left to right, and term reads one operand, calling
 * asm_expr_nounary again for a parenthesis. They share the cursor: on success it stands just past
 * what was consumed, and an error is reported where it is found and handed up as -1. Beside the
 * number, a value carries a width, which tells how it was written, and whether it is known yet.
 */
#include "asm_expr.h"

#include <cstdint>
#include <string>

#include "asm_diag.h"
#include "asm_petscii.h"
#include "asm_symbols.h"

namespace {
// A base other than 10 has a one-character prefix to step over. Digits are read to the end even
// after an overflow, so that the error can quote the whole literal.
int literal(AsmCursor& c, int base, AsmValue* out) {
  const std::size_t start = c.pos;
  if (base != 10) ++c.pos;
  const std::size_t digits = c.pos;
  std::uint32_t value = 0;
  bool tooLarge = false;
  for (; c.pos < c.text.size(); ++c.pos) {
    const char ch = c.text[c.pos];
    int digit;
    if (ch >= '0' && ch <= '9')
      digit = ch - '0';
    else if (base == 16 && ch >= 'a' && ch <= 'f')
      digit = ch - 'a' + 10;
    else if (base == 16 && ch >= 'A' && ch <= 'F')
      digit = ch - 'A' + 10;
    else
      break;
    // A digit outside the base ends the literal without an error here: %102 reads as %10 and stops
    // before the 2.
    if (digit >= base) break;
    value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    // The clamp holds the next step to at most 0x10000 * 16 + 15, so a literal of any length stays
    // within 32 bits.
    if (value > 0xFFFF) {
      tooLarge = true;
      value = 0x10000;
    }
  }
  const std::size_t count = c.pos - digits;
  if (count == 0) return asm_error(c.state, c.line, start, "digits expected after the prefix");
  if (c.pos < c.text.size() && c.text[c.pos] == '_')
    return asm_error(c.state, c.line, c.pos, "'_' is not a digit");
  if (tooLarge)
    return asm_error(c.state, c.line, start,
                     "too large for a 16 bit unsigned integer '" +
                         std::string(c.text.substr(start, c.pos - start)) + "'");
  out->value = static_cast<std::uint16_t>(value);
  out->known = true;
  if (base == 10)
    out->width = ASM_WIDTH_INT;
  else {
    // Leading zeros count, since the width comes from the digits written: $0ff has 12 bits, and
    // (12 + 7) / 8 gives 2 bytes. The cap at 4 keeps a long run of zeros from wrapping the 8-bit
    // width.
    const std::size_t bits = base == 16 ? count * 4 : count;
    out->width = static_cast<std::uint8_t>(bits > 32 ? 4 : (bits + 7) / 8);
  }
  return 0;
}

int string_value(AsmCursor& c, AsmValue* out) {
  const std::size_t start = c.pos;
  const std::size_t length = asm_stringlength(c.text, start);
  if (length == 0) return asm_error(c.state, c.line, start, "the string has no closing '\"'");
  std::string_view body = c.text.substr(start + 1, length - 2);
  std::uint32_t value = 0;
  int count = 0;
  for (std::size_t i = 0; i < body.size();) {
    std::uint8_t byte;
    // asm_charbyte moves i on, so the character's start is kept for the error position.
    const std::size_t at = i;
    if (asm_charbyte(body, i, c.state.options.petscii, &byte) != 0)
      return asm_error(c.state, c.line, start + 1 + at, "no PETSCII code for this character");
    // Characters beyond the second are only counted, for the error after the loop.
    if (count < 2) value |= static_cast<std::uint32_t>(byte) << (8 * count);
    ++count;
  }
  c.pos = start + length;
  if (count > 2)
    return asm_error(c.state, c.line, start,
                     "too large for a 16 bit unsigned integer str '" + std::string(body) + "'");
  out->value = static_cast<std::uint16_t>(value);
  out->width = count == 2 ? 2 : ASM_WIDTH_INT;
  out->known = true;
  return 0;
}

int term(AsmCursor& c, AsmValue* out) {
  asm_skipspace(c);
  if (asm_atend(c)) return asm_error(c.state, c.line, c.pos, "an expression is expected");
  const char ch = c.text[c.pos];
  if (ch == '(') {
    const std::size_t open = c.pos++;
    // The depth bounds the recursion between term and asm_expr_nounary, and with it the stack that
    // a line of '(' can use.
    if (c.depth >= ASM_MAXPARENTHESES)
      return asm_error(
          c.state, c.line, open,
          "parentheses nested more than " + std::to_string(ASM_MAXPARENTHESES) + " deep");
    ++c.depth;
    const int r = asm_expr_nounary(c, out);
    --c.depth;
    if (r != 0) return -1;
    asm_skipspace(c);
    if (asm_atend(c) || c.text[c.pos] != ')')
      return asm_error(c.state, c.line, open, "')' expected");
    ++c.pos;
    return 0;
  }
  if (ch == '$') return literal(c, 16, out);
  if (ch == '%') return literal(c, 2, out);
  if (ch >= '0' && ch <= '9') return literal(c, 10, out);
  if (ch == '"') return string_value(c, out);
  // A '*' is the program counter only where a term is due. After a term asm_expr_nounary takes it
  // as multiplication, so *** is the counter times itself.
  if (ch == '*') {
    ++c.pos;
    *out = AsmValue{static_cast<std::uint16_t>(c.state.pc), ASM_WIDTH_ADDRESS, true};
    return 0;
  }
  if (asm_namestart(ch)) {
    const std::size_t start = c.pos;
    const std::string_view name = asm_readname(c);
    return asm_usesymbol(c.state, c.line, start, name, out);
  }
  return asm_error(c.state, c.line, c.pos, "an expression is expected");
}

// Must match the switch in asm_expr_nounary, whose default case is ':'; an operator added only
// here would be computed as an exclusive or.
bool is_operator(char ch) {
  return ch == '+' || ch == '-' || ch == '*' || ch == '/' || ch == '&' || ch == '.' || ch == ':';
}
}  // namespace

std::size_t asm_stringlength(std::string_view text, std::size_t pos) {
  const std::size_t close = text.find('"', pos + 1);
  return close == std::string_view::npos ? 0 : close - pos + 1;
}

int asm_expr_nounary(AsmCursor& c, AsmValue* out) {
  if (term(c, out) != 0) return -1;
  for (;;) {
    // Blanks not followed by an operator are given back, so the cursor stops right after the last
    // term.
    const std::size_t save = c.pos;
    asm_skipspace(c);
    if (asm_atend(c) || !is_operator(c.text[c.pos])) {
      c.pos = save;
      return 0;
    }
    const char op = c.text[c.pos];
    const std::size_t at = c.pos++;
    AsmValue right;
    if (term(c, &right) != 0) return -1;
    // 32 bits hold even 0xFFFF * 0xFFFF; the cast below then wraps each step, so $ffff+1/2 is 0,
    // not $8000.
    const std::uint32_t a = out->value;
    const std::uint32_t b = right.value;
    std::uint32_t r = 0;
    switch (op) {
      case '+':
        r = a + b;
        break;
      case '-':
        r = a - b;
        break;
      case '*':
        r = a * b;
        break;
      case '/':
        if (b == 0) {
          // A zero may merely stand for a value not known yet. The result is then 0 and marked
          // unknown, and the error is left to a reading where both sides are known.
          if (out->known && right.known)
            return asm_error(c.state, c.line, at + 1, "division by zero");
          r = 0;
        } else {
          r = a / b;
        }
        break;
      case '&':
        r = a & b;
        break;
      case '.':
        r = a | b;
        break;
      default:
        r = a ^ b;
        break;
    }
    out->value = static_cast<std::uint16_t>(r);
    out->width = ASM_WIDTH_INT;
    out->known = out->known && right.known;
  }
}

int asm_expr(AsmCursor& c, AsmValue* out) {
  asm_skipspace(c);
  // The selector is accepted only here, at the very start; inside parentheses term rejects it, so
  // (<$1234) is an error.
  if (!asm_atend(c) && (c.text[c.pos] == '<' || c.text[c.pos] == '>')) {
    const bool high = c.text[c.pos] == '>';
    ++c.pos;
    if (asm_expr_nounary(c, out) != 0) return -1;
    out->value = high ? static_cast<std::uint16_t>(out->value >> 8)
                      : static_cast<std::uint16_t>(out->value & 0xFF);
    out->width = ASM_WIDTH_INT;
    return 0;
  }
  return asm_expr_nounary(c, out);
}
