// The core decodes every opcode as the instruction tables name it: the same
// operation and the same length (the mode it takes from them).
#include "m6510_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "../isa/instruction_tables.h"
#include "../isa/mnemonic_aliases.h"
#include "m6510.h"
#include "m6510_test.h"

namespace {

// The operation names in M6510Op order.
constexpr const char* kOpNames[] = {
    "LDA", "LDX", "LDY", "ADC", "SBC", "AND", "ORA", "EOR", "CMP", "CPX", "CPY", "BIT", "LAX",
    "LAS", "ANC", "ALR", "ARR", "SBX", "ANE", "LXA", "NOP", "STA", "STX", "STY", "SAX", "SHA",
    "SHX", "SHY", "TAS", "ASL", "LSR", "ROL", "ROR", "INC", "DEC", "SLO", "RLA", "SRE", "RRA",
    "DCP", "ISC", "TAX", "TAY", "TXA", "TYA", "TSX", "TXS", "INX", "INY", "DEX", "DEY", "CLC",
    "SEC", "CLI", "SEI", "CLD", "SED", "CLV", "PHA", "PHP", "PLA", "PLP", "JMP", "JSR", "RTS",
    "RTI", "BRK", "BPL", "BMI", "BVC", "BVS", "BCC", "BCS", "BNE", "BEQ", "JAM",
};
static_assert(std::size(kOpNames) == M6510_OP_JAM + 1);

// Operations that go by several names carry one the instruction tables know
// as an alias.
std::string_view table_name(M6510Op op) { return isa_tablemnemonic(kOpNames[op]); }

TEST(M6510Table, OperationOfEveryOpcodeIsTheInstructionTables) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    SCOPED_TRACE(::testing::Message() << "opcode $" << std::hex << opcode);
    const M6510Row& row = m6510_table[opcode];
    const OpcodeEntry& entry = myOpcodes[opcode];
    EXPECT_EQ(row.op == M6510_OP_JAM, entry.opclass == OPC_JAM);
    if (row.op != M6510_OP_JAM) {
      EXPECT_EQ(table_name(row.op), entry.mnemonic);
    }
  }
}

TEST(M6510Table, ExtraCyclesBelongToTheirModes) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    SCOPED_TRACE(::testing::Message() << "opcode $" << std::hex << opcode);
    const M6510Row& row = m6510_table[opcode];
    const std::uint8_t mode = myOpcodes[opcode].mode;
    const bool indexed_read =
        m6510_group(row.op) == M6510_GROUP_READ &&
        (mode == AM_ABSOLUTE_X || mode == AM_ABSOLUTE_Y || mode == AM_INDIRECT_Y);
    EXPECT_EQ(row.penalty == M6510_PENALTY_PAGE, indexed_read);
    EXPECT_EQ(row.penalty == M6510_PENALTY_BRANCH, mode == AM_RELATIVE);
    EXPECT_EQ(row.cycles == 0, row.op == M6510_OP_JAM);
  }
}

// The length the core steps over is the instruction tables' length: seen in
// PC after every opcode that does not jump, in the pushed return address of
// JSR, and in the not-taken branches.
class M6510Length : public C64Test {};

TEST_F(M6510Length, CoreStepsOverTheTablesLength) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    SCOPED_TRACE(::testing::Message() << "opcode $" << std::hex << opcode);
    const M6510Row& row = m6510_table[opcode];
    const OpcodeEntry& entry = myOpcodes[opcode];
    if (row.op == M6510_OP_JAM || row.op == M6510_OP_JMP || row.op == M6510_OP_RTS ||
        row.op == M6510_OP_RTI || row.op == M6510_OP_BRK)
      continue;
    c64_init();
    poke(0x1000, {static_cast<std::uint8_t>(opcode), 0x00, 0x00});
    M6510 cpu{};
    m6510_poweron(cpu);
    cpu.pc = 0x1000;
    cpu.sp = 0xFD;
    // Every branch is not taken with these flags set and these clear.
    const bool sets = opcode == 0x10 || opcode == 0x50 || opcode == 0x90 || opcode == 0xD0;
    m6510_setp(cpu, sets ? 0xFF : 0x00);
    ASSERT_GT(m6510_step(cpu), 0);
    if (row.op == M6510_OP_JSR) {
      const unsigned pushed = peek(0x1FC) | peek(0x1FD) << 8;
      EXPECT_EQ(pushed + 1, 0x1000u + entry.length);
    } else {
      EXPECT_EQ(cpu.pc, 0x1000 + entry.length);
    }
  }
}

}  // namespace
