#include "symbol_ini_reader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../tests/support/fatal_trap.h"
#include "../tests/support/temp_dir.h"
#include "store_listing_test.h"

namespace {

const char* const kC64Ini =
    "[labels]\n"
    "num=2\n"
    "n0=0,0x0801,basic_start,BASIC start line\n"
    "n1=0,0x080d,main,program entry\n"
    "[registers]\n"
    "num=2\n"
    "n0=0,0xd020,border,border colour\n"
    "n1=0,0xd021,background,background colour\n"
    "[datazones]\n"
    "num=1\n"
    "n0=0,0x0400,0x07e7,screen,screen memory\n"
    "[syscalls]\n"
    "num=1\n"
    "n0=16,0xe544,clear_screen,clears the screen,spare\n";

// Holds all four sections but no entries; a section without "num" counts as an empty list, just
// like one with num=0.
const char* const kEmptySections = "[labels]\n[registers]\nnum=0\n[datazones]\n[syscalls]\n";

struct Loaded {
  int result = 0;
  std::string out;
  std::optional<int> status;
  std::vector<std::string> symbols;
  std::vector<std::string> zones;
};

// The records are copied out as text before `f` releases the store. This happens after a fatal
// exit too, so a test can see what was added before the program would have ended.
Loaded load(const std::string& path) {
  Loaded loaded{};
  ScopedSymbolFile f;
  FatalTrap trap;
  testing::internal::CaptureStdout();
  loaded.status = trap.status_of([&] { loaded.result = sym_ini_readfile(f.file, path.c_str()); });
  loaded.out = testing::internal::GetCapturedStdout();
  loaded.symbols = list_symbols(f.file);
  loaded.zones = list_zones(f.file);
  return loaded;
}

TEST(SymbolIni, FileAddsSectionsInFixedOrder) {
  TempDir dir;
  // Sections in another order in the file: the reader's order still holds.
  std::string text = kC64Ini;
  // Moves [labels] from the front of the file to its end. The labels must still come first in the
  // store, as later records win a lookup at a shared address.
  std::string path = dir.write(
      "c64.ini", text.substr(text.find("[registers]")) + text.substr(0, text.find("[registers]")));
  ScopedSymbolFile f;
  testing::internal::CaptureStdout();
  EXPECT_EQ(sym_ini_readfile(f.file, path.c_str()), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(
      list_symbols(f.file),
      (std::vector<std::string>{
          "0x00000801 0 basic_start|BASIC start line 0x2", "0x0000080d 0 main|program entry 0x2",
          "0x0000d020 0 border|border colour 0x1", "0x0000d021 0 background|background colour 0x1",
          "0x0000e544 16 clear_screen|clears the screen 0x10000"}));
  EXPECT_EQ(list_zones(f.file),
            (std::vector<std::string>{"0x00000400-0x000007e7 0 screen|screen memory 0x4"}));
  char text_out[64];
  // No symbol lies at 0x0428, so the zone from 0x0400 names it, with 0x0428 - 0x0400 = 0x28 as the
  // offset.
  ASSERT_EQ(symbol_addr2symstr(f.file, 0x0428, 0, text_out), 0);
  EXPECT_STREQ(text_out, "screen+$0028");
  ASSERT_EQ(symbol_addr2comment(f.file, 0xd020, 0, text_out), 0);
  EXPECT_STREQ(text_out, "border colour");
  // A system call is found by its number, which the reader stores as the record's tag, and not by
  // its address 0xe544.
  Symbol* call = symbol_lookupsyscall(f.file, 16);
  ASSERT_NE(call, nullptr);
  EXPECT_STREQ(call->name, "clear_screen");
}

TEST(SymbolIni, EntriesAndNumbers) {
  struct Case {
    const char* label;
    std::string labels;  // body of [labels]
    std::vector<std::string> symbols;
    std::string out;  // with %s for the file
  };
  // The number cases cross the reader's shortcuts and its strtoul32 fallback, which must agree.
  // 0x0801, 2049 and 04001 are one address. "0x1g34" has the length of a four-digit address, but
  // 'g' sends it to the fallback, which stops there and gives 1; "08" is octal and stops at the 8,
  // giving 0; "12a" gives 12. The cases on missing keys show that a list ends at its first gap,
  // whatever "num" claims.
  std::vector<Case> cases = {
      {"one address three ways, $ is no prefix",
       "num=4\nn0=0,0x0801,a,\nn1=0,2049,b,\nn2=0,04001,c,\nn3=0,$0801,d,\n",
       {"0x00000801 0 a| 0x2", "0x00000801 0 b| 0x2", "0x00000801 0 c| 0x2", "0x00000000 0 d| 0x2"},
       ""},
      {"digits stop at the first byte that is none, whatever the form",
       "num=4\nn0=x,0x1g34,a,\nn1=9,0X0801,b,\nn2=08,0xFfFf0801,c,\nn3=12a,0x80,d,\n",
       {"0x00000001 0 a| 0x2", "0x00000801 9 b| 0x2", "0xffff0801 0 c| 0x2",
        "0x00000080 12 d| 0x2"},
       ""},
      {"numbers above 32 bits saturate",
       "num=1\nn0=0x100000000,99999999999,big,c\n",
       {"0xffffffff 4294967295 big|c 0x2"},
       ""},
      {"leading blanks skipped, inner and trailing blanks kept",
       "num=1\nn0= 7 ,  0x10 , my label ,  a, comment\n",
       {"0x00000010 7 my label |a 0x2"},
       ""},
      {"missing elements are empty, never the previous entry's",
       "num=3\nn0=1,0x10,full,comment\nn1=2,0x20\nn2=\n",
       {"0x00000010 1 full|comment 0x2", "0x00000020 2 | 0x2", "0x00000000 0 | 0x2"},
       ""},
      {"a missing key ends the list with a warning",
       "num=3\nn0=0,1,a,x\nn2=0,3,c,z\n",
       {"0x00000001 0 a|x 0x2"},
       "warning: ini file %s: couldnt find key n1 in section labels\n"},
      {"keys are matched case and all",
       "num=1\nN0=0,1,a,x\n",
       {},
       "warning: ini file %s: couldnt find key n0 in section labels\n"},
      {"a num of 0xFFFFFFFF costs one warning",
       "num=0xFFFFFFFF\nn0=0,1,a,x\nn1=0,2,b,y\n",
       {"0x00000001 0 a|x 0x2", "0x00000002 0 b|y 0x2"},
       "warning: ini file %s: couldnt find key n2 in section labels\n"},
      {"num that is no number", "num=lots\nn0=0,1,a,x\n", {}, ""},
      {"keys beyond num are not read",
       "num=1\nn0=0,1,a,x\nn1=0,2,b,y\n",
       {"0x00000001 0 a|x 0x2"},
       ""},
      {"a tab ends the value", "num=1\nn0=0,1,a,b\tc\n", {"0x00000001 0 a|b 0x2"}, ""},
      {"CR line ends", "num=1\r\nn0=0,1,a,x\r\n", {"0x00000001 0 a|x 0x2"}, ""},
  };
  TempDir dir;
  // Every list counted, as tools write them, and not.
  for (const char* others : {"[registers]\n[datazones]\n[syscalls]\n",
                             "[registers]\nnum=0\n[datazones]\nnum=0\n[syscalls]\nnum=0\n"}) {
    // Both spellings of the other sections must give identical results, because records from a
    // pass that is given up are dropped before the file is read the general way; a record left
    // behind would show up twice.
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.label) + " with " + others);
      std::string path = dir.write("one.ini", "[labels]\n" + c.labels + others);
      Loaded l = load(path);
      EXPECT_EQ(l.status, std::nullopt);
      EXPECT_EQ(l.result, 0);
      EXPECT_EQ(l.symbols, c.symbols);
      std::string out = c.out;
      if (std::size_t at = out.find("%s"); at != std::string::npos) out.replace(at, 2, path);
      // Comparing the whole output also proves that a warning is printed once, even if the file is
      // gone over twice.
      EXPECT_EQ(l.out, out);
    }
  }
}

TEST(SymbolIni, ZonesAndSystemCallsUseTheirOwnElements) {
  TempDir dir;
  // The same columns mean different things by section: the third element is a zone's end but a
  // symbol's name. A zone that ends before it starts is stored as written, and one without an end
  // gets 0. The register and the system call at 0xd020 stay two records. Elements after a system
  // call's comment are not stored.
  std::string path = dir.write("z.ini",
                               "[labels]\n[registers]\nnum=1\nn0=0,0xd020,border,reg\n"
                               "[datazones]\nnum=2\nn0=3,0x2000,0x1000,backwards,zone\n"
                               "n1=0,0x0400\n"
                               "[syscalls]\nnum=2\nn0=0x10,0xd020,call,sys,spare,more\n"
                               "n1=17,0xe000,short\n");
  Loaded l = load(path);
  EXPECT_EQ(l.status, std::nullopt);
  EXPECT_EQ(l.symbols, (std::vector<std::string>{"0x0000d020 0 border|reg 0x1",
                                                 "0x0000d020 16 call|sys 0x10000",
                                                 "0x0000e000 17 short| 0x10000"}));
  EXPECT_EQ(l.zones, (std::vector<std::string>{"0x00002000-0x00001000 3 backwards|zone 0x4",
                                               "0x00000400-0x00000000 0 | 0x4"}));
}

TEST(SymbolIni, MissingSectionsAndUnreadableFiles) {
  TempDir dir;
  struct Case {
    const char* label;
    std::string content;
    std::string missing;
    std::size_t symbols;
  };
  // Sections are needed in the reader's order, so the first one absent is the one named in the
  // error. Without [syscalls] the label has already been added when the program ends, hence the
  // count of 1.
  std::vector<Case> cases = {
      {"no syscalls", "[labels]\nnum=1\nn0=0,1,a,b\n[registers]\n[datazones]\n", "syscalls", 1},
      {"section names are case-sensitive", "[Labels]\n[registers]\n[datazones]\n[syscalls]\n",
       "labels", 0},
      {"binary junk", std::string("\x00\xff[labels\x01]\n=\n", 12), "labels", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = dir.write("part.ini", c.content);
    Loaded l = load(path);
    EXPECT_EQ(l.status, -1);
    EXPECT_EQ(l.out, "error in ini file " + path + ": couldnt find section " + c.missing + "\n");
    EXPECT_EQ(l.symbols.size(), c.symbols);
  }

  std::string empty = dir.write("empty.ini", kEmptySections);
  Loaded l = load(empty);
  EXPECT_EQ(l.status, std::nullopt);
  EXPECT_EQ(l.result, 0);
  // The text equals "0" only if nothing was printed and both lists are empty.
  EXPECT_EQ(l.out + std::to_string(l.symbols.size() + l.zones.size()), "0");

  std::string zero = dir.write("zero.ini", "");
  struct Unreadable {
    std::string path;
    std::string out;
  };
  // Unlike a missing section, an unreadable file only costs a warning and the result -1. A
  // directory gets the same warning as a missing file, while an empty file has one of its own.
  for (const Unreadable& u :
       std::vector<Unreadable>{{dir.file("missing.ini"), "warning: couldn't find .ini file %s\n"},
                               {dir.path().string(), "warning: couldn't find .ini file %s\n"},
                               {zero, "warning: .ini file %s is 0 byte long\n"}}) {
    SCOPED_TRACE(u.path);
    Loaded bad = load(u.path);
    EXPECT_EQ(bad.status, std::nullopt);
    EXPECT_EQ(bad.result, -1);
    std::string out = u.out;
    out.replace(out.find("%s"), 2, u.path);
    EXPECT_EQ(bad.out, out);
  }
}

}  // namespace
