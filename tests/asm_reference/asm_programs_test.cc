// Real programs of the dialect: the demos of asm/testdata/demos with the
// load-address files 64tass built from them, and the processor's test
// programs of cpu/testdata with their raw binaries, which the built redod-asm
// must rebuild byte for byte and which must then run to their success traps
// in redod-mon.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../support/run_process.h"
#include "../support/temp_dir.h"
#include "assemblers.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = REDOD_SOURCE_DIR;

struct RealProgram {
  const char* folder;    // under the source tree, holding the source and what it includes
  const char* source;    // file name in `folder`
  bool raw;              // built with -b
  const char* expected;  // the reference's output, under the source tree
};

const std::vector<RealProgram> kPrograms = {
    {"asm/testdata/demos", "rasterbar.s", false, "asm/testdata/demos/rasterbar.prg"},
    {"asm/testdata/demos", "sidplayer.s", false, "asm/testdata/demos/sidplayer.prg"},
    {"asm/testdata/demos", "scroller.s", false, "asm/testdata/demos/scroller.prg"},
    {"cpu/testdata", "loadstore.s", true, "cpu/testdata/loadstore.bin"},
    {"cpu/testdata", "arith.s", true, "cpu/testdata/arith.bin"},
    {"cpu/testdata", "control.s", true, "cpu/testdata/control.bin"},
    {"cpu/testdata", "undocumented.s", true, "cpu/testdata/undocumented.bin"},
};

class FolderCopy : public TempDir {
 public:
  explicit FolderCopy(const fs::path& folder) {
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
      fs::copy_file(e.path(), path() / e.path().filename());
  }
};

TEST(AsmPrograms, TheReferenceBuildsTheCommittedFiles) {
  if (reference_assembler().empty()) GTEST_SKIP() << "64tass is not on PATH";
  for (const RealProgram& p : kPrograms) {
    SCOPED_TRACE(p.source);
    FolderCopy dir(kSource / p.folder);
    const Assembly a = run_reference(dir, p.source, p.raw, {"-Wno-jmp-bug"});
    EXPECT_EQ(a.status, 0) << a.err;
    EXPECT_TRUE(a.bytes == read_file(kSource / p.expected));
  }
}

TEST(AsmPrograms, RedodAsmBuildsTheReferencesFiles) {
  for (const RealProgram& p : kPrograms) {
    SCOPED_TRACE(p.source);
    FolderCopy dir(kSource / p.folder);
    const Assembly a = run_redod_asm(dir, p.source, p.raw);
    EXPECT_EQ(a.status, 0) << a.err;
    const std::string expected = read_file(kSource / p.expected);
    EXPECT_TRUE(a.bytes == expected) << "redod-asm:\n"
                                     << hex_dump(a.bytes) << "\n64tass:\n"
                                     << hex_dump(expected);
  }
}

// Each test program as redod-asm builds it stops in its success trap.
TEST(AsmPrograms, TheTestProgramsRedodAsmBuildsStopInTheirSuccessTraps) {
  std::istringstream table(read_file(kSource / "cpu/testdata/programs.txt"));
  FolderCopy dir(kSource / "cpu/testdata");
  int programs = 0;
  for (std::string line; std::getline(table, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream row(line);
    std::string file, load, start, success;
    ASSERT_TRUE(row >> file >> load >> start >> success) << line;
    SCOPED_TRACE(file);
    ++programs;
    const std::string name = fs::path(file).stem().string();
    const Assembly a = run_redod_asm(dir, name + ".s", true);
    ASSERT_EQ(a.status, 0) << a.err;
    dir.write(file, a.bytes);
    ProcessOptions options;
    options.cwd = dir.path().string();
    options.timeout_seconds = 60;
    const ProcessResult r = run_process({REDOD_MON_BINARY, "--no-config", "-q", "-c",
                                         "bload " + file + " " + load, "-c", "go " + start},
                                        options);
    EXPECT_TRUE(std::regex_search(r.out, std::regex("^stopped: trap at \\$" + success + "\n")))
        << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, 0);
  }
  EXPECT_EQ(programs, 4);
}

}  // namespace
