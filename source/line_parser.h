// The line parser: one line of 6510 assembler source into one line record.
//
// parseMakeLine looks at a line in at most four positions, left to right; at
// each one a token handler reads the next token into the next token slot and
// fills part of line n of the store. A line holds, in this order:
//   - an optional label: a first word that is no mnemonic, or a word directly
//     behind a colon at the start of the line;
//   - a mnemonic with its operand, a full stop and a pseudo-op name with its
//     operand, or "=" and a value (an origin when the label word is "*");
//   - an optional comment from a semicolon to the end of the line.
// A line that starts with a semicolon is a comment line, an empty line a blank
// line; a line of any other shape is kept whole as KIND_ERROR, its text in the
// comment. The parser records text only: it evaluates nothing.
//
// A word behind a leading colon is always the label, even when it spells a
// mnemonic: ":nop asl" is ASL accumulator with the label "nop". The colon form
// exists to name any word a label, and the instruction behind it keeps its own
// opcode and operand.
//
// Texts are cut to the field they are stored in: labels to 33 characters,
// operand and comment texts to 83, tokens to the 256 characters of a slot. A
// line number outside the store (0 to 65535), or no store at all, leaves
// everything unchanged. Not re-entrant: the working state is process-wide.
#pragma once

#include <cstddef>
#include <cstdint>

#include "operand_modes.h"

constexpr std::size_t PARSE_SLOTS = 5;
constexpr std::size_t PARSE_SLOTSIZE = 257;  // a whole line: 256 characters
constexpr int PARSE_LINEMAX = 256;           // characters of a source line

struct ParseState {
  std::uint8_t current;                     // slot in use; advanced before each token
  char slots[PARSE_SLOTS][PARSE_SLOTSIZE];  // the tokens of the line, in order
  std::uint8_t isOpcode;                    // last word of parseMakeOpcode1 is a mnemonic
  std::uint8_t done;                        // end of line or comment reached
  std::int32_t pseudoKind;                  // pseudo-op waiting for its operand, or 0
  std::uint8_t pending;                     // current token not accounted for
  std::uint8_t modes[PARSE_MODEFLAGS];      // modes of the mnemonic last looked up
};

extern ParseState myParseline;

// Fills line n from the text (zero-terminated, normally trimmed and at most
// 256 characters): label, kind, operand and comment; the address stays. An
// empty text gives KIND_BLANK. Returns 0.
int parseMakeLine(const char* text, std::int32_t n);

// Token handlers. Each takes the position in the text where its token starts
// and returns the position behind what it read.

// The word in the current slot is the label: KIND_LABEL, label copied. Returns p.
int parseMakeLabel(int p, const char* text, std::int32_t n);
// With a colon at p: the word behind it (ended by " ;=:") is the label.
int parseMakeLabel2(int p, const char* text, std::int32_t n);
// With "=" at p: the value up to a semicolon, trimmed, is the operand; the line
// is KIND_ORIGIN when the word before was "*" (label emptied), else KIND_ASSIGN.
int parseMakeSetLabel(int p, const char* text, std::int32_t n);
// Reads a word (ended by " #;=:.") and looks it up as a mnemonic (isOpcode).
int parseMakeOpcode1(int p, const char* text, std::int32_t n);
// Reads the operand up to a semicolon, finds its mode and stores the opcode of
// the mnemonic in the previous slot; pending stays set when there is none.
int parseMakeOpcode2(int p, const char* text, std::int32_t n);
// With "." at p: the name behind it (ended by a space) as a pseudo-op.
int parseMakePseudoOp1(int p, const char* text, std::int32_t n);
// The operand of the waiting pseudo-op, when its kind takes one; otherwise
// returns p unchanged.
int parseMakePseudoOp2(int p, const char* text, std::int32_t n);
// With ";" at p: the rest of the line is the comment. A newKind other than 0
// becomes the kind of a line that is still KIND_NONE. Returns the end position.
int parseMakeComment(int p, const char* text, std::int32_t n, std::int32_t newKind);

// Kind 256 to 277 of the pseudo-op name (upper-cased copy compared with the
// names of myPseudoOps in order; the empty name gives KIND_NONE), 0 for none.
int parseCheckPseudo(const char* name);
// Sets kind and operand (cut to 83 characters) of line n. Returns 0.
int parseCreatePseudoOp(std::int32_t n, std::int32_t kind, const char* text);

// Text operations.

// Position of the first graphic character (33 to 126) at or after p, or of
// the terminator.
int parseSkipBlank(int p, const char* text);
// Copies the characters from p up to the first of `separators` (or the end)
// into dest, cut to size - 1 and terminated. Returns the position of that
// separator or of the end; a separator at p gives an empty word and p.
int parsegetnext(int p, const char* text, char* dest, std::size_t size, const char* separators);
// Copies the text from p to its end into dest (cut to size - 1). Returns the
// end position; a p at or behind the end gives an empty dest and p.
int parseGetLine(const char* text, int p, char* dest, std::size_t size);
// Keeps the characters from the first to the last graphic one, moved to the
// front and cut to at most `max` characters (and to size - 1); positions from
// the end of the result up to `max` (within the buffer) become terminators.
// `buffer` must be terminated within `size` bytes. Returns the new length.
int trimString(char* buffer, std::size_t size, int max);
// Cuts the text to its first n characters (n within 0 and size - 1). Returns n.
int strleft(char* buffer, std::size_t size, int n);

template <std::size_t N>
int trimString(char (&buffer)[N], int max) {
  return trimString(buffer, N, max);
}
