#include "operand_modes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "../isa/instruction_tables.h"
#include "../platform/textcopy.h"
#include "source_store.h"

namespace {

// SrcFileInit leaves a single line (lastLine 0); raising lastLine makes record 1, which the tests
// write to, a line of the store as well.
class OperandModes : public testing::Test {
 protected:
  void SetUp() override {
    SrcFileInit();
    mySource.lastLine = 1;
  }
};

// Line 1 as a line the parser has just reset, with a marker operand that shows
// whether parseCreateOpcode wrote it.
void reset_line() {
  SourceLine& line = mySourceLines[1];
  line.kind = KIND_NONE;
  text_copy(line.operand, "untouched");
}

struct Recognised {
  int mode;
  int result;
  int kind;
  std::string operand;
};

// The whole road of one instruction: collect, find the mode, create.
Recognised recognise(const char* mnemonic, const char* operand_text) {
  std::uint8_t modes[PARSE_MODEFLAGS];
  // 0xAA stands for leftovers: a flag that parseCollectAdrModes failed to write could let the
  // search match a mode the mnemonic lacks.
  std::memset(modes, 0xAA, sizeof modes);
  parseCollectAdrModes(mnemonic, modes);
  char operand[84];
  text_copy(operand, operand_text);
  int mode = parseFindAdrMode2(operand, modes);
  reset_line();
  int result = parseCreateOpcode(1, mnemonic, operand, mode);
  return {mode, result, mySourceLines[1].kind, mySourceLines[1].operand};
}

TEST_F(OperandModes, InstructionsFindModeOpcodeAndBareOperand) {
  struct Row {
    const char* mnemonic;
    const char* operand;
    int mode;
    int opcode;  // -1: none, result 1, line unchanged
    const char* stored;
  };
  // "$10,x" after lda gives 7 although lda also has mode 9, since 7 is tried first; stx has no
  // mode 8, so "$10,y" gets as far as 10. "($10)" stays whole after lda, which has no mode 4 and
  // falls through to the undecorated 11. "addr" after asl begins with A, so it is taken as mode 2
  // and its text is kept.
  const std::vector<Row> rows = {
      {"lda", "#$10", 3, 0xA9, "$10"},
      {"lda", "($10,x)", 5, 0xA1, "$10"},
      {"lda", "($10),y", 6, 0xB1, "$10"},
      {"lda", "$1000,x", 7, 0xBD, "$1000"},
      {"lda", "$10,x", 7, 0xBD, "$10"},
      {"lda", "$10", 11, 0xAD, "$10"},
      {"lda", "($10)", 11, 0xAD, "($10)"},
      {"lda", "", 11, 0xAD, ""},
      {"ldx", "$10,y", 8, 0xBE, "$10"},
      {"stx", "$10,y", 10, 0x96, "$10"},
      {"jmp", "($fffc)", 4, 0x6C, "$fffc"},
      {"jmp", "$1000", 11, 0x4C, "$1000"},
      {"bne", "loop", 12, 0xD0, "loop"},
      {"asl", "", 2, 0x0A, ""},
      {"asl", "a", 2, 0x0A, "a"},
      {"asl", "$10", 11, 0x0E, "$10"},
      {"asl", "addr", 2, 0x0A, "addr"},
      {"nop", "", 1, 0xEA, ""},
      {"nop", "#$10", 3, 0x80, "$10"},
      {"nop", "$10", 11, 0x0C, "$10"},
      {"ora", "($10,x)", 5, 0x01, "$10"},
      {"sbc", "#1", 3, 0xE9, "1"},
      {"clc", "x", 0, -1, "untouched"},
      {"*02", "", 1, 0x02, ""},
      // The three rows the 6510 decodes otherwise than older tables list them.
      {"sha", "($10),y", 6, 0x93, "$10"},
      {"shy", "$1000,x", 7, 0x9C, "$1000"},
      {"shx", "$1000,y", 8, 0x9E, "$1000"},
      {"sha", "$1000,y", 8, 0x9F, "$1000"},
      // Case: the suffix is compared upper-cased, the value keeps its case.
      {"LdA", "($ab),Y", 6, 0xB1, "$ab"},
      {"anc", "#$0f", 3, 0x0B, "$0f"},
      {"lda", "(),y", 6, 0xB1, ""},
      {"sta", "#1", 11, 0x8D, "#1"},
      {"*b2", "", 0, -1, "untouched"},
      {"loop", "$10", 0, -1, "untouched"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.mnemonic) + " " + row.operand);
    Recognised got = recognise(row.mnemonic, row.operand);
    EXPECT_EQ(got.mode, row.mode);
    EXPECT_EQ(got.result, row.opcode < 0 ? 1 : 0);
    EXPECT_EQ(got.kind, row.opcode < 0 ? KIND_NONE : row.opcode);
    EXPECT_EQ(got.operand, row.stored);
  }
}

TEST_F(OperandModes, CollectSetsOnlyTheMnemonicsModes) {
  std::uint8_t modes[PARSE_MODEFLAGS];
  // Flags start at 1, so the zeros checked below show that an unknown word still clears the whole
  // array.
  std::memset(modes, 1, sizeof modes);
  EXPECT_EQ(parseCollectAdrModes("loop", modes), 0);
  for (std::uint8_t flag : modes) EXPECT_EQ(flag, 0);

  // No flag of jmp survives into the next collection.
  ASSERT_EQ(parseCollectAdrModes("jmp", modes), 1);
  EXPECT_EQ(modes[AM_INDIRECT], 1);
  // lda has no opcode in mode 4. Were jmp's flag remembered between calls, "($10)" would be taken
  // as mode 4 and no opcode created.
  EXPECT_EQ(recognise("lda", "($10)").kind, 0xAD);

  // The array still holds jmp's flags, so flag 4 must drop to 0 here; lda's own modes are 3, 5 to
  // 9, 11 and 13.
  ASSERT_EQ(parseCollectAdrModes("lDa", modes), 1);
  const std::array<std::uint8_t, PARSE_MODEFLAGS> lda = {0, 0, 0, 1, 0, 1, 1, 1,
                                                         1, 1, 0, 1, 0, 1, 0};
  for (std::size_t m = 0; m < PARSE_MODEFLAGS; ++m) EXPECT_EQ(modes[m], lda[m]) << "mode " << m;
}

// The index must answer exactly as a scan of the table in opcode order.
TEST_F(OperandModes, IndexAgreesWithAPlainScan) {
  std::set<std::string> words = {"", "LDAX", "LD", "xyz", "*B2", "*D2", "*F2", "*0", "*020", "A"};
  for (const OpcodeEntry& entry : myOpcodes) {
    std::string stored = entry.mnemonic;
    std::string lower = stored;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    words.insert(stored);
    words.insert(lower);
    // One letter more makes a different word: a lookup must not be satisfied by the leading
    // characters alone.
    words.insert(stored + "A");
  }
  // Words the index never stored, some of whose keys share its slots.
  const std::string letters = "ABCDELNOPRSTXYZadlnx*0129\x80\xff ";
  // The seed is fixed, so a failing word turns up again on the next run. The letter is picked from
  // the upper bits because the low bits of such a generator repeat after short cycles.
  unsigned state = 2024;
  for (int i = 0; i < 3000; ++i) {
    std::string word;
    // i % 5 gives lengths 0 to 4: i = 7 builds two characters, i = 10 the empty word.
    for (int length = i % 5; length > 0; --length) {
      state = state * 1103515245u + 12345u;
      word += letters[(state >> 16) % letters.size()];
    }
    words.insert(word);
  }
  for (const std::string& word : words) {
    SCOPED_TRACE("word '" + word + "'");
    std::string copy = word;
    // Only the searched word is raised to upper case; stored texts are compared as they are. The
    // cast keeps bytes such as 0x80 from reaching toupper as negative values, for which it is
    // undefined.
    for (char& c : copy) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    std::uint8_t expected[PARSE_MODEFLAGS] = {};
    int found = 0;
    int width0 = 0;
    std::array<int, ADRMODE_COUNT> best;
    best.fill(-1);
    for (int op = 0; op < 256; ++op) {
      const OpcodeEntry& entry = myOpcodes[op];
      if (copy != entry.mnemonic) continue;
      found = 1;
      expected[entry.mode] = 1;
      // A later match overwrites an earlier one, so the highest opcode in a width 0 mode decides.
      if (myAdrmodes[entry.mode].width == 0) width0 = entry.mode;
      int& b = best[entry.mode];
      // The strict comparison keeps the earlier, lower opcode when two share an opclass.
      if (b < 0 || entry.opclass < myOpcodes[b].opclass) b = op;
    }

    std::uint8_t modes[PARSE_MODEFLAGS];
    EXPECT_EQ(parseCollectAdrModes(word.c_str(), modes), found);
    for (std::size_t m = 0; m < PARSE_MODEFLAGS; ++m) EXPECT_EQ(modes[m], expected[m]) << m;
    EXPECT_EQ(parseFindAdrMode1(word.c_str()), width0);
    for (int mode = 0; mode < 15; ++mode) {
      int want = mode < static_cast<int>(ADRMODE_COUNT) ? best[mode] : -1;
      // Without a reset for each mode, the kind written for the previous mode would still stand
      // where a refusal must leave KIND_NONE.
      reset_line();
      EXPECT_EQ(parseCreateOpcode(1, word.c_str(), "v", mode), want < 0 ? 1 : 0) << mode;
      EXPECT_EQ(mySourceLines[1].kind, want < 0 ? KIND_NONE : want) << mode;
    }
  }
}

TEST_F(OperandModes, FindAdrMode1GivesTheModeWithoutOperand) {
  struct Row {
    const char* mnemonic;
    int mode;
  };
  const std::vector<Row> rows = {{"asl", 2}, {"LSR", 2}, {"rol", 2}, {"ror", 2}, {"nop", 1},
                                 {"clc", 1}, {"*02", 1}, {"lda", 0}, {"xyz", 0}, {"*b2", 0}};
  for (const Row& row : rows) EXPECT_EQ(parseFindAdrMode1(row.mnemonic), row.mode) << row.mnemonic;
}

TEST_F(OperandModes, CreateOpcodeCutsTheOperandAndRefusesLinesOutsideTheStore) {
  reset_line();
  // 100 characters meet a field of 84 bytes: 83 are kept and the last byte is the terminator.
  std::string operand(100, 'v');
  EXPECT_EQ(parseCreateOpcode(1, "lda", operand.c_str(), AM_ABSOLUTE), 0);
  EXPECT_EQ(std::string(mySourceLines[1].operand), std::string(83, 'v'));
  EXPECT_EQ(parseCreateOpcode(-1, "lda", "1", AM_ABSOLUTE), 1);
  // SOURCE_LINES is the first number past the last record, 65535.
  EXPECT_EQ(parseCreateOpcode(SOURCE_LINES, "lda", "1", AM_ABSOLUTE), 1);
  EXPECT_EQ(parseCreateOpcode(1, "lda", "1", 14), 1);
}

TEST(Strmid, KeepsTheRangeAndTerminates) {
  struct Row {
    const char* text;
    int first;
    int last;
    int count;
    const char* result;
  };
  // "(abc" with 1 to 4 moves 4 - 1 + 1 = 4 characters to the front, the old terminator being the
  // fourth. "abc" with 3 to 0 counts 0 - 3 + 1 = -2, which is returned as it is while the text
  // becomes empty.
  const std::vector<Row> rows = {
      {"(abc", 1, 4, 4, "abc"},  // the terminator among the moved characters
      {"abc,X", 0, 2, 3, "abc"}, {"abc", 1, 1, 1, "b"}, {"abc", 2, 1, 0, ""},
      {"abc", 3, 0, -2, ""},     {"", 0, 0, 1, ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    char buffer[16];
    text_copy(buffer, row.text);
    EXPECT_EQ(strmid(buffer, row.first, row.last), row.count);
    EXPECT_STREQ(buffer, row.result);
  }
  // Positions beyond the buffer are kept inside it.
  char small[4] = {'a', 'b', 'c', '\0'};
  // The count comes from the limited positions 0 and 3, so it is 4 and not 104.
  EXPECT_EQ(strmid(small, -3, 100), 4);
  EXPECT_STREQ(small, "abc");
}

}  // namespace
