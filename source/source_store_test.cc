/*
 * Checks the source store through its globals: tests fill records directly, call the init, clear,
 * insert, delete and blank functions, then compare records, return values and mySource with what
 * they expect. The store outlives each test, so every fixture test starts by calling SrcFileInit,
 * which allocates the blocks or clears those still there. fill_lines gives the tests
 * distinguishable lines, so a moved, copied or lost record shows up by its label or address.
 * Refused edits are checked by comparing the whole store before and after.
 */
#include "source_store.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../platform/textcopy.h"

namespace {

// Captured during static initialisation, before any test can change them.
const std::string kStatusAtStart = myStatus;
const std::string kFillAtStart = myEditor.fill;
const SourceState kStateAtStart = mySource;

// Returns a copy, so a later edit cannot change a label already taken. n is not checked against
// lastLine, which lets tests look at records left above it.
std::string label_of(int n) { return mySourceLines[n].label; }

// Lines 0..last with label "L<n>", address 0x1000 + n and a kind, operand and
// comment each line can be told apart by.
void fill_lines(int last) {
  // Needs an allocated store. Clearing first also blanks the records above `last`, so nothing from
  // an earlier, longer fill remains.
  SrcFileClear();
  for (int n = 0; n <= last; ++n) {
    SourceLine& line = mySourceLines[n];
    line.address = static_cast<std::uint16_t>(0x1000 + n);
    text_copy(line.label, "L" + std::to_string(n));
    line.kind = n % 256;
    text_copy(line.operand, "$" + std::to_string(n));
    text_copy(line.comment, "; line " + std::to_string(n));
  }
  mySource.lastLine = last;
}

// Looks only at the first character of each text and leaves out the address, because a blanked
// line still carries one. Bytes behind a terminator need a separate check.
bool is_blank(const SourceLine& line) {
  return line.kind == KIND_BLANK && line.label[0] == '\0' && line.operand[0] == '\0' &&
         line.comment[0] == '\0';
}

// Both ends are included; from > to gives an empty list.
std::vector<std::string> labels(int from, int to) {
  std::vector<std::string> out;
  for (int n = from; n <= to; ++n) out.push_back(label_of(n));
  return out;
}

class SourceStore : public testing::Test {
 protected:
  void SetUp() override { SrcFileInit(); }
};

// A store set up afresh holds the same bytes as one cleared over old lines:
// blank records all through, every byte but the kind 0.
TEST(SourceStoreFresh, NewStoreIsClearedByteForByte) {
  SourceLine blank{};
  blank.kind = KIND_BLANK;
  SrcFileInit();
  fill_lines(500);
  // Releasing the blocks makes the next SrcFileInit build new ones; without it, the call would
  // only clear the old ones, and the fresh case would go untested.
  SrcFileDeInit();
  SrcFileInit();
  for (int n = 0; n < SOURCE_LINES; ++n) {
    // memcmp also covers the bytes behind each terminator, which is_blank does not see. ASSERT
    // stops at the first differing line instead of reporting up to 65536 of them.
    ASSERT_EQ(std::memcmp(&mySourceLines[n], &blank, sizeof blank), 0) << n;
    ASSERT_EQ(destIsCode[n], 0) << n;
    ASSERT_EQ(destIsLabel[n], 0) << n;
  }
  EXPECT_EQ(mySource.lastLine, 0);
  EXPECT_EQ(mySource.currentLine, 0);
  EXPECT_EQ(mySource.cursorRow, 5);
  EXPECT_EQ(mySource.topLine, -5);
  EXPECT_EQ(mySource.cursorColumn, 0);
  fill_lines(500);
  SrcFileClear();
  for (int n = 0; n < SOURCE_LINES; ++n)
    ASSERT_EQ(std::memcmp(&mySourceLines[n], &blank, sizeof blank), 0) << n;
}

TEST(SourceStoreGlobals, InitialValues) {
  EXPECT_EQ(kStatusAtStart, " ");
  EXPECT_EQ(kFillAtStart, " ");
  EXPECT_EQ(kStateAtStart.lastLine, -1);  // no records before SrcFileInit
  EXPECT_EQ(kStateAtStart.cursorRow, 5);
  EXPECT_EQ(kStateAtStart.topLine, -5);
  // 83 characters and a terminator, the length at which messages with long paths are cut.
  EXPECT_EQ(sizeof myStatus, 84u);
  EXPECT_EQ(sizeof myEditor.fill, 2u);
}

TEST_F(SourceStore, InitAndClearLeaveOneBlankLine) {
  fill_lines(300);
  // Marks both ends of the map, so a clear that misses the first or last entry fails.
  destIsCode[0] = destIsCode[0xFFFF] = 1;
  destIsLabel[0x1234] = 0xFF;
  mySource.currentLine = 7;
  mySource.cursorRow = mySource.topLine = mySource.cursorColumn = 9;
  SourceLine* const store = mySourceLines;
  SrcFileInit();  // a second call keeps the blocks and clears them
  EXPECT_EQ(mySourceLines, store);
  EXPECT_EQ(mySource.lastLine, 0);
  EXPECT_EQ(mySource.currentLine, 0);
  EXPECT_EQ(mySource.cursorRow, 5);
  EXPECT_EQ(mySource.topLine, -5);
  EXPECT_EQ(mySource.cursorColumn, 0);
  for (int n = 0; n < SOURCE_LINES; ++n) {
    ASSERT_TRUE(is_blank(mySourceLines[n])) << n;
    ASSERT_EQ(mySourceLines[n].address, 0) << n;
    ASSERT_EQ(destIsCode[n], 0) << n;
    ASSERT_EQ(destIsLabel[n], 0) << n;
  }
}

TEST_F(SourceStore, InsertOpensCopyAfterLine) {
  fill_lines(2);
  // The result is the number of the opened line, n + 1. After the last line no record has to move.
  EXPECT_EQ(editorInsertLine(2), 3);
  EXPECT_EQ(mySource.lastLine, 3);
  EXPECT_EQ(labels(0, 3), (std::vector<std::string>{"L0", "L1", "L2", "L2"}));
  EXPECT_EQ(mySourceLines[3].address, 0x1002);
  EXPECT_STREQ(mySourceLines[3].operand, "$2");
  EXPECT_STREQ(mySourceLines[3].comment, "; line 2");
  EXPECT_EQ(mySourceLines[3].kind, 2);

  fill_lines(2);
  EXPECT_EQ(editorInsertLine(0), 1);
  EXPECT_EQ(mySource.lastLine, 3);
  EXPECT_EQ(labels(0, 3), (std::vector<std::string>{"L0", "L0", "L1", "L2"}));
  EXPECT_EQ(mySourceLines[1].address, 0x1000);
}

TEST_F(SourceStore, DeleteMovesLinesDown) {
  fill_lines(2);
  EXPECT_EQ(editorDeleteLine(0), -1);
  EXPECT_EQ(mySource.lastLine, 1);
  EXPECT_EQ(labels(0, 2), (std::vector<std::string>{"L1", "L2", "L2"}));  // old top record kept
  EXPECT_EQ(mySourceLines[0].address, 0x1001);

  fill_lines(2);
  EXPECT_EQ(editorDeleteLine(2), 1);
  EXPECT_EQ(labels(0, 1), (std::vector<std::string>{"L0", "L1"}));

  // Deleting the only line leaves an empty store, which refuses every edit
  // until it is cleared.
  fill_lines(0);
  EXPECT_EQ(editorDeleteLine(0), -1);
  EXPECT_EQ(mySource.lastLine, -1);
  EXPECT_EQ(editorInsertLine(0), EDITOR_REFUSED);
  EXPECT_EQ(editorInsertLine(-1), EDITOR_REFUSED);
  EXPECT_EQ(editorDeleteLine(0), EDITOR_REFUSED);
  // Returns nothing to test, so the refusal shows in the label: the delete left "L0" in the
  // record, and a blank written there would have emptied it.
  editorOverwriteBlank(0);
  EXPECT_EQ(mySource.lastLine, -1);
  EXPECT_EQ(label_of(0), "L0");
  SrcFileClear();
  EXPECT_EQ(mySource.lastLine, 0);
  EXPECT_EQ(editorInsertLine(0), 1);
}

TEST_F(SourceStore, OverwriteBlankTakesAddressOfLineBefore) {
  fill_lines(6);
  editorOverwriteBlank(5);
  EXPECT_TRUE(is_blank(mySourceLines[5]));
  EXPECT_EQ(mySourceLines[5].address, 0x1004);
  EXPECT_EQ(mySource.lastLine, 6);
  EXPECT_EQ(labels(4, 6), (std::vector<std::string>{"L4", "", "L6"}));

  // Line 0 has no line before it and keeps its own address.
  editorOverwriteBlank(0);
  EXPECT_TRUE(is_blank(mySourceLines[0]));
  EXPECT_EQ(mySourceLines[0].address, 0x1000);

  // The old texts are gone entirely, not only hidden behind a terminator.
  const SourceLine& blank = mySourceLines[5];
  for (char c : blank.label) ASSERT_EQ(c, '\0');
  for (char c : blank.operand) ASSERT_EQ(c, '\0');
  for (char c : blank.comment) ASSERT_EQ(c, '\0');
}

// Refused edits change nothing at all in the store or its state.
TEST_F(SourceStore, OutOfRangeEditsAreRefused) {
  enum Op { Insert, Delete, Blank };
  struct Case {
    const char* what;
    int last;
    Op op;
    int n;
  };
  // With last = 2 the valid lines are 0 to 2, so -1 and 3 lie just outside. In a full store even a
  // valid n is refused for inserting, as there is no room to open a line.
  const std::vector<Case> cases = {
      {"insert below line 0", 2, Insert, -1},
      {"insert past last line", 2, Insert, 3},
      {"insert far past the store", 2, Insert, 70000},
      {"insert at INT_MIN", 2, Insert, INT32_MIN},
      {"insert into full store, top", SOURCE_LINES - 1, Insert, SOURCE_LINES - 1},
      {"insert into full store, bottom", SOURCE_LINES - 1, Insert, 0},
      {"delete below line 0", 2, Delete, -1},
      {"delete past last line", 2, Delete, 3},
      {"delete past the store", SOURCE_LINES - 1, Delete, SOURCE_LINES},
      {"blank below line 0", 2, Blank, -1},
      {"blank past last line", 2, Blank, 3},
      {"blank past the store", SOURCE_LINES - 1, Blank, SOURCE_LINES},
      {"blank at INT_MAX", 2, Blank, INT32_MAX},
  };
  std::vector<SourceLine> before(SOURCE_LINES);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fill_lines(c.last);
    std::memcpy(before.data(), mySourceLines, sizeof(SourceLine) * SOURCE_LINES);
    // Taken after fill_lines, which itself changes mySource.
    const SourceState state = mySource;
    switch (c.op) {
      case Insert:
        EXPECT_EQ(editorInsertLine(c.n), EDITOR_REFUSED);
        break;
      case Delete:
        EXPECT_EQ(editorDeleteLine(c.n), EDITOR_REFUSED);
        break;
      case Blank:
        editorOverwriteBlank(c.n);
        break;
    }
    EXPECT_EQ(std::memcmp(before.data(), mySourceLines, sizeof(SourceLine) * SOURCE_LINES), 0);
    EXPECT_EQ(std::memcmp(&state, &mySource, sizeof state), 0);
  }
}

TEST_F(SourceStore, InsertsFillTheStoreExactly) {
  int n = 0;
  text_copy(mySourceLines[0].label, "first");
  for (int i = 1; i < SOURCE_LINES; ++i) {
    n = editorInsertLine(n);
    ASSERT_EQ(n, i);
    // An opened line starts as a copy of the one before; its own label makes it recognisable.
    text_copy(mySourceLines[n].label, "n" + std::to_string(n));
  }
  EXPECT_EQ(mySource.lastLine, SOURCE_LINES - 1);
  EXPECT_EQ(editorInsertLine(n), EDITOR_REFUSED);
  EXPECT_EQ(editorInsertLine(0), EDITOR_REFUSED);
  EXPECT_EQ(label_of(0), "first");
  EXPECT_EQ(label_of(SOURCE_LINES - 1), "n65535");
  // Room again after one delete.
  EXPECT_EQ(editorDeleteLine(1), 0);
  EXPECT_EQ(editorInsertLine(SOURCE_LINES - 2), SOURCE_LINES - 1);
  EXPECT_EQ(label_of(SOURCE_LINES - 1), "n65535");
}

TEST_F(SourceStore, FieldsCutLongTexts) {
  SourceLine& line = mySourceLines[0];
  const std::string long_label(40, 'L');
  const std::string long_text(100, 'x');
  // A false result means the text was cut, yet the part that fits is stored: 33 of 40 characters
  // for a label, 83 of 100 for the other two.
  EXPECT_FALSE(text_copy(line.label, long_label));
  EXPECT_FALSE(text_copy(line.operand, long_text));
  EXPECT_FALSE(text_copy(line.comment, long_text));
  EXPECT_EQ(std::string(line.label), long_label.substr(0, 33));
  EXPECT_EQ(std::string(line.operand), long_text.substr(0, 83));
  EXPECT_EQ(std::string(line.comment), long_text.substr(0, 83));
}

TEST_F(SourceStore, DeInitLeavesEmptyStoreAndInitRebuilds) {
  fill_lines(3);
  SrcFileDeInit();
  EXPECT_EQ(mySourceLines, nullptr);
  EXPECT_EQ(destIsCode, nullptr);
  EXPECT_EQ(destIsLabel, nullptr);
  EXPECT_EQ(mySource.lastLine, -1);
  EXPECT_EQ(editorInsertLine(0), EDITOR_REFUSED);
  EXPECT_EQ(editorDeleteLine(0), EDITOR_REFUSED);
  editorOverwriteBlank(0);
  SrcFileClear();  // nothing to clear
  EXPECT_EQ(mySourceLines, nullptr);
  SrcFileDeInit();  // twice is harmless
  SrcFileInit();
  // ASSERT rather than EXPECT, because the is_blank check below reads through this pointer.
  ASSERT_NE(mySourceLines, nullptr);
  EXPECT_EQ(mySource.lastLine, 0);
  EXPECT_TRUE(is_blank(mySourceLines[0]));
}

}  // namespace
