// Operand and addressing-mode recognition: which opcode one instruction is.
//
// The line parser hands over the mnemonic word and, separately, the trimmed
// operand text. A mnemonic is looked up by an upper-case copy of the word
// against the stored texts of myOpcodes (so the lower-case jam texts "*b2",
// "*d2", "*f2" are never found); an operand's addressing mode is judged by its
// decoration alone, never by its value: the modes are tried in ascending
// number, so an absolute form wins over the zero-page form of the same
// decoration whenever the mnemonic has both.
//
// The lookups give exactly the result of scanning myOpcodes from opcode 0 to
// 255 (first match in ascending order, lowest opclass among the entries of one
// mnemonic and mode), through the mnemonic index of isa/mnemonic_index.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../isa/mnemonic_index.h"

// One flag per mode number 0 to 14; flag m is 1 when the mnemonic last
// collected has an opcode in mode m.
constexpr std::size_t PARSE_MODEFLAGS = ISA_MODEFLAGS;

// Looks the word up as a mnemonic. Every flag is set to 0, then the flag of
// each mode in which the mnemonic has an opcode to 1. Returns 1 when the word
// is a mnemonic of myOpcodes, 0 otherwise (all flags 0).
int parseCollectAdrModes(const char* mnemonic, std::uint8_t (&modes)[PARSE_MODEFLAGS]);
// The same, giving the mnemonic's index entry (null for no mnemonic) for
// parseCreateOpcodeFor, so that a parser asks the index once per word.
const MnemonicInfo* parseCollectMnemonic(const char* mnemonic,
                                         std::uint8_t (&modes)[PARSE_MODEFLAGS]);

// Finds the first flagged mode (1 to 13, in this order) whose decoration the
// operand carries, judged on an upper-case view of it:
// - width 0: the operand is empty, or begins with the first character of the
//   mode's fixed text (so implied takes only the empty operand, accumulator
//   also one beginning with A or a); the operand is left as it is;
// - width 8 or 16: the operand begins with the prefix (if any) and ends with
//   the suffix (if any, and the operand is at least as long); prefix and
//   suffix are then cut off the operand in place, which keeps the case it was
//   written in. Undecorated modes match every operand and leave it unchanged.
// Returns the mode number, or 0 when no flagged mode matches (operand
// unchanged). `operand` must be terminated within `size` bytes.
int parseFindAdrMode2(char* operand, std::size_t size,
                      const std::uint8_t (&modes)[PARSE_MODEFLAGS]);

template <std::size_t N>
int parseFindAdrMode2(char (&operand)[N], const std::uint8_t (&modes)[PARSE_MODEFLAGS]) {
  return parseFindAdrMode2(operand, N, modes);
}

// Chooses the opcode of the mnemonic in `mode` (lowest opclass, then lowest
// opcode). When there is one, line n of the store gets it as its kind and the
// operand text as its operand (cut to 83 characters), and the result is 0.
// When there is none (always so for mode 0), or n lies outside the store,
// nothing changes and the result is 1.
int parseCreateOpcode(std::int32_t n, const char* mnemonic, const char* operand, int mode);
// parseCreateOpcode for the mnemonic whose index entry is `info` (as
// isa_findmnemonic gives it; null for a word that is no mnemonic).
int parseCreateOpcodeFor(std::int32_t n, const MnemonicInfo* info, const char* operand, int mode);

// The mode of width 0 (AM_IMPLIED or AM_ACCUMULATOR) in which the mnemonic has
// an opcode, the last such in opcode order; 0 when it has none or the word is
// no mnemonic.
int parseFindAdrMode1(const char* mnemonic);

// Keeps the characters at positions first to last: count = last - first + 1;
// when count > 0 they move to positions 0 to count - 1. A terminator goes to
// position count, or to position 0 when count <= 0. Passing the terminator's
// position as last removes a prefix; last = length - s - 1 removes a suffix of
// s characters. Positions are kept inside the `size` bytes of the buffer (last
// at most size - 1, first at least 0). Returns count.
int strmid(char* buffer, std::size_t size, int first, int last);

template <std::size_t N>
int strmid(char (&buffer)[N], int first, int last) {
  return strmid(buffer, N, first, last);
}
