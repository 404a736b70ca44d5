// The reader's line splitting, comments and block links, without assembling.
#include "asm_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tests/support/temp_dir.h"

namespace {

// Copies each view into a string, so the result can be compared with the expected lists and no
// longer depends on the text behind the sequence.
std::vector<std::string> texts(const AsmSeq& seq) {
  std::vector<std::string> out;
  for (const AsmLine& line : seq.lines) out.emplace_back(line.text);
  return out;
}

TEST(AsmReader, SplitsAtEveryKindOfLineEnd) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  // The last case gives its lengths because a literal would otherwise end at the NUL: 5 bytes go
  // in, the LF is taken off, and 4 stay in the line.
  const Case cases[] = {
      {"lf", "a\nb\n", {"a", "b"}},
      {"cr lf", "a\r\nb\r\n", {"a", "b"}},
      {"cr", "a\rb\r", {"a", "b"}},
      {"mixed", "a\r\n\nb\rc", {"a", "", "b", "c"}},
      {"lf cr is two ends", "a\n\rb", {"a", "", "b"}},
      {"no end on the last line", "a\tb", {"a\tb"}},
      {"nothing", "", {}},
      {"binary junk stays in the line", std::string("a\0b\xff\n", 5), {std::string("a\0b\xff", 4)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AsmSeq seq;
    // The lines are views into c.text, which outlives seq here. File 3 differs from the default 0
    // of AsmLine::file, so a file number that was never set would show.
    asm_splitlines(seq, c.text, 3);
    EXPECT_EQ(texts(seq), c.lines);
    for (std::size_t i = 0; i < seq.lines.size(); ++i) {
      EXPECT_EQ(seq.lines[i].file, 3);
      EXPECT_EQ(seq.lines[i].line, static_cast<int>(i) + 1);
    }
  }
}

TEST(AsmReader, TheCommentStartsAtASemicolonOutsideQuotes) {
  struct Case {
    const char* line;
    const char* code;
  };
  // Blanks before the semicolon stay in the code, and a quote left open keeps a later semicolon
  // from starting a comment.
  const Case cases[] = {
      {" lda #1 ; load", " lda #1 "},
      {"; all comment", ""},
      {" .text \"a;b\" ; c", " .text \"a;b\" "},
      {" .text \"open;", " .text \"open;"},
      {" nop", " nop"},
  };
  for (const Case& c : cases) EXPECT_EQ(asm_code(c.line), c.code) << c.line;
}

// Each line's block and links: the index of an opener's closer (match) and of
// an .if branch's next branch or closer (next).
TEST(AsmReader, BlocksAreLinkedWithoutAssembling) {
  const std::string text =
      " .rept 2\n"         // 0
      "x .if 1\n"          // 1
      " nop\n"             // 2
      " .ELSIF 2 ; c\n"    // 3
      " .else\n"           // 4
      " .endif\n"          // 5
      " .next\n"           // 6
      "m .macro\n"         // 7
      " .endif\n"          // 8: no .if is open, left unlinked
      " .endm\n"           // 9
      " lda #1 ; .rept\n"  // 10: a keyword in a comment is none
      " .text \".if\"\n";  // 11
  AsmSeq seq;
  asm_splitlines(seq, text, 0);
  struct Row {
    AsmBlock block;
    std::int32_t match, next;
  };
  // Links are 0-based indexes into seq.lines. The .if at 1 has match 5, its .endif, while next
  // runs 1 -> 3 -> 4 -> 5 through the branches. Branches have no match, and closers link to
  // nothing.
  const std::vector<Row> rows = {
      {BLOCK_REPT, 6, -1},   {BLOCK_IF, 5, 3},      {BLOCK_NONE, -1, -1}, {BLOCK_ELSIF, -1, 4},
      {BLOCK_ELSE, -1, 5},   {BLOCK_ENDIF, -1, -1}, {BLOCK_NEXT, -1, -1}, {BLOCK_MACRO, 9, -1},
      {BLOCK_ENDIF, -1, -1}, {BLOCK_ENDM, -1, -1},  {BLOCK_NONE, -1, -1}, {BLOCK_NONE, -1, -1},
  };
  // Must stop the test on a mismatch, since the loop indexes seq.lines by the row count.
  ASSERT_EQ(seq.lines.size(), rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(seq.lines[i].text);
    EXPECT_EQ(seq.lines[i].block, rows[i].block);
    EXPECT_EQ(seq.lines[i].match, rows[i].match);
    EXPECT_EQ(seq.lines[i].next, rows[i].next);
  }
}

TEST(AsmReader, AFileIsReadOnceAndADirectoryNotAtAll) {
  TempDir dir;
  const std::string path = dir.write("a.s", " nop\r\n rts\r\n");
  AsmState state;
  std::string problem;
  const int index = asm_readfile(state, path, "a.s", true, &problem);
  ASSERT_GE(index, 0) << problem;
  // The entry is found by path, so another name gives the same index and adds no file.
  EXPECT_EQ(asm_readfile(state, path, "other name", true, &problem), index);
  EXPECT_EQ(state.files.size(), 1u);
  EXPECT_EQ(texts(*state.files[static_cast<std::size_t>(index)].seq),
            (std::vector<std::string>{" nop", " rts"}));
  // Emptied so that the text checked below can only come from the directory's failure.
  problem.clear();
  EXPECT_EQ(asm_readfile(state, dir.path().string(), "dir", true, &problem), -1);
  EXPECT_FALSE(problem.empty());
  EXPECT_EQ(asm_readfile(state, dir.file("none.s"), "none.s", true, &problem), -1);
  // Neither failed read left an entry behind.
  EXPECT_EQ(state.files.size(), 1u);
}

}  // namespace
