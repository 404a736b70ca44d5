/*
 * Checks the source text writer, reader and column formatters in three ways: against lines spelt
 * out by hand, against what ends up on disk, and against the plain restatement in text_oracle.
 * Tests put records straight into the global store with set_line or let readAscii fill it, then
 * compare return values, myStatus, mySource and file contents. The store, the status and the fill
 * string are globals that outlive a test, so the fixture resets them, and SrcFileClear is called
 * where a case needs a fresh store. The random tests use fixed seeds, so a failure repeats with
 * the same build.
 */
#include "source_text.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../isa/instruction_tables.h"
#include "../platform/textcopy.h"
#include "../tests/support/run_process.h"
#include "../tests/support/temp_dir.h"
#include "line_parser.h"
#include "source_store.h"
#include "source_text_oracle_test.h"

namespace {

const std::string kTestdata = std::string(REDOD_SOURCE_DIR) + "/source/testdata/";

// Gives each test a fresh store, a blank status and a blank fill. The reset matters because some
// tests end with another fill string in place, and the formatters would then pad the next test's
// columns with it.
class SourceText : public testing::Test {
 protected:
  void SetUp() override {
    SrcFileInit();
    text_copy(myStatus, " ");
    text_copy(myEditor.fill, " ");
  }
  // gtest builds a new fixture for each test, so names such as "one.s" or "in.s" can be used again
  // in other tests.
  TempDir dir;
};

// Line j as the parser would leave it.
void set_line(int j, int kind, const char* label, const char* operand, const char* comment) {
  // mySource.lastLine is left as it was. A line set beyond it can be formatted but is not written,
  // so callers extend the store first where they need the line in a file.
  SourceLine& line = mySourceLines[j];
  line.kind = kind;
  text_copy(line.label, label);
  text_copy(line.operand, operand);
  text_copy(line.comment, comment);
}

std::string written_line(int kind, const char* label, const char* operand, const char* comment,
                         const TempDir& dir) {
  SrcFileClear();
  set_line(0, kind, label, operand, comment);
  std::string path = dir.file("one.s");
  EXPECT_EQ(writeAscii(path.c_str()), 0);
  return dir.read("one.s");
}

std::string spaces(std::size_t n) { return std::string(n, ' '); }

// The four columns of a written line, each given unpadded, padded as the
// writer pads them: label 16 (15 for an assignment), mnemonic right-aligned in
// 5, operand 20, comment 20.
std::string columns(const std::string& label, const std::string& mnemonic,
                    const std::string& operand, const std::string& comment,
                    std::size_t labelWidth = 16) {
  // Pads but never cuts: a text longer than its width comes back whole and pushes the later
  // columns right. A row whose comment the writer cuts must therefore pass the cut text or spell
  // the line out.
  auto pad = [](const std::string& text, std::size_t width) {
    return text.size() < width ? text + spaces(width - text.size()) : text;
  };
  std::string right = mnemonic.size() < 5 ? spaces(5 - mnemonic.size()) + mnemonic : mnemonic;
  // With nothing too wide this makes 16 + 1 + 5 + 1 + 20 + 1 + 20 = 64 characters and the line
  // feed.
  return pad(label, labelWidth) + " " + right + " " + pad(operand, 20) + " " + pad(comment, 20) +
         "\n";
}

TEST_F(SourceText, WrittenColumnsAreExact) {
  // The instruction line and the unparsable line, spelt out.
  EXPECT_EQ(written_line(0xA9, "loop", "$00", "; init", dir), "loop:" + spaces(11) + " " + "  lda" +
                                                                  " " + "#$00" + spaces(16) + " " +
                                                                  "; init" + spaces(14) + "\n");
  // A line that could not be parsed carries its text in the comment field. Its mnemonic is a lone
  // dot, and the text is cut to the 20 characters of the comment column.
  EXPECT_EQ(written_line(KIND_ERROR, "", "", "loop: lda #$00 and a longer tail", dir),
            spaces(16) + " " + "    ." + " " + spaces(20) + " " + "loop: lda #$00 and a" + "\n");

  struct Row {
    int kind;
    std::string label;
    std::string operand;
    std::string comment;
    std::string line;
  };
  // Several rows store an operand that must not appear: "wait" for .macro, "junk" for nop, and
  // "addr" for asl, whose accumulator mode always shows A. In the last row a label of 15
  // characters and its colon fill the 16 columns exactly, so only the separating blank follows.
  const std::vector<Row> rows = {
      {0x07, "", "$10", "", columns("", "*slo", "$10", "")},
      {0x02, "", "", "", columns("", "***02", "", "")},
      {KIND_MACRO, "", "wait", "", columns("", ".macro", "", "")},
      // The unstable stores show the modes the 6510 decodes them in.
      {0x93, "", "$10", "", columns("", "*sha", "($10),Y", "")},
      {0x9C, "", "$1000", "", columns("", "*shy", "$1000,X", "")},
      {0x9E, "", "$1000", "", columns("", "*shx", "$1000,Y", "")},
      {0x0A, "", "addr", "", columns("", "asl", "A", "")},
      {0xEA, "", "junk", "", columns("", "nop", "", "")},
      {0x6C, "", "$fffc", "", columns("", "jmp", "($fffc)", "")},
      {0xA1, "", "$10", "", columns("", "lda", "($10,X)", "")},
      {0xB1, "", "$10", "", columns("", "lda", "($10),Y", "")},
      {0x96, "", "$10", "", columns("", "stx", "$10,Y", "")},
      {0xB5, "", "$10", "", columns("", "lda", "$10,X", "")},
      {0xD0, "", "loop", "", columns("", "bne", "loop", "")},
      {KIND_ASSIGN, "count", "5", "; n", columns("count", "=", "5", "; n", 15)},
      {KIND_ASSIGN, std::string(20, 'a'), "5", "", columns(std::string(20, 'a'), "=", "5", "", 15)},
      {KIND_ORIGIN, "", "$c000", "", columns("", "*=", "$c000", "")},
      {KIND_LABEL, "mainloop", "", "; wait", columns("mainloop:", "", "", "; wait")},
      {KIND_NONE, "", "", "", columns("", ".", "", "")},
      {KIND_BYTE, "data", "1,2,3", "", columns("data:", ".byte", "1,2,3", "")},
      {KIND_COMMENT, "", "", "; note", "; note" + spaces(74) + "\n"},
      {KIND_COMMENT, "", "", std::string(83, 'c'), std::string(80, 'c') + "\n"},
      {KIND_BLANK, "", "", "", "\n"},
      {KIND_SEPARATOR, "", "", "", ";" + std::string(72, '-') + "\n"},
      // A long label, mnemonic or operand widens its column; a comment is cut.
      {0xAD, std::string(33, 'L'), std::string(25, 'v'), std::string(30, 'c'),
       std::string(33, 'L') + ":   lda " + std::string(25, 'v') + " " + std::string(20, 'c') +
           "\n"},
      {0xAD, std::string(15, 'L'), "", "", std::string(15, 'L') + ":   lda " + spaces(41) + "\n"},
  };
  for (const Row& row : rows) {
    // Names the row in a failure message, as all rows share the one EXPECT below.
    SCOPED_TRACE("kind " + std::to_string(row.kind) + " label " + row.label);
    EXPECT_EQ(
        written_line(row.kind, row.label.c_str(), row.operand.c_str(), row.comment.c_str(), dir),
        row.line);
  }
}

// Each record stores an operand on purpose, so that blanks in the result prove the kind hides it
// and not that there was nothing to show.
TEST_F(SourceText, KindsWithoutOperandShowNone) {
  for (int kind : {KIND_NEXT, KIND_MACRO, KIND_ENDM, KIND_ENDIF, KIND_LBL, KIND_NONE, KIND_ERROR}) {
    SCOPED_TRACE(kind);
    set_line(3, kind, "", "stored", "");
    EXPECT_EQ(std::string(makeARG(3, 20)), spaces(20));
  }
  for (int kind : {KIND_BYTE, KIND_WORD, KIND_FOR, KIND_REPT, KIND_IF, KIND_GOTO, KIND_VAR}) {
    SCOPED_TRACE(kind);
    set_line(3, kind, "", "stored", "");
    EXPECT_EQ(std::string(makeARG(3, 20)), "stored" + spaces(14));
  }
}

TEST_F(SourceText, FormattersPadWithTheFillString) {
  set_line(2, 0x07, "ab", "$10", "; c");
  text_copy(myEditor.fill, ".");
  EXPECT_STREQ(makeLABEL(2, 5), "ab...");
  // The colon is not counted in the width: "ab" is padded by three for width 5, and the result has
  // six characters. This is why the label column of a written line is 16 wide, but 15 for an
  // assignment, which has no colon.
  EXPECT_STREQ(makeLABEL2(2, 5), "ab:...");
  // The formatter gives the mnemonic in capitals and pads on the left; the lower case seen in
  // files is the writer's doing.
  EXPECT_STREQ(makeOPCODE(2, 6), "..*SLO");
  EXPECT_STREQ(makeARG(2, 5), "$10..");
  EXPECT_STREQ(makeCOMMENT(2, 5), "; c..");
  // Of the four columns only the comment is cut to its width, here from three characters to two.
  EXPECT_STREQ(makeCOMMENT(2, 2), "; ");
  set_line(2, KIND_LABEL, "", "", "");
  // With no label a blank takes the place of the colon, and it too is left out of the width: one
  // blank, then three fill characters.
  EXPECT_STREQ(makeLABEL2(2, 3), " ...");
  EXPECT_STREQ(makeOPCODE(2, 3), "...");
  // Widths beyond a formatter's buffer are cut to it; lines outside the store
  // give nothing.
  EXPECT_EQ(std::strlen(makeCOMMENT(2, 5000)), FORMAT_TEXTSIZE - 1);
  EXPECT_EQ(std::strlen(makeOPCODE(2, 5000)), FORMAT_TEXTSIZE - 1);
  EXPECT_STREQ(makeLABEL(SOURCE_LINES, 5), "");
  EXPECT_STREQ(makeARG(-1, 5), "");

  // The writer pads with spaces and gives the caller's fill string back.
  SrcFileClear();
  // The fill string is still "." at this point, so blanks in the file show that the writer set its
  // own.
  set_line(0, 0x60, "x", "", "");
  std::string path = dir.file("fill.s");
  ASSERT_EQ(writeAscii(path.c_str()), 0);
  EXPECT_STREQ(myEditor.fill, ".");
  EXPECT_EQ(dir.read("fill.s"),
            "x:" + spaces(14) + "   rts " + spaces(20) + " " + spaces(20) + "\n");
}

TEST_F(SourceText, SampleWritesBackAsExpected) {
  std::string sample = kTestdata + "sample.s";
  int last = readAscii(sample.c_str(), 0);
  // The status keeps 83 characters, and the length of the path depends on where the sources lie,
  // so the expected text is cut the same way.
  EXPECT_EQ(std::string(myStatus), ("entering ascii-file:" + sample).substr(0, 83));
  EXPECT_EQ(last, mySource.lastLine);
  EXPECT_EQ(mySource.currentLine, last);
  std::string out = dir.file("sample.out");
  ASSERT_EQ(writeAscii(out.c_str()), 0);
  EXPECT_EQ(std::string(myStatus), ("writing ascii-file:" + out).substr(0, 83));
  std::string expected = read_file(kTestdata + "sample.expected");
  // Without this check an empty expectation would match an empty output and the test would prove
  // nothing.
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(read_file(out), expected);
}

struct ReadCase {
  const char* name;
  std::string content;
  std::vector<int> kinds;  // of lines 1 onwards
};

// The reader stores whatever stands behind the last line feed as a line too, even if it is empty,
// so a file with n line feeds gives n + 1 lines. Carriage returns, tabs and NUL bytes count as
// blanks and do not end a line, which is why the "CR only" file is a single line. The NUL case
// passes its length of 7, since a plain C string would end at the NUL.
TEST_F(SourceText, ReadsLinesAsTheReaderSeesThem) {
  const std::vector<ReadCase> cases = {
      {"empty file", "", {KIND_BLANK}},
      {"final line feed", "lda #1\nrts\n", {0xA9, 0x60, KIND_BLANK}},
      {"no final line feed", "lda #1\nrts", {0xA9, 0x60}},
      {"CR LF", "lda #1\r\nrts\r\n", {0xA9, 0x60, KIND_BLANK}},
      {"CR only", "lda #1\rrts\r", {0xA9}},
      {"tabs", "\tlda\t#1\t;\tc\n", {0xA9, KIND_BLANK}},
      {"only line feeds", "\n\n\n", {KIND_BLANK, KIND_BLANK, KIND_BLANK, KIND_BLANK}},
      {"NUL inside", std::string("lda\0#1\n", 7), {0xA9, KIND_BLANK}},
      {"spaces only", "   \n", {KIND_BLANK, KIND_BLANK}},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    SrcFileClear();
    std::string path = dir.write("in.s", c.content);
    EXPECT_EQ(readAscii(path.c_str(), 0), static_cast<int>(c.kinds.size()));
    ASSERT_EQ(mySource.lastLine, static_cast<int>(c.kinds.size()));
    EXPECT_EQ(mySourceLines[0].kind, KIND_BLANK);
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      EXPECT_EQ(mySourceLines[i + 1].kind, c.kinds[i]) << "line " << i + 1;
    }
  }
  SrcFileClear();
  readAscii(dir.write("in.s", "lda #1\rrts\r").c_str(), 0);
  EXPECT_STREQ(mySourceLines[1].operand, "1 rts");  // a lone CR is only a blank
  SrcFileClear();
  readAscii(dir.write("in.s", "\tlda\t#1\t;\tc\n").c_str(), 0);
  EXPECT_STREQ(mySourceLines[1].comment, "; c");
}

TEST_F(SourceText, LongLinesCountOnlyTheirFirst256Characters) {
  // The rts behind character 256 is dropped, so the line is a label alone.
  std::string line = std::string(256, 'l') + " rts";
  // Two characters and 298 more make 300, past both the 256 the reader keeps and the 83 the
  // comment field holds.
  std::string comment = "; " + std::string(298, 'c');
  std::string huge = std::string(10000, 'w');
  std::string path = dir.write("long.s", line + "\n" + comment + "\n" + huge + "\n" + huge);
  // Three line feeds and an unended last line make four lines. The tail of a long line is skipped
  // up to its line feed and does not become a line of its own.
  EXPECT_EQ(readAscii(path.c_str(), 0), 4);
  EXPECT_EQ(mySourceLines[1].kind, KIND_LABEL);
  EXPECT_EQ(std::string(mySourceLines[1].label), std::string(33, 'l'));
  EXPECT_EQ(mySourceLines[2].kind, KIND_COMMENT);
  EXPECT_EQ(std::string(mySourceLines[2].comment), comment.substr(0, 83));
  for (int j : {3, 4}) {
    EXPECT_EQ(mySourceLines[j].kind, KIND_LABEL);
    EXPECT_EQ(std::string(mySourceLines[j].label), std::string(33, 'w'));
  }
}

TEST_F(SourceText, BinaryJunkIsReadWithoutHarm) {
  std::string junk;
  unsigned state = 12345;
  for (int i = 0; i < 20000; ++i) {
    // A fixed linear congruential generator, so the junk is the same in every run. Unsigned
    // arithmetic wraps by definition, and the byte is taken from bit 16 up because the low bits of
    // such a generator repeat after short periods.
    state = state * 1103515245u + 12345u;
    junk.push_back(static_cast<char>(state >> 16));
  }
  int feeds = 0;
  for (char c : junk) feeds += c == '\n';
  std::string path = dir.write("junk.bin", junk);
  // Only line feeds split the input, whatever other bytes it holds.
  EXPECT_EQ(readAscii(path.c_str(), 0), feeds + 1);
  for (int j = 0; j <= mySource.lastLine; ++j) {
    const SourceLine& line = mySourceLines[j];
    // A length below the field's size means that a terminator lies inside the field; the loops
    // over the texts further down rely on it.
    ASSERT_LT(text_length(line.label, sizeof line.label), sizeof line.label);
    ASSERT_LT(text_length(line.operand, sizeof line.operand), sizeof line.operand);
    ASSERT_LT(text_length(line.comment, sizeof line.comment), sizeof line.comment);
    ASSERT_TRUE((line.kind >= 0 && line.kind < 256) ||
                (line.kind >= KIND_NONE && line.kind <= KIND_VAR));
    // The reader turns each byte outside 33 to 126 into a blank, so nothing but blanks and
    // printable characters may reach a field.
    for (const char* text : {line.label, line.operand, line.comment}) {
      for (const char* c = text; *c != '\0'; ++c) {
        ASSERT_TRUE(*c >= ' ' && *c <= '~') << "line " << j;
      }
    }
  }
  EXPECT_EQ(writeAscii(dir.file("junk.out").c_str()), 0);
}

TEST_F(SourceText, ReadIntoTheMiddleMovesTheRestUp) {
  readAscii(dir.write("a.s", "one\ntwo").c_str(), 0);
  EXPECT_EQ(readAscii(dir.write("b.s", "lda #1").c_str(), 1), 2);
  ASSERT_EQ(mySource.lastLine, 3);
  EXPECT_STREQ(mySourceLines[1].label, "one");
  EXPECT_EQ(mySourceLines[2].kind, 0xA9);
  EXPECT_STREQ(mySourceLines[3].label, "two");
  EXPECT_EQ(mySource.currentLine, 2);
}

TEST_F(SourceText, UnreadablePathsLeaveTheStoreAlone) {
  set_line(0, 0x60, "keep", "", "");
  // A file that does not exist and a folder, which exists but cannot be read as a file.
  const std::vector<std::string> paths = {dir.file("missing.s"), dir.path().string()};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    EXPECT_EQ(readAscii(path.c_str(), 0), 0);
    EXPECT_EQ(std::string(myStatus), "error reading file:" + path);
    EXPECT_EQ(mySource.lastLine, 0);
    EXPECT_STREQ(mySourceLines[0].label, "keep");
  }
  // A line number that is no line of the store: the same, file unread.
  std::string path = dir.write("ok.s", "rts\n");
  EXPECT_EQ(readAscii(path.c_str(), 1), 1);
  EXPECT_EQ(readAscii(path.c_str(), -1), -1);
  EXPECT_EQ(std::string(myStatus), "error reading file:" + path);
  EXPECT_EQ(mySource.lastLine, 0);
  // The status is cut to its 83 characters.
  std::string longpath = dir.file(std::string(120, 'p'));
  // The 120 letters of the file name alone exceed the status, so the cut happens whatever the
  // temporary folder is called.
  readAscii(longpath.c_str(), 0);
  EXPECT_EQ(std::string(myStatus), ("error reading file:" + longpath).substr(0, 83));
}

std::string numbered_lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "l" + std::to_string(i) + "\n";
  return text;
}

TEST_F(SourceText, AFullStoreStopsTheReaderWithoutLosingLines) {
  // 65534 lines and the empty one behind the last line feed fill lines 1 to
  // 65535 exactly.
  std::string exact = dir.write("exact.s", numbered_lines(SOURCE_LINES - 2));
  EXPECT_EQ(readAscii(exact.c_str(), 0), SOURCE_LINES - 1);
  EXPECT_EQ(std::string(myStatus), "entering ascii-file:" + exact);
  EXPECT_EQ(mySource.lastLine, SOURCE_LINES - 1);

  // One line more does not fit.
  SrcFileClear();
  std::string over = dir.write("over.s", numbered_lines(SOURCE_LINES - 1));
  EXPECT_EQ(readAscii(over.c_str(), 0), SOURCE_LINES - 1);
  EXPECT_EQ(std::string(myStatus), "too many lines in ascii-file:" + over);
  EXPECT_EQ(mySource.lastLine, SOURCE_LINES - 1);
  EXPECT_STREQ(mySourceLines[SOURCE_LINES - 1].label, "l65534");

  // Reading into the middle of a nearly full store keeps its last line.
  SrcFileClear();
  // Setting lastLine by hand leaves exactly two free lines without having to insert some 65000.
  mySource.lastLine = SOURCE_LINES - 3;
  set_line(SOURCE_LINES - 3, KIND_LABEL, "keep", "", "");
  std::string small = dir.write("small.s", "a\nb\nc\nd\n");
  EXPECT_EQ(readAscii(small.c_str(), 10), 12);
  EXPECT_EQ(std::string(myStatus), "too many lines in ascii-file:" + small);
  EXPECT_EQ(mySource.lastLine, SOURCE_LINES - 1);
  EXPECT_STREQ(mySourceLines[11].label, "a");
  EXPECT_STREQ(mySourceLines[12].label, "b");
  EXPECT_STREQ(mySourceLines[SOURCE_LINES - 1].label, "keep");
}

TEST_F(SourceText, WritingEmptyAndClearedStores) {
  std::string path = dir.file("w.s");
  ASSERT_EQ(writeAscii(path.c_str()), 0);
  // An untouched store already has one blank line, which is written as a line feed.
  EXPECT_EQ(dir.read("w.s"), "\n");
  editorDeleteLine(0);
  ASSERT_EQ(mySource.lastLine, -1);
  ASSERT_EQ(writeAscii(path.c_str()), 0);
  // The file must exist although it holds nothing, so its existence is checked apart from its
  // content. The line feed from the first write must be gone.
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(dir.read("w.s"), "");
}

// stat follows links, so for a link this is the mode of its target. The mask drops the file type
// bits and keeps the permissions with the set-id and sticky bits.
mode_t mode_of(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

std::vector<std::string> names_in(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  // The order of a directory_iterator is unspecified, so the names are sorted and the expected
  // lists must be in sorted order too. Entries inside subfolders are not listed.
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(SourceText, ReplacingKeepsPermissionsAndFollowsLinks) {
  set_line(0, 0x60, "", "", "");
  std::string file = dir.write("keep.s", "old content\n");
  // A mode that differs from what a new file gets under the common umask of 022, which would be
  // 0644, so that a lost permission shows.
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(writeAscii(file.c_str()), 0);
  EXPECT_EQ(dir.read("keep.s"), spaces(16) + "   rts " + spaces(41) + "\n");
  EXPECT_EQ(mode_of(file), 0640u);

  // The umask can only be read by setting it, so it is put back at once, before any file is
  // created.
  mode_t mask = umask(0);
  umask(mask);
  std::string fresh = dir.file("fresh.s");
  ASSERT_EQ(writeAscii(fresh.c_str()), 0);
  EXPECT_EQ(mode_of(fresh), 0666u & ~mask);

  // A relative link in another folder, and a link to a link.
  std::filesystem::create_directory(dir.path() / "sub");
  std::string target = dir.write("sub/real.s", "old\n");
  std::filesystem::create_symlink("sub/real.s", dir.path() / "link.s");
  std::filesystem::create_symlink("link.s", dir.path() / "link2.s");
  // link2.s leads to link.s and that to sub/real.s, a path that counts from the link's own folder
  // and not from the working directory.
  ASSERT_EQ(writeAscii(dir.file("link2.s").c_str()), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link.s"));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "link2.s"));
  // The store has not changed since keep.s was written, so both files must hold the same text.
  EXPECT_EQ(dir.read("sub/real.s"), dir.read("keep.s"));
  EXPECT_EQ(std::string(myStatus), "writing ascii-file:" + dir.file("link2.s"));

  // A dangling link creates the file it names.
  std::filesystem::create_symlink("sub/new.s", dir.path() / "dangling.s");
  ASSERT_EQ(writeAscii(dir.file("dangling.s").c_str()), 0);
  EXPECT_EQ(dir.read("sub/new.s"), dir.read("keep.s"));

  // No temporary file is left behind.
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"dangling.s", "fresh.s", "keep.s", "link.s",
                                                     "link2.s", "sub"}));
}

TEST_F(SourceText, PathsThatCannotBeWritten) {
  // The two links point at each other, so following them never ends at a file.
  std::filesystem::create_symlink("loop2.s", dir.path() / "loop1.s");
  std::filesystem::create_symlink("loop1.s", dir.path() / "loop2.s");
  const std::vector<std::string> paths = {dir.path().string(), dir.file("no/such/folder.s"),
                                          dir.file("loop1.s"), "/dev/null"};
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    // Set anew for each path, to show that the caller's fill string comes back on every failing
    // way out as well.
    text_copy(myEditor.fill, "#");
    EXPECT_EQ(writeAscii(path.c_str()), -1);
    EXPECT_EQ(std::string(myStatus), "error writing file:" + path);
    EXPECT_STREQ(myEditor.fill, "#");
  }
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"loop1.s", "loop2.s"}));
}

// A real failing write: a child process whose files may not grow beyond 4096
// bytes writes a larger store over an existing file.
TEST_F(SourceText, AFailingWriteKeepsTheFormerFile) {
  const std::string old = "; the former file\n        rts\n";
  std::string path = dir.write("big.s", old);
  for (int j = 0; j < 1000; ++j) {
    editorInsertLine(j);
    set_line(j + 1, 0xAD, "label", "$1000", "; a comment");
  }
  // The limit holds only in the child, so later writes here are not affected. What the child
  // changes in its globals is not seen by the parent, so the result and the status come back as
  // one string.
  const ChildResult child =
      run_in_child([&] { return std::to_string(writeAscii(path.c_str())) + " " + myStatus; },
                   {.file_size_limit = 4096});
  EXPECT_EQ(child.value, "-1 error writing file:" + path);
  EXPECT_EQ(dir.read("big.s"), old);
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"big.s"});
  // Without the limit the same store is written.
  ASSERT_EQ(writeAscii(path.c_str()), 0);
  EXPECT_GT(dir.read("big.s").size(), 4096u);
}

// Records of every kind with texts of every length the fields take, for the
// comparisons with the oracle's writer and formatters.
class RandomRecords {
 public:
  explicit RandomRecords(unsigned seed) : random_(seed) {}

  // Any length from 0 to max, both included. The texts may begin or end with blanks and may hold a
  // percent sign, which must come out unchanged and not act as a format.
  std::string text(std::size_t max) {
    std::string out(std::uniform_int_distribution<std::size_t>(0, max)(random_), ' ');
    for (char& c : out) c = static_cast<char>(std::uniform_int_distribution<int>(32, 126)(random_));
    return out;
  }

  int kind() {
    // Kinds outside the known range on both sides, two numbers inside it without a name in the
    // oracle's table, and the limits of int, where careless arithmetic on the kind would overflow.
    static const int odd[] = {-1, 259, 260, KIND_VAR + 1, 1000, INT32_MIN, INT32_MAX};
    // One record in ten gets an odd kind, three a kind from KIND_NONE to KIND_VAR, and six an
    // opcode.
    switch (std::uniform_int_distribution<int>(0, 9)(random_)) {
      case 0:
        return odd[std::uniform_int_distribution<std::size_t>(0, std::size(odd) - 1)(random_)];
      case 1:
      case 2:
      case 3:
        return std::uniform_int_distribution<int>(KIND_NONE, KIND_VAR)(random_);
      default:
        return std::uniform_int_distribution<int>(0, 255)(random_);
    }
  }

  void fill(int j) {
    // The sizes include the terminator, hence the - 1. The order in which the arguments are
    // evaluated is unspecified, so another compiler may draw other records from the same seed.
    set_line(j, kind(), text(SOURCE_LABELSIZE - 1).c_str(), text(SOURCE_OPERANDSIZE - 1).c_str(),
             text(SOURCE_COMMENTSIZE - 1).c_str());
  }

  // The list must not be empty, or size() - 1 wraps around to a huge index.
  int pick(const std::vector<int>& from) {
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random_)];
  }

 private:
  std::mt19937 random_;
};

TEST_F(SourceText, FormattersAgreeWithTheOracleFormatters) {
  RandomRecords records(8);
  // Widths that ask for no padding, the widths the writer uses, and ones large enough to test
  // cutting at the formatters' buffer.
  const std::vector<int> widths = {-7, 0, 1, 4, 5, 15, 20, 80, 200, 255, 256, 257, 400};
  // One character as the writer has it, none, and two (a fill field without
  // its terminator).
  const EditorState fills[] = {{" "}, {"."}, {""}, {{'a', 'b'}}};
  for (int round = 0; round < 4000; ++round) {
    records.fill(7);
    const int w = records.pick(widths);
    myEditor = fills[round % std::size(fills)];
    SCOPED_TRACE("kind " + std::to_string(mySourceLines[7].kind) + " width " + std::to_string(w) +
                 " fill " + std::to_string(round % std::size(fills)));
    ASSERT_EQ(makeLABEL(7, w), text_oracle::makeLABEL(7, w));
    ASSERT_EQ(makeLABEL2(7, w), text_oracle::makeLABEL2(7, w));
    ASSERT_EQ(makeOPCODE(7, w), text_oracle::makeOPCODE(7, w));
    ASSERT_EQ(makeARG(7, w), text_oracle::makeARG(7, w));
    ASSERT_EQ(makeCOMMENT(7, w), text_oracle::makeCOMMENT(7, w));
  }
  text_copy(myEditor.fill, " ");
}

TEST_F(SourceText, WrittenFilesAgreeWithTheOracleWriter) {
  RandomRecords records(9);
  for (int size : {1, 3, 5000}) {
    SrcFileClear();
    for (int j = 0; j < size; ++j) {
      if (j > 0) editorInsertLine(j - 1);
      records.fill(j);
    }
    text_copy(myEditor.fill, ".");
    std::string path = dir.file("random.s");
    ASSERT_EQ(writeAscii(path.c_str()), 0);
    // Line by line, so that a difference shows as one line.
    std::string got = dir.read("random.s");
    std::string expected = text_oracle::written_text();
    std::size_t at = 0;
    for (int j = 0; at < expected.size(); ++j) {
      // The oracle ends each line with a line feed, so find always succeeds here. All earlier
      // lines matched, so `at` cannot lie beyond the end of `got` and substr does not throw.
      std::size_t end = expected.find('\n', at) + 1;
      ASSERT_EQ(got.substr(at, end - at), expected.substr(at, end - at)) << "line " << j;
      at = end;
    }
    // The loop ends with the expected text, so surplus text in the file shows only in the size.
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_STREQ(myEditor.fill, ".");
  }
  text_copy(myEditor.fill, " ");
}

// Files of source lines, blanks, tabs, carriage returns, NUL bytes, long lines
// and binary junk, some long enough to span the reader's 64 KiB blocks.
std::string random_source(std::mt19937& random, std::size_t size) {
  static const char* const pieces[] = {
      "lda #$00",  "  sta $d020,x ", ":loop",     "; note", "\t", "\r",   " ",    "=",     "*",
      ".byte 1,2", "jmp ($fffc)",    "count = 5", "asl",    "\0", "\x7f", "\xff", "nop;x", ".",
      "#"};
  std::string out;
  // Stops at the first piece that reaches the size, so the result can be up to 399 bytes longer;
  // size 0 gives an empty file.
  while (out.size() < size) {
    switch (std::uniform_int_distribution<int>(0, 19)(random)) {
      case 0:
        // Lengths on both sides of the 256 characters the reader keeps of a line.
        out += std::string(std::uniform_int_distribution<std::size_t>(200, 400)(random), 'w');
        break;
      case 1:
        out.push_back(static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random)));
        break;
      case 2:
      case 3:
      case 4:
        out += '\n';
        break;
      default: {
        const char* piece =
            pieces[std::uniform_int_distribution<std::size_t>(0, std::size(pieces) - 1)(random)];
        // The "\0" entry looks like an empty C string, so it is recognised by its first character
        // and added as one NUL byte.
        out += piece[0] == '\0' ? std::string(1, '\0') : std::string(piece);
        break;
      }
    }
  }
  return out;
}

// The oracle restates how bytes become lines and passes them to the real editorInsertLine and
// parseMakeLine, so it is the splitting, blanking and trimming that is compared here.
TEST_F(SourceText, ReadStoresAgreeWithTheOracleReader) {
  std::mt19937 random(10);
  for (std::size_t size : {0u, 1u, 300u, 5000u, 70000u, 200000u}) {
    // Start 0 puts the text before the three head lines, start 2 between "second" and "third", so
    // moving lines up is covered too.
    for (std::int32_t start : {0, 2}) {
      SCOPED_TRACE(std::to_string(size) + " bytes after line " + std::to_string(start));
      std::string content = random_source(random, size);
      std::string path = dir.write("random.s", content);
      SrcFileClear();
      readAscii(dir.write("head.s", "first\nsecond\nthird").c_str(), 0);
      const std::int32_t got = readAscii(path.c_str(), start);
      // Both readers work on the same global store, so the first result is copied before the store
      // is cleared for the second.
      const SourceState state = mySource;
      std::vector<SourceLine> read(mySourceLines, mySourceLines + mySource.lastLine + 1);

      SrcFileClear();
      readAscii(dir.file("head.s").c_str(), 0);
      ASSERT_EQ(got, text_oracle::read_text(content, start));
      ASSERT_EQ(state.lastLine, mySource.lastLine);
      ASSERT_EQ(state.currentLine, mySource.currentLine);
      for (std::int32_t j = 0; j <= mySource.lastLine; ++j) {
        // Compares whole records, so the bytes behind each terminator must agree as well as the
        // visible texts.
        ASSERT_EQ(
            std::memcmp(&read[static_cast<std::size_t>(j)], &mySourceLines[j], sizeof(SourceLine)),
            0)
            << "line " << j;
      }
    }
  }
}

}  // namespace
