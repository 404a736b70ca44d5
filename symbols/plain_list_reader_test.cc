#include "plain_list_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../tests/support/fatal_trap.h"
#include "../tests/support/temp_dir.h"
#include "linker_map_reader.h"
#include "store_listing_test.h"

namespace {

// When the reader ends the program, `status` holds the exit code and `result` keeps its initial 0,
// since the call never returned a value.
struct Loaded {
  int result;
  std::string out;
  std::string err;
  std::optional<int> status;
};

Loaded load(SymbolFile* file, const std::string& path) {
  Loaded loaded{};
  FatalTrap trap;
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  loaded.status = trap.status_of([&] { loaded.result = sym_vemo_readfile(file, path.c_str()); });
  loaded.err = testing::internal::GetCapturedStderr();
  loaded.out = testing::internal::GetCapturedStdout();
  return loaded;
}

TEST(PlainList, ListAddsLabelsAndZonesInOrder) {
  TempDir dir;
  // The first line has no LF before it, so the skipped byte is its '#'. The rest reads as address
  // 0, and its eleventh character, the 'f' of "of", is no type character, so the line adds
  // nothing.
  std::string path = dir.write("demo.map",
                               "# symbols of the demo\r\n"
                               "0x00000801=basic_start\r\n"
                               "0x0000080d=main\r\n"
                               "0x00000400l0x000007e7\r\n"
                               "0x0000c000u0x0000cfff\r\n"
                               "0xffffffff\r\n");
  ScopedSymbolFile f;
  Loaded l = load(f.file, path);
  EXPECT_EQ(l.status, std::nullopt);
  EXPECT_EQ(l.result, 0);
  EXPECT_EQ(l.out, "reading mapfile " + path + "... (simple)\n");
  EXPECT_EQ(l.err, "");
  EXPECT_EQ(list_symbols(f.file), (std::vector<std::string>{"0x00000801 0 basic_start|[auto] 0x2",
                                                            "0x0000080d 0 main|[auto] 0x2"}));
  EXPECT_EQ(list_zones(f.file),
            (std::vector<std::string>{"0x00000400-0x000007e7 0 [auto]|[autozone] 0x2104",
                                      "0x0000c000-0x0000cfff 0 [auto]|[autozone] 0x204"}));
  char name[32];
  // No symbol sits at 0x0410, so the zone that starts at 0x0400 answers with its name and the
  // offset 0x10.
  ASSERT_EQ(symbol_addr2symstr(f.file, 0x0410, 0, name), 0);
  EXPECT_STREQ(name, "[auto]+$0010");
}

// Ten characters of address come first, the eleventh picks the kind of record, and the rest is a
// name or a zone's end. 2049 and octal 0004001 are both 0x801, padded with blanks so that '='
// keeps its place.
TEST(PlainList, EntryLinesByTypeCharacterAndLength) {
  struct Case {
    const char* label;
    std::string line;
    std::vector<std::string> symbols;
    std::vector<std::string> zones;
  };
  std::vector<Case> cases = {
      {"empty name", "0x0000c000=", {"0x0000c000 0 |[auto] 0x2"}, {}},
      {"blanks and tabs stay in the name",
       "0x0000c000= a\tb ",
       {"0x0000c000 0  a\tb |[auto] 0x2"},
       {}},
      {"NUL ends the name",
       std::string("0x0000c000=ab\0cd", 16),
       {"0x0000c000 0 ab|[auto] 0x2"},
       {}},
      {"ten characters", "0x0000c000", {}, {}},
      {"short address keeps column 11", "2049      =x", {"0x00000801 0 x|[auto] 0x2"}, {}},
      {"octal address", "0004001   =x", {"0x00000801 0 x|[auto] 0x2"}, {}},
      {"w zone", "0x00000400w0x7e7", {}, {"0x00000400-0x000007e7 0 [auto]|[autozone] 0x4104"}},
      {"end with blanks before it",
       "0x00000400l   0x7e7",
       {},
       {"0x00000400-0x000007e7 0 [auto]|[autozone] 0x2104"}},
      {"zone without end", "0x00000400u", {}, {"0x00000400-0x00000000 0 [auto]|[autozone] 0x204"}},
      {"end above 32 bits",
       "0x00000400l0x123456789",
       {},
       {"0x00000400-0xffffffff 0 [auto]|[autozone] 0x2104"}},
      {"upper-case L", "0x00000400L0x7e7", {}, {}},
      {"upper-case U", "0x00000400U0x7e7", {}, {}},
      {"upper-case W", "0x00000400W0x7e7", {}, {}},
      {"other type character", "0x00000400:label", {}, {}},
      {"binary junk",
       std::string("\x01\xff\x80\x7f\x00\x00\x00\x00\x00\x00=\xfe", 12),
       {"0x00000000 0 \xfe|[auto] 0x2"},
       {}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The first skip eats the lone '#', which leaves an empty line; the LF goes to the next skip,
    // so the case's own line is read whole.
    std::string path = dir.write("one.map", "#\r\n" + c.line + "\r\n0xffffffff\r\n");
    ScopedSymbolFile f;
    Loaded l = load(f.file, path);
    EXPECT_EQ(l.status, std::nullopt);
    EXPECT_EQ(list_symbols(f.file), c.symbols);
    EXPECT_EQ(list_zones(f.file), c.zones);
  }
}

// Each end line reads as 0xffffffff: -1 wraps round to it and 99999999999 saturates. The entry on
// a line is taken before the end is acted on, which is why "0xffffffff=end" still adds its symbol.
TEST(PlainList, TheAllOnesAddressEndsTheList) {
  struct Case {
    const char* end_line;
    std::vector<std::string> symbols;
  };
  std::vector<Case> cases = {
      {"0xffffffff", {"0x00000801 0 a|[auto] 0x2"}},
      {"-1", {"0x00000801 0 a|[auto] 0x2"}},
      {"99999999999", {"0x00000801 0 a|[auto] 0x2"}},
      {"0xffffffff=end", {"0x00000801 0 a|[auto] 0x2", "0xffffffff 0 end|[auto] 0x2"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end_line);
    // Comment and empty lines count as address 0 and never end the list; what
    // follows the end line is never read, truncated or not.
    std::string path = dir.write("end.map", std::string("# list\r\n\r\n#\r\n0x00000801=a\r\n") +
                                                c.end_line + "\r\n0x00000802=after\r\nbroken");
    ScopedSymbolFile f;
    Loaded l = load(f.file, path);
    EXPECT_EQ(l.status, std::nullopt);
    EXPECT_EQ(l.result, 0);
    EXPECT_EQ(list_symbols(f.file), c.symbols);
  }
}

TEST(PlainList, LongLinesAreReadInPiecesOf256) {
  TempDir dir;
  // 300 characters: 256 taken, one skipped, 43 read as a line of their own.
  std::string line =
      "0x00000801=" + std::string(245, 'a') + "X" + "0x00000900=" + std::string(32, 'b');
  ASSERT_EQ(line.size(), 300u);
  // The run of z takes 39 reads: 256 kept, then 37 times one skipped and 256 kept, then one
  // skipped and 234 kept. Each piece reads as address 0 with 'z' in the type column, so it neither
  // adds a record nor ends the list.
  std::string path = dir.write(
      "long.map", "#\r\n" + line + "\r\n" + std::string(10000, 'z') + "\r\n0xffffffff\r\n");
  ScopedSymbolFile f;
  Loaded l = load(f.file, path);
  EXPECT_EQ(l.status, std::nullopt);
  std::vector<std::string> symbols = list_symbols(f.file);
  ASSERT_EQ(symbols.size(), 2u);
  EXPECT_EQ(symbols[0], "0x00000801 0 " + std::string(245, 'a') + "|[auto] 0x2");
  EXPECT_EQ(symbols[1], "0x00000900 0 " + std::string(32, 'b') + "|[auto] 0x2");
  EXPECT_EQ(list_zones(f.file).size(), 0u);
}

TEST(PlainList, FilesThatEndBadlyOrCannotBeRead) {
  TempDir dir;
  struct Case {
    const char* label;
    std::string content;
    std::optional<int> status;
    std::string err;
    std::size_t symbols;
  };
  // The end of the file is fatal only once a read has had its byte to skip: the empty file returns
  // normally, a lone '#' does not. Symbols from earlier lines stay in the store. In the LF case
  // the extra 0 before each address is there for the skip to take.
  std::vector<Case> cases = {
      {"empty file", "", std::nullopt, "", 0},
      {"one byte, then the end inside the first line", "#", -1, "error in MAP file!\n", 0},
      {"last line without line end", "#\r\n0x00000801=a\r\n0x00000802=b", -1,
       "error in MAP file!\n", 1},
      {"no end line", "#\r\n0x00000801=a\r\n", -1, "error in MAP file!\n", 1},
      {"LF line ends lose each line's first byte", "#\n00x00000801=a\n00xffffffff\n", std::nullopt,
       "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = dir.write("bad.map", c.content);
    ScopedSymbolFile f;
    Loaded l = load(f.file, path);
    EXPECT_EQ(l.status, c.status);
    EXPECT_EQ(l.out, "reading mapfile " + path + "... (simple)\n");
    EXPECT_EQ(l.err, c.err);
    EXPECT_EQ(list_symbols(f.file).size(), c.symbols);
  }
  // A path that cannot be read is reported by the result alone: the program goes on, and not even
  // the "reading mapfile" line is printed.
  for (const std::string& path : {dir.file("missing.map"), dir.path().string()}) {
    SCOPED_TRACE(path);
    ScopedSymbolFile f;
    Loaded l = load(f.file, path);
    EXPECT_EQ(l.status, std::nullopt);
    EXPECT_EQ(l.result, -1);
    EXPECT_EQ(l.out + l.err, "");
  }
}

// Both formats share the line reader, leading one-byte skip included.
TEST(PlainList, LineReaderSkipsOneByteThenReadsToCrOrLf) {
  using Reader = int (*)(std::FILE*, char*, int);
  for (Reader read : {Reader{vemo_symtab_read_line}, Reader{symtab_read_line}}) {
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("Xabc\r\n\nabcdefgh\rXY\n", file);
    std::rewind(file);
    char line[8] = "-------";
    EXPECT_EQ(read(file, line, 4), 3);  // X skipped, "abc", CR consumed
    EXPECT_EQ(std::string(line, 3), "abc");
    EXPECT_EQ(read(file, line, 4), 0);  // LF skipped, LF ends an empty line
    // A result of 0 means an empty line or the end of the file; only feof tells the two apart.
    EXPECT_FALSE(std::feof(file));
    EXPECT_EQ(read(file, line, 4), 4);  // a skipped, "bcde" at the limit
    EXPECT_EQ(std::string(line, 4), "bcde");
    EXPECT_EQ(read(file, line, 4), 2);  // f skipped, "gh", CR
    EXPECT_EQ(read(file, line, 4), 1);  // X skipped, "Y", LF
    EXPECT_EQ(line[0], 'Y');
    EXPECT_EQ(read(file, line, 4), 0);  // the end of the file
    EXPECT_TRUE(std::feof(file));
    // Shorter reads overwrite just the front: "bcde", then "gh" gives "ghde", then "Y" gives
    // "Yhde". The dashes left show that no terminator is written and nothing goes past the limit
    // of 4.
    EXPECT_EQ(std::string(line, 7), "Yhde---");

    std::FILE* cut = std::tmpfile();
    std::fputs("Xab", cut);
    std::rewind(cut);
    FatalTrap trap;
    testing::internal::CaptureStderr();
    // X is skipped and the file ends after "ab", inside a line, so this end is fatal where the one
    // above returned 0.
    EXPECT_EQ(trap.status_of([&] { read(cut, line, 4); }), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "error in MAP file!\n");
    std::fclose(cut);
    std::fclose(file);
  }
}

}  // namespace
