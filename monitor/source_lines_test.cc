/*
 * Checks the source line reader by feeding it small debug texts written inline and comparing the
 * rows, counts and addresses it returns. One parameterised test runs a table of inputs covering
 * the three forms, turning the parsed spans into strings so that a whole result is compared in one
 * step. The tests after it take one query each: lookup by address, by line, by file name, source
 * text and break lines. The last test assembles real programs and holds the parsed debug data
 * against the assembler's own listing, so writer and reader must agree.
 */
#include "source_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../asm/asm_assemble.h"
#include "../asm/asm_debuginfo.h"
#include "../asm/asm_state.h"
#include "../tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The rows of `lines` as "FIRST-LAST FILE:LINE" (rank after a '/' when not
// 0), in their order.
std::vector<std::string> rows_of(const SourceLines& lines) {
  std::vector<std::string> out;
  for (const SourceSpan& s : lines.spans) {
    char text[256];
    // The buffer bounds a row at 255 characters, and a longer one is cut. Every rank other than 0
    // prints as "/1", so the strings tell ranked rows from unranked ones but not one rank from
    // another.
    std::snprintf(text, sizeof text, "%04X-%04X %s:%d%s", unsigned{s.first}, unsigned{s.last},
                  lines.files[static_cast<std::size_t>(s.file)].c_str(), s.line,
                  s.rank != 0 ? "/1" : "");
    out.push_back(text);
  }
  return out;
}

// One input with all that parsing it must give. The order of `rows` counts, as the vectors are
// compared element by element.
struct ParseCase {
  const char* name;
  std::string text;
  SourceForm form;
  std::vector<std::string> rows;
  std::size_t skipped;
  // Empty by default, so a case that leaves it out also asserts that no break addresses were
  // found.
  std::vector<std::uint16_t> breaks = {};
};

// GoogleTest finds this by argument lookup and shows the name in its messages instead of a dump of
// the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class SourceParse : public testing::TestWithParam<ParseCase> {};

TEST_P(SourceParse, ReadsTheRowsOfEachForm) {
  const ParseCase& c = GetParam();
  SourceLines lines;
  // An assertion that ends the test: after a failed parse the comparisons below would only add
  // noise.
  ASSERT_EQ(srclines_parse(c.text, "x/d.dbg", &lines), 0);
  EXPECT_EQ(lines.form, c.form);
  EXPECT_EQ(rows_of(lines), c.rows);
  EXPECT_EQ(lines.skipped, c.skipped);
  EXPECT_EQ(lines.breaks, c.breaks);
}

// Leaves Sources open, so each text that starts with it adds its own file rows and the closing
// tag.
const std::string kXmlHead = "<C64debugger version=\"1.0\">\n<Sources values=\"INDEX,FILE\">\n";

INSTANTIATE_TEST_SUITE_P(
    SourceLines, SourceParse,
    testing::Values(
        ParseCase{"xml",
                  kXmlHead +
                      "0,a&amp;b.s\n1,c,d.s\n</Sources>\n<Segment name=\"S\" values=\"x\">\n"
                      "<Block name=\"B\">\n$1000,$1001,0,7,1,7,9\n  $1002,$1002,1,3,1,3,2\n"
                      "</Block>\n</Segment>\n<Labels values=\"x\">\nS,$1000,start\n</Labels>\n"
                      "<Breakpoints values=\"SEGMENT,ADDRESS,ARGUMENT\">\nS,$1002,\nS,$1001,nmi\n"
                      "S,nowhere\n</Breakpoints>\n</C64debugger>\n",
                  SourceForm::debugfile,
                  {"1000-1001 a&b.s:7", "1002-1002 c,d.s:3"},
                  1,
                  {0x1002, 0x1001}},
        // Closed as the debuggers' documentation writes it, with CR line ends.
        ParseCase{"xml closed by <Sources/>",
                  "<C64debugger version=\"1.0\">\r<Sources values=\"INDEX,FILE\">\r2,m.s\r"
                  "<Sources/>\r<Segment name=\"S\">\r<Block name=\"B\">\r4096,4097,2,1,1,1,1\r"
                  "$ffff,$ffff,2,2,1,2,1\r<Block/>\r<Segment/>\r<C64debugger/>\r",
                  SourceForm::debugfile,
                  {"1000-1001 m.s:1", "FFFF-FFFF m.s:2"},
                  0},
        ParseCase{"xml rows it cannot use",
                  kXmlHead +
                      "0,m.s\n0,again.s\nx,y.s\n</Sources>\n<Block name=\"B\">\n"
                      "$1001,$1000,0,1,1,1,1\n$1000,$10000,0,1,1,1,1\n$1000,$1000,9,1,1,1,1\n"
                      "$1000,$1000,0,0,1,1,1\n$1000\n$1000,$1000,0,99999999999,1,1,1\n"
                      "$1000,$1000,0,5\n</Block>\n",
                  SourceForm::debugfile,
                  {"1000-1000 m.s:5"},
                  8},
        ParseCase{"acme",
                  "\n; ******** Source: m.a\n     1                          ; x\n"
                  "     7  1000 a200               start\tldx #$00\n"
                  "     8  1002 0102030405060708...\t!byte 1,2,3,4,5,6,7,8,9,10\n"
                  "     9  100c 60                 \trts\n"
                  "\n; ******** Source: s.a\n     2  1100 0102030405060708...\t!fill 300\n"
                  "     3  zzzz 60\n",
                  SourceForm::acme_report,
                  {"1000-1001 m.a:7", "1002-100B m.a:8", "100C-100C m.a:9", "1100-11FF s.a:2"},
                  0},
        ParseCase{"ld65",
                  "version\tmajor=2,minor=0\nfile\tid=0,name=\"m.s\",size=1\n"
                  "file\tid=1,name=\"q\\\"uote.s\",size=1\n"
                  "line\tid=0,file=0,line=9,span=1\nline\tid=1,file=0,line=3,type=2,span=0\n"
                  "line\tid=2,file=1,line=4,span=2+3\nline\tid=3,file=0,line=18\n"
                  "line\tid=4,file=0,line=5,span=7\nline\tid=5,file=5,line=5,span=1\n"
                  "seg\tid=0,name=\"CODE\",start=0x001000,size=0x20\n"
                  "span\tid=0,seg=0,start=3,size=2\nspan\tid=1,seg=0,start=3,size=5\n"
                  "span\tid=2,seg=0,start=8,size=1\nspan\tid=3,seg=0,start=9,size=1\n"
                  "span\tid=4,seg=0,start=0xFFFF,size=9\n",
                  SourceForm::ld65_dbgfile,
                  {"1003-1007 m.s:9", "1003-1004 m.s:3/1", "1008-1008 q\"uote.s:4",
                   "1009-1009 q\"uote.s:4"},
                  2}),
    [](const testing::TestParamInfo<ParseCase>& info) {
      std::string name;
      // GoogleTest takes only letters, digits and underscores in test names, so "xml closed by
      // <Sources/>" becomes "xml_closed_by__Sources__". Names must still differ after this. The
      // cast keeps isalnum defined for negative chars.
      for (const char c : std::string(info.param.name))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(SourceLines, TextsOfNoFormAreRefused) {
  // The explicit length of 14 keeps the text after the leading NUL, which would otherwise end the
  // string at once. Its tag differs from the real root element in the case of one letter, and the
  // last text only in the major version.
  for (const std::string& text : std::vector<std::string>{
           "", "al C:1000 .start\n", std::string("\0\xff<C64debuggeR", 14), "version\tmajor=3\n"}) {
    SourceLines lines;
    EXPECT_EQ(srclines_parse(text, "d", &lines), -1) << text;
    EXPECT_EQ(lines.form, SourceForm::none);
    EXPECT_TRUE(lines.spans.empty());
  }
}

TEST(SourceLines, AnAddressNamesTheCallerOverTheBodyAndTheNarrowestRow) {
  SourceLines lines;
  ASSERT_EQ(srclines_parse(
                kXmlHead + "0,m.s\n</Sources>\n<Block name=\"B\">\n"
                           "$1000,$10ff,0,1,1,1,1\n$1010,$1011,0,2,1,2,1\n$1010,$1010,0,3,1,3,1\n"
                           "$1020,$1020,0,4,1,4,1\n$1020,$1021,0,4,1,4,1\n</Block>\n",
                "d", &lines),
            0);
  const struct {
    std::uint32_t address;
    int line;  // 0: none
  } cases[] = {{0x0FFF, 0}, {0x1000, 1}, {0x1010, 3}, {0x1011, 2}, {0x1012, 1},
               {0x1021, 4}, {0x10FF, 1}, {0x1100, 0}, {0x10000, 0}};
  for (const auto& c : cases) {
    const SourceSpan* span = srclines_at(lines, c.address);
    EXPECT_EQ(span == nullptr ? 0 : span->line, c.line) << std::hex << c.address;
  }
  std::uint16_t address = 0;
  EXPECT_EQ(srclines_lineaddress(lines, 0, 4, &address), 0);
  EXPECT_EQ(address, 0x1020);
  EXPECT_EQ(srclines_lineaddress(lines, 0, 5, &address), -1);
  EXPECT_EQ(srclines_nextline(lines, 0, 2), 3);
  EXPECT_EQ(srclines_nextline(lines, 0, 4), 0);
}

// A file is listed only when none of its line records has a span: g.s has one with and one
// without, so it stays out, and unused.s has no line records at all.
TEST(SourceLines, Ld65FilesWithLinesButNoSpansAreNamed) {
  SourceLines lines;
  ASSERT_EQ(srclines_parse("version\tmajor=2,minor=0\nfile\tid=0,name=\"g.s\"\n"
                           "file\tid=1,name=\"plain.s\"\nfile\tid=2,name=\"unused.s\"\n"
                           "line\tid=0,file=0,line=3,span=0\nline\tid=1,file=0,line=9\n"
                           "line\tid=2,file=1,line=4\nseg\tid=0,start=0x0801\n"
                           "span\tid=0,seg=0,start=0,size=1\n",
                           "d", &lines),
            0);
  EXPECT_EQ(rows_of(lines), std::vector<std::string>{"0801-0801 g.s:3"});
  EXPECT_EQ(lines.unspanned, std::vector<std::string>{"plain.s"});
}

TEST(SourceLines, FilesAreFoundByWholeNameThenTailThenLastPart) {
  SourceLines lines;
  // Filled in directly, without a parse. "io.s" must give 1 although entry 0 also ends in "/io.s",
  // and "ib/io.s" must fail because a tail has to start right after a slash.
  lines.files = {"src/lib/io.s", "io.s", "lib/main.s", "x/main.s"};
  EXPECT_EQ(srclines_findfile(lines, "io.s"), 1);
  EXPECT_EQ(srclines_findfile(lines, "lib/io.s"), 0);
  EXPECT_EQ(srclines_findfile(lines, "main.s"), 2);
  EXPECT_EQ(srclines_findfile(lines, "x/main.s"), 3);
  EXPECT_EQ(srclines_findfile(lines, "ib/io.s"), -1);
  EXPECT_EQ(srclines_findfile(lines, ""), -1);
}

TEST(SourceLines, SourceTextIsReadBesideTheDebugFileThenFromTheWorkingFolder) {
  TempDir dir;
  fs::create_directories(dir.path() / "sub");
  // Mixes all three line ends and leaves the last line without one: CR LF counts once, so the file
  // has four lines.
  dir.write("sub/a.s", "one\r\ntwo\rthree\n\tfour");
  dir.write("b.s", "bee\n");
  SourceLines lines;
  ASSERT_EQ(srclines_parse(kXmlHead + "0,a.s\n1," + dir.file("b.s") + "\n2,gone.s\n</Sources>\n",
                           dir.file("sub/d.dbg"), &lines),
            0);
  std::string text;
  const struct {
    int file, line;
    // File 2 is named but does not exist, and file 3 is past the end of the list; both must return
    // false.
    const char* text;  // null: none
  } cases[] = {{0, 1, "one"},   {0, 2, "two"}, {0, 3, "three"}, {0, 4, "\tfour"}, {0, 5, nullptr},
               {0, 0, nullptr}, {1, 1, "bee"}, {2, 1, nullptr}, {3, 1, nullptr}};
  for (const auto& c : cases) {
    const bool found = srclines_text(lines, c.file, c.line, &text);
    EXPECT_EQ(found, c.text != nullptr) << c.file << ":" << c.line;
    // Keeps a null expectation from being compared as a string when the lookup wrongly succeeds.
    if (found && c.text) {
      EXPECT_EQ(text, c.text);
    }
  }
  EXPECT_EQ(srclines_linecount(lines, 0), 4);
  EXPECT_EQ(srclines_linecount(lines, 2), -1);
}

TEST(SourceLines, BreakLinesOfALabelFile) {
  std::vector<std::uint16_t> at;
  // The five that count are 1003, $0801, C:ffff, 12 and c:$c000. Left out are a bare "break", five
  // digits, a symbol, "breakx" and "$C:1", whose prefixes are in the wrong order.
  EXPECT_EQ(srclines_breaklines("al C:1000 .start\nbreak 1003\n  BREAK $0801  \r"
                                "break C:ffff\rbreak\nbreak 10000\nbreak .x\nbreakx 1000\n"
                                "\tbreak\t12\nbreak c:$c000\nbreak $C:1\n",
                                &at),
            5u);
  EXPECT_EQ(at, (std::vector<std::uint16_t>{0x1003, 0x0801, 0xFFFF, 0x0012, 0xC000}));
}

// Every listing row of redod-asm with bytes is a row of its debug file: its
// addresses name its file and line.
TEST(SourceLines, TheAssemblersDebugFileHoldsEveryListedByte) {
  const fs::path source = REDOD_SOURCE_DIR;
  for (const fs::path& program :
       {source / "asm/testdata/golden/macros.s", source / "asm/testdata/golden/raster.s",
        source / "asm/testdata/golden/text.s",
        source / "monitor/testdata/source_lines/redod/prog.s"}) {
    SCOPED_TRACE(program.string());
    AsmState state;
    // Set before assembling, because the loop below takes its expected rows from state.listing.
    state.options.listing = true;
    ASSERT_EQ(asm_assemblefile(state, program.string()), 0);
    const std::string debug = (program.parent_path() / "x.dbg").string();
    SourceLines lines;
    ASSERT_EQ(srclines_parse(asm_debuginfo(state, debug), debug, &lines), 0);
    EXPECT_EQ(lines.skipped, 0u);
    std::size_t rows = 0;
    for (const AsmListRow& row : state.listing) {
      // Rows without an address or bytes have nothing in the debug data to match, so they stay out
      // of the count as well.
      if (row.address < 0 || row.bytes.empty()) continue;
      ++rows;
      const auto address = static_cast<std::uint32_t>(row.address);
      const SourceSpan* span = srclines_at(lines, address);
      ASSERT_NE(span, nullptr) << row.source;
      EXPECT_EQ(span->line, row.loc.line) << row.source;
      // The end is inclusive: three bytes at 1000 end at 1002.
      EXPECT_EQ(span->last, address + row.bytes.size() - 1) << row.source;
      // Only the last path parts are compared, so the two sides may name the folder differently.
      EXPECT_EQ(fs::path(lines.files[static_cast<std::size_t>(span->file)]).filename(),
                fs::path(state.files[static_cast<std::size_t>(row.loc.file)].path).filename());
    }
    // The loop shows that no listed row is missing; equal counts show that the debug data holds no
    // extra ones.
    EXPECT_EQ(lines.spans.size(), rows);
  }
}

}  // namespace
