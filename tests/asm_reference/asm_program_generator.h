// Random programs of the assembler's dialect, for comparing the assembler
// with the reference byte for byte.
//
// A program is a main source and the files it includes or embeds. Every
// program is meant to assemble without error: it keeps out of every form the
// dialect's reference gets silently wrong (overlapping writes, code past
// $FFFF, endless loops, white space after a comma inside parentheses, names
// that are mnemonics or register letters) and out of the reference's list
// quirks (after a comma that follows a `<`/`>` item there is always white
// space). It holds instructions of every reachable opcode row in each of its
// modes (lower-case mnemonics only), forward and backward references,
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

// The program of `seed`; the same seed always gives the same program. With
// `petscii` the program is meant for assembling with texts and characters
// converted to PETSCII (`-a`): its characters are those PETSCII has, and
// their values are the converted ones.
GeneratedProgram generate_asm_program(std::uint32_t seed, bool petscii = false);
