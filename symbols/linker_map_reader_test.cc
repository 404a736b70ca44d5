#include "linker_map_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../tests/support/fatal_trap.h"
#include "../tests/support/temp_dir.h"
#include "store_listing_test.h"
#include "symbol_loading.h"

namespace {

// A complete first page header, so text appended to it starts at the first symbol line. The H'5
// line stands before the list heading and must not become a symbol; the last, empty line is the
// one the reader drops after "SYMBOL NAME".
const std::string kHead =
    "H SERIES LINKAGE EDITOR Ver. 5.3\n"
    "_before_the_list H'5\n"
    "LINKAGE EDITOR EXTERNALLY DEFINED SYMBOLS LIST\n"
    "\n"
    "SYMBOL NAME                      ADDR      TYPE\n"
    "\n";

// What one run leaves behind. `status` is empty when the reader returned and holds the exit status
// when it ended the program; `symbols` is filled in both cases, so entries added before a failure
// can be checked.
struct Loaded {
  std::string out;
  std::string err;
  std::optional<int> status;
  std::vector<std::string> symbols;
};

// Reaches the reader as a caller does, through the type it alone is chosen by.
Loaded load(const std::string& path) {
  Loaded loaded{};
  ScopedSymbolFile f;
  FatalTrap trap;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  // The inner check for 0 is reached only if the reader returns; when it ends the program instead,
  // the trap's status tells the outcome.
  loaded.status = trap.status_of(
      [&] { EXPECT_EQ(symbols_readsymfile(f.file, path.c_str(), SYMFILE_LINKERMAP), 0); });
  // Both captures must be ended before the next load(), because GoogleTest allows only one capture
  // of each stream at a time.
  loaded.err = testing::internal::GetCapturedStderr();
  loaded.out = testing::internal::GetCapturedStdout();
  loaded.symbols = list_symbols(f.file);
  return loaded;
}

std::string with_line_ends(const std::string& text, const std::string& end) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += end;
    } else {
      out += c;
    }
  }
  return out;
}

TEST(LinkerMap, MinimalMapWithEveryKindOfLineEnd) {
  const std::string map =
      "H SERIES LINKAGE EDITOR\n"
      "LINKAGE EDITOR EXTERNALLY DEFINED SYMBOLS LIST\n"
      "SYMBOL NAME\n"
      "\n"
      "_main H'8C010000\n"
      "_a_rather_long_symbol_name\n"
      "                           H'8C010200\n";
  TempDir dir;
  // With CR alone the reader has to give back the byte it peeks at after each CR, or the following
  // line would lose its first character. The long name has no blank, so its address comes from the
  // line below it.
  for (const std::string end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(end));
    std::string path = dir.write("min.map", with_line_ends(map, end));
    Loaded l = load(path);
    EXPECT_EQ(l.status, std::nullopt);
    EXPECT_EQ(l.out, "reading mapfile " + path + "... (katana)\n");
    EXPECT_EQ(l.err, "");
    EXPECT_EQ(l.symbols,
              (std::vector<std::string>{"0x8c010000 0 _main|[auto] 0x0",
                                        "0x8c010200 0 _a_rather_long_symbol_name|[auto] 0x0"}));
  }
}

TEST(LinkerMap, SymbolLinesAndPages) {
  struct Case {
    const char* label;
    std::string list;  // after kHead
    std::vector<std::string> symbols;
  };
  // In the first form-feed case _x and _y lie inside the new page's header and _z is the one line
  // dropped after "SYMBOL NAME", so only _one and _two remain. In the 10,000-character case the
  // 256 kept bytes hold no blank, so the address is taken from the next line, H'40.
  std::vector<Case> cases = {
      {"first H' counts", "_main H'8C010000 H'00000010\n", {"0x8c010000 0 _main|[auto] 0x0"}},
      {"digits in either case, 0x and blanks",
       "_a H'8c01abCD\n_b H' 0x10\n",
       {"0x8c01abcd 0 _a|[auto] 0x0", "0x00000010 0 _b|[auto] 0x0"}},
      {"a tab does not end the name", "_a\tb H'10\n", {"0x00000010 0 _a\tb|[auto] 0x0"}},
      {"a name filling its line takes the next one whole",
       "_long\nDATA H'20 H'30\n",
       {"0x00000020 0 _long|[auto] 0x0"}},
      {"more than 32 bits", "_big H'123456789\n", {"0xffffffff 0 _big|[auto] 0x0"}},
      {"a form feed begins a page whose header is skipped",
       "_one H'1\n\fH SERIES LINKAGE EDITOR PAGE 2\n_x H'99\n"
       "LINKAGE EDITOR EXTERNALLY DEFINED SYMBOLS LIST\n_y H'98\nSYMBOL NAME\n_z H'97\n"
       "_two H'2\n",
       {"0x00000001 0 _one|[auto] 0x0", "0x00000002 0 _two|[auto] 0x0"}},
      {"the heading on the form-feed line itself",
       "_one H'1\n\fLINKAGE EDITOR EXTERNALLY DEFINED SYMBOLS LIST\nSYMBOL NAME\n\n_two H'2\n",
       {"0x00000001 0 _one|[auto] 0x0", "0x00000002 0 _two|[auto] 0x0"}},
      {"the end of the file inside a page header",
       "_one H'1\n\fLINKAGE EDITOR EXTERNALLY DEFINED SYMBOLS LIST\n_x H'2\n",
       {"0x00000001 0 _one|[auto] 0x0"}},
      {"the end of the file right after the heading",
       "\f\nLINKAGE EDITOR EXTERNALLY DEFINED SYMBOLS LIST\nSYMBOL NAME\n",
       {}},
      {"a line of 10,000 characters keeps 256",
       std::string(10000, 'n') + "\n H'40\n_next H'41\n",
       {"0x00000040 0 " + std::string(256, 'n') + "|[auto] 0x0", "0x00000041 0 _next|[auto] 0x0"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = dir.write("list.map", kHead + c.list);
    Loaded l = load(path);
    EXPECT_EQ(l.status, std::nullopt);
    EXPECT_EQ(l.err, "");
    EXPECT_EQ(l.symbols, c.symbols);
  }
}

TEST(LinkerMap, MalformedMapsEndTheProgram) {
  struct Case {
    const char* label;
    std::string content;
    std::string err;
    std::size_t symbols;
  };
  // The last field counts the symbols that survive: where _a precedes the bad entry it stays,
  // giving 1. "_b H'2" without a line end fails although its number could be read, since a line
  // cut by the end of the file is rejected before it is parsed.
  std::vector<Case> cases = {
      {"empty file", "", "Not a Katana MAP file!\n", 0},
      {"other first line", "LINKAGE EDITOR\nH SERIES LINKAGE EDITOR\n", "Not a Katana MAP file!\n",
       0},
      {"first line cut by the end of the file", "H SERIES LINKAGE EDITOR", "error in MAP file!\n",
       0},
      {"no H'", kHead + "_a H'1\n_b 00000010\n", "error in MAP file!\n", 1},
      {"H' without digits", kHead + "_a H'1\n_b H'xyz\n", "error in MAP file!\n", 1},
      {"name line at the end of the file", kHead + "_a H'1\n_b\n", "error in MAP file!\n", 1},
      {"name running to the end of the file", kHead + "_a H'1\n_b", "error in MAP file!\n", 1},
      {"last line without line end", kHead + "_a H'1\n_b H'2", "error in MAP file!\n", 1},
      {"header cut by the end of the file", "H SERIES LINKAGE EDITOR\nLINKAGE",
       "error in MAP file!\n", 0},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = dir.write("bad.map", c.content);
    Loaded l = load(path);
    EXPECT_EQ(l.status, -1);
    // Expected even for an empty file, because the reader prints this once the file is open and
    // before it looks at the first line.
    EXPECT_EQ(l.out, "reading mapfile " + path + "... (katana)\n");
    EXPECT_EQ(l.err, c.err);
    EXPECT_EQ(l.symbols.size(), c.symbols);
  }
  // Calls the reader directly, since load() expects a result of 0. Nothing may be printed when
  // opening fails.
  for (const std::string& path : {dir.file("missing.map"), dir.path().string()}) {
    SCOPED_TRACE(path);
    ScopedSymbolFile f;
    testing::internal::CaptureStdout();
    EXPECT_EQ(sym_katanamap_readfile(f.file, path.c_str()), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

TEST(LinkerMap, PageSkipReadsWholeLines) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  std::fputs(
      "LINKAGE EDITOR EXTERNALLY DEFINED SYMBOLS LIST\r\nSYMBOL NAME\rskipped\nnext\n"
      "LINKAGE EDITOR EXTERNALLY DEFINED SYMBOLS LIST\n",
      file);
  // A stream open for update needs a repositioning call between writing and reading.
  std::rewind(file);
  EXPECT_EQ(symtab_read_page(file), 0);
  char line[8];
  EXPECT_EQ(symtab_read_line(file, line, 8), 3);  // the shared reader drops the n
  EXPECT_EQ(std::string(line, 3), "ext");
  // Only the second list heading is left, so the search for "SYMBOL NAME" meets the end of the
  // file.
  EXPECT_EQ(symtab_read_page(file), -1);
  std::fclose(file);
}

}  // namespace
