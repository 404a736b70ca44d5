// The passes over a program until no symbol changes, and the included
// files they assemble.
#pragma once

#include <cstddef>

#include "asm_state.h"

// Assembles file `file` of state.files (read with its lines) where `line`
// includes it. -1 after an error at `column`: a file that includes itself,
// directly or not, or includes nested too deeply.
int asm_include(AsmState& state, const AsmLine& line, std::size_t column, int file);
