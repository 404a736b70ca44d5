// Characters of text and character constants as bytes: the raw source
// byte, or with -a the PETSCII code of the character.
//
// PETSCII conversion reads one character of UTF-8 (a byte that does not
// start a valid sequence is taken as the Latin-1 character of that code):
// space to '@', digits and punctuation keep their codes, a-z give $41-$5A,
// A-Z give $C1-$DA, '[' and ']' keep theirs; the pound sign, the arrows,
// pi, and the box-drawing, block, card-suit and legacy-computing characters
// of the c64's graphics have their PETSCII codes (a table of 74 rows).
// Every other character has no code.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads one character of `text` at `pos` and advances `pos` past it. Writes
// its byte to `out`; -1 when `petscii` is set and the character has no
// PETSCII code (pos is still advanced), else 0.
int asm_charbyte(std::string_view text, std::size_t& pos, bool petscii, std::uint8_t* out);
