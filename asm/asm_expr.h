// Expressions of the dialect: 16-bit unsigned values, operators + - * / &
// . (or) : (eor) strictly left to right, parentheses, and a leading < or >
// that takes the low or high byte of the whole rest.
//
// Terms: $hex, %binary, decimal, "c" (one or two characters), * (the
// program counter) and names. A literal above $FFFF is an error; every
// result wraps to 16 bits. White space may stand around operators.
#pragma once

#include <cstddef>
#include <string_view>

#include "redod/asm/asm_state.h"

// A place in a line being read.
struct AsmCursor {
  AsmState& state;
  const AsmLine& line;
  std::string_view text;  // the line without its comment
  std::size_t pos = 0;
};

inline bool asm_namestart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool asm_namechar(char c) { return asm_namestart(c) || (c >= '0' && c <= '9') || c == '_'; }
inline bool asm_space(char c) { return c == ' ' || c == '\t'; }

// True when `word` is `lower` (lower case) in any case.
inline bool asm_sameword(std::string_view word, std::string_view lower) {
  if (word.size() != lower.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

void asm_skipspace(AsmCursor& cursor);
// True at the end of the text.
bool asm_atend(const AsmCursor& cursor);
// The name at the cursor (letters, digits, '_' after a first letter),
// advancing past it; empty when none starts there.
std::string_view asm_readname(AsmCursor& cursor);

// Reads a value: a leading '<' or '>' applies to everything after it. 0, or
// -1 after an error (reported). Stops before a ',' or ')' it does not own
// and before anything that is not an operator after a term.
int asm_expr(AsmCursor& cursor, AsmValue* out);
// The same without a leading '<' or '>'.
int asm_expr_nounary(AsmCursor& cursor, AsmValue* out);

// The length of the string literal starting at `pos` (a '"'), quotes
// included; 0 when it has no closing quote.
std::size_t asm_stringlength(std::string_view text, std::size_t pos);
