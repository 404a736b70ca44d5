// Instructions: the mnemonics the assembler accepts, and the choice of
// opcode for a mnemonic, an operand form and a value.
//
// The names are those of the opcode table (isa/) and a few more names of
// the same opcodes; where several opcodes share a name and a mode, the
// table's rule holds (lowest class, then lowest opcode). Mnemonics are read
// in any case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "../isa/instruction_tables.h"

// Per mode, the opcode of a mnemonic; -1 where it has none.
struct AsmMnemonic {
  std::int16_t best[ADRMODE_COUNT];
};

// Looks up `word` (any case). True and `*out` filled when it is a mnemonic.
bool asm_findmnemonic(std::string_view word, AsmMnemonic* out);

// The shape of an operand, apart from its value.
enum AsmForm : std::uint8_t {
  FORM_NONE,         // nothing
  FORM_ACCUMULATOR,  // a
  FORM_IMMEDIATE,    // #v
  FORM_PLAIN,        // v
  FORM_X,            // v,x
  FORM_Y,            // v,y
  FORM_INDIRECT,     // (v)
  FORM_INDIRECT_X,   // (v,x)
  FORM_INDIRECT_Y,   // (v),y
};

struct AsmOperand {
  AsmForm form = FORM_NONE;
  bool force16 = false;  // '!': the 16-bit form
  std::uint16_t value = 0;
  bool known = true;  // false: a value not known yet, taken as 16 bits
};

// The one grammar of an operand's shape, for the assembler and for callers
// with a value syntax of their own: `#v`, `v`, `v,x`, `v,y`, `(v,x)`,
// `(v),y`, `(v)`, `!` before a plain value for the 16-bit form, `a` or
// nothing. White space may stand before a comma and after `#` and a comma
// outside parentheses; `(v,x)` takes none inside.
//
// `read(pos, &end, &value, &known)` reads a value starting at `pos` of
// `text` (`unary`: a leading '<' or '>' is allowed) and sets `end` after
// it; -1 when it failed and reported why itself. The result: 0 with
// `*operand` filled (its value and known state from the reader); -1 after
// the reader failed; -2 with the fault and its position in `*problem` and
// `*at`.
struct AsmOperandFault {
  std::size_t at = 0;
  const char* problem = nullptr;
};

template <typename Reader>
int asm_readoperand(std::string_view text, std::size_t pos, Reader&& read, AsmOperand* operand,
                    AsmOperandFault* fault) {
  const auto space = [&](std::size_t p) {
    return p < text.size() && (text[p] == ' ' || text[p] == '\t');
  };
  const auto skip = [&](std::size_t p) {
    while (space(p)) ++p;
    return p;
  };
  const auto lower = [&](std::size_t p) {
    const char c = p < text.size() ? text[p] : '\0';
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  const auto namechar = [&](std::size_t p) {
    const char c = lower(p);
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  };
  const auto fail = [&](std::size_t p, const char* problem) {
    fault->at = p;
    fault->problem = problem;
    return -2;
  };
  // After a ',' at p: 'x' or 'y' as a whole word, and the position after it.
  const auto index_register = [&](std::size_t p, std::size_t* after) {
    p = skip(p + 1);
    const char reg = lower(p);
    if ((reg == 'x' || reg == 'y') && !namechar(p + 1)) {
      *after = p + 1;
      return reg;
    }
    *after = p;
    return '\0';
  };
  *operand = AsmOperand{};
  std::size_t p = skip(pos);
  const std::size_t operandAt = p;
  std::uint16_t value = 0;
  bool known = true;
  std::size_t end = p;
  if (p >= text.size()) {
    operand->form = FORM_NONE;
    return 0;
  }
  if (text[p] == '#') {
    if (read(skip(p + 1), &end, &value, &known, true) != 0) return -1;
    operand->form = FORM_IMMEDIATE;
    p = skip(end);
    if (p < text.size() && text[p] == ',')
      return fail(operandAt, "an immediate value takes no index");
  } else if (text[p] == '(') {
    if (read(p + 1, &end, &value, &known, false) != 0) return -1;
    p = skip(end);
    if (p < text.size() && text[p] == ',') {
      ++p;
      if (lower(p) != 'x' || p + 1 >= text.size() || text[p + 1] != ')')
        return fail(p, "',x)' expected");
      p += 2;
      operand->form = FORM_INDIRECT_X;
    } else if (p < text.size() && text[p] == ')') {
      p = skip(p + 1);
      if (p < text.size() && text[p] == ',') {
        if (index_register(p, &p) != 'y') return fail(p, "',y' expected");
        operand->form = FORM_INDIRECT_Y;
      } else {
        operand->form = FORM_INDIRECT;
      }
    } else {
      return fail(operandAt, "')' expected");
    }
  } else if (lower(p) == 'a' && !namechar(p + 1) && skip(p + 1) >= text.size()) {
    operand->form = FORM_ACCUMULATOR;
    p = skip(p + 1);
  } else {
    if (text[p] == '!') {
      operand->force16 = true;
      ++p;
    }
    const bool unary = p < text.size() && (text[p] == '<' || text[p] == '>');
    if (read(p, &end, &value, &known, true) != 0) return -1;
    operand->form = FORM_PLAIN;
    p = skip(end);
    if (p < text.size() && text[p] == ',') {
      const char reg = index_register(p, &p);
      if (reg == '\0') return fail(p, "'x' or 'y' expected");
      operand->form = reg == 'x' ? FORM_X : FORM_Y;
      if (unary) return fail(operandAt, "'<' or '>' with an index");
    }
  }
  p = skip(p);
  if (p < text.size()) return fail(p, "unexpected text in the operand");
  operand->value = value;
  operand->known = known;
  return 0;
}

// The bytes of one instruction at `pc`: zero page where the value is below
// $100 and the mnemonic has that form (and the value is known and not
// forced), else the 16-bit form. Returns the length (1 to 3) with the bytes
// in `out`, or -1 with the reason in `problem`. A value that is not known
// never fails a range check; its bytes are placeholders. When the mode
// exists and only the value does not fit it (a branch too far, a byte too
// large), `*takes` (if given) is the length the instruction occupies all the
// same, else 0.
int asm_encode(const AsmMnemonic& mnemonic, const AsmOperand& operand, std::uint16_t pc,
               std::uint8_t out[3], std::string* problem, int* takes = nullptr);
