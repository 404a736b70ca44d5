// Disassembler: target memory as 6510 instructions, through the opcode and
// addressing-mode tables of isa/instruction_tables.h.
//
// Memory is read through target_readbyte; an instruction's operand bytes
// follow it at the next addresses, wrapped at core_getlargestaddr(). Names of
// operand and instruction addresses come from a SymbolAddressMap
// (symbols/address_map.h), so a whole listing costs one walk of the store.
#pragma once

#include <cstdint>
#include <string>

#include "../symbols/address_map.h"

struct DisasmInsn {
  std::uint32_t address;  // of the opcode byte
  std::uint8_t bytes[3];  // the instruction's bytes; those past `length` are 0
  std::uint8_t length;    // 1 to 3, myOpcodes' length (1 for a jam code)
  std::uint8_t opcode;
  std::uint8_t mode;      // myOpcodes' mode, AM_IMPLIED to AM_ZEROPAGE
  std::uint32_t operand;  // the operand value; a branch's target, wrapped at 16 bits; 0 without
};

// Decodes the instruction at `address`.
void disasm_decode(std::uint32_t address, DisasmInsn* insn);

// Appends to `out` one line per instruction from `start` while the
// instruction's address is at most `end` (the last one may reach past it),
// each ended by "\n":
//   ADDR  BYTES     MNEMONIC OPERAND
// ADDR is %04X when core_getlargestaddr() is 0xFFFF, else %08X; BYTES are the
// instruction's bytes as upper-case pairs separated by one blank, padded to 8
// characters; MNEMONIC is spelled as myOpcodes stores it; OPERAND is the
// value decorated as its mode's myAdrmodes entry says ("$FB" for 8 bits,
// "$D020" for 16, a branch's target in four digits, "A" for the accumulator,
// nothing and no blank before it for implied), unless `names` names the
// operand's address: then the name stands for the number. Immediate,
// implied and accumulator operands are never named. An exact symbol at an
// instruction's own address (addrmap_symbol) comes first on a line of its
// own, the name and a colon. `names` may be null: nothing is named.
void disasm_listing(std::uint32_t start, std::uint32_t end, SymbolAddressMap* names,
                    std::string* out);

// Disassembles start .. end into the source store and writes it to `path`
// with writeAscii. The store is cleared first (SrcFileClear); line 0 becomes
// the origin line for `start` (operand "$" and the address as disasm_listing
// prints it). Then each exact symbol (addrmap_symbol) with a non-empty name
// at an address in start .. end that does not get a label below, in
// ascending address, is defined by a KIND_ASSIGN line: its name and "$" and
// its address as the origin line's. Then one line per instruction follows:
// its kind the opcode, its address (the low 16 bits: the store's lines are
// 16-bit), its operand the bare operand value as disasm_listing shows it
// without the mode's decoration (empty for implied and accumulator), its
// label the exact symbol at its address when that address is $100 or above.
// So a symbol inside an instruction's bytes, and one in zero page (whose
// value an operand before its line would need to be sized right on an
// assembler's first pass), is an assignment; texts are cut to their fields.
// An instruction that an assembler would encode differently becomes a .BYTE
// line of its bytes ("$AD,$10,$00"), with its label: an undocumented or jam
// opcode, and an absolute, absolute X or absolute Y instruction whose operand
// is below $100 where the mnemonic has the zero-page form with the same
// index. An instruction that would reach past `end` gives a .BYTE line of its
// bytes up to `end`. `names` may be null. The store must have been set up by
// SrcFileInit. Returns writeAscii's result: 0, or -1 with myStatus set. When
// the lines do not fit the store (65536 with the origin line, so 64 KiB of
// one-byte instructions do not), nothing is written, the result is -1 and
// myStatus is "too many lines in ascii-file:" and the path.
int disasm_writesource(const char* path, std::uint32_t start, std::uint32_t end,
                       SymbolAddressMap* names);

// The number of source lines disasm_writesource(path, start, end, names)
// fills, the origin line and the assignment lines included.
std::uint64_t disasm_sourcelines(std::uint32_t start, std::uint32_t end,
                                 const SymbolAddressMap* names);
