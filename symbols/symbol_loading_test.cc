#include "symbol_loading.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "../frontend/program_paths.h"
#include "../frontend/settings.h"
#include "../inifile2/inifile2.h"
#include "../platform/textcopy.h"
#include "../tests/support/fatal_trap.h"
#include "../tests/support/temp_dir.h"
#include "store_listing_test.h"

namespace {

TEST(SymbolLoading, GuessesTheTypeFromAThreeLetterExtension) {
  struct Case {
    const char* path;
    int type;
  };
  // The search for the last dot covers the whole path, so "dir.map/syms" takes "map" from the
  // directory name. At most three characters count, which makes "game.mapx" a plain list. With no
  // dot the extension starts at the second character: "xmapfile" gives "map", and "x" gives an
  // empty one.
  for (const Case& c : std::vector<Case>{{"labels.ini", SYMFILE_INI},
                                         {"game.map", SYMFILE_PLAINLIST},
                                         {"GAME.MAP", SYMFILE_INI},
                                         {"game.txt", SYMFILE_INI},
                                         {"game.mapx", SYMFILE_PLAINLIST},
                                         {"game.m", SYMFILE_INI},
                                         {"game.", SYMFILE_INI},
                                         {"old.dir/syms", SYMFILE_INI},
                                         {"dir.map/syms", SYMFILE_PLAINLIST},
                                         {".map", SYMFILE_PLAINLIST},
                                         {".ini.txt", SYMFILE_INI},
                                         {"xmap", SYMFILE_PLAINLIST},
                                         {"xmapfile", SYMFILE_PLAINLIST},
                                         {"a.b.map", SYMFILE_PLAINLIST},
                                         {"", SYMFILE_INI},
                                         {"x", SYMFILE_INI}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(symbols_guessfiletype(c.path), c.type);
  }
}

TEST(SymbolLoading, TheTypeChoosesTheReader) {
  TempDir dir;
  // One file that each reader makes something different of.
  std::string path = dir.write("syms.txt",
                               "[labels]\r\nnum=1\r\nn0=0,1,ini_label,c\r\n"
                               "[registers]\r\n[datazones]\r\n[syscalls]\r\n0x00000002=plain\r\n"
                               "0xffffffff\r\n");
  struct Case {
    int type;
    std::string out;
    std::vector<std::string> symbols;
  };
  // The INI reader takes the label and ignores the plain lines, which are not counted by a "num".
  // To the plain-list reader the INI lines are address 0 without a type character in column 11 (in
  // the n0 line it is '_'), so only "0x00000002=plain" counts. Types 0, 2 and 7 match no reader
  // and leave no trace.
  std::vector<Case> cases = {
      {SYMFILE_INI, "", {"0x00000001 0 ini_label|c 0x2"}},
      {SYMFILE_PLAINLIST,
       "reading mapfile " + path + "... (simple)\n",
       {"0x00000002 0 plain|[auto] 0x2"}},
      {SYMFILE_LINKERMAP, "reading mapfile " + path + "... (katana)\n", {}},
      {0, "", {}},
      {2, "", {}},
      {7, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    ScopedSymbolFile f;
    FatalTrap trap;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The linker-map reader ends the program on this file, so its call never returns and the inner
    // check runs for the other types only.
    std::optional<int> status =
        trap.status_of([&] { EXPECT_EQ(symbols_readsymfile(f.file, path.c_str(), c.type), 0); });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    EXPECT_EQ(list_symbols(f.file), c.symbols);
    if (c.type == SYMFILE_LINKERMAP) {
      EXPECT_EQ(status, -1);
      EXPECT_EQ(err, "Not a Katana MAP file!\n");
    } else {
      EXPECT_EQ(status, std::nullopt);
      EXPECT_EQ(err, "");
    }
  }
  // A reader's failure is not passed on.
  ScopedSymbolFile f;
  testing::internal::CaptureStdout();
  EXPECT_EQ(symbols_readsymfile(f.file, dir.file("none.map").c_str(), SYMFILE_PLAINLIST), 0);
  EXPECT_EQ(symbols_loadsymfile(f.file, dir.file("none.map").c_str()), 0);
  EXPECT_EQ(symbols_loadsymfile(f.file, dir.file("none.ini").c_str()), 0);
  // One warning for three loads: the plain-list reader says nothing about a missing file, the INI
  // reader does.
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "warning: couldn't find .ini file " + dir.file("none.ini") + "\n");
}

// symbols_init reads the program's own configuration store and directory.
class SymbolsInit : public testing::Test {
 protected:
  // The slash is needed because symbols_init joins directory and name without adding a separator.
  void SetUp() override { text_copy(exepath, dir.path().string() + "/"); }
  void TearDown() override {
    symbols_releasefile(core_symboltable);
    core_symboltable = nullptr;
    INI_Init(IniFile, "");
    text_copy(exepath, "");
  }
  // Runs symbols_init on `config`; what it printed on standard output.
  std::string init(const std::string& config) {
    INI_ReadFile(dir.write("qv.ini", config).c_str(), IniFile);
    // symbols_init overwrites the pointer without releasing the old root, so a test that calls
    // init repeatedly would lose a store each time.
    symbols_releasefile(core_symboltable);
    testing::internal::CaptureStdout();
    EXPECT_EQ(symbols_init(), 0);
    return testing::internal::GetCapturedStdout();
  }
  TempDir dir;
};

TEST_F(SymbolsInit, CreatesTheDefaultRootEvenWithNothingToLoad) {
  // A zero, absent or empty "num" all read as 0 entries, and the root is still created.
  for (const char* config : {"[symbols]\nnum=0\n", "[symbols]\n", "[symbols]\nnum=\n"}) {
    SCOPED_TRACE(config);
    EXPECT_EQ(init(config), "");
    ASSERT_NE(core_symboltable, nullptr);
    EXPECT_STREQ(core_symboltable->name, "default");
    EXPECT_EQ(core_symboltable->prev, nullptr);
    EXPECT_EQ(core_symboltable->symbols, nullptr);
    EXPECT_EQ(core_symboltable->zones, nullptr);
  }
  // symbols_init sets a new root before it looks for the section. Even after the fatal exit below,
  // TearDown therefore releases that new root and not this one a second time.
  symbols_releasefile(core_symboltable);
  FatalTrap trap;
  testing::internal::CaptureStdout();
  INI_ReadFile(dir.write("qv.ini", "[target]\ncpu=6510\n").c_str(), IniFile);
  EXPECT_EQ(trap.status_of([] { symbols_init(); }), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "error in ini file " + dir.file("qv.ini") + ": couldnt find section symbols\n");
}

TEST_F(SymbolsInit, LoadsEveryListedFileIntoTheRootInOrder) {
  dir.write("a.ini",
            "[labels]\nnum=1\nn0=0,0x0801,from_a,\n[registers]\n[datazones]\n[syscalls]\n");
  dir.write("b.map", "#\r\n0x00000801=from_b\r\n0xffffffff\r\n");
  // Blanks before a name are skipped and elements after the first are ignored, so n1 loads b.map.
  // The list goes on past n2, whose file does not exist.
  std::string out =
      init("[symbols]\nnum=4\nn0=a.ini\nn1=  b.map,0,ignored\nn2=a.ini  \nn3=a.ini\n[roms]\n");
  // "a.ini  " keeps its blanks and names no file.
  EXPECT_EQ(out, "reading mapfile " + dir.file("b.map") + "... (simple)\n" +
                     "warning: couldn't find .ini file " + dir.file("a.ini  ") + "\n");
  EXPECT_EQ(list_symbols(core_symboltable),
            (std::vector<std::string>{"0x00000801 0 from_a| 0x2", "0x00000801 0 from_b|[auto] 0x2",
                                      "0x00000801 0 from_a| 0x2"}));
  EXPECT_EQ(core_symboltable->next, nullptr);
  // `symbols` points at the newest record. Listing a.ini again stores its label a second time, and
  // that copy wins over the one from b.map at 0x0801.
  EXPECT_EQ(symbol_lookupsymbol(core_symboltable, 0x0801, 0), core_symboltable->symbols);
}

TEST_F(SymbolsInit, MissingKeysEndTheListAndLongPathsAreRefused) {
  dir.write("a.ini",
            "[labels]\nnum=1\nn0=0,0x0801,from_a,\n[registers]\n[datazones]\n[syscalls]\n");
  // The joined path may hold 131 characters, not one more.
  std::string directory = text_view(exepath).data();
  // Directory, name and the four characters of ".ini" add up to 131; `too_long` makes it 132.
  std::string fits(131 - directory.size() - 4, 'f');
  std::string too_long = fits + "g";
  dir.write(fits + ".ini",
            "[labels]\nnum=1\nn0=0,0x0900,fits,\n[registers]\n[datazones]\n[syscalls]\n");
  dir.write(too_long + ".ini",
            "[labels]\nnum=1\nn0=0,0x0a00,too_long,\n[registers]\n[datazones]\n[syscalls]\n");
  // The overlong file exists, so only its length can keep it out. Refusing it moves on to n1 and
  // n2, whereas the missing n3 ends the list: n4 is not loaded, and the huge "num" costs a single
  // warning.
  std::string out = init("[symbols]\nnum=0xFFFFFFFF\nn0=" + too_long + ".ini\nn1=" + fits +
                         ".ini\nn2=a.ini\nn4=a.ini\n");
  EXPECT_EQ(out, "warning: symbol file path too long: " + directory + too_long + ".ini\n" +
                     "warning: ini file " + dir.file("qv.ini") +
                     ": couldnt find key n3 in section symbols\n");
  EXPECT_EQ(list_symbols(core_symboltable),
            (std::vector<std::string>{"0x00000900 0 fits| 0x2", "0x00000801 0 from_a| 0x2"}));
}

// The parameterised load touches neither the program's store, its directory
// nor its root: two configurations can be loaded side by side.
TEST(SymbolsLoadListed, ReadsOnlyTheStoreAndDirectoryItIsGiven) {
  TempDir dir;
  dir.write("a.ini",
            "[labels]\nnum=1\nn0=0,0x0801,from_a,\n[registers]\n[datazones]\n[syscalls]\n");
  IniStore store{};
  INI_ReadFile(dir.write("other.ini", "[symbols]\nnum=1\nn0=a.ini\n").c_str(), store);
  SymbolFile* file = symbols_makefile(nullptr);
  testing::internal::CaptureStdout();
  EXPECT_EQ(symbols_loadlisted(file, store, dir.path().string() + "/"), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(list_symbols(file), (std::vector<std::string>{"0x00000801 0 from_a| 0x2"}));
  EXPECT_EQ(core_symboltable, nullptr);
  symbols_releasefile(file);
  INI_Init(store, "");
}

}  // namespace
