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
