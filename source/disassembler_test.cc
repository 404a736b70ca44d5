#include "disassembler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>

#include "../frontend/registries.h"
#include "../frontend/settings.h"
#include "../platform/textcopy.h"
#include "../symbols/label_file_reader.h"
#include "../symbols/store_listing_test.h"
#include "../target/memory_simulator.h"
#include "../target/target_access.h"
#include "../tests/support/settings_guard.h"
#include "../tests/support/temp_dir.h"
#include "image_files.h"
#include "source_store.h"

namespace {

const std::string kTestdata = std::string(REDOD_SOURCE_DIR) + "/source/testdata/";

// Compares `actual` with a committed file byte for byte. With
// REDOD_UPDATE_GOLDEN=1 in the environment the file is written instead, for
// a deliberate change of the output (review the diff before committing).
void expect_golden(const std::string& actual, const std::string& name) {
  std::string path = kTestdata + name;
  const char* update = std::getenv("REDOD_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::string expected = read_file(path);
  ASSERT_FALSE(expected.empty()) << path;
  EXPECT_EQ(actual, expected) << "differs from " << path;
}

class DisassemblerTest : public ::testing::Test {
 protected:
  void SetUp() override { use_machine("c64", 16); }
  void TearDown() override { text_copy(myStatus, " "); }
  static void use_machine(const char* name, std::uint8_t bits) {
    select_machine(machine_getid(name), bits);
  }
  static void poke(std::uint32_t address, std::initializer_list<int> bytes) {
    for (int b : bytes) target_writebyte(address++, b);
  }
  static std::string listing(std::uint32_t start, std::uint32_t end,
                             SymbolAddressMap* names = nullptr) {
    std::string out;
    disasm_listing(start, end, names, &out);
    return out;
  }
  SettingsGuard settings;
  TempDir dir;
};

// Every opcode with the operand bytes $34 $12 behind it, one line each. The
// listing was checked against da65 (testdata/da65/da65_check.sh).
TEST_F(DisassemblerTest, AllOpcodesMatchTheCheckedListing) {
  std::string all;
  for (int opcode = 0; opcode < 256; ++opcode) {
    poke(0x1000, {opcode, 0x34, 0x12});
    all += listing(0x1000, 0x1000);
  }
  expect_golden(all, "da65/opcodes.expected");
}

struct DecodeCase {
  const char* what;
  std::uint32_t address;
  std::initializer_list<int> bytes;
  std::uint8_t length;
  std::uint8_t mode;
  std::uint32_t operand;
};

TEST_F(DisassemblerTest, DecodesLengthModeAndOperand) {
  const DecodeCase cases[] = {
      {"implied", 0x0800, {0x60, 0xAA, 0xBB}, 1, AM_IMPLIED, 0},
      {"accumulator", 0x0800, {0x0A, 0xAA}, 1, AM_ACCUMULATOR, 0},
      {"immediate", 0x0800, {0xA9, 0x0A}, 2, AM_IMMEDIATE, 0x0A},
      {"absolute", 0x0800, {0x8D, 0x20, 0xD0}, 3, AM_ABSOLUTE, 0xD020},
      {"indirect", 0x0800, {0x6C, 0xFC, 0xFF}, 3, AM_INDIRECT, 0xFFFC},
      {"(zp),Y", 0x0800, {0xB1, 0xFB}, 2, AM_INDIRECT_Y, 0xFB},
      {"jam", 0x0800, {0x02, 0x11, 0x22}, 1, AM_IMPLIED, 0},
      {"branch forward", 0x0800, {0xD0, 0x7F}, 2, AM_RELATIVE, 0x0881},
      {"branch backward", 0x0800, {0x10, 0x80}, 2, AM_RELATIVE, 0x0782},
      {"branch to itself", 0x0800, {0xF0, 0xFE}, 2, AM_RELATIVE, 0x0800},
      {"branch below 0 wraps", 0x0001, {0x90, 0x80}, 2, AM_RELATIVE, 0xFF83},
      {"branch above $FFFF wraps", 0xFFF0, {0xB0, 0x7F}, 2, AM_RELATIVE, 0x0071},
      // The operand bytes of an instruction at the top come from address 0.
      {"operand wraps to 0", 0xFFFE, {0xAD, 0x34}, 3, AM_ABSOLUTE, 0xA934},
  };
  for (const DecodeCase& c : cases) {
    SCOPED_TRACE(c.what);
    poke(0x0000, {0xA9, 0xA9});
    poke(c.address, c.bytes);
    DisasmInsn insn;
    disasm_decode(c.address, &insn);
    EXPECT_EQ(insn.address, c.address);
    EXPECT_EQ(insn.opcode, *c.bytes.begin());
    EXPECT_EQ(insn.length, c.length);
    EXPECT_EQ(insn.mode, c.mode);
    EXPECT_EQ(insn.operand, c.operand);
    for (int i = 0; i < 3; ++i) {
      int expect = 0;
      if (i < c.length) expect = target_readbyte((c.address + i) & 0xFFFF);
      EXPECT_EQ(insn.bytes[i], expect) << "byte " << i;
    }
  }
}

TEST_F(DisassemblerTest, ListsEveryModeInItsDecoration) {
  poke(0x0800, {0xA9, 0x0A, 0x8D, 0x20, 0xD0, 0xA5, 0xFB, 0xB1, 0xFB, 0xA1, 0xFB,
                0xBD, 0x00, 0x04, 0xB9, 0x00, 0x04, 0xB5, 0x10, 0xB6, 0x10, 0x6C,
                0xFC, 0xFF, 0x0A, 0xD0, 0xE5, 0x60, 0x02, 0xB2, 0xA7, 0xFB});
  EXPECT_EQ(listing(0x0800, 0x081F),
            "0800  A9 0A     LDA #$0A\n"
            "0802  8D 20 D0  STA $D020\n"
            "0805  A5 FB     LDA $FB\n"
            "0807  B1 FB     LDA ($FB),Y\n"
            "0809  A1 FB     LDA ($FB,X)\n"
            "080B  BD 00 04  LDA $0400,X\n"
            "080E  B9 00 04  LDA $0400,Y\n"
            "0811  B5 10     LDA $10,X\n"
            "0813  B6 10     LDX $10,Y\n"
            "0815  6C FC FF  JMP ($FFFC)\n"
            "0818  0A        ASL A\n"
            "0819  D0 E5     BNE $0800\n"
            "081B  60        RTS\n"
            "081C  02        *02\n"
            "081D  B2        *b2\n"
            "081E  A7 FB     LAX $FB\n");
  // The last instruction may reach past the end; a range of one byte lists one.
  EXPECT_EQ(listing(0x0801, 0x0801), "0801  0A        ASL A\n");
  EXPECT_EQ(listing(0x0803, 0x0803), "0803  20 D0 A5  JSR $A5D0\n");
}

TEST_F(DisassemblerTest, NamesOperandsAndInstructionAddresses) {
  poke(0x0800, {0xA9, 0xFB, 0x85, 0xFB, 0xB1, 0xFB, 0x8D, 0x28, 0x04, 0xD0, 0xF5, 0x20, 0xD2, 0xFF,
                0x4C, 0x00, 0x08, 0x60});
  ScopedSymbolFile f;
  symbols_addsym(f.file, 0x0800, 0, "start", "", SYM_LABEL);
  Symbol* ptr = symbols_addsym(f.file, 0x00FB, 0, "ptr", "", SYM_LABEL);
  DataZone* screen = symbols_addzone(f.file, 0x0400, 0x07E7, 0, "screen", "", SYM_ZONE);
  symbols_addsym(f.file, 0xFFD2, 0, "chrout", "", SYM_SYSCALL);
  Symbol* exit = symbols_addsym(f.file, 0x0811, 0, "exit", "", SYM_LABEL);
  SymbolAddressMap map;
  addrmap_build(&map, f.file);
  EXPECT_EQ(listing(0x0800, 0x0811, &map),
            "start:\n"
            "0800  A9 FB     LDA #$FB\n"  // immediate: never named
            "0802  85 FB     STA ptr\n"
            "0804  B1 FB     LDA (ptr),Y\n"
            "0806  8D 28 04  STA screen+$0028\n"
            "0809  D0 F5     BNE start\n"
            "080B  20 D2 FF  JSR chrout\n"
            "080E  4C 00 08  JMP start\n"
            "exit:\n"
            "0811  60        RTS\n");
  // Naming an operand marks its record; the label line of an instruction does not.
  EXPECT_NE(ptr->type & SYM_REFERENCED, 0u);
  EXPECT_NE(screen->type & SYM_REFERENCED, 0u);
  EXPECT_EQ(exit->type & SYM_REFERENCED, 0u);
}

TEST_F(DisassemblerTest, LongNamesAreListedWhole) {
  poke(0x0800, {0x4C, 0x00, 0x08});
  ScopedSymbolFile f;
  std::string name(10000, 'n');
  symbols_addsym(f.file, 0x0800, 0, name.c_str(), "", SYM_LABEL);
  SymbolAddressMap map;
  addrmap_build(&map, f.file);
  EXPECT_EQ(listing(0x0800, 0x0800, &map), name + ":\n0800  4C 00 08  JMP " + name + "\n");
}

TEST_F(DisassemblerTest, WideMachinesShowEightDigitAddresses) {
  use_machine("gba", 32);
  poke(0x08000000, {0xD0, 0x02, 0xAD, 0x34, 0x12});
  EXPECT_EQ(listing(0x08000000, 0x08000004),
            "08000000  D0 02     BNE $0004\n"  // the target wraps at 16 bits
            "08000002  AD 34 12  LDA $1234\n");
}

// The program and label file that cl65 built (testdata/program/build.sh).
TEST_F(DisassemblerTest, ListsARealProgramWithItsLabels) {
  std::int32_t load = 0;
  ASSERT_EQ(readBinary((kTestdata + "program/demo.prg").c_str(), load), 0x41);
  ScopedSymbolFile f;
  int skipped = -1;
  ASSERT_EQ(labels_readfile((kTestdata + "program/demo.lbl").c_str(), f.file, &skipped), 16);
  SymbolAddressMap map;
  addrmap_build(&map, f.file);
  expect_golden(listing(0x080D, 0x083A, &map), "program/demo.dis");
}

}  // namespace

namespace {

class SourceOutputTest : public DisassemblerTest {
 protected:
  void SetUp() override {
    DisassemblerTest::SetUp();
    SrcFileInit();
  }
  void TearDown() override {
    SrcFileDeInit();
    DisassemblerTest::TearDown();
  }
};

TEST_F(SourceOutputTest, WritesWhatAnAssemblerWouldEncodeDifferentlyAsBytes) {
  poke(0x0800, {0xA9, 0x0A,        // lda #$0A
                0x8D, 0x28, 0x04,  // sta screen+$0028
                0xAD, 0x10, 0x00,  // lda $0010: an assembler picks lda $10
                0xB9, 0x10, 0x00,  // lda $0010,y: there is no lda $10,y
                0xBE, 0x10, 0x00,  // ldx $0010,y: an assembler picks ldx $10,y
                0x9D, 0x10, 0x00,  // sta $0010,x: an assembler picks sta $10,x
                0x20, 0x10, 0x00,  // jsr $0010: there is no other
                0x07, 0xFB,        // slo $FB: undocumented
                0xEB, 0x01,        // sbc #$01 in its undocumented byte
                0x02,              // jam
                0x0A,              // asl a
                0xD0, 0xE4,        // bne start
                0x60,              // rts
                0xAD, 0x34});      // cut by the end of the range
  ScopedSymbolFile f;
  symbols_addsym(f.file, 0x0800, 0, "start", "", SYM_LABEL);
  symbols_addsym(f.file, 0x0818, 0, "jam", "", SYM_LABEL);
  symbols_addsym(f.file, 0x081D, 0, "tail", "", SYM_LABEL);
  symbols_addzone(f.file, 0x0400, 0x07E7, 0, "screen", "", SYM_ZONE);
  SymbolAddressMap map;
  addrmap_build(&map, f.file);
  std::string path = dir.file("out.s");
  ASSERT_EQ(disasm_writesource(path.c_str(), 0x0800, 0x081E, &map), 0);
  // 64tass assembles this text back to the same bytes (with screen = $0400).
  EXPECT_EQ(read_file(path),
            "                    *= $0800                                    \n"
            "start:             lda #$0A                                     \n"
            "                   sta screen+$0028                             \n"
            "                 .byte $AD,$10,$00                              \n"
            "                   lda $0010,Y                                  \n"
            "                 .byte $BE,$10,$00                              \n"
            "                 .byte $9D,$10,$00                              \n"
            "                   jsr $0010                                    \n"
            "                 .byte $07,$FB                                  \n"
            "                 .byte $EB,$01                                  \n"
            "jam:             .byte $02                                      \n"
            "                   asl A                                        \n"
            "                   bne start                                    \n"
            "                   rts                                          \n"
            "tail:            .byte $AD,$34                                  \n");
  EXPECT_EQ(mySource.lastLine, 14);
  EXPECT_EQ(mySourceLines[0].address, 0x0800);
  EXPECT_STREQ(mySourceLines[0].operand, "$0800");
  EXPECT_EQ(mySourceLines[2].kind, 0x8D);
  EXPECT_EQ(mySourceLines[2].address, 0x0802);
  EXPECT_STREQ(mySourceLines[2].operand, "screen+$0028");
  EXPECT_EQ(mySourceLines[14].kind, KIND_BYTE);
  EXPECT_EQ(mySourceLines[14].address, 0x081D);
}

// A symbol that no instruction's line can carry, and one in zero page, which
// an operand before its line would need for its size, are assignments in
// front of the code.
TEST_F(SourceOutputTest, DefinesSymbolsWithoutALineOfTheirOwnByAssignments) {
  poke(0x00FD, {0xA5, 0xFF,        // lda zpl: zpl starts the next line
                0x4C, 0x01, 0x01,  // jmp inner: inner is this instruction's last byte
                0x07, 0x02,        // slo: a .BYTE line with data inside it
                0x60});            // rts
  ScopedSymbolFile f;
  symbols_addsym(f.file, 0x00FF, 0, "zpl", "", SYM_LABEL);
  symbols_addsym(f.file, 0x0101, 0, "inner", "", SYM_LABEL);
  symbols_addsym(f.file, 0x0103, 0, "data", "", SYM_LABEL);
  symbols_addsym(f.file, 0x0104, 0, "done", "", SYM_LABEL);
  symbols_addsym(f.file, 0x0105, 0, "after", "", SYM_LABEL);
  SymbolAddressMap map;
  addrmap_build(&map, f.file);
  std::string path = dir.file("out.s");
  ASSERT_EQ(disasm_writesource(path.c_str(), 0x00FD, 0x0104, &map), 0);
  // 64tass and redod-asm assemble this text back to the same bytes.
  EXPECT_EQ(read_file(path),
            "                    *= $00FD                                    \n"
            "zpl                 = $00FF                                    \n"
            "inner               = $0101                                    \n"
            "data                = $0103                                    \n"
            "                   lda zpl                                      \n"
            "                   jmp inner                                    \n"
            "                 .byte $07,$02                                  \n"
            "done:              rts                                          \n");
  EXPECT_EQ(disasm_sourcelines(0x00FD, 0x0104, &map),
            static_cast<std::uint64_t>(mySource.lastLine) + 1);
  EXPECT_EQ(disasm_sourcelines(0x00FD, 0x0104, nullptr), 5u);
}

// The 64tass-built program of testdata/src (build.sh there); src_check.sh
// checks that 64tass assembles the committed source back to its bytes.
TEST_F(SourceOutputTest, RealProgramBecomesSourceThatAssemblesBack) {
  std::int32_t load = 0;
  std::int32_t size = readBinary((kTestdata + "src/allmodes.prg").c_str(), load);
  ASSERT_GT(size, 0);
  ScopedSymbolFile f;
  int skipped = -1;
  ASSERT_GT(labels_readfile((kTestdata + "src/allmodes.lbl").c_str(), f.file, &skipped), 0);
  EXPECT_EQ(skipped, 0);
  SymbolAddressMap map;
  addrmap_build(&map, f.file);
  std::string path = dir.file("allmodes.s");
  auto start = static_cast<std::uint32_t>(load);
  ASSERT_EQ(disasm_writesource(path.c_str(), start, start + size - 1, &map), 0);
  expect_golden(read_file(path), "src/allmodes.s");
}

TEST_F(SourceOutputTest, RefusesWhatItCannotWrite) {
  poke(0x0800, {0x60});
  std::string path = dir.file("missing/out.s");
  EXPECT_EQ(disasm_writesource(path.c_str(), 0x0800, 0x0800, nullptr), -1);
  EXPECT_EQ(std::string(myStatus), "error writing file:" + path);

  // 65536 one-byte instructions and the origin line do not fit the store's
  // 65536 lines: nothing is written then.
  target_memfill(0, 0xEA, 0x10000);
  path = dir.file("all.s");
  EXPECT_EQ(disasm_writesource(path.c_str(), 0, 0xFFFF, nullptr), -1);
  EXPECT_EQ(std::string(myStatus), "too many lines in ascii-file:" + path);
  EXPECT_FALSE(std::filesystem::exists(path));
  // One byte fewer fits exactly.
  ASSERT_EQ(disasm_writesource(path.c_str(), 1, 0xFFFF, nullptr), 0);
  EXPECT_EQ(mySource.lastLine, SOURCE_LINES - 1);
}

TEST_F(SourceOutputTest, LabelsAreCutToTheirFieldAndWideOriginsKeepEightDigits) {
  use_machine("gba", 32);
  poke(0x08000000, {0x60});
  ScopedSymbolFile f;
  std::string name(40, 'n');
  symbols_addsym(f.file, 0x08000000, 0, name.c_str(), "", SYM_LABEL);
  SymbolAddressMap map;
  addrmap_build(&map, f.file);
  std::string path = dir.file("wide.s");
  ASSERT_EQ(disasm_writesource(path.c_str(), 0x08000000, 0x08000000, &map), 0);
  EXPECT_STREQ(mySourceLines[0].operand, "$08000000");
  EXPECT_EQ(mySourceLines[1].label, name.substr(0, SOURCE_LABELSIZE - 1));
  EXPECT_EQ(mySourceLines[1].kind, 0x60);
}

}  // namespace
