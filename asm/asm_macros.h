// Macros: a call with its arguments pasted into the body, and the
// definition of a macro where its lines stand.
#pragma once

#include <cstdint>
#include <string_view>

#include "asm_state.h"
#include "asm_statements.h"

// Expands the macro that the statement after `head` calls, with the arguments
// of the line: 0, -1 after an error, -2 when the pass stopped.
int asm_macrocall(AsmState& state, const AsmLine& line, std::string_view code,
                  const AsmLineHead& head);

// Defines the macro that line `i` of `seq` opens (its label the name, the
// lines up to its closer the body); `resume` is the line after the closer,
// or `end` when there is none.
void asm_execmacro(AsmState& state, const AsmSeq& seq, std::int32_t i, std::int32_t end,
                   std::int32_t* resume);
