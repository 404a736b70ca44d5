// Diagnostics of a pass: errors and warnings at a place of a line.
//
// A column is a 0-based byte offset into the line's text; inside text that a
// macro argument was pasted into, the diagnostic names the place of the
// argument in the call instead. Diagnostics of a pass are kept in
// AsmState::diags until the pass ends; only the last pass's are shown.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "asm_state.h"

// Distinct errors of a pass after which it keeps no more.
constexpr std::uint32_t ASM_MAXERRORS = 100;

// The place of byte `column` of `line`.
AsmLoc asm_place(const AsmLine& line, std::size_t column);

// Adds an error at that place and marks the pass failed. The same text at
// the same place again only counts; inside macro expansions the error notes
// each call. Always -1, so that
// callers can `return asm_error(...)`.
int asm_error(AsmState& state, const AsmLine& line, std::size_t column, std::string text);
int asm_error_at(AsmState& state, const AsmLoc& loc, std::string text);

// Adds a warning at that place.
void asm_warning(AsmState& state, const AsmLine& line, std::size_t column, std::string text);

// Reports the run of overlapping bytes that asm_emit holds, if any; any
// other diagnostic reports it first.
void asm_flushoverlap(AsmState& state);

// "FILE:LINE:COLUMN: error: TEXT\n" for one diagnostic, " (N times)" before
// the line end when it came up N times, then its notes.
std::string asm_formatdiag(const AsmState& state, const AsmDiag& diag);
