// The 6510's constant instruction tables.
//
// Every source line is described by small numbers that index these tables: an
// opcode byte indexes myOpcodes, a mode number myAdrmodes, and a line kind of
// 256 or more indexes myPseudoOps at kind - 256. The tables are fixed when the
// program is built and never written; they have no access functions.
//
// Lookups that callers make, and the order they must keep:
// - by mnemonic: upper-case a copy of the looked-up text (never the table) and
//   compare it for equality with every entry's mnemonic, opcode 0 to 255. The
//   stored jam texts "*b2", "*d2", "*f2" are lower case, so no text finds them.
// - by mnemonic and mode: the same, among entries of that mode; the entry of
//   lowest opclass wins, and among equal classes the lowest opcode.
// - by pseudo-op name: upper-case the name and compare it with the names of
//   entries 0 to 21 in order; the first equal entry gives kind 256 + entry.
//   The empty names take part, so the empty name gives KIND_NONE.
#pragma once

#include <cstddef>
#include <cstdint>

// Opcode classes.
constexpr std::uint8_t OPC_DOCUMENTED = 0;
constexpr std::uint8_t OPC_UNDOCUMENTED = 1;
constexpr std::uint8_t OPC_JAM = 3;

// Addressing modes, in the order operand recognition tries them: the absolute
// forms come before the zero-page forms of the same decoration, relative
// before zero page.
constexpr std::uint8_t AM_NONE = 0;  // no mode at all; no opcode uses it
constexpr std::uint8_t AM_IMPLIED = 1;
constexpr std::uint8_t AM_ACCUMULATOR = 2;
constexpr std::uint8_t AM_IMMEDIATE = 3;
constexpr std::uint8_t AM_INDIRECT = 4;
constexpr std::uint8_t AM_INDIRECT_X = 5;
constexpr std::uint8_t AM_INDIRECT_Y = 6;
constexpr std::uint8_t AM_ABSOLUTE_X = 7;
constexpr std::uint8_t AM_ABSOLUTE_Y = 8;
constexpr std::uint8_t AM_ZEROPAGE_X = 9;
constexpr std::uint8_t AM_ZEROPAGE_Y = 10;
constexpr std::uint8_t AM_ABSOLUTE = 11;
constexpr std::uint8_t AM_RELATIVE = 12;
constexpr std::uint8_t AM_ZEROPAGE = 13;

// Line kinds. 0 to 255 are instructions (the kind is the opcode byte); the
// kinds below index myPseudoOps at kind - KIND_NONE. 259 and 260 have no
// meaning and are never stored.
constexpr std::int32_t KIND_NONE = 256;
constexpr std::int32_t KIND_ERROR = 257;
constexpr std::int32_t KIND_COMMENT = 258;
constexpr std::int32_t KIND_BLANK = 261;
constexpr std::int32_t KIND_LABEL = 262;
constexpr std::int32_t KIND_SEPARATOR = 263;
constexpr std::int32_t KIND_ORIGIN = 264;
constexpr std::int32_t KIND_ASSIGN = 265;
constexpr std::int32_t KIND_BYTE = 266;
constexpr std::int32_t KIND_WORD = 267;
constexpr std::int32_t KIND_FOR = 268;
constexpr std::int32_t KIND_NEXT = 269;
constexpr std::int32_t KIND_REPT = 270;
constexpr std::int32_t KIND_MACRO = 271;
constexpr std::int32_t KIND_ENDM = 272;
constexpr std::int32_t KIND_IF = 273;
constexpr std::int32_t KIND_ENDIF = 274;
constexpr std::int32_t KIND_GOTO = 275;
constexpr std::int32_t KIND_LBL = 276;
constexpr std::int32_t KIND_VAR = 277;  // the highest kind there is

// Table sizes and text field sizes (terminator included).
constexpr std::size_t OPCODE_COUNT = 256;
constexpr std::size_t ADRMODE_COUNT = 14;
constexpr std::size_t PSEUDOOP_COUNT = 22;
constexpr std::size_t MNEMONIC_SIZE = 5;
constexpr std::size_t ADRMODE_TEXTSIZE = 5;
constexpr std::size_t PSEUDOOP_NAMESIZE = 16;

struct OpcodeEntry {
  std::uint8_t opclass;          // OPC_DOCUMENTED, OPC_UNDOCUMENTED or OPC_JAM
  char mnemonic[MNEMONIC_SIZE];  // "LDA"; a jam code: '*' and its two hex digits
  std::uint8_t mode;             // AM_IMPLIED to AM_ZEROPAGE
  std::uint8_t length;           // 1 + operand bytes of the mode (the disassembler steps by it)
};

struct AdrmodeEntry {
  std::uint8_t width;                // operand width in bits: 0, 8 or 16
  char prefix[ADRMODE_TEXTSIZE];     // in front of the operand value, or empty
  char fixedText[ADRMODE_TEXTSIZE];  // width 0: the operand text of the mode itself
  char suffix[ADRMODE_TEXTSIZE];     // behind the operand value, or empty
};

struct PseudoOpEntry {
  std::int32_t hasOperand;       // nonzero: a line of this kind carries an operand
  char name[PSEUDOOP_NAMESIZE];  // upper case, written behind '.'; empty for non-pseudo-ops
};

// Indexed by mode number; entry 0 is empty.
extern const AdrmodeEntry myAdrmodes[ADRMODE_COUNT];
// Entry i describes line kind 256 + i.
extern const PseudoOpEntry myPseudoOps[PSEUDOOP_COUNT];
// "0123456789ABCDEF", indexed by a digit's value.
extern const char HexNumbers[17];

// myOpcodes, indexed by opcode byte: 151 documented, 93 undocumented, 12 jam
// entries; a constant expression, so that the core decodes at compile time.
#include "opcode_table.h"
