// Random programs whose sizes, counts, origins and branch distances hang on
// labels defined further on, for comparing how the assembler and the
// reference settle them over their passes.
//
// A program has one origin (an expression of labels ahead of it, at a base
// inside or below page 1, in the middle of memory or near its end), then a
// run of items
// between its labels: `.fill`, `.rept`, `.for` and `.if` sized by the
// distance of two labels ahead of them divided by 2 to 16 (left to right,
// as the dialect reads it) or by such a distance less one written as a
// count that wraps past $FFFF, reserved space after `*=`, constants of such
// distances, loads and stores of labels and constants that may land in
// zero page or not, and branches to labels behind and ahead. A size hangs
// only on what follows it, so the program has one layout for the passes to
// settle on; whether they reach it, and whether each branch stays in reach,
// is what the comparison asks.
#pragma once

#include <cstdint>
#include <string>

// The source of `seed`; the same seed always gives the same source. With
// `selfSized` a size may also hang on the distance of labels around it, so
// that its own bytes count: such a program may have several layouts, or
// none, for the passes to settle on.
std::string generate_forward_program(std::uint32_t seed, bool selfSized = false);
