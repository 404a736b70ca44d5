/*
 * Turns a mnemonic and a parsed operand into the one to three bytes of a 6502 instruction. A table
 * built at compile time maps each three-letter word to its opcodes by addressing mode, with -1
 * where a mode is lacking; asm_findmnemonic copies out one entry. asm_encode then derives the mode
 * from the operand's form, leaving the choice between zero page and absolute to pick, and writes
 * opcode and operand, low byte first. Failure is -1 with a message in problem; takes becomes 2
 * where a two-byte mode fits but the known value is out of its range.
 */
#include "asm_instruction.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "../isa/mnemonic_aliases.h"
#include "../isa/mnemonic_index.h"

namespace {
// Names beyond the opcode table besides the other names of whole mnemonics
// (isa/mnemonic_aliases.h): one more mode of a mnemonic.
struct ModeRow {
  char name[4];
  std::uint8_t mode;
  std::int16_t opcode;
};

// clang-format off
constexpr ModeRow kExtraModes[] = {
  {"LAX", AM_IMMEDIATE, 0xAB},
  {"JAM", AM_IMPLIED,   0x02},
};
// clang-format on

constexpr bool word_equal(const char* a, const char* b) {
  for (; *a != '\0' && *a == *b; ++a, ++b) {
  }
  // Equal only when both words ended together: LDA against LDAX compares the terminator with X.
  return *a == *b;
}

// At most one mnemonic per row of the opcode table, the aliases and the
// extra modes.
constexpr std::size_t kMaxMnemonics =
    OPCODE_COUNT + std::size(isa_mnemonicaliases) + std::size(kExtraModes);

// Every three-letter word, as (letter - 'A') * 676 + ..., indexes the
// mnemonics found for it. The compiler builds it from the opcode table and
// the aliases, so that a start-up neither looks the names up nor writes the
// table's pages.
struct MnemonicTable {
  std::array<AsmMnemonic, kMaxMnemonics> mnemonics{};
  std::size_t count = 0;
  std::array<std::int16_t, 26 * 26 * 26> byWord{};  // -1 for no mnemonic

  // The names are those of the opcode table and of the aliases, each
  // looked up once.
  constexpr MnemonicTable() {
    byWord.fill(-1);
    for (const OpcodeEntry& entry : myOpcodes) add(entry.mnemonic);
    for (const MnemonicAlias& alias : isa_mnemonicaliases) add(alias.name);
    for (const ModeRow& row : kExtraModes) add(row.name);
  }

  // Gives a word its slot the first time it is met; further rows of the same mnemonic find the
  // slot taken and return. LDA has the index (11 * 26 + 3) * 26 + 0 = 7514.
  constexpr void add(const char* name) {
    int index = 0;
    for (int i = 0; i < 3; ++i) {
      // Also ends a name shorter than three letters at its terminator, before anything past it is
      // read.
      if (name[i] < 'A' || name[i] > 'Z') return;
      index = index * 26 + (name[i] - 'A');
    }
    if (name[3] != '\0' || byWord[static_cast<std::size_t>(index)] >= 0) return;
    AsmMnemonic m{};
    if (!lookup(name, &m)) return;
    byWord[static_cast<std::size_t>(index)] = static_cast<std::int16_t>(count);
    mnemonics[count++] = m;
  }

  static constexpr bool lookup(const char* name, AsmMnemonic* out) {
    for (const MnemonicAlias& alias : isa_mnemonicaliases) {
      // An alias has just the opcodes of its target; the extra modes below are not applied to it.
      if (word_equal(alias.name, name)) return isa_bestopcodes(alias.target, out->best);
    }
    bool found = isa_bestopcodes(name, out->best);
    for (const ModeRow& row : kExtraModes) {
      if (!word_equal(row.name, name)) continue;
      if (!found) {
        // Modes without an opcode must read as -1, because 0 is a real opcode (BRK).
        for (std::int16_t& b : out->best) b = -1;
        found = true;
      }
      out->best[row.mode] = row.opcode;
    }
    return found;
  }
};

constexpr MnemonicTable kTable;

constexpr int letter(char c) {
  if (c >= 'a' && c <= 'z') return c - 'a';
  if (c >= 'A' && c <= 'Z') return c - 'A';
  return -1;
}
}  // namespace

bool asm_findmnemonic(std::string_view word, AsmMnemonic* out) {
  if (word.size() != 3) return false;
  const int a = letter(word[0]);
  const int b = letter(word[1]);
  const int c = letter(word[2]);
  if (a < 0 || b < 0 || c < 0) return false;
  // The same formula as in MnemonicTable::add; the two must change together.
  const std::int16_t index = kTable.byWord[static_cast<std::size_t>((a * 26 + b) * 26 + c)];
  if (index < 0) return false;
  *out = kTable.mnemonics[static_cast<std::size_t>(index)];
  return true;
}

namespace {
// Chooses between the short and the long form of one addressing kind and returns the mode, or -1
// with the problem set. A forced 16-bit operand takes the long form or fails.
int pick(const AsmMnemonic& m, const AsmOperand& op, std::uint8_t zpMode, std::uint8_t absMode,
         std::string* problem, int* takes) {
  const bool hasZp = zpMode != AM_NONE && m.best[zpMode] >= 0;
  const bool hasAbs = absMode != AM_NONE && m.best[absMode] >= 0;
  if (op.force16) {
    if (!hasAbs) {
      *problem = "no 16-bit addressing mode for this operand";
      return -1;
    }
    return absMode;
  }
  // With both forms present, zero page needs a known value below 0x100. An unknown one gets the
  // absolute form, which holds whatever it turns out to be.
  if (hasZp && (!hasAbs || (op.known && op.value < 0x100))) {
    if (op.known && op.value >= 0x100) {
      *problem = "address not in zero page";
      *takes = 2;
      return -1;
    }
    return zpMode;
  }
  if (hasAbs) return absMode;
  *problem = "no addressing mode for this operand";
  return -1;
}
}  // namespace

// problem must come in empty: a message already in it would be kept in place of the general one
// below.
int asm_encode(const AsmMnemonic& m, const AsmOperand& op, std::uint16_t pc, std::uint8_t out[3],
               std::string* problem, int* takes) {
  int ignored = 0;
  if (takes == nullptr) takes = &ignored;
  *takes = 0;
  int mode = -1;
  switch (op.form) {
    case FORM_NONE:
      // A bare mnemonic without an implied form is tried as accumulator, so ASL alone means ASL A.
      mode = m.best[AM_IMPLIED] >= 0 ? AM_IMPLIED : AM_ACCUMULATOR;
      break;
    case FORM_ACCUMULATOR:
      mode = AM_ACCUMULATOR;
      break;
    case FORM_IMMEDIATE:
      mode = AM_IMMEDIATE;
      // A mnemonic with no immediate form skips this check, so that the missing mode is reported
      // rather than the value.
      if (op.known && op.value > 0xFF && m.best[mode] >= 0) {
        *problem = "the immediate value is larger than a byte";
        *takes = 2;
        return -1;
      }
      break;
    case FORM_PLAIN:
      // A mnemonic with a relative form is a branch, and its operand is the target address, not
      // the distance.
      if (m.best[AM_RELATIVE] >= 0) {
        if (op.force16) {
          *problem = "no 16-bit addressing mode for a branch";
          return -1;
        }
        mode = AM_RELATIVE;
      } else {
        mode = pick(m, op, AM_ZEROPAGE, AM_ABSOLUTE, problem, takes);
      }
      break;
    case FORM_X:
      mode = pick(m, op, AM_ZEROPAGE_X, AM_ABSOLUTE_X, problem, takes);
      break;
    case FORM_Y:
      mode = pick(m, op, AM_ZEROPAGE_Y, AM_ABSOLUTE_Y, problem, takes);
      break;
    case FORM_INDIRECT:
      mode = op.force16 || m.best[AM_INDIRECT] >= 0 ? AM_INDIRECT : -1;
      break;
    case FORM_INDIRECT_X:
      mode = AM_INDIRECT_X;
      break;
    case FORM_INDIRECT_Y:
      mode = AM_INDIRECT_Y;
      break;
  }
  if (mode < 0) {
    if (problem->empty()) *problem = "no addressing mode for this operand";
    return -1;
  }
  if (m.best[mode] < 0) {
    *problem = "no addressing mode for this operand";
    return -1;
  }
  // pick has checked the zero page forms it chose; these two modes do not pass through it.
  if ((mode == AM_INDIRECT_X || mode == AM_INDIRECT_Y) && op.known && op.value > 0xFF) {
    *problem = "not a zero page address";
    *takes = 2;
    return -1;
  }
  out[0] = static_cast<std::uint8_t>(m.best[mode]);
  const std::uint8_t width = myAdrmodes[mode].width;
  if (mode == AM_RELATIVE) {
    // The distance counts from the next instruction, modulo 65536: at pc 0x1000 the target 0x0FFE
    // gives 0x0FFE - 0x1002 = 0xFFFC, stored as 0xFC, which is -4.
    const std::uint16_t offset = static_cast<std::uint16_t>(op.value - (pc + 2));
    // Allowed are 0 to 0x7F and, for backward branches, 0xFF80 to 0xFFFF. An offset of 0x80 is
    // reported as +1, one of 0xFF7F as -1.
    if (op.known && offset >= 0x80 && offset < 0xFF80) {
      const int excess = offset < 0x8000 ? offset - 0x7F : 0x10000 - offset - 0x80;
      *problem = "branch too far by " + std::string(offset < 0x8000 ? "+" : "-") +
                 std::to_string(excess) + " bytes";
      *takes = 2;
      return -1;
    }
    out[1] = static_cast<std::uint8_t>(offset);
    return 2;
  }
  // The length depends on the mode alone, so an unknown value still yields an instruction of the
  // right size for that mode.
  if (width == 0) return 1;
  out[1] = static_cast<std::uint8_t>(op.value);
  if (width == 8) return 2;
  out[2] = static_cast<std::uint8_t>(op.value >> 8);
  return 3;
}
