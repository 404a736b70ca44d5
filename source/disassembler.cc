#include "disassembler.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "../isa/instruction_tables.h"
#include "../platform/textcopy.h"
#include "../target/target_access.h"
#include "source_store.h"
#include "source_text.h"

namespace {

bool names_operand(std::uint8_t mode) {
  return myAdrmodes[mode].width != 0 && mode != AM_IMMEDIATE;
}

// The operand value without its mode's decoration: the name `names` gives
// its address, else "$" and two or four upper-case digits. Nothing for the
// modes without a value.
void append_bare_operand(const DisasmInsn& insn, SymbolAddressMap* names, std::string* out) {
  const AdrmodeEntry& mode = myAdrmodes[insn.mode];
  if (mode.width == 0) return;
  if (names != nullptr && names_operand(insn.mode) &&
      addrmap_appendname(names, insn.operand, out) == 0) {
    return;
  }
  char number[8];
  bool wide = mode.width == 16 || insn.mode == AM_RELATIVE;
  std::snprintf(number, sizeof number, wide ? "$%04X" : "$%02X",
                static_cast<unsigned>(insn.operand));
  out->append(number);
}

void append_address(std::uint32_t address, std::string* out) {
  char text[12];
  std::snprintf(text, sizeof text, core_getlargestaddr() == 0xFFFF ? "%04X" : "%08X",
                static_cast<unsigned>(address));
  out->append(text);
}

// "$A9,$0A": the bytes as a .BYTE operand.
void append_byte_list(const std::uint8_t* bytes, std::size_t count, std::string* out) {
  for (std::size_t i = 0; i < count; ++i) {
    char text[5];
    std::snprintf(text, sizeof text, i == 0 ? "$%02X" : ",$%02X", bytes[i]);
    out->append(text);
  }
}

// The zero-page mode with the same index as an absolute mode, or AM_NONE.
std::uint8_t zeropage_form(std::uint8_t mode) {
  switch (mode) {
    case AM_ABSOLUTE:
      return AM_ZEROPAGE;
    case AM_ABSOLUTE_X:
      return AM_ZEROPAGE_X;
    case AM_ABSOLUTE_Y:
      return AM_ZEROPAGE_Y;
    default:
      return AM_NONE;
  }
}

bool has_mode(const char* mnemonic, std::uint8_t mode) {
  for (const OpcodeEntry& entry : myOpcodes) {
    if (entry.mode == mode && std::strcmp(entry.mnemonic, mnemonic) == 0) return true;
  }
  return false;
}

// An assembler given the mnemonic and operand would pick other bytes: it has
// no text for undocumented and jam opcodes, and it takes the zero-page form
// for an operand below $100 wherever there is one.
bool encodes_differently(const DisasmInsn& insn) {
  const OpcodeEntry& entry = myOpcodes[insn.opcode];
  if (entry.opclass != OPC_DOCUMENTED) return true;
  std::uint8_t zeropage = zeropage_form(insn.mode);
  return zeropage != AM_NONE && insn.operand < 0x100 && has_mode(entry.mnemonic, zeropage);
}

}  // namespace

void disasm_decode(std::uint32_t address, DisasmInsn* insn) {
  *insn = DisasmInsn{};
  insn->address = address;
  std::uint32_t largest = core_getlargestaddr();
  std::uint8_t opcode = target_readbyte(address);
  const OpcodeEntry& entry = myOpcodes[opcode];
  insn->opcode = opcode;
  insn->mode = entry.mode;
  insn->length = entry.length;
  insn->bytes[0] = opcode;
  for (std::uint8_t i = 1; i < insn->length; ++i) {
    insn->bytes[i] = target_readbyte((address + i) & largest);
  }
  switch (myAdrmodes[entry.mode].width) {
    case 8:
      insn->operand = insn->bytes[1];
      break;
    case 16:
      insn->operand = insn->bytes[1] | static_cast<std::uint32_t>(insn->bytes[2]) << 8;
      break;
    default:
      break;
  }
  if (entry.mode == AM_RELATIVE) {
    auto offset = static_cast<std::int8_t>(insn->bytes[1]);
    insn->operand = (address + 2 + static_cast<std::uint32_t>(offset)) & 0xFFFF;
  }
}

void disasm_listing(std::uint32_t start, std::uint32_t end, SymbolAddressMap* names,
                    std::string* out) {
  for (std::uint64_t pc = start; pc <= end;) {
    DisasmInsn insn;
    disasm_decode(static_cast<std::uint32_t>(pc), &insn);
    if (names != nullptr) {
      if (const Symbol* sym = addrmap_symbol(names, insn.address); sym != nullptr) {
        out->append(sym->name != nullptr ? sym->name : "").append(":\n");
      }
    }
    append_address(insn.address, out);
    // "A9 0A   ": pairs one blank apart, padded to the width of three.
    char bytes[] = "        ";
    for (std::uint8_t i = 0; i < insn.length; ++i) {
      bytes[3 * i] = HexNumbers[insn.bytes[i] >> 4];
      bytes[3 * i + 1] = HexNumbers[insn.bytes[i] & 0xF];
    }
    out->append("  ").append(bytes).append("  ").append(myOpcodes[insn.opcode].mnemonic);
    const AdrmodeEntry& mode = myAdrmodes[insn.mode];
    if (insn.mode != AM_IMPLIED) {
      out->append(" ").append(mode.prefix).append(mode.fixedText);
      append_bare_operand(insn, names, out);
      out->append(mode.suffix);
    }
    out->append("\n");
    pc += insn.length;
  }
}

namespace {

// A symbol that gets an assignment line in front of the code rather than a
// label on an instruction's line: one inside an instruction's or a .BYTE
// line's bytes, which has no line of its own, and one in zero page, because
// an assembler sizes an operand that names a later label as absolute on its
// first pass and may settle on that size.
bool defined_by_assignment(std::uint32_t address, bool startsLine) {
  return !startsLine || address < 0x100;
}

// Calls `visit` (symbol entry, starts a line) for each exact symbol of
// `names` in start .. end, in ascending address, from one walk of the lines.
template <typename Visit>
void walk_symbols(std::uint32_t start, std::uint32_t end, const SymbolAddressMap* names,
                  Visit visit) {
  if (names == nullptr) return;
  auto sym = names->symbols.begin();
  while (sym != names->symbols.end() && sym->address < start) ++sym;
  for (std::uint64_t pc = start; pc <= end && sym != names->symbols.end();) {
    DisasmInsn insn;
    disasm_decode(static_cast<std::uint32_t>(pc), &insn);
    const std::uint64_t next = pc + insn.length;
    for (; sym != names->symbols.end() && sym->address < next && sym->address <= end; ++sym)
      visit(*sym, sym->address == pc);
    pc = next;
  }
}

bool named(const Symbol* symbol) { return symbol->name != nullptr && symbol->name[0] != '\0'; }

}  // namespace

std::uint64_t disasm_sourcelines(std::uint32_t start, std::uint32_t end,
                                 const SymbolAddressMap* names) {
  std::uint64_t lines = 1;
  for (std::uint64_t pc = start; pc <= end; ++lines) {
    DisasmInsn insn;
    disasm_decode(static_cast<std::uint32_t>(pc), &insn);
    pc += insn.length;
  }
  walk_symbols(start, end, names, [&](const AddressMapSymbol& sym, bool startsLine) {
    if (named(sym.symbol) && defined_by_assignment(sym.address, startsLine)) ++lines;
  });
  return lines;
}

int disasm_writesource(const char* path, std::uint32_t start, std::uint32_t end,
                       SymbolAddressMap* names) {
  SrcFileClear();
  SourceLine& origin = mySourceLines[0];
  origin.kind = KIND_ORIGIN;
  origin.address = static_cast<std::uint16_t>(start);
  std::string text = "$";
  append_address(start, &text);
  text_copy(origin.operand, text);

  std::int32_t n = 0;
  bool full = false;
  auto open_line = [&](std::uint32_t address) -> SourceLine* {
    n = editorInsertLine(n);
    if (n == EDITOR_REFUSED) {
      full = true;
      return nullptr;
    }
    SourceLine& line = mySourceLines[n];
    line.address = static_cast<std::uint16_t>(address);
    line.label[0] = '\0';
    line.comment[0] = '\0';
    return &line;
  };
  walk_symbols(start, end, names, [&](const AddressMapSymbol& sym, bool startsLine) {
    if (full || !named(sym.symbol) || !defined_by_assignment(sym.address, startsLine)) return;
    SourceLine* line = open_line(start);
    if (line == nullptr) return;
    line->kind = KIND_ASSIGN;
    text_copy(line->label, sym.symbol->name);
    text.assign(1, '$');
    append_address(sym.address, &text);
    text_copy(line->operand, text);
  });
  for (std::uint64_t pc = start; pc <= end && !full;) {
    DisasmInsn insn;
    disasm_decode(static_cast<std::uint32_t>(pc), &insn);
    SourceLine* line = open_line(insn.address);
    if (line == nullptr) break;
    if (names != nullptr && !defined_by_assignment(insn.address, true)) {
      if (const Symbol* sym = addrmap_symbol(names, insn.address); sym != nullptr) {
        text_copy(line->label, sym->name != nullptr ? sym->name : "");
      }
    }
    text.clear();
    std::uint64_t left = end - pc + 1;
    if (left < insn.length) {
      line->kind = KIND_BYTE;
      append_byte_list(insn.bytes, static_cast<std::size_t>(left), &text);
    } else if (encodes_differently(insn)) {
      line->kind = KIND_BYTE;
      append_byte_list(insn.bytes, insn.length, &text);
    } else {
      line->kind = insn.opcode;
      append_bare_operand(insn, names, &text);
    }
    text_copy(line->operand, text);
    pc += insn.length;
  }
  if (full) {
    text_copy(myStatus, "too many lines in ascii-file:");
    text_append(myStatus, path);
    return -1;
  }
  return writeAscii(path);
}
