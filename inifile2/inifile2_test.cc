/*
 * Checks the INI store and the readers that answer from a file's text by comparing results,
 * printed messages and exit statuses exactly. The earlier tests state their expected values by
 * hand. Later ones reach the same answer in two ways: tables against a walk of the lists, values
 * against a store, and a one-pass walk against indexed lookups. Standard output is captured around
 * the calls whose messages matter, and calls that may end the program run under a FatalTrap. A
 * filled store keeps its nodes until INI_Init is called on it, so a test either ends with that
 * call or leaves it to the destructor of Loaded.
 */
#include "inifile2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "../platform/memory.h"
#include "../platform/textcopy.h"
#include "../tests/support/fatal_trap.h"
#include "../tests/support/temp_dir.h"
#include "ini_linear_test.h"

namespace {

// The two vectors run in parallel: items[i] holds the key and value pairs of the section names[i],
// both in list order.
struct Sections {
  std::vector<std::string> names;
  std::vector<std::vector<std::pair<std::string, std::string>>> items;
};

// Follows the next links directly instead of calling the lookups, so what it returns shows order
// and duplicates as the nodes hold them, whatever the lookup tables say.
Sections dump(const IniStore& store) {
  Sections out;
  for (const IniSection* s = store.sections; s != nullptr; s = s->next) {
    out.names.emplace_back(s->name);
    // A section without entries still gets its empty vector here, which keeps items in step with
    // names. The reference holds only until the next emplace_back on out.items, so it must not
    // outlive this turn of the loop.
    auto& entries = out.items.emplace_back();
    for (const IniItem* i = s->items; i != nullptr; i = i->next)
      entries.emplace_back(i->key, i->value);
  }
  return out;
}

// Reads `content` as a file into a fresh store; stdout is returned too.
struct Loaded {
  IniStore store{};
  int result = 0;
  std::string output;
  // INI_Init releases the nodes, also when a failed ASSERT leaves the test early. The object is
  // passed by reference because a copy would point at the same nodes and release them a second
  // time.
  ~Loaded() { INI_Init(store, ""); }
};

// The file is always called test.ini, which is why expected messages can rebuild its path with
// dir.file("test.ini"). The capture spans the read alone, so output holds nothing but its
// warnings.
void load(Loaded& loaded, const TempDir& dir, std::string_view content) {
  std::string path = dir.write("test.ini", content);
  testing::internal::CaptureStdout();
  loaded.result = INI_ReadFile(path.c_str(), loaded.store);
  loaded.output = testing::internal::GetCapturedStdout();
}

// The second [target] continues the first, and its key is "cpu " with a blank, so it stands beside
// "cpu" instead of replacing its value.
constexpr std::string_view kToolkitIni =
    "; toolkit settings\n"
    "[target]\n"
    "cpu=6510\n"
    "\n"
    "[symbols]\n"
    "num=2\n"
    "n0=c64.ini\n"
    "n1=kernal.map,extra\n"
    "[roms]\n"
    "num=0x1\n"
    "n0=kernal.rom, 0, 0xe000\n"
    "[target]\n"
    "cpu = arm7\n";

TEST(IniReadFile, SectionsEntriesListsAndNumbersReadBackByKey) {
  TempDir dir;
  Loaded ini;
  load(ini, dir, kToolkitIni);
  ASSERT_EQ(ini.result, 0);
  EXPECT_EQ(ini.output, "");
  // Entry lines are counted over the whole file: one in the first [target], three in [symbols],
  // two in [roms] and one in the second [target] make 7.
  EXPECT_EQ(ini.store.entrycount, 7);
  Sections s = dump(ini.store);
  ASSERT_EQ(s.names, (std::vector<std::string>{"target", "symbols", "roms"}));
  using Entries = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(s.items[0], (Entries{{"cpu", "6510"}, {"cpu ", " arm7"}}));

  char value[INI_TEXTSIZE] = "stale";
  EXPECT_EQ(INI_GetSValue(ini.store, value, "target", "cpu"), 0);
  EXPECT_STREQ(value, "6510");
  EXPECT_EQ(INI_GetNValue(ini.store, "symbols", "num"), 2u);
  EXPECT_EQ(INI_GetNValue(ini.store, "roms", "num"), 1u);

  // The letters mark slots that a call must leave alone: with room for one element,
  // "kernal.map,extra" fills slot 0 and slot 1 keeps its "y".
  char slots[3][INI_TEXTSIZE] = {"x", "y", "z"};
  EXPECT_EQ(INI_GetSArray(ini.store, slots, 1, "symbols", "n1"), 1);
  EXPECT_STREQ(slots[0], "kernal.map");
  EXPECT_STREQ(slots[1], "y");
  EXPECT_EQ(INI_GetSArray(ini.store, slots, 3, "roms", "n0"), 3);
  EXPECT_STREQ(slots[0], "kernal.rom");
  EXPECT_STREQ(slots[1], "0");
  EXPECT_STREQ(slots[2], "0xe000");

  // "kernal.rom" starts with no digit and converts to 0, "0" gives 0, and 0xe000 gives 57344. The
  // list has three elements, so the fourth number keeps its 9.
  std::int32_t numbers[4] = {9, 9, 9, 9};
  EXPECT_EQ(INI_GetNArray(ini.store, numbers, 4, "roms", "n0"), 3);
  EXPECT_EQ(numbers[0], 0);
  EXPECT_EQ(numbers[1], 0);
  EXPECT_EQ(numbers[2], 57344);
  EXPECT_EQ(numbers[3], 9);

  // A missing key is reported differently by each operation: the single value is emptied and gives
  // -1, the text array keeps its old slots and gives -1, and the number array gives 0, the same as
  // an empty list.
  EXPECT_EQ(INI_GetSValue(ini.store, value, "roms", "n5"), -1);
  EXPECT_STREQ(value, "");
  EXPECT_EQ(INI_GetSArray(ini.store, slots, 3, "roms", "n5"), -1);
  EXPECT_STREQ(slots[0], "kernal.rom");
  EXPECT_EQ(INI_GetNArray(ini.store, numbers, 4, "roms", "n5"), 0);
}

TEST(IniReadFile, MissingSectionEndsTheProgramForEveryLookup) {
  TempDir dir;
  Loaded ini;
  load(ini, dir, kToolkitIni);
  std::string expected =
      "error in ini file " + dir.file("test.ini") + ": couldnt find section video\n";
  FatalTrap trap;
  char value[INI_TEXTSIZE];
  char slots[1][INI_TEXTSIZE];
  std::int32_t numbers[1];
  // Each lookup is wrapped in a closure so that it can run under the trap by itself. The key "x"
  // is never reached, as the missing section ends the call first.
  std::vector<std::function<void()>> lookups = {
      [&] { INI_GetSValue(ini.store, value, "video", "x"); },
      [&] { INI_GetNValue(ini.store, "video", "x"); },
      [&] { INI_GetSArray(ini.store, slots, 1, "video", "x"); },
      [&] { INI_GetNArray(ini.store, numbers, 1, "video", "x"); },
  };
  for (auto& lookup : lookups) {
    // Capturing anew for each lookup shows that every one of them prints the message once and in
    // full, not merely that it appeared somewhere.
    testing::internal::CaptureStdout();
    std::optional<int> status = trap.status_of(lookup);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
    EXPECT_EQ(status, -1);
  }
}

// The store is filled first, so that a read which cleared it before finding the file unusable
// would show up as a lost section or a changed file name.
TEST(IniReadFile, FailedReadsWarnAndLeaveTheStoreAlone) {
  TempDir dir;
  Loaded ini;
  load(ini, dir, "[keep]\nk=v\n");
  ASSERT_EQ(ini.result, 0);

  struct Case {
    std::string path;
    std::string warning;
  };
  std::string empty = dir.write("empty.ini", "");
  // A directory exists but is no regular file, so it must get the warning of a missing file and
  // not the one about length 0.
  std::filesystem::create_directory(dir.path() / "dir.ini");
  std::vector<Case> cases = {
      {dir.file("missing.ini"),
       "warning: couldn't find .ini file " + dir.file("missing.ini") + "\n"},
      {empty, "warning: .ini file " + empty + " is 0 byte long\n"},
      {dir.file("dir.ini"), "warning: couldn't find .ini file " + dir.file("dir.ini") + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    testing::internal::CaptureStdout();
    EXPECT_EQ(INI_ReadFile(c.path.c_str(), ini.store), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.warning);
    EXPECT_EQ(dump(ini.store).names, std::vector<std::string>{"keep"});
    EXPECT_STREQ(ini.store.filename, dir.file("test.ini").c_str());
  }

  // A store that was never filled names no file in the section error.
  IniStore fresh{};
  // This capture only swallows the warning of the failed read, which the loop above has already
  // compared.
  testing::internal::CaptureStdout();
  INI_ReadFile(cases[0].path.c_str(), fresh);
  testing::internal::GetCapturedStdout();
  FatalTrap trap;
  char value[INI_TEXTSIZE];
  testing::internal::CaptureStdout();
  EXPECT_EQ(trap.status_of([&] { INI_GetSValue(fresh, value, "target", "cpu"); }), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "error in ini file : couldnt find section target\n");
}

// The dialect as users meet it: each row is a file and what the store holds.
TEST(IniReadFile, DialectEdges) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  // sections and items are parallel, as in Sections. entrycount can exceed the number of pairs,
  // because dropped entries and repeated keys are counted too.
  struct Case {
    const char* name;
    std::string content;
    std::vector<std::string> sections;
    std::vector<Entries> items;
    int entrycount;
  };
  // 300 characters is well past the 255 a field can hold, so these texts must come back cut,
  // without the excess spilling into the next entry.
  const std::string long_value(300, 'v');
  const std::string long_key(300, 'k');
  // For "k=1\nl=2\nk=3" the store ends with k=3 before l=2, yet counts 3 entry lines. The split
  // literal after \x01 keeps the compiler from reading "cd" as more hex digits, and the explicit
  // length 10 carries the text past its NUL byte.
  std::vector<Case> cases = {
      {"blank lines, spaces, comments", "\n   \n; a\n  ; b\r\n\r\n", {}, {}, 0},
      {"CR line ends", "[a]\rk=1\rl=2\r", {"a"}, {{{"k", "1"}, {"l", "2"}}}, 2},
      {"CR LF line ends", "[a]\r\nk=1\r\n", {"a"}, {{{"k", "1"}}}, 1},
      {"indented with spaces", "  [a]\n   k=1\n", {"a"}, {{{"k", "1"}}}, 1},
      {"tab-indented comment is an entry", "[a]\n\t; c=d\n", {"a"}, {{{"\t; c", "d"}}}, 1},
      {"tab ends a value", "[a]\nk=one\ttwo\n", {"a"}, {{{"k", "one"}}}, 1},
      {"value keeps spaces, ';', '=', quotes",
       "[a]\nk= x ;y=\"z\" \n",
       {"a"},
       {{{"k", " x ;y=\"z\" "}}},
       1},
      {"last value wins, first place kept",
       "[a]\nk=1\nl=2\nk=3\n",
       {"a"},
       {{{"k", "3"}, {"l", "2"}}},
       3},
      {"header repeats continue the section",
       "[a]\nk=1\n[b]\n[a]\nl=2\n",
       {"a", "b"},
       {{{"k", "1"}, {"l", "2"}}, {}},
       2},
      {"entries before any header are dropped", "k=1\n[a]\n", {"a"}, {{}}, 1},
      {"empty header drops entries", "[a]\n[]\nk=1\n[b]\nl=2\n", {"a", "b"}, {{}, {{"l", "2"}}}, 2},
      {"line starting with '=' is dropped", "[a]\n=1\n", {"a"}, {{}}, 1},
      {"blanks in brackets are part of the name", "[ a ]\n", {" a "}, {{}}, 0},
      {"text after ']' is ignored", "[a] junk\nk=1\n", {"a"}, {{{"k", "1"}}}, 1},
      {"header without ']' swallows the rest", "[a\nk=1\n", {"a\nk=1\n"}, {{}}, 0},
      {"key without '=' runs to the next '='",
       "[a]\nfoo\nbar=1\n",
       {"a"},
       {{{"foo\nbar", "1"}}},
       1},
      {"last line key without '='", "[a]\nk=1\ntail", {"a"}, {{{"k", "1"}, {"tail", ""}}}, 2},
      {"value cut at 255",
       "[a]\nk=" + long_value + "\nl=2\n",
       {"a"},
       {{{"k", long_value.substr(0, 255)}, {"l", "2"}}},
       2},
      {"key cut at 255", "[a]\n" + long_key + "=1\n", {"a"}, {{{long_key.substr(0, 255), "1"}}}, 1},
      {"control byte ends a value",
       std::string("[a]\nk=ab\x01"
                   "cd\nl=\x80x\n"),
       {"a"},
       {{{"k", "ab"}, {"l", ""}}},
       2},
      {"NUL inside a key cuts it", std::string("[a]\nk\0x=1\n", 10), {"a"}, {{{"k", "1"}}}, 1},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh store for each row keeps the sections of one file from showing up in the next
    // comparison.
    Loaded ini;
    load(ini, dir, c.content);
    EXPECT_EQ(ini.result, 0);
    EXPECT_EQ(ini.output, "");
    Sections s = dump(ini.store);
    EXPECT_EQ(s.names, c.sections);
    EXPECT_EQ(s.items, c.items);
    EXPECT_EQ(ini.store.entrycount, c.entrycount);
  }
}

TEST(IniLookups, ListsAndNumbers) {
  IniStore store{};
  INI_Init(store, "mem");
  ASSERT_NE(INI_AddSection(store, "s"), nullptr);
  struct ArrayCase {
    const char* value;
    int maxcount;
    int result;
    std::vector<std::string> elements;
  };
  // A comma at the very end opens no element, so "a," gives 1. In "a, " a byte still follows the
  // comma, so a second element begins, its blank is skipped, and it is empty: 2.
  std::vector<ArrayCase> arrays = {
      {"a, b ,c", 3, 3, {"a", "b ", "c"}},
      {"a,,b", 3, 3, {"a", "", "b"}},
      {"a,", 3, 1, {"a"}},
      {"a, ", 3, 2, {"a", ""}},
      {"a,b,c,d", 3, 3, {"a", "b", "c"}},
      {"", 3, 0, {}},
      {"a,b", 0, 0, {}},
      {"a,b", -4, 0, {}},
  };
  for (const ArrayCase& c : arrays) {
    SCOPED_TRACE(c.value);
    // Every row sets the same key, so this replaces the value in place and the section keeps a
    // single entry k.
    INI_AddItem2Section(store, "s", "k", c.value);
    char slots[3][INI_TEXTSIZE] = {"#", "#", "#"};
    ASSERT_EQ(INI_GetSArray(store, slots, c.maxcount, "s", "k"), c.result);
    // Slots below the result must hold the elements; the rest must still show the "#" they started
    // with. Elements are only indexed below c.result, since a row lists no more than that.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(std::string(slots[i]),
                i < c.result ? c.elements[static_cast<std::size_t>(i)] : "#");
    }
  }

  struct NumberCase {
    const char* value;
    std::uint32_t unsigned_value;
    std::int32_t signed_value;
  };
  // The signed column tells clamping from truncation: the low 32 bits of 0x1FFFFFFFF are all ones,
  // so truncating would give -1 where INT32_MAX is expected. "-1" itself must stay -1 when signed
  // and become 0xFFFFFFFF when unsigned.
  std::vector<NumberCase> numbers = {
      {"0x1000", 4096, 4096},
      {"010", 8, 8},
      {"12k", 12, 12},
      {"abc", 0, 0},
      {"", 0, 0},
      {" 7", 7, 7},
      {"-1", 0xFFFFFFFFu, -1},
      {"4294967295", 0xFFFFFFFFu, INT32_MAX},
      {"0x1FFFFFFFF", 0xFFFFFFFFu, INT32_MAX},
      {"99999999999999999999999", 0xFFFFFFFFu, INT32_MAX},
  };
  for (const NumberCase& c : numbers) {
    SCOPED_TRACE(c.value);
    INI_AddItem2Section(store, "s", "n", c.value);
    EXPECT_EQ(INI_GetNValue(store, "s", "n"), c.unsigned_value);
    // 77 occurs in no row, so it shows whether the slot was written. An empty value has no
    // elements: the count is 0 and the 77 stays.
    std::int32_t value = 77;
    EXPECT_EQ(INI_GetNArray(store, &value, 1, "s", "n"), c.value[0] == '\0' ? 0 : 1);
    EXPECT_EQ(value, c.value[0] == '\0' ? 77 : c.signed_value);
  }
  EXPECT_EQ(INI_GetNValue(store, "s", "missing"), 0u);
  INI_Init(store, "");
}

TEST(IniLookups, ValuesAreCutToTheCallersBuffer) {
  IniStore store{};
  INI_Init(store, "mem");
  INI_AddSection(store, "target");
  // The value is cut twice: from 300 characters to 255 when stored, then to 15 when copied into
  // the 16 bytes of small.
  INI_AddItem2Section(store, "target", "cpu", std::string(300, 'x'));
  char small[16];
  // With every byte set to '#', the only terminator in small can be one the call writes. Reading
  // back exactly 15 characters places it in the last byte.
  std::memset(small, '#', sizeof small);
  char guard[8] = "guard";
  EXPECT_EQ(INI_GetSValue(store, small, "target", "cpu"), 0);
  EXPECT_EQ(std::string(small), std::string(15, 'x'));
  EXPECT_STREQ(guard, "guard");
  INI_Init(store, "");
}

TEST(IniStoreEdits, AddOperationsRefuseEmptyNames) {
  IniStore store{};
  INI_Init(store, "mem");
  EXPECT_EQ(INI_AddSection(store, ""), nullptr);
  EXPECT_EQ(INI_AddItem2Section(store, "nosuch", "k", "v"), nullptr);
  IniSection* s = INI_AddSection(store, "s");
  // Adding a name that exists must give back the same node, not just an equal one, since callers
  // hold on to these links.
  EXPECT_EQ(INI_AddSection(store, "s"), s);
  EXPECT_EQ(INI_AddItem2Section(store, "s", "", "v"), nullptr);
  EXPECT_EQ(INI_AddItem2Section(store, "", "k", "v"), nullptr);
  IniItem* item = INI_AddItem2Section(store, "s", "k", "v");
  // The entry is changed in place, so the link taken at the first add sees the new value in the
  // next check.
  EXPECT_EQ(INI_AddItem2Section(store, "s", "k", "w"), item);
  EXPECT_STREQ(item->value, "w");
  EXPECT_EQ(INI_FindItem(store, nullptr, "k"), nullptr);
  // Keys are compared with case, so "K" does not find "k".
  EXPECT_EQ(INI_FindItem(store, s, "K"), nullptr);
  // From here on s and item point to released nodes and must not be used.
  INI_Init(store, "");
  EXPECT_EQ(store.sections, nullptr);
}

TEST(IniLookups, ListEntriesEmptyEverySlotFirst) {
  IniStore store{};
  INI_Init(store, "mem.ini");
  INI_AddSection(store, "list");
  INI_AddItem2Section(store, "list", "n0", "a,b,c");
  // The index is written in decimal behind "n", so 12 looks for "n12". The numbers between are
  // absent, which does not hinder a direct fetch.
  INI_AddItem2Section(store, "list", "n12", " x");
  char slots[3][INI_TEXTSIZE] = {"old", "old", "old"};
  EXPECT_EQ(INI_GetListEntry(store, "list", 0, slots, 3), 0);
  EXPECT_STREQ(slots[2], "c");
  // The slots still hold a, b and c from the fetch before. " x" has one element, so the other two
  // must read as empty.
  EXPECT_EQ(INI_GetListEntry(store, "list", 12, slots, 3), 0);
  EXPECT_STREQ(slots[0], "x");
  EXPECT_STREQ(slots[1], "");
  EXPECT_STREQ(slots[2], "");
  testing::internal::CaptureStdout();
  // The largest 32-bit index must be printed unsigned, as n4294967295, and fail at once with -1.
  EXPECT_EQ(INI_GetListEntry(store, "list", 4294967295u, slots, 3), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "warning: ini file mem.ini: couldnt find key n4294967295 in section list\n");
  INI_Init(store, "");
}

// Files of few distinct names, so that sections and keys recur, with names
// cut at 255 characters and at NUL bytes, empty names, entries before any
// header and headers without ']'.
std::string random_ini(std::mt19937& random) {
  // Gives 0 to n-1. The standard does not fix how a uniform_int_distribution maps the generator's
  // numbers, so the same seed can produce other files with another library.
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto name = [&]() -> std::string {
    switch (pick(9)) {
      case 0:
        // Lengths run from 250 to 261. Those of 255 and more all become the same 255 characters
        // once stored, so names that differ in the file meet as duplicates.
        return std::string(250 + static_cast<std::size_t>(pick(12)), 'L');
      case 1:
        return std::string("k\0") + std::to_string(pick(3));
      case 2:
        return "";
      case 3:
        return " n" + std::to_string(pick(4));
      case 4: {  // near the numbered keys: "n", "n07", "n12345678901", "n3x"
        // n4294967296 is one more than a 32-bit index can hold: wrapped to 32 bits it would be
        // taken for n0. n07 must likewise stay apart from n7.
        static const char* const odd[] = {"n", "n07", "n12345678901", "n3x", "n4294967296"};
        return odd[pick(5)];
      }
      default:
        return "n" + std::to_string(pick(6));
    }
  };
  std::string text;
  // Draws 0 to 59 lines, so the text can also be empty. Half of the lines on average are entries;
  // the rest are closed headers, open headers and comments.
  for (int line = pick(60); line > 0; --line) {
    switch (pick(6)) {
      case 0:
        text += "[" + name() + "]";
        break;
      case 1:
        text += "[" + name();  // no ']': the header takes the following lines
        break;
      case 2:
        text += "; comment";
        break;
      default:
        text += name() + "=" + name();
        break;
    }
    text += pick(4) == 0 ? "\r\n" : "\n";
  }
  return text;
}

TEST(IniIndex, AnswersAsAWalkOfTheLists) {
  TempDir dir;
  std::mt19937 random(12);
  // 255 characters can match a stored name that was cut, while 256 cannot. The probes with a NUL
  // byte must find nothing, even where the text before the NUL is itself a stored name.
  const std::vector<std::string> probes = {"",
                                           "n0",
                                           "n1",
                                           std::string(255, 'L'),
                                           std::string(256, 'L'),
                                           std::string("k\0", 2) + "1",
                                           std::string("n1\0", 3)};
  for (int round = 0; round < 400; ++round) {
    Loaded loaded;
    // The result is not checked, because an empty random text is refused with -1. The comparison
    // then runs on a store without sections.
    load(loaded, dir, random_ini(random));
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(ini_linear_agrees(loaded.store, probes));
    // Adds after the read extend the same tables.
    INI_AddSection(loaded.store, "added");
    INI_AddItem2Section(loaded.store, "added", "n" + std::to_string(round % 5), "v");
    // This changes or appends n0 where the random file made a section n1. Elsewhere it returns
    // nullptr and changes nothing, so both paths come up over the rounds.
    INI_AddItem2Section(loaded.store, "n1", "n0", "again");
    ASSERT_TRUE(ini_linear_agrees(loaded.store, probes));
  }
}

TEST(IniIndex, ListsExtendedByHandAreIndexedAgain) {
  IniStore store{};
  INI_Init(store, "mem");
  IniSection* first = INI_AddSection(store, "s");
  INI_AddItem2Section(store, "s", "k", "v");
  // This lookup puts the tables to use before the lists are extended, so the lookups below have to
  // notice nodes the tables did not know.
  ASSERT_NE(INI_FindItem(store, first, "k"), nullptr);
  // The node joins the store's list and is released with it by INI_Init, so it is not released
  // here. Its next and items are not set, so the walks rely on platform_new leaving them null.
  IniSection* extra = platform_new<IniSection>();
  text_copy(extra->name, "t");
  // first is the only section and k its only entry, so both new nodes are linked at the tail, the
  // one place where extending by hand is allowed for.
  first->next = extra;
  IniItem* item = platform_new<IniItem>();
  text_copy(item->key, "late");
  first->items->next = item;
  EXPECT_EQ(INI_FindSection(store, "t"), extra);
  EXPECT_EQ(INI_FindItem(store, first, "late"), item);
  EXPECT_TRUE(ini_linear_agrees(store));
  INI_Init(store, "");
}

TEST(IniIndex, LongListsAreReadInFull) {
  TempDir dir;
  std::string text = "[labels]\nnum=20000\n";
  for (int i = 0; i < 20000; ++i)
    text += "n" + std::to_string(i) + "=0," + std::to_string(i) + "\n";
  text += "n5=again\n";  // the last value wins, in the first place
  Loaded loaded;
  load(loaded, dir, text);
  char slots[2][INI_TEXTSIZE];
  for (std::uint32_t i = 0; i < 20000; ++i) {
    ASSERT_EQ(INI_GetListEntry(loaded.store, "labels", i, slots, 2), 0);
    // Entry 5 now holds "again", a single element, so its second slot is empty. Every other entry
    // has its own number there, as in "0,7" for n7.
    ASSERT_EQ(std::string(slots[1]), i == 5 ? "" : std::to_string(i)) << i;
  }
  EXPECT_STREQ(slots[0], "0");
  // The num line, the 20000 numbered entries and the repeated n5 make 20002, though the repeat
  // adds no node.
  EXPECT_EQ(loaded.store.entrycount, 20002);
  // num is the first node and n0 the second, so the list keeps file order.
  const IniItem* second = loaded.store.sections->items->next;
  EXPECT_STREQ(second->key, "n0");
}

}  // namespace

namespace {
// Every lookup a list reader makes, answered by a store and by the values
// read from the same file: the number of `key` and entries 0..count-1 of
// each section, with what the calls printed and how they ended.
std::string answers(
    const std::function<std::uint32_t(std::string_view, std::string_view)>& nvalue,
    const std::function<int(std::string_view, std::uint32_t, char (*)[INI_TEXTSIZE], int)>& entry,
    const std::vector<std::string>& sections) {
  std::string out;
  FatalTrap trap;
  for (const std::string& section : sections) {
    testing::internal::CaptureStdout();
    // For a missing section nvalue ends the call before anything is appended to out, so the record
    // holds just the error message and the exit status.
    std::optional<int> status = trap.status_of([&] {
      out += section + " num=" + std::to_string(nvalue(section, "num")) +
             " x=" + std::to_string(nvalue(section, "x")) + "\n";
      // The indices mix entries that exist with gaps, and reach beyond the signed 32-bit range
      // with 4000000000. A missing one prints a warning and the loop goes on, as the sections are
      // probed and not walked to their end.
      for (std::uint32_t i : {0u, 1u, 2u, 3u, 7u, 1500u, 5000u, 4000000000u}) {
        char slots[3][INI_TEXTSIZE];
        // The leftover must be gone after every call. The other two slots are not set at all, so
        // printing them relies on the call emptying each slot even when it returns -1.
        std::strcpy(slots[2], "old");
        const int result = entry(section, i, slots, 3);
        out += " n" + std::to_string(i) + ":" + std::to_string(result) + "[" + slots[0] + "|" +
               slots[1] + "|" + slots[2] + "]";
      }
    });
    // The messages are added after all results of the section, so both sides must print the same
    // warnings in the same order.
    out += testing::internal::GetCapturedStdout();
    if (status) out += "exit " + std::to_string(*status) + "\n";
  }
  return out;
}
}  // namespace

TEST(IniValues, AnswerAsAStoreOfTheSameFile) {
  const std::string many = [] {
    // Large enough to be mapped rather than read.
    std::string text = "[big]\nnum=10001\n";
    // The entries run from n10000 down to n0, so the place of an entry in the file does not match
    // its number and a reader cannot count its way to it.
    for (int i = 10000; i >= 0; --i)
      text += "n" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    return text;
  }();
  const std::vector<std::string> files = {
      std::string(kToolkitIni),
      "[a]\nn0=first\nn1=x,y\nn0=second, z ,w\nnum=0x2\n[b]\nn1=b\n[a]\nn2=again\n",
      "before=dropped\n[]\nn0=nowhere\n[s]\r\nn0=cr\r\nn01=lead\r\nn3=gap\r\nx=\r\n",
      "[s]\nn5000=far\nn0=near\nn4000000000=huge\n\tn1=tab\nn1 =space\n",
      "[s]\nn1=x\nn0",  // an entry without '=' at the end of the file
      std::string("[b]\nn0\0junk\nn1=a\nn2\n", 18),
      "[s]\nn0=" + std::string(300, 'v') +
          "\nn1=a\x01"
          "b,c\n[t" +
          std::string(300, 't') + "]\n",
      many,
  };
  // Most files lack most of these sections, so the comparison covers the fatal path as well. "a"
  // comes twice, to ask again after other sections, and a missing one, were looked up.
  const std::vector<std::string> sections = {"a", "b", "s", "t", "symbols", "big", "missing", "a"};
  for (const std::string& content : files) {
    TempDir dir;
    const std::string path = dir.write("test.ini", content);
    IniStore store{};
    testing::internal::CaptureStdout();
    ASSERT_EQ(INI_ReadFile(path.c_str(), store), 0);
    IniValues* values = INI_ReadValues(path.c_str());
    ASSERT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(values, nullptr);
    // Both readers get the same path, so the file name in their messages agrees and the two texts
    // can be compared whole.
    const std::string from_store =
        answers([&](std::string_view s, std::string_view k) { return INI_GetNValue(store, s, k); },
                [&](std::string_view s, std::uint32_t i, char(*slots)[INI_TEXTSIZE], int n) {
                  return INI_GetListEntry(store, s, i, slots, n);
                },
                sections);
    const std::string from_values = answers(
        [&](std::string_view s, std::string_view k) { return INI_GetNValue(*values, s, k); },
        [&](std::string_view s, std::uint32_t i, char(*slots)[INI_TEXTSIZE], int n) {
          return INI_GetListEntry(*values, s, i, slots, n);
        },
        sections);
    EXPECT_EQ(from_values, from_store) << content.substr(0, 200);
    INI_ReleaseValues(values);
    INI_Init(store, "");
  }
}

TEST(IniValues, FailedReadsWarnAsTheStoreDoes) {
  TempDir dir;
  const std::string empty = dir.write("empty.ini", "");
  // One path for each kind of refusal: a file of length 0, a name that does not exist, and a
  // directory. The store stays empty here, so there is nothing to release.
  for (const std::string& path : {empty, dir.file("absent.ini"), dir.path().string()}) {
    IniStore store{};
    testing::internal::CaptureStdout();
    EXPECT_EQ(INI_ReadFile(path.c_str(), store), -1);
    const std::string from_store = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    EXPECT_EQ(INI_ReadValues(path.c_str()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), from_store);
  }
  INI_ReleaseValues(nullptr);
}

namespace {
// When result is 0, general belongs to whoever called walk and has to be released. entries may
// then hold only a first part of the file.
struct Walked {
  int result = 0;
  std::string entries;  // "list:element|element|...;" in the order taken
  IniValues* general = nullptr;
};

Walked walk(const std::string& path, std::span<const IniList> lists) {
  Walked walked;
  // The lambda captures nothing, as it must to convert to the plain function pointer IniListTake;
  // the text it appends to comes in through context.
  auto take = [](void* context, std::size_t list, const std::string_view* elements) {
    std::string& out = *static_cast<std::string*>(context);
    out += std::to_string(list) + ":";
    // Three elements are printed for every list, so a list that takes two relies on a third view
    // being there and empty.
    for (int i = 0; i < 3; ++i) out += std::string(elements[i]) + "|";
    out += ";";
  };
  walked.result = INI_WalkLists(path.c_str(), lists, take, &walked.entries, &walked.general);
  return walked;
}
}  // namespace

TEST(IniWalkLists, WalksFilesOfTheListsAloneAndHandsTheRestToTheGeneralReader) {
  // The order counts: a file must hold [a] before [b] to be walked.
  constexpr IniList kLists[] = {{"a", 3}, {"b", 2}};
  struct Case {
    std::string content;
    int result;
  };
  // The first row is taken as "0:x|y |z|;0:|||;1:p|q||;": w is beyond the three elements of list
  // a, n1 is empty, and r is beyond the two of list b.
  const std::vector<Case> cases = {
      {"[a]\nnum=2\nn0=x, y ,z,w\nn1=\n[b]\nnum=1\nn0=p,q,r\n", 1},
      {"; made by hand\r\n[a]\r\n num=1\r\n\r\nn0=one\r\n[b] tail\r\nnum=0\r\n; end\r\n", 1},
      {"[a]\nnum=1\nn0=" + std::string(300, 'v') + "\x01,rest\n[b]\nnum=0\n", 1},
      {"[a]\nnum=3\nn0=" + std::string(20, 'a') + ",  " + std::string(20, 'b') +
           "\t,after\nn1=a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q\nn2= , ,,\n[b]\nnum=2\nn0=x,\nn1=,\n",
       1},
      {[] {
         std::string text = "[a]\nnum=0\n[b]\nnum=1001\n";
         for (int i = 0; i <= 1000; ++i)
           text += "n" + std::to_string(i) + "=" + std::to_string(i) + "\n";
         return text;
       }(),
       1},
      // Entries parted by more than a line feed, and a last one at the file's end.
      {"[a]\nnum=4\nn0=x\n\nn1=y\n  n2=z\n; between\nn3=w\n[b]\nnum=1\nn0=last", 1},
      // Each of these is read the general way.
      {"[b]\nnum=0\n[a]\nnum=0\n", 0},              // out of order
      {"[a]\nnum=2\nn0=x\n[b]\nnum=0\n", 0},        // fewer entries than counted
      {"[a]\nnum=1\nn0=x\nn0=y\n[b]\nnum=0\n", 0},  // a key twice
      {"[a]\nnum=1\nn0=x\nn1=y\n[b]\nnum=0\n", 0},  // more entries than counted
      {"[a]\nn0=x\nnum=1\n[b]\nnum=0\n", 0},        // the count behind the entries
      {"[a]\nnum=0x1\nn0=x\n[b]\nnum=0\n", 0},      // a count not in plain decimal
      {"[a]\nnum=01\nn0=x\n[b]\nnum=0\n", 0},
      {"[a]\nnum=0\n[b]\nnum=0\n[c]\n", 0},         // another section
      {"[a]\nnum=0\n", 0},                          // a list missing
      {"x=1\n[a]\nnum=0\n[b]\nnum=0\n", 0},         // an entry before the first header
      {"[a]\nnum=1\nn0\n[b]\nnum=0\n", 0},          // an entry without '='
      {"[a]\nnum=0\n[a]\nnum=0\n[b]\nnum=0\n", 0},  // a section twice
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.write("lists.ini", c.content);
    testing::internal::CaptureStdout();
    Walked walked = walk(path, kLists);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.content;
    ASSERT_EQ(walked.result, c.result) << c.content;
    // After a 0 the entries taken so far are to be discarded, so they are not compared; only the
    // general values handed over are checked and released.
    if (c.result == 0) {
      ASSERT_NE(walked.general, nullptr);
      INI_ReleaseValues(walked.general);
      continue;
    }
    // A walk hands over what the general reader finds.
    IniValues* values = INI_ReadValues(path.c_str());
    ASSERT_NE(values, nullptr);
    std::string expected;
    // Rebuilds the walk's record from single lookups, in the order of the lists and then of the
    // indices, which is the order a walkable file has.
    for (std::size_t list = 0; list < std::size(kLists); ++list) {
      const std::uint32_t num = INI_GetNValue(*values, kLists[list].section, "num");
      for (std::uint32_t i = 0; i < num; ++i) {
        // The views are new for each entry, so e[2] is empty for list b, where the call fills only
        // two, and matches the third element of the walk.
        std::string_view e[INI_LIST_ELEMENTS];
        ASSERT_EQ(INI_GetListElements(*values, kLists[list].section, i, e, kLists[list].elements),
                  0);
        expected += std::to_string(list) + ":";
        for (int k = 0; k < 3; ++k) expected += std::string(e[k]) + "|";
        expected += ";";
      }
    }
    EXPECT_EQ(walked.entries, expected) << c.content;
    INI_ReleaseValues(values);
  }
}

TEST(IniWalkLists, UnreadableFilesWarnAsTheGeneralReaderDoes) {
  TempDir dir;
  const std::string empty = dir.write("empty.ini", "");
  constexpr IniList kLists[] = {{"a", 1}};
  for (const std::string& path : {empty, dir.file("absent.ini"), dir.path().string()}) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(INI_ReadValues(path.c_str()), nullptr);
    const std::string expected = testing::internal::GetCapturedStdout();
    testing::internal::CaptureStdout();
    Walked walked = walk(path, kLists);
    EXPECT_EQ(walked.result, -1);
    // general starts as nullptr in Walked, so this shows that a failed walk hands over nothing
    // that would need releasing.
    EXPECT_EQ(walked.general, nullptr);
    EXPECT_EQ(walked.entries, "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected);
  }
}
