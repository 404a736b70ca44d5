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
#include "asm_statements.h"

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
