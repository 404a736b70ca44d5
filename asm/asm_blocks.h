// The blocks of a sequence of lines: .rept and .for loops, .if branches,
// .block scopes, and the run of a range of lines that dispatches to them.
#pragma once

#include <cstdint>

#include "asm_state.h"

// How a run of lines ended: at its end, at .end, with the pass stopped, or
// at a .goto that travels out.
enum AsmExecResult { EXEC_OK, EXEC_END, EXEC_STOP, EXEC_GOTO };

// Assembles lines [begin, end) of `seq`, the blocks among them included.
AsmExecResult asm_execrange(AsmState& state, const AsmSeq& seq, std::int32_t begin,
                            std::int32_t end);
