// Expressions of the dialect: 16-bit unsigned values, operators + - * / &
// . (or) : (eor) strictly left to right, parentheses, and a leading < or >
// that takes the low or high byte of the whole rest.
//
// Terms: $hex, %binary, decimal, "c" (one or two characters), * (the
// program counter) and names. A literal above $FFFF is an error; every
// result wraps to 16 bits. White space may stand around operators.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "asm_state.h"

// A place in a line being read.
struct AsmCursor {
  AsmState& state;
  const AsmLine& line;
  std::string_view text;  // the line without its comment
  std::size_t pos = 0;
  int depth = 0;  // parentheses open
};

// Parentheses nested inside each other beyond which a value is an error.
constexpr int ASM_MAXPARENTHESES = 256;

inline bool asm_namestart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool asm_namechar(char c) { return asm_namestart(c) || (c >= '0' && c <= '9') || c == '_'; }
inline bool asm_space(char c) { return c == ' ' || c == '\t'; }

// The position after the spaces and tabs from `pos` on: a source indents
// its statements by runs of spaces, passed eight at a time.
inline std::size_t asm_blanksend(std::string_view text, std::size_t pos) {
  constexpr std::uint64_t kSpaces = 0x2020202020202020u;
  while (pos + 8 <= text.size()) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + pos, sizeof word);
    if (word != kSpaces) break;
    pos += 8;
  }
  while (pos < text.size() && asm_space(text[pos])) ++pos;
  return pos;
}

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

// Inline: every statement calls these several times.
inline void asm_skipspace(AsmCursor& cursor) {
  while (cursor.pos < cursor.text.size() && asm_space(cursor.text[cursor.pos])) ++cursor.pos;
}

// True at the end of the text.
inline bool asm_atend(const AsmCursor& cursor) { return cursor.pos >= cursor.text.size(); }

// The name at the cursor (letters, digits, '_' after a first letter),
// advancing past it; empty when none starts there.
inline std::string_view asm_readname(AsmCursor& cursor) {
  const std::size_t start = cursor.pos;
  if (start >= cursor.text.size() || !asm_namestart(cursor.text[start])) return {};
  std::size_t end = start + 1;
  while (end < cursor.text.size() && asm_namechar(cursor.text[end])) ++end;
  cursor.pos = end;
  return cursor.text.substr(start, end - start);
}

// Reads a value: a leading '<' or '>' applies to everything after it. 0, or
// -1 after an error (reported). Stops before a ',' or ')' it does not own
// and before anything that is not an operator after a term.
int asm_expr(AsmCursor& cursor, AsmValue* out);
// The same without a leading '<' or '>'.
int asm_expr_nounary(AsmCursor& cursor, AsmValue* out);

// The length of the string literal starting at `pos` (a '"'), quotes
// included; 0 when it has no closing quote.
std::size_t asm_stringlength(std::string_view text, std::size_t pos);
