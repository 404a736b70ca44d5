// The redod-asm program as users meet it: run as a process in a scratch
// directory, its standard output, standard error, exit status and the
// files it writes compared byte for byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

ProcessResult run_asm(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), REDOD_ASM_BINARY);
  ProcessOptions options;
  options.cwd = dir.path().string();
  options.timeout_seconds = 30;
  return run_process(args, options);
}

const char kProgram[] =
    "        *= $1000\n"
    "start   lda #1\n"
    "        sta $d020\n"
    "loop    jmp loop\n"
    "value   = $12\n";

TEST(AsmProgram, WritesTheLoadAddressFileBesideTheSource) {
  TempDir dir;
  dir.write("prog.s", kProgram);
  const ProcessResult r = run_asm(dir, {"prog.s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "prog.prg: 8 bytes, $1000-$1007, 1 pass\n");
  EXPECT_EQ(dir.read("prog.prg"), std::string("\x00\x10\xa9\x01\x8d\x20\xd0\x4c\x05\x10", 10));
}

TEST(AsmProgram, WritesRawBytesWithB) {
  TempDir dir;
  dir.write("prog.s", kProgram);
  const ProcessResult r = run_asm(dir, {"-q", "-b", "-o", "out.bin", "prog.s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("out.bin"), std::string("\xa9\x01\x8d\x20\xd0\x4c\x05\x10", 8));
}

TEST(AsmProgram, WritesLabelsSymbolsListingAndDependencies) {
  TempDir dir;
  dir.write("prog.s", kProgram);
  const ProcessResult r = run_asm(dir, {"-q", "-l", "prog.lbl", "--symbols", "prog.sym", "-L",
                                        "prog.lst", "-M", "prog.d", "prog.s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("prog.lbl"), "al C:1000 .start\nal C:1005 .loop\n");
  EXPECT_EQ(dir.read("prog.sym"),
            "[labels]\nnum=2\nn0=0,0x1000,start,\nn1=0,0x1005,loop,\n\n[registers]\nnum=0\n\n"
            "[datazones]\nnum=0\n\n[syscalls]\nnum=0\n");
  EXPECT_EQ(dir.read("prog.lst"),
            "                          *= $1000\n"
            "1000  a9 01       start   lda #1\n"
            "1002  8d 20 d0            sta $d020\n"
            "1005  4c 05 10    loop    jmp loop\n"
            "                  value   = $12\n");
  EXPECT_EQ(dir.read("prog.d"), "prog.prg: prog.s\n");
}

TEST(AsmProgram, DefinesConstantsAndSearchesIncludeFolders) {
  TempDir dir;
  fs::create_directory(dir.path() / "inc");
  dir.write("inc/part.s", " .byte size\n");
  dir.write("main.s", " *= $c000\n .include \"part.s\"\n");
  const ProcessResult r =
      run_asm(dir, {"-q", "-b", "-D", "size=$2a", "-I", "inc", "-M", "main.d", "main.s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(dir.read("main.prg"), "\x2a");
  EXPECT_EQ(dir.read("main.d"), "main.prg: main.s inc/part.s\n");
}

TEST(AsmProgram, AnErrorWritesNothingAndKeepsOldOutputs) {
  TempDir dir;
  dir.write("bad.s", " *= $1000\n lda far\n nop\n bne *+200\n");
  dir.write("bad.prg", "old program");
  dir.write("bad.lbl", "old labels");
  const ProcessResult r = run_asm(dir, {"-l", "bad.lbl", "-L", "bad.lst", "bad.s"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "bad.s:2:6: error: not defined symbol 'far'\n"
            "bad.s:4:6: error: branch too far by +71 bytes\n");
  EXPECT_EQ(dir.read("bad.prg"), "old program");
  EXPECT_EQ(dir.read("bad.lbl"), "old labels");
  EXPECT_FALSE(fs::exists(dir.path() / "bad.lst"));
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "bad.s" || name == "bad.prg" || name == "bad.lbl") << name;
  }
}

TEST(AsmProgram, AnErrorInAnIncludedFileNamesThatFile) {
  TempDir dir;
  dir.write("part.s", " nop\n lda (\n");
  dir.write("main.s", " *= $1000\n .include \"part.s\"\n");
  const ProcessResult r = run_asm(dir, {"main.s"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "part.s:2:7: error: an expression is expected\n");
  EXPECT_FALSE(fs::exists(dir.path() / "main.prg"));
}

TEST(AsmProgram, NothingAssembled) {
  TempDir dir;
  dir.write("empty.s", " *= $1000\nv = 1\n");
  ProcessResult r = run_asm(dir, {"-q", "empty.s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "empty.s: warning: nothing assembled, no program file written\n");
  EXPECT_FALSE(fs::exists(dir.path() / "empty.prg"));
  r = run_asm(dir, {"-q", "-b", "empty.s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(fs::exists(dir.path() / "empty.prg"));
  EXPECT_EQ(dir.read("empty.prg"), "");
}

TEST(AsmProgram, MissingSourceAndBadCommandLines) {
  TempDir dir;
  ProcessResult r = run_asm(dir, {"nope.s"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "redod-asm: cannot open 'nope.s': No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir.path() / "nope.prg"));
  r = run_asm(dir, {"-x", "a.s"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "redod-asm: unknown option '-x'\nTry 'redod-asm --help' for more information.\n");
  r = run_asm(dir, {});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "redod-asm: no SOURCE given\nTry 'redod-asm --help' for more information.\n");
  r = run_asm(dir, {"-D", "1x=2", "a.s"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(
      r.err,
      "redod-asm: '-D 1x=2' is not NAME=VALUE\nTry 'redod-asm --help' for more information.\n");
}

TEST(AsmProgram, HelpAndVersion) {
  TempDir dir;
  ProcessResult r = run_asm(dir, {"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("redod-asm (redod) ", 0), 0u) << r.out;
  r = run_asm(dir, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: redod-asm [options] SOURCE\n", 0), 0u) << r.out;
}

}  // namespace
