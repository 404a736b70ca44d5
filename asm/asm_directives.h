// The assembler's directives: a table of names, each with the operation
// that assembles its line, and the helpers those operations share with the
// line reader.
//
// Block directives (.rept .for .next .if .elsif .else .endif .macro .endm
// and their other names) are found by the reader and run by the pass; the
// table holds the rest. A name is looked up without its '.', in any case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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

struct AsmDirectiveCall {
  AsmState& state;
  const AsmLine& line;
  std::string_view code;  // the line without its comment
  const AsmLineHead& head;
  std::size_t at;      // the '.'
  std::size_t after;   // just after the directive's name
  const AsmSeq& seq;   // the lines being assembled
  std::int32_t index;  // this line in seq
};

// Results of a directive's operation besides 0 (done) and -1 (error).
constexpr int DIRECTIVE_END = 1;   // .end: the file ends here
constexpr int DIRECTIVE_GOTO = 2;  // .goto: go on at state.gotoSeq/gotoLine

// DEFINES_PC: the line's label is the program counter, defined before the
// operation runs; DEFINES_ITSELF: the operation gives the label its meaning.
enum AsmDirectiveLabel : std::uint8_t { DEFINES_PC, DEFINES_ITSELF };

struct AsmDirective {
  const char* name;  // lower case, without '.'
  AsmDirectiveLabel defines;
  int (*run)(AsmDirectiveCall& call);
};

// The row of directive `word`, or nullptr for an unknown one.
const AsmDirective* asm_finddirective(std::string_view word);

// Writes one byte at the program counter and advances it. -1 when the byte
// would go past $FFFF (an error at `column` once a pass) or was written
// before (one error for each run of such bytes of a line, even across the
// iterations of a loop, given by asm_flushoverlap); the counter moves on
// either way, up to ASM_PCLIMIT.
constexpr std::int32_t ASM_PCLIMIT = 0x40000000;
int asm_emit(AsmState& state, const AsmLine& line, std::size_t column, std::uint8_t byte);

// Assembles file `file` of state.files (read with its lines) where `line`
// includes it. -1 after an error at `column`: a file that includes itself,
// directly or not, or includes nested too deeply.
int asm_include(AsmState& state, const AsmLine& line, std::size_t column, int file);
