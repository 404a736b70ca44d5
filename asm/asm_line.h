// One instruction assembled apart from any source, for callers with a value
// syntax of their own (the monitor's `assemble`).
//
// The assembler reads the mnemonic and the shape of the operand by the
// grammar source lines use (asm_readoperand): '#v', 'v', 'v,x', 'v,y',
// '(v,x)', '(v),y', '(v)', '!' in front for the 16-bit form, 'a' or
// nothing; the caller's reader turns the text of v (up to a ',' or an
// unmatched ')' outside quotes, without the white space around it) into a
// number. Zero page is taken for values below $100 where the mnemonic has
// it; a branch's value is its target.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Turns the text of a value (blanks around it removed) into a number: 0, or
// -1 when the text is no value (the reader reports why, or leaves `problem`
// of asm_assembleinstruction empty for a generic message).
using AsmValueReader = std::function<int(std::string_view text, std::uint32_t* value)>;

// Assembles `text` ("lda #$12", "sta $d020,x") at `pc` into `out`. The
// length 1 to 3, or -1 with the reason in `problem` (empty when the value
// reader failed).
int asm_assembleinstruction(std::string_view text, std::uint16_t pc, const AsmValueReader& value,
                            std::uint8_t out[3], std::string* problem);
