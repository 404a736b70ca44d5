#include "line_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "../isa/instruction_tables.h"
#include "../platform/textcopy.h"
#include "source_store.h"

namespace {

class LineParser : public testing::Test {
 protected:
  void SetUp() override {
    // Without a store parseMakeLine returns at once and fills nothing, so this has to come before
    // any parse.
    SrcFileInit();
    mySource.lastLine = 2;
  }
};

struct Record {
  int kind;
  std::string label;
  std::string operand;
  std::string comment;
};

// Parses into line 1, which first holds leftovers that must all go.
Record parse(const std::string& text) {
  SourceLine& line = mySourceLines[1];
  line.address = 0xC123;
  // A real opcode as leftover: parseMakeComment sets a kind just where the line is still
  // KIND_NONE, so an old kind that was not reset would keep "; note" from becoming a comment line.
  line.kind = 0x60;
  // The token handlers write the fields their own token fills, so parseMakeLine must empty the
  // texts first; "rts" alone, for example, would otherwise keep the old comment.
  text_copy(line.label, "old");
  text_copy(line.operand, "old");
  text_copy(line.comment, "old");
  EXPECT_EQ(parseMakeLine(text.c_str(), 1), 0);
  EXPECT_EQ(line.address, 0xC123);
  return {line.kind, line.label, line.operand, line.comment};
}

void expect_record(const std::string& text, const Record& want) {
  SCOPED_TRACE("line '" + text + "'");
  Record got = parse(text);
  EXPECT_EQ(got.kind, want.kind);
  EXPECT_EQ(got.label, want.label);
  EXPECT_EQ(got.operand, want.operand);
  EXPECT_EQ(got.comment, want.comment);
}

struct LineCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // or underscores, as googletest demands.
  const char* name;
  std::string text;
  Record record;
};

// A failing row shows its text.
void PrintTo(const LineCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// Deriving from the fixture as well gives each row a new store through SetUp.
class LineRecord : public LineParser, public testing::WithParamInterface<LineCase> {};

TEST_P(LineRecord, LineBecomesTheRecordOfItsKind) {
  // In "loop: lda #$00" the word "loop" ends at the colon and becomes the label. The second
  // position then reads an empty word at that colon, pending stays set, and the line turns into
  // KIND_ERROR with its whole text as the comment. In ".endif 5" the pseudo-op takes no operand,
  // so the third position meets "5" where it accepts just the end or a semicolon.
  expect_record(GetParam().text, GetParam().record);
}

// clang-format off
const LineCase kLineCases[] = {
    {"Empty",                 "",                 {KIND_BLANK,   "",     "",      ""}},
    {"BlanksOnly",            "   ",              {KIND_NONE,    "",     "",      ""}},
    {"LabelAndInstruction",   "loop lda #$00",    {0xA9,         "loop", "$00",   ""}},
    {"ColonBeforeLabel",      ":loop lda #$00",   {0xA9,         "loop", "$00",   ""}},
    {"ColonBehindLabel",      "loop: lda #$00",   {KIND_ERROR,   "",     "",      "loop: lda #$00"}},
    {"InstructionAndComment", "lda #1 ; clear",   {0xA9,         "",     "1",     "; clear"}},
    {"CommentOnly",           "; note",           {KIND_COMMENT, "",     "",      "; note"}},
    {"LabelAndComment",       "loop ; note",      {KIND_LABEL,   "loop", "",      "; note"}},
    {"Origin",                "*=$c000",          {KIND_ORIGIN,  "",     "$c000", ""}},
    {"OriginWithBlanks",      "* = $c000",        {KIND_ORIGIN,  "",     "$c000", ""}},
    {"Assignment",            "count = 5 ; n",    {KIND_ASSIGN,  "count", "5",    "; n"}},
    {"BytePseudoOp",          ".byte 1,2,3",      {KIND_BYTE,    "",     "1,2,3", ""}},
    {"LabelledWord",          "data .word $1000", {KIND_WORD,    "data", "$1000", ""}},
    {"EndifAlone",            ".endif",           {KIND_ENDIF,   "",     "",      ""}},
    {"EndifWithOperand",      ".endif 5",         {KIND_ERROR,   "",     "",      ".endif 5"}},
    {"UnknownPseudoOp",       ".foo",             {KIND_ERROR,   "",     "",      ".foo"}},
    {"DotAlone",              ".",                {KIND_NONE,    "",     "",      ""}},
    {"ImpliedInstruction",    "rts",              {0x60,         "",     "",      ""}},
    {"ImpliedWithOperand",    "clc junk",         {KIND_ERROR,   "",     "",      "clc junk"}},
    {"LabelAndNoMnemonic",    "loop xyz",         {KIND_ERROR,   "",     "",      "loop xyz"}},
    {"OperandAlone",          "#5",               {KIND_ERROR,   "",     "",      "#5"}},
    {"MnemonicWithoutOperand", "lda",             {0xAD,         "",     "",      ""}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(LineParser, LineRecord, testing::ValuesIn(kLineCases),
                         [](const testing::TestParamInfo<LineCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(LineParser, FurtherShapes) {
  struct Row {
    std::string text;
    Record record;
  };
  // "= 5" has an empty first word, which becomes an empty label; the second position then takes
  // "=" as its assignment. "lbl .endif ; done" uses all four positions: label, name, the operand
  // step that reads nothing, and comment. In "loop.byte 1;c" the full stop ends the label, whereas
  // the name in ".endif;x" runs on through the semicolon and matches no pseudo-op.
  const std::vector<Row> rows = {
      // The unstable stores, in the modes the 6510 decodes them in.
      {"sha ($10),y", {0x93, "", "$10", ""}},
      {"shy $1000,x", {0x9C, "", "$1000", ""}},
      {"shx $1000,y", {0x9E, "", "$1000", ""}},
      // A label behind a colon is a label even when it spells a mnemonic; the
      // instruction behind it keeps its own opcode and operand.
      {":nop asl", {0x0A, "nop", "", ""}},
      {":asl nop ; x", {0xEA, "asl", "", "; x"}},
      {":lsr lda #1", {0xA9, "lsr", "1", ""}},
      {":nop", {KIND_LABEL, "nop", "", ""}},
      // Tokens need no blank between them where a separator ends the word.
      {"lda#1", {0xA9, "", "1", ""}},
      {"loop.byte 1;c", {KIND_BYTE, "loop", "1", ";c"}},
      {"count=5", {KIND_ASSIGN, "count", "5", ""}},
      {"lda $10 ,x", {0xBD, "", "$10 ", ""}},
      {"lda $10 , x", {0xAD, "", "$10 , x", ""}},
      {"= 5", {KIND_ASSIGN, "", "5", ""}},
      {"lbl .endif ; done", {KIND_ENDIF, "lbl", "", "; done"}},
      {"lbl .endif x", {KIND_ERROR, "", "", "lbl .endif x"}},
      {"lbl .next", {KIND_NEXT, "lbl", "", ""}},
      {".endif;x", {KIND_ERROR, "", "", ".endif;x"}},  // only a space ends a name
      {". ; nothing", {KIND_NONE, "", "", "; nothing"}},
      {".BYTE", {KIND_BYTE, "", "", ""}},
      {"lbl #5", {KIND_ERROR, "", "", "lbl #5"}},
      {"lbl:", {KIND_ERROR, "", "", "lbl:"}},
      {"a b c d", {KIND_ERROR, "", "", "a b c d"}},
      {":", {KIND_LABEL, "", "", ""}},
      {"*02", {0x02, "", "", ""}},
      {"*b2", {KIND_LABEL, "*b2", "", ""}},  // no text finds the stored "*b2"
      {";", {KIND_COMMENT, "", "", ";"}},
      {"rts ;; two", {0x60, "", "", ";; two"}},
      {"lda #1 ; a ; b", {0xA9, "", "1", "; a ; b"}},
  };
  for (const Row& row : rows) expect_record(row.text, row.record);
}

TEST_F(LineParser, FieldsAreCutToTheirSizes) {
  std::string label(40, 'L');
  // The label is cut when it is stored, but the position moves behind all 40 characters, so "rts"
  // is still found.
  expect_record(label + " rts", {0x60, std::string(33, 'L'), "", ""});
  expect_record(":" + label, {KIND_LABEL, std::string(33, 'L'), "", ""});
  std::string comment = "; " + std::string(198, 'c');
  expect_record(comment, {KIND_COMMENT, "", "", comment.substr(0, 83)});
  std::string operand(100, '1');
  // The operand is cut to 83 characters while the "#" still counts; taking the "#" off afterwards
  // leaves 82 digits. The two lines below have no such prefix and keep all 83.
  expect_record("lda #" + operand, {0xA9, "", std::string(82, '1'), ""});
  expect_record(".byte " + operand, {KIND_BYTE, "", std::string(83, '1'), ""});
  expect_record("x = " + operand, {KIND_ASSIGN, "x", std::string(83, '1'), ""});
  std::string junk = "#" + std::string(120, 'j');
  expect_record(junk, {KIND_ERROR, "", "", junk.substr(0, 83)});
  // Texts longer than a line, handed over directly, are still cut to fit.
  std::string huge(10000, 'w');
  // The word outgrows even its slot: 256 characters reach the slot and 33 of them the label. The
  // scan still runs to the end of the text, so no rest is left over to make the line an error.
  expect_record(huge, {KIND_LABEL, std::string(33, 'w'), "", ""});
  expect_record("lda " + huge, {0xAD, "", std::string(83, 'w'), ""});
  expect_record("; " + huge, {KIND_COMMENT, "", "", ("; " + huge).substr(0, 83)});
}

TEST_F(LineParser, LinesOutsideTheStoreAreLeftAlone) {
  EXPECT_EQ(parseMakeLine("lda #1", -1), 0);
  // SOURCE_LINES is the first number past the array. The result is 0 for a refused line as well as
  // for a parsed one, so it does not tell the two apart.
  EXPECT_EQ(parseMakeLine("lda #1", SOURCE_LINES), 0);
  EXPECT_EQ(parseCreatePseudoOp(SOURCE_LINES, KIND_BYTE, "1"), 0);
}

TEST(LineParserText, SkipBlankAndGetNext) {
  // Space, tab, 0x7F and 0xA0 all lie outside the graphic range 33 to 126, so the first stop is
  // the "x" at 4.
  EXPECT_EQ(parseSkipBlank(0, " \t\x7f\xa0x"), 4);
  EXPECT_EQ(parseSkipBlank(0, "  "), 2);
  EXPECT_EQ(parseSkipBlank(1, "a b"), 2);

  char word[8];
  EXPECT_EQ(parsegetnext(0, "lda #1", word, sizeof word, " #;=:."), 3);
  EXPECT_STREQ(word, "lda");
  // A separator at the start gives an empty word and does not move the position; a caller that
  // wants the next word must step over it.
  EXPECT_EQ(parsegetnext(3, "lda #1", word, sizeof word, " #"), 3);
  EXPECT_STREQ(word, "");
  EXPECT_EQ(parsegetnext(0, "abcdefghijk;x", word, sizeof word, ";"), 11);
  EXPECT_STREQ(word, "abcdefg");  // cut to the buffer, position behind the whole word
  EXPECT_EQ(parsegetnext(0, "abc", word, sizeof word, ";"), 3);
  EXPECT_STREQ(word, "abc");

  EXPECT_EQ(parseGetLine("lda ; c", 4, word, sizeof word), 7);
  EXPECT_STREQ(word, "; c");
  // A start behind the end comes back unchanged, as 5 and not as the text's length 3.
  EXPECT_EQ(parseGetLine("lda", 5, word, sizeof word), 5);
  EXPECT_STREQ(word, "");
}

// The word ends where a search of the separators would first succeed, for
// every byte value on either side.
TEST(LineParserText, GetNextStopsWhereASearchOfTheSeparatorsWould) {
  // A fixed seed makes each run produce the same texts, so a failure can be repeated.
  unsigned state = 77;
  auto next = [&state] {
    state = state * 1103515245u + 12345u;
    // The remainder is 0 to 254, so adding 1 gives each value from 1 to 255 and leaves out the NUL
    // that would end the text early.
    return static_cast<char>((state >> 16) % 255 + 1);  // never a terminator
  };
  for (int round = 0; round < 2000; ++round) {
    // Lengths run from 0 to 6; with no separators the word must reach the end of the text.
    std::string separators(static_cast<std::size_t>(round % 7), ' ');
    for (char& c : separators) c = next();
    std::string text(static_cast<std::size_t>(round % 40), ' ');
    // In every third round the text is one separator repeated, so after the leading "word" the
    // words are empty. If there are no separators, "x" stands in and the whole text is one word.
    for (char& c : text) c = round % 3 == 0 ? separators.empty() ? 'x' : separators[0] : next();
    if (round % 3 == 0) text = "word" + text;
    int p = 0;
    while (p < static_cast<int>(text.size())) {
      int expected = p;
      // The index may reach text.size(), where std::string yields its terminator and the search
      // ends.
      while (text[static_cast<std::size_t>(expected)] != '\0' &&
             std::strchr(separators.c_str(), text[static_cast<std::size_t>(expected)]) == nullptr)
        ++expected;
      char word[PARSE_SLOTSIZE];
      ASSERT_EQ(parsegetnext(p, text.c_str(), word, sizeof word, separators.c_str()), expected);
      ASSERT_EQ(std::string(word),
                text.substr(static_cast<std::size_t>(p), static_cast<std::size_t>(expected - p)));
      // Steps over the separator; without the 1 the next call would start on it, return the same
      // position and the loop would not end.
      p = expected + 1;
    }
  }
}

TEST(LineParserText, TrimStringAndStrleft) {
  struct Row {
    std::string text;
    int max;
    std::string result;
  };
  const std::vector<Row> rows = {
      {"  lda #1 \t", 256, "lda #1"},
      {"\x01\xff x y \x7f", 256, "x y"},
      {"   ", 256, ""},
      {"", 256, ""},
      {"  abcdef", 3, "abc"},
      {"a\tb", 256, "a\tb"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    char buffer[PARSE_SLOTSIZE];
    // Non-zero filler, so that a terminator found behind the result is not there by chance.
    std::memset(buffer, 'z', sizeof buffer);
    text_copy(buffer, row.text);
    EXPECT_EQ(trimString(buffer, row.max), static_cast<int>(row.result.size()));
    EXPECT_EQ(std::string(buffer), row.result);
    // The clear includes position max itself: "abc" with max 3 needs a terminator at 3, and a max
    // of 256 covers the whole buffer.
    for (int i = static_cast<int>(row.result.size()); i <= row.max; ++i) {
      ASSERT_EQ(buffer[i], '\0') << i;
    }
  }
  // A max beyond the buffer stays inside it.
  char small[4] = {' ', 'a', 'b', '\0'};
  // The max is lowered to size - 1 = 3 first, so the clear ends at the buffer's last byte.
  EXPECT_EQ(trimString(small, sizeof small, 256), 2);
  EXPECT_STREQ(small, "ab");

  char text[8] = "abcdef";
  EXPECT_EQ(strleft(text, sizeof text, 3), 3);
  EXPECT_STREQ(text, "abc");
  // The result is the place of the cut, 99 lowered to size - 1 = 7, and not the length of the
  // text, which is still 3.
  EXPECT_EQ(strleft(text, sizeof text, 99), 7);
}

// trimString stated plainly: the length, then the first graphic character
// from the front and the last from the back.
int plain_trim(char* buffer, std::size_t size, int max) {
  if (size == 0) return 0;
  if (max < 0) max = 0;
  if (max > static_cast<int>(size) - 1) max = static_cast<int>(size) - 1;
  std::size_t length = text_length(buffer, size);
  // With no terminator the last byte is left out of the text, as it has to hold one.
  if (length == size) length = size - 1;
  // Spells out the range instead of calling is_graphic, so the reference does not depend on the
  // function trimString uses.
  auto graphic = [](char c) {
    return static_cast<unsigned char>(c) >= 33 && static_cast<unsigned char>(c) <= 126;
  };
  std::size_t first = 0;
  while (first < length && !graphic(buffer[first])) ++first;
  std::size_t last = length;
  while (last > first && !graphic(buffer[last - 1])) --last;
  std::size_t kept = std::min(last - first, static_cast<std::size_t>(max));
  if (kept > 0 && first > 0) std::memmove(buffer, buffer + first, kept);
  // kept is at most max, and max at most size - 1, so at least one terminator is written and the
  // last one lands inside the buffer.
  std::memset(buffer + kept, 0, static_cast<std::size_t>(max) + 1 - kept);
  return static_cast<int>(kept);
}

// Every byte of the buffer afterwards as the plain statement leaves it:
// blanks of every kind, NUL bytes inside, buffers without a terminator,
// every max.
TEST(LineParserText, TrimStringLeavesTheBufferAsThePlainTrimDoes) {
  // Holds both ends of the graphic range, "!" (33) and "~" (126), next to 0x7F just above it.
  const char bytes[] = {' ', '\t', '\x01', '\x7f', '\xa0', '\0', 'a', 'b', '~', '!'};
  unsigned state = 5;
  for (int round = 0; round < 20000; ++round) {
    const std::size_t size = 1 + static_cast<std::size_t>(round % 40);
    std::vector<char> mine(size);
    for (char& c : mine) {
      state = state * 1103515245u + 12345u;
      c = bytes[(state >> 16) % sizeof bytes];
    }
    std::vector<char> plain = mine;
    // Gives -4 to 43 for sizes of 1 to 40, so negative limits and limits beyond the buffer both
    // occur.
    const int max = static_cast<int>((state >> 8) % 48) - 4;
    ASSERT_EQ(trimString(mine.data(), size, max), plain_trim(plain.data(), size, max));
    // Compares the whole buffer, including the bytes behind max, which both versions must leave as
    // they were.
    ASSERT_TRUE(mine == plain) << "round " << round;
  }
}

TEST(LineParserText, CheckPseudo) {
  EXPECT_EQ(parseCheckPseudo("byte"), KIND_BYTE);
  EXPECT_EQ(parseCheckPseudo("Macro"), KIND_MACRO);
  EXPECT_EQ(parseCheckPseudo("VAR"), KIND_VAR);
  // Lengths are compared before characters, so neither a longer word nor a mere beginning of a
  // name matches.
  EXPECT_EQ(parseCheckPseudo("bytes"), 0);
  EXPECT_EQ(parseCheckPseudo("byt"), 0);
  // The first table entry has an empty name; this is how a line with a lone full stop ends up as
  // KIND_NONE and not as an error.
  EXPECT_EQ(parseCheckPseudo(""), KIND_NONE);
}

}  // namespace
