// A large source of the assembler's dialect for timing assemblers: groups
// of 31 lines (instructions of every addressing mode, labels, assignments,
// comments, blank lines), 30 bytes of code each from $0801, so that 65,534
// lines (2,114 groups) end below $FFFF. Every reference stays inside its
// group, so any whole number of groups (the first 32,767 lines among them)
// is a complete source too.
#pragma once

#include <cstddef>
#include <string>

inline constexpr std::size_t kAsmBenchGroupLines = 31;

// The first `lines` lines of the source, each ended by '\n'.
std::string asm_bench_source(std::size_t lines);
