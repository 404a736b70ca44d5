// One statement of a line: its label, the instruction or directive after
// it, the program counter it moves and the listing row it gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "asm_blocks.h"
#include "asm_state.h"

// The start of a line: its label (empty for none) and where the statement
// after it begins.
struct AsmLineHead {
  std::string_view label;
  std::size_t labelColumn = 0;
  std::size_t rest = 0;
  bool indented = false;  // the label stands after white space
  // After an error: the label's name may not be one, but the statement
  // after it is where `rest` says.
  bool goesOn = false;
};

// Reads the head of `code` (the line without its comment). A label starts
// the line or follows white space when it is no mnemonic. -1 after an
// error: a name starting with '_', '::', a register name or a mnemonic as a
// label, anonymous labels, an indented word that is followed by no
// statement (a misspelt mnemonic); the label is in `head` even then.
int asm_labelhead(AsmState& state, const AsmLine& line, std::string_view code, AsmLineHead* head);

// Writes one byte at the program counter and advances it. -1 when the byte
// would go past $FFFF (an error at `column` once a pass) or was written
// before (one error for each run of such bytes of a line, even across the
// iterations of a loop, given by asm_flushoverlap); the counter moves on
// either way, up to ASM_PCLIMIT.
constexpr std::int32_t ASM_PCLIMIT = 0x40000000;
int asm_emit(AsmState& state, const AsmLine& line, std::size_t column, std::uint8_t byte);

// True for a name of a register (a, x, y), which no symbol may take.
bool asm_reservedname(std::string_view name);

// Opens one more level of blocks, calls and files: false (the pass stopped
// with an error) past ASM_MAXNESTING, so that no source exhausts the stack.
bool asm_enter(AsmState& state, const AsmLine& line);

// Defines the label of `head`, if any, at the program counter: 0, or -1
// after an error. `mayWarn`: a line that is no directive, whose label may be
// a misspelt mnemonic.
int asm_definelabel(AsmState& state, const AsmLine& line, const AsmLineHead& head,
                    bool mayWarn = false);

// The directive word after the head: its name and the position after it.
std::string_view asm_directiveword(std::string_view code, std::size_t rest, std::size_t* after);

// Assembles the instruction whose mnemonic is at `at` and emits its bytes:
// 0, or -1 after an error.
int asm_instructionline(AsmState& state, const AsmLine& line, std::string_view code,
                        std::size_t at);

// Sets the program counter from "* = VALUE", the '*' at `at`: 0, or -1
// after an error.
int asm_origin(AsmState& state, const AsmLine& line, std::string_view code, std::size_t at);

// Keeps the listing row of `line` at `address` with the bytes the line
// emitted, when the listing is asked for.
void asm_listrow(AsmState& state, const AsmLine& line, std::int32_t address);

// One line that is no block keyword. EXEC_END after .end.
AsmExecResult asm_statement(AsmState& state, const AsmSeq& seq, std::int32_t index);
