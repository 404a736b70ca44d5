// Assembling a source: passes over the whole program until no symbol
// changes, into the 64 KiB image of the state.
//
// Pass 1 takes values not defined yet as 16-bit; every later pass uses the
// previous pass's values and decides every zero-page form, .if, .rept count
// and origin again. The diagnostics of the last pass are those of the
// assembly. A program whose values keep changing gives an error naming the
// symbol that moved last, after ASM_MAXPASSES passes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "asm_options.h"

// The record of one assembly; only the assembler sees inside it.
struct AsmState;
struct AsmStateFree {
  void operator()(AsmState* state) const;
};
using AsmStatePtr = std::unique_ptr<AsmState, AsmStateFree>;

// A fresh record for one assembly with `options`; the record owns copies of
// every text it is given and frees them with itself.
AsmStatePtr asm_newstate(const AsmOptions& options = {});

constexpr int ASM_MAXPASSES = 64;
// Iterations of one .rept, .for or .lbl loop, and macro calls inside each
// other, beyond which the assembly fails.
constexpr std::uint32_t ASM_MAXITERATIONS = 65536;
constexpr int ASM_MAXMACRODEPTH = 100;
constexpr int ASM_MAXINCLUDEDEPTH = 100;
// Blocks (.if, .rept, .for, .block), macro calls and included files open
// inside each other beyond which the assembly stops.
constexpr int ASM_MAXNESTING = 1000;

// Assembles the source file at `path` (named `path` in diagnostics) with
// state.options. Returns 0 when the last pass had no error, else -1; the
// diagnostics are in state.diags either way, and the image and written mask
// hold the last pass's bytes. A source that cannot be read gives -1 with a
// diagnostic at line 0.
int asm_assemblefile(AsmState& state, const std::string& path);

// The same for a source given as text, named `name`; .include and .binary
// look in the -I folders (and the current folder) only.
int asm_assembletext(AsmState& state, const std::string& name, std::string text);
