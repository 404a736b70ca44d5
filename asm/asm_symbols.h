// The symbols of an assembly: labels, constants, .var variables, .lbl
// targets and macros, one name space, global or local to one macro
// expansion.
//
// A symbol keeps the value of the pass that last defined it. A use before
// the definition in the same pass sees the previous pass's value; a symbol
// that the previous pass did not define is unknown (value 0) and gives the
// error "not defined symbol" in the pass that is finally reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "asm_state.h"

// Makes room for about `count` symbols before they are defined.
void asm_reservesymbols(AsmState& state, std::size_t count);

// The symbol `name` as code at this point sees it: the innermost open macro
// expansion, the enclosing ones, then the global scope. -1 when none has it.
std::int32_t asm_findsymbol(const AsmState& state, std::string_view name);

// True when the symbol has a value in this pass or from the previous one.
bool asm_symbolknown(const AsmState& state, const AsmSymbol& symbol);

// Defines `name` in the innermost scope as `kind` with `value`. A second
// definition in one pass is an error (a .var may be defined again as a
// .var); a label or constant whose value differs from the previous pass's
// marks the pass changed. Returns the symbol's index, or -1 after an error
// at `column` of `line`.
std::int32_t asm_define(AsmState& state, const AsmLine& line, std::size_t column,
                        std::string_view name, AsmSymKind kind, AsmValue value);

// The value of symbol `name` used at `column` of `line`: 0 and `known`
// false (with an error the first time in a pass) when it is not defined.
int asm_usesymbol(AsmState& state, const AsmLine& line, std::size_t column, std::string_view name,
                  AsmValue* out);

// False when a use of an enclosing scope's symbol was followed by a
// definition of the name in a scope nearer the use: the next pass sees that
// one instead.
bool asm_outerusesstand(const AsmState& state);
