// Random programs of the assembler's dialect, for comparing the assembler
// with the reference byte for byte.
//
// A program is a main source and the files it includes or embeds. Every
// program is meant to assemble without error: it keeps out of every form the
// dialect's reference gets silently wrong (overlapping writes, code past
// $FFFF, endless loops, white space after a comma inside parentheses, names
// that are mnemonics or register letters) and out of the reference's quirks
// (after a comma that follows a `<`/`>` item there is always white space; no
// white space between `#` and `<`/`>`; no `name:=`). It holds instructions of
// every reachable opcode row in each of its modes (lower-case mnemonics
// unless the options ask otherwise), forward and backward references,
// left-to-right expressions, data, text, fill and align directives, loops
// (`.rept`, `.for`, `.lbl`/`.goto`), conditionals of every kind, macros with
// text parameters called as `#name`, `.var`s, includes and embedded binaries,
// and origins that go backwards.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct GeneratedProgram {
  std::string source;  // the main source, to be saved as "main.s"
  // Further files by name (beside the main source): included sources and
  // embedded binaries.
  std::vector<std::pair<std::string, std::string>> files;
};

struct GeneratorOptions {
  // Texts and characters meant to be converted to PETSCII (`-a`): only
  // characters PETSCII has, their values the converted ones.
  bool petscii = false;
  // Mnemonics and register letters of instructions in upper case; otherwise
  // the same program as without it, line for line.
  bool upper_case = false;
};

// The program of `seed`; the same seed and options always give the same
// program.
GeneratedProgram generate_asm_program(std::uint32_t seed, const GeneratorOptions& options = {});
