/*
 * Checks the constant 6510 tables with GoogleTest in three ways: row by row against expected
 * values, through the lookups that callers perform, and against a mode and mnemonic worked out
 * from an opcode's bits. The small helpers at the top scan the tables in the order the header
 * prescribes, and the lookup tests compare what those scans return with known opcodes and line
 * kinds. Further tests cover the operand decorations, the pseudo-op rows, the hex digits and the
 * alias list. The tables are read-only and each test builds its own locals, so the tests can run
 * in any order.
 */
#include "instruction_tables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "mnemonic_aliases.h"

namespace {

// The lookups callers make, in the scan order they must keep, so the table's
// content is tested through the results users see.
std::string upper(std::string text) {
  // The cast to unsigned char is needed because toupper is undefined for negative values, which a
  // plain char may hold. Digits and '*' pass through unchanged, so "*b2" becomes "*B2".
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Returns the matching opcodes in ascending order, or an empty vector when nothing matches. The
// mode lookup below relies on that order to break ties.
std::vector<int> by_mnemonic(const std::string& text) {
  std::vector<int> found;
  // Only the looked-up text is folded. Folding the table text as well would make the lower-case
  // jam entries findable.
  const std::string key = upper(text);
  for (int op = 0; op < 256; ++op)
    if (key == myOpcodes[op].mnemonic) found.push_back(op);
  return found;
}

// -1 when no entry of the mnemonic has the mode.
int by_mnemonic_and_mode(const std::string& text, int mode) {
  // The strict comparison of classes keeps the earlier opcode on a tie. NOP implied starts with
  // 0x1A, moves to 0xEA because its class is lower, and stays there when 0xFA follows; ANC
  // immediate keeps 0x0B over 0x2B.
  int best = -1;
  for (int op : by_mnemonic(text))
    if (myOpcodes[op].mode == mode && (best < 0 || myOpcodes[op].opclass < myOpcodes[best].opclass))
      best = op;
  return best;
}

// Returns the line kind of the first equal name, or 0 when there is none; 0 cannot be mistaken for
// a hit because pseudo-op kinds start at 256. "word" matches entry 11 and gives 267.
int pseudo_kind(const std::string& name) {
  const std::string key = upper(name);
  for (int i = 0; i < static_cast<int>(PSEUDOOP_COUNT); ++i)
    if (key == myPseudoOps[i].name) return KIND_NONE + i;
  return 0;
}

TEST(Opcodes, ClassesMnemonicsAndLengths) {
  std::map<int, int> per_class;
  std::map<int, std::string> jams;
  for (int op = 0; op < 256; ++op) {
    SCOPED_TRACE(op);
    const OpcodeEntry& e = myOpcodes[op];
    ++per_class[e.opclass];
    // These two checks end the test on failure, because the mode is used as an index into
    // myAdrmodes just below.
    ASSERT_GE(e.mode, AM_IMPLIED);
    ASSERT_LE(e.mode, AM_ZEROPAGE);
    EXPECT_EQ(e.length, 1 + myAdrmodes[e.mode].width / 8);
    // strnlen bounds the read, so a field without a terminator gives a size of MNEMONIC_SIZE and
    // fails the next check instead of running past the array.
    const std::string text(e.mnemonic, strnlen(e.mnemonic, MNEMONIC_SIZE));
    ASSERT_LT(text.size(), MNEMONIC_SIZE);
    if (e.opclass == OPC_JAM) {
      jams[op] = text;
      EXPECT_EQ(e.mode, AM_IMPLIED);
    } else {
      ASSERT_EQ(text.size(), 3u);
      for (char c : text) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c))) << text;
    }
  }
  // Comparing whole maps also rejects a class value outside the three listed. The counts add up to
  // 256, one per opcode byte.
  EXPECT_EQ(per_class,
            (std::map<int, int>{{OPC_DOCUMENTED, 151}, {OPC_UNDOCUMENTED, 93}, {OPC_JAM, 12}}));
  const std::map<int, std::string> expected_jams = {
      {0x02, "*02"}, {0x12, "*12"}, {0x22, "*22"}, {0x32, "*32"}, {0x42, "*42"}, {0x52, "*52"},
      {0x62, "*62"}, {0x72, "*72"}, {0x92, "*92"}, {0xB2, "*b2"}, {0xD2, "*d2"}, {0xF2, "*f2"}};
  EXPECT_EQ(jams, expected_jams);
}

// The 6510 decodes an opcode aaabbbcc mostly by its bit groups: bbb picks the
// mode and, for cc 01 and 11, aaa the operation. Deriving every row from that
// matrix catches a slipped mode or mnemonic without restating the table.
int matrix_mode(int op) {
  // For example, 0xB6 is 101 101 10 in binary: aaa 5, bbb 5, cc 2. It is LDX, which indexes by Y,
  // so the result is zero page,Y.
  const int aaa = op >> 5, bbb = (op >> 2) & 7, cc = op & 3;
  const bool y_index = aaa == 4 || aaa == 5;  // STX, LDX, SAX, LAX... index by Y
  switch (cc) {
    case 1:
    case 3: {
      static const int modes[8] = {AM_INDIRECT_X, AM_ZEROPAGE,   AM_IMMEDIATE,  AM_ABSOLUTE,
                                   AM_INDIRECT_Y, AM_ZEROPAGE_X, AM_ABSOLUTE_Y, AM_ABSOLUTE_X};
      // The Y exceptions apply to cc 3 only: 0xBD (LDA, cc 1) stays absolute,X while 0xBF (LAX, cc
      // 3) becomes absolute,Y.
      if (cc == 3 && y_index && bbb == 5) return AM_ZEROPAGE_Y;
      if (cc == 3 && y_index && bbb == 7) return AM_ABSOLUTE_Y;
      return modes[bbb];
    }
    case 2: {
      // Entry 4 is implied because that whole column (0x12, 0x32 up to 0xF2) consists of jam
      // codes.
      static const int modes[8] = {AM_IMMEDIATE, AM_ZEROPAGE,   AM_ACCUMULATOR, AM_ABSOLUTE,
                                   AM_IMPLIED,   AM_ZEROPAGE_X, AM_IMPLIED,     AM_ABSOLUTE_X};
      // Must come before the table access, which would give immediate. That is right only for the
      // upper half, such as 0xA2, LDX immediate.
      if (bbb == 0 && aaa < 4) return AM_IMPLIED;   // jam
      if (bbb == 2 && aaa >= 4) return AM_IMPLIED;  // TXA, TAX, DEX, NOP
      if (y_index && bbb == 5) return AM_ZEROPAGE_Y;
      if (y_index && bbb == 7) return AM_ABSOLUTE_Y;
      return modes[bbb];
    }
    default: {
      // y_index is not consulted in this group: 0x94, STY, has aaa 4 and bbb 5 but indexes by X.
      static const int modes[8] = {AM_IMMEDIATE, AM_ZEROPAGE,   AM_IMPLIED, AM_ABSOLUTE,
                                   AM_RELATIVE,  AM_ZEROPAGE_X, AM_IMPLIED, AM_ABSOLUTE_X};
      // Has to precede the next test, since 0x20 also has bbb 0 and aaa 1 and would come out as
      // implied.
      if (op == 0x20) return AM_ABSOLUTE;          // JSR
      if (bbb == 0 && aaa < 4) return AM_IMPLIED;  // BRK, RTI, RTS
      if (op == 0x6C) return AM_INDIRECT;          // JMP (abs)
      return modes[bbb];
    }
  }
}

// Meaningful for odd opcodes only, that is cc 1 and 3; the caller filters for them. For example,
// 0xC7 is 110 001 11, so aaa 6 in the combined row gives DCP.
std::string matrix_mnemonic(int op) {
  const int aaa = op >> 5, bbb = (op >> 2) & 7, cc = op & 3;
  static const char* const documented[8] = {"ORA", "AND", "EOR", "ADC", "STA", "LDA", "CMP", "SBC"};
  static const char* const combined[8] = {"SLO", "RLA", "SRE", "RRA", "SAX", "LAX", "DCP", "ISB"};
  static const char* const immediate[8] = {"ANC", "ANC", "ASR", "ARR", "ANE", "LXA", "SBX", "SBC"};
  // Returning here for all of cc 1 keeps 0xA9 as LDA; the bbb 2 test below would otherwise name it
  // LXA. 0x89 sits where an immediate STA would be and is a NOP.
  if (cc == 1) return op == 0x89 ? "NOP" : documented[aaa];
  if (bbb == 2) return immediate[aaa];
  if (op == 0x93 || op == 0x9F) return "SHA";
  if (op == 0x9B) return "SHS";
  if (op == 0xBB) return "LAE";
  return combined[aaa];
}

TEST(Opcodes, RowsFollowTheOpcodeMatrix) {
  for (int op = 0; op < 256; ++op) {
    SCOPED_TRACE(op);
    EXPECT_EQ(myOpcodes[op].mode, matrix_mode(op));
    // Jam codes have cc 2 and either bbb 4, which gives eight, or bbb 0 in the lower half, which
    // gives 0x02, 0x22, 0x42 and 0x62: twelve together.
    const bool jam =
        (op & 3) == 2 && ((((op >> 2) & 7) == 4) || (((op >> 2) & 7) == 0 && op < 0x80));
    EXPECT_EQ(myOpcodes[op].opclass == OPC_JAM, jam);
    // Even opcodes have their mode and jam status checked here, but not their mnemonic, because
    // aaa alone does not name their operation.
    if ((op & 1) == 1) {
      EXPECT_EQ(myOpcodes[op].mnemonic, matrix_mnemonic(op));
      const bool documented = (op & 3) == 1 && op != 0x89;
      EXPECT_EQ(myOpcodes[op].opclass, documented ? OPC_DOCUMENTED : OPC_UNDOCUMENTED);
    }
  }
}

TEST(Opcodes, LookupsByMnemonic) {
  const std::vector<int> lda = {0xA1, 0xA5, 0xA9, 0xAD, 0xB1, 0xB5, 0xB9, 0xBD};
  for (const char* text : {"LDA", "lda", "lDa", "LdA"}) EXPECT_EQ(by_mnemonic(text), lda) << text;
  EXPECT_EQ(by_mnemonic("*02"), std::vector<int>{0x02});
  // The upper-cased key "*B2" differs from the stored "*b2", so neither spelling is found.
  for (const char* text : {"*b2", "*B2", "*d2", "*D2", "*f2", "*F2"})
    EXPECT_TRUE(by_mnemonic(text).empty()) << text;
  EXPECT_TRUE(by_mnemonic("").empty());
  // The comparison is for equality, so a text that merely begins with a mnemonic finds nothing.
  EXPECT_TRUE(by_mnemonic("LDAX").empty());
}

TEST(Opcodes, LookupsByMnemonicAndMode) {
  struct Case {
    const char* mnemonic;
    int mode;
    int opcode;
  };
  // An opcode of -1 means that the mnemonic exists but has no entry in that mode. Where several
  // opcodes share a pair, the expected value shows which one wins, such as 0xE9 rather than 0xEB
  // for SBC immediate.
  const std::vector<Case> cases = {
      {"SBC", AM_IMMEDIATE, 0xE9},
      {"NOP", AM_IMPLIED, 0xEA},
      {"NOP", AM_IMMEDIATE, 0x80},
      {"NOP", AM_ZEROPAGE, 0x04},
      {"NOP", AM_ZEROPAGE_X, 0x14},
      {"NOP", AM_ABSOLUTE_X, 0x1C},
      {"NOP", AM_ABSOLUTE, 0x0C},
      {"ANC", AM_IMMEDIATE, 0x0B},
      {"ORA", AM_INDIRECT_X, 0x01},
      {"ORA", AM_ABSOLUTE_X, 0x1D},
      {"SLO", AM_INDIRECT_X, 0x03},
      {"SLO", AM_ABSOLUTE_X, 0x1F},
      {"JMP", AM_INDIRECT, 0x6C},
      {"JMP", AM_ABSOLUTE, 0x4C},
      {"ASL", AM_ACCUMULATOR, 0x0A},
      {"LDX", AM_ZEROPAGE_Y, 0xB6},
      {"BNE", AM_RELATIVE, 0xD0},
      {"LDA", AM_ZEROPAGE_Y, -1},
      {"*02", AM_IMPLIED, 0x02},
      {"*12", AM_IMMEDIATE, -1},
      // The three rows that carry the 6510's own modes.
      {"SHA", AM_INDIRECT_Y, 0x93},
      {"SHA", AM_ABSOLUTE_Y, 0x9F},
      {"SHA", AM_ABSOLUTE_X, -1},
      {"SHY", AM_ABSOLUTE_X, 0x9C},
      {"SHY", AM_ABSOLUTE_Y, -1},
      {"SHX", AM_ABSOLUTE_Y, 0x9E},
      {"SHX", AM_ABSOLUTE_X, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mnemonic) + " mode " + std::to_string(c.mode));
    EXPECT_EQ(by_mnemonic_and_mode(c.mnemonic, c.mode), c.opcode);
  }
}

TEST(Opcodes, UnstableStoresHaveTheModesThe6510DecodesThemIn) {
  struct Row {
    int opcode;
    const char* mnemonic;
    int mode;
    int length;
  };
  // These rows are read directly by opcode, so text, length and class are checked as well as mode.
  // The length is 2 for the one-byte operand of (zp),Y and 3 for the absolute forms.
  for (const Row& r : {Row{0x93, "SHA", AM_INDIRECT_Y, 2}, Row{0x9C, "SHY", AM_ABSOLUTE_X, 3},
                       Row{0x9E, "SHX", AM_ABSOLUTE_Y, 3}, Row{0x9F, "SHA", AM_ABSOLUTE_Y, 3},
                       Row{0x9B, "SHS", AM_ABSOLUTE_Y, 3}}) {
    SCOPED_TRACE(r.opcode);
    EXPECT_STREQ(myOpcodes[r.opcode].mnemonic, r.mnemonic);
    EXPECT_EQ(myOpcodes[r.opcode].mode, r.mode);
    EXPECT_EQ(myOpcodes[r.opcode].length, r.length);
    EXPECT_EQ(myOpcodes[r.opcode].opclass, OPC_UNDOCUMENTED);
  }
}

// Every mnemonic-and-mode pair that more than one opcode shares: these are the
// only places where the lowest-class rule decides, so a slipped row shows here.
TEST(Opcodes, SharedMnemonicAndModePairs) {
  // Opcodes are appended in ascending order, so the expected lists must be ascending too.
  std::map<std::pair<std::string, int>, std::vector<int>> groups;
  for (int op = 0; op < 256; ++op)
    groups[{myOpcodes[op].mnemonic, myOpcodes[op].mode}].push_back(op);
  std::map<std::pair<std::string, int>, std::vector<int>> shared;
  for (const auto& [key, ops] : groups)
    if (ops.size() > 1) shared[key] = ops;
  const std::map<std::pair<std::string, int>, std::vector<int>> expected = {
      {{"NOP", AM_IMPLIED}, {0x1A, 0x3A, 0x5A, 0x7A, 0xDA, 0xEA, 0xFA}},
      {{"NOP", AM_IMMEDIATE}, {0x80, 0x82, 0x89, 0xC2, 0xE2}},
      {{"NOP", AM_ZEROPAGE}, {0x04, 0x44, 0x64}},
      {{"NOP", AM_ZEROPAGE_X}, {0x14, 0x34, 0x54, 0x74, 0xD4, 0xF4}},
      {{"NOP", AM_ABSOLUTE_X}, {0x1C, 0x3C, 0x5C, 0x7C, 0xDC, 0xFC}},
      {{"ANC", AM_IMMEDIATE}, {0x0B, 0x2B}},
      {{"SBC", AM_IMMEDIATE}, {0xE9, 0xEB}},
  };
  EXPECT_EQ(shared, expected);
  // NOP implied and SBC immediate are the two groups whose winner depends on class. For NOP, 0xEA
  // wins although 0x1A comes first.
  EXPECT_EQ(myOpcodes[0xEA].opclass, OPC_DOCUMENTED);
  EXPECT_EQ(myOpcodes[0xEB].opclass, OPC_UNDOCUMENTED);
}

TEST(Adrmodes, WidthsAndDecorations) {
  struct Row {
    int width;
    const char* prefix;
    const char* fixedText;
    const char* suffix;
  };
  // Rows stand in mode-number order, from AM_NONE to AM_ZEROPAGE, because the loop uses one index
  // for both arrays.
  const Row rows[ADRMODE_COUNT] = {
      {0, "", "", ""},    {0, "", "", ""},     {0, "", "A", ""},    {8, "#", "", ""},
      {16, "(", "", ")"}, {8, "(", "", ",X)"}, {8, "(", "", "),Y"}, {16, "", "", ",X"},
      {16, "", "", ",Y"}, {8, "", "", ",X"},   {8, "", "", ",Y"},   {16, "", "", ""},
      {8, "", "", ""},    {8, "", "", ""},
  };
  for (std::size_t m = 0; m < ADRMODE_COUNT; ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(myAdrmodes[m].width, rows[m].width);
    EXPECT_STREQ(myAdrmodes[m].prefix, rows[m].prefix);
    EXPECT_STREQ(myAdrmodes[m].fixedText, rows[m].fixedText);
    EXPECT_STREQ(myAdrmodes[m].suffix, rows[m].suffix);
  }
}

TEST(PseudoOps, KindsNamesAndOperands) {
  struct Row {
    int kind;
    const char* name;
    bool hasOperand;
  };
  const std::vector<Row> rows = {
      {KIND_NONE, "", false},
      {KIND_ERROR, "", false},
      {KIND_COMMENT, "", false},
      {259, "", false},
      {260, "", false},
      {KIND_BLANK, "", false},
      {KIND_LABEL, "", false},
      {KIND_SEPARATOR, "", false},
      {KIND_ORIGIN, "", true},
      {KIND_ASSIGN, "", true},
      {KIND_BYTE, "BYTE", true},
      {KIND_WORD, "WORD", true},
      {KIND_FOR, "FOR", true},
      {KIND_NEXT, "NEXT", false},
      {KIND_REPT, "REPT", true},
      {KIND_MACRO, "MACRO", true},
      {KIND_ENDM, "ENDM", false},
      {KIND_IF, "IF", true},
      {KIND_ENDIF, "ENDIF", false},
      {KIND_GOTO, "GOTO", true},
      {KIND_LBL, "LBL", true},
      {KIND_VAR, "VAR", true},
  };
  ASSERT_EQ(rows.size(), PSEUDOOP_COUNT);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(rows[i].kind);
    // Keeps the expected rows gap-free and in kind order, which is why the meaningless kinds 259
    // and 260 have rows as well.
    ASSERT_EQ(rows[i].kind, KIND_NONE + static_cast<int>(i));
    const int entry = rows[i].kind - KIND_NONE;
    ASSERT_GE(entry, 0);
    ASSERT_LT(entry, static_cast<int>(PSEUDOOP_COUNT));
    EXPECT_STREQ(myPseudoOps[entry].name, rows[i].name);
    EXPECT_EQ(myPseudoOps[entry].hasOperand != 0, rows[i].hasOperand);
  }
  // Ties the highest kind to the table size: 256 + 22 - 1 is 277. Adding a kind at the end means
  // changing both constants.
  EXPECT_EQ(KIND_VAR, KIND_NONE + static_cast<int>(PSEUDOOP_COUNT) - 1);
}

TEST(PseudoOps, LookupByName) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"byte", KIND_BYTE},
      {"BYTE", KIND_BYTE},
      {"Macro", KIND_MACRO},
      {"var", KIND_VAR},
      {"endif", KIND_ENDIF},
      {"BYTES", 0},
      {"BYT", 0},
      {"ORG", 0},
      {"", KIND_NONE},
  };
  // A miss gives 0, while the empty name matches the first empty entry and gives KIND_NONE, so the
  // two results stay distinct.
  for (const auto& [name, kind] : cases) EXPECT_EQ(pseudo_kind(name), kind) << '"' << name << '"';
}

TEST(HexDigits, UpperCaseByValue) {
  EXPECT_EQ(std::string(HexNumbers), "0123456789ABCDEF");
  // Sixteen digits plus the terminator, which the string conversion above needs in order to stop.
  EXPECT_EQ(sizeof HexNumbers, 17u);
}

// An alias names no opcode of its own and stands for a mnemonic that does.
TEST(MnemonicAliases, StandForMnemonicsOfTheTable) {
  std::set<std::string> mnemonics;
  // The set merges the repeated mnemonics of different opcodes, so each count below is either 0 or
  // 1.
  for (const OpcodeEntry& entry : myOpcodes) mnemonics.insert(entry.mnemonic);
  for (const MnemonicAlias& alias : isa_mnemonicaliases) {
    SCOPED_TRACE(alias.name);
    // Together these two checks rule out chains: a target is in the table and an alias is not, so
    // no target is itself an alias and a single translation step is enough.
    EXPECT_EQ(mnemonics.count(alias.name), 0u);
    EXPECT_EQ(mnemonics.count(alias.target), 1u);
    EXPECT_EQ(isa_tablemnemonic(alias.name), alias.target);
  }
  // A name that is no alias comes back unchanged, so callers can pass any upper-case mnemonic
  // through the function.
  EXPECT_EQ(isa_tablemnemonic("LDA"), "LDA");
}

}  // namespace
