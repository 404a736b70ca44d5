// The redod-asm program as users meet it: run as a process in a scratch
// directory, its standard output, standard error, exit status and the
// files it writes compared byte for byte.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The vector is taken by value so that the program's path can go in front without touching the
// caller's list. Running inside the scratch directory lets the tests pass bare file names, which
// then come back unchanged in the expected messages.
ProcessResult run_asm(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), REDOD_ASM_BINARY);
  ProcessOptions options;
  options.cwd = dir.path().string();
  options.timeout_seconds = 30;
  return run_process(args, options);
}

// Assembles to 8 bytes: 2 for lda #1, 3 for sta $d020 and 3 for jmp, so loop is at $1005 and the
// last byte at $1007. The final constant emits nothing, but gives the listing and label tests a
// symbol that is not an address.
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
  // The load address $1000 comes first, low byte first, then the 8 program bytes. The explicit
  // length of 10 is needed because the leading zero byte would otherwise end the literal and leave
  // an empty string.
  EXPECT_EQ(dir.read("prog.prg"), std::string("\x00\x10\xa9\x01\x8d\x20\xd0\x4c\x05\x10", 10));
}

TEST(AsmProgram, WritesRawBytesWithB) {
  TempDir dir;
  dir.write("prog.s", kProgram);
  // With -q the summary line disappears, hence the empty standard output below; with -b the two
  // load address bytes are left out.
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
  // Only start and loop are counted: the constant value stays out of the label files unless
  // --labels-numeric is given, though the listing below does show it, as =0012.
  EXPECT_EQ(dir.read("prog.sym"),
            "[labels]\nnum=2\nn0=0,0x1000,start,\nn1=0,0x1005,loop,\n\n[registers]\nnum=0\n\n"
            "[datazones]\nnum=0\n\n[syscalls]\nnum=0\n");
  EXPECT_EQ(dir.read("prog.lst"),
            "                          *= $1000\n"
            "1000  a9 01       start   lda #1\n"
            "1002  8d 20 d0            sta $d020\n"
            "1005  4c 05 10    loop    jmp loop\n"
            "=0012             value   = $12\n");
  EXPECT_EQ(dir.read("prog.d"), "prog.prg: prog.s\n");
}

// Labels of named blocks by their path, of blocks without a name not at
// all; with --labels-numeric the '=' constants too; every file by address.
TEST(AsmProgram, NamesBlockLabelsAndWithNumericLabelsTheConstants) {
  TempDir dir;
  dir.write("part.s", "inner   nop\n");
  dir.write("prog.s",
            "speed   = 7\n"
            "        *= $1000\n"
            "b       .block\n"
            "l       nop\n"
            "d       = 3\n"
            "in      .block\n"
            "m       nop\n"
            "        .bend\n"
            "        .bend\n"
            "        .block\n"
            "z       nop\n"
            "        .bend\n"
            "        .include \"part.s\"\n"
            "first   = $0fff\n");
  ProcessResult r = run_asm(dir, {"-q", "-l", "a.lbl", "-L", "a.lst", "prog.s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // z at $1002 is missing because its block has no name, while inner at $1003 is present. A
  // block's own label shares its address with the first label inside it, as b and b:l do at $1000.
  EXPECT_EQ(dir.read("a.lbl"),
            "al C:1000 .b\nal C:1000 .b:l\nal C:1001 .b:in\nal C:1001 .b:in:m\nal C:1003 .inner\n");
  EXPECT_EQ(dir.read("a.lst"),
            "=0007             speed   = 7\n"
            "                          *= $1000\n"
            "                  b       .block\n"
            "1000  ea          l       nop\n"
            "=0003             d       = 3\n"
            "                  in      .block\n"
            "1001  ea          m       nop\n"
            "                          .bend\n"
            "                          .bend\n"
            "                          .block\n"
            "1002  ea          z       nop\n"
            "                          .bend\n"
            "                          .include \"part.s\"\n"
            "1003  ea          inner   nop\n"
            "=0fff             first   = $0fff\n");
  r = run_asm(dir, {"-q", "-l", "b.lbl", "--symbols", "b.sym", "--labels-numeric", "prog.s"});
  EXPECT_EQ(r.status, 0);
  // Constants are sorted among the addresses by value, not by place in the source: b:d is 3 and so
  // precedes speed, which is 7 but defined first, and first at $0fff comes before b at $1000
  // although it is the last line.
  EXPECT_EQ(dir.read("b.lbl"),
            "al C:0003 .b:d\nal C:0007 .speed\nal C:0fff .first\nal C:1000 .b\nal C:1000 .b:l\n"
            "al C:1001 .b:in\nal C:1001 .b:in:m\nal C:1003 .inner\n");
  EXPECT_EQ(
      dir.read("b.sym"),
      "[labels]\nnum=8\nn0=0,0x0003,b:d,\nn1=0,0x0007,speed,\nn2=0,0x0fff,first,\n"
      "n3=0,0x1000,b,\nn4=0,0x1000,b:l,\nn5=0,0x1001,b:in,\nn6=0,0x1001,b:in:m,\n"
      "n7=0,0x1003,inner,\n\n[registers]\nnum=0\n\n[datazones]\nnum=0\n\n[syscalls]\nnum=0\n");
}

// What the assembler says on standard error, whole: a warning the
// reference gives too, an error inside a macro with the call it came from.
TEST(AsmProgram, WarningsAndErrorsInsideMacros) {
  TempDir dir;
  dir.write("w.s", " *=$1000\n lab nop\nm .macro\n .byte \\1\n .endm\n #m 1,2\n");
  ProcessResult r = run_asm(dir, {"-q", "-b", "-o", "w.bin", "w.s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "w.s:6:3: warning: macro 'm' takes 1 argument; 1 more ignored\n"
            "w.s:2:2: warning: label not on left side\n");
  EXPECT_EQ(dir.read("w.bin"), std::string("\xea\x01", 2));
  dir.write("e.s", "m .macro\n .byte 256\n .endm\n #m\n");
  r = run_asm(dir, {"-q", "-b", "-o", "e.bin", "e.s"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "e.s:2:8: error: too large for a byte: 256\nnote: in macro 'm' called at e.s:4:3\n");
}

// The largest resident size in KiB of redod-asm assembling `source` of
// `dir` into raw bytes, with its address space limited to `limit` bytes (0
// none); -1 when it fails.
long peak_kib(const TempDir& dir, const std::string& source, rlim_t limit) {
  // Forked by hand rather than through run_asm, because the limit must apply to this one child and
  // wait4 reports the resource usage of exactly that child.
  const pid_t child = fork();
  // The child leaves only by execl or _exit, so it never returns into the test framework or
  // flushes buffers copied from the parent. Its codes 100 to 102 lie above the assembler's own 0
  // and 1, which is how the parent tells a failed setup from an assembly that ran.
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDERR_FILENO) < 0 || chdir(dir.path().c_str()) != 0) _exit(100);
    // Under AddressSanitizer freed memory would stay resident in its
    // quarantine, and its shadow needs more address space than any limit.
    setenv("ASAN_OPTIONS", "quarantine_size_mb=0", 1);
#if defined(__SANITIZE_ADDRESS__)
    limit = 0;
#endif
    const rlimit space{limit, limit};
    // The limit is set last, just before execl, and stays in force across it.
    if (limit != 0 && setrlimit(RLIMIT_AS, &space) != 0) _exit(102);
    execl(REDOD_ASM_BINARY, REDOD_ASM_BINARY, "-q", "-b", "-o", "out.bin", source.c_str(),
          static_cast<char*>(nullptr));
    _exit(101);
  }
  int status = 0;
  rusage usage{};
  // Status 1 still yields a measurement, since the macro test measures a run that ends in an
  // error. A child killed by a signal gives -1, as does any status above 1.
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) > 1)
    return -1;
  return usage.ru_maxrss;
}

// Calls of calls of a macro, each expansion of its own: the pass ends at
// its bound of expanded text, holding no more than the expansions open.
TEST(AsmProgram, MacroExpansionsNeedLittleMemory) {
  // Each level calls the one below ten times, so one #m6 asks for 10^6 expansions of m0, whose
  // body is 40 times 15 characters: about 600 MB of text, and a hundred times that with the .rept.
  // Nothing in it emits a byte.
  TempDir dir;
  std::string source = "m0 .macro\n";
  for (int i = 0; i < 40; ++i) source += " .if 0\n .endif\n";
  source += " .endm\n";
  for (int level = 1; level <= 6; ++level) {
    source += "m" + std::to_string(level) + " .macro\n";
    for (int i = 0; i < 10; ++i) source += " #m" + std::to_string(level - 1) + "\n";
    source += " .endm\n";
  }
  source += " *=$1000\n .rept 100\n #m6\n .next\n";
  dir.write("calls.s", source);
  const long kib = peak_kib(dir, "calls.s", 0);
  // Must come before the upper bound, which a failed measurement of -1 would satisfy.
  ASSERT_GT(kib, 0);
  EXPECT_LT(kib, 128 * 1024);
  const ProcessResult r = run_asm(dir, {"-q", "-b", "-o", "out.bin", "calls.s"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1),
            "calls.s:85:3: error: macro expansions too large\n");
}

// A .binary reads the part of the file it takes, however large the file:
// a 2 GiB sparse file in 256 MiB of address space.
TEST(AsmProgram, BinaryReadsOnlyTheRangeItTakes) {
  TempDir dir;
  dir.write("big.bin", "\x01\x02\x03\x04\x05\x06");
  // Growing the file fills it with zeros after the six bytes written above, without storing them
  // where the file system supports sparse files.
  fs::resize_file(dir.path() / "big.bin", std::uintmax_t{2} << 30);
  dir.write("bin.s", " *=$1000\n .binary \"big.bin\",2,3\n");
  // This also passes for status 1, so it is the comparison of out.bin, the name fixed in peak_kib,
  // that shows the assembly succeeded. Offset 2 and length 3 select the bytes 3, 4 and 5.
  ASSERT_GT(peak_kib(dir, "bin.s", rlim_t{256} << 20), 0);
  EXPECT_EQ(dir.read("out.bin"), "\x03\x04\x05");
  dir.write("all.s", " *=$1000\n .binary \"big.bin\"\n");
  // Taken whole, the file cannot fit: from $1000 only 61440 bytes remain up to $FFFF.
  const ProcessResult r = run_asm(dir, {"-q", "-b", "-o", "all.bin", "all.s"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), "all.s:2:2: error: code past $FFFF\n");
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
  // Without -o the output is named after the source and keeps the .prg ending, even though -b
  // makes its content raw. The one byte is the value given with -D.
  EXPECT_EQ(dir.read("main.prg"), "\x2a");
  // The included file is listed by the path where it was found, with its folder, not as written in
  // the source.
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
  // Both errors come from one run, so the first does not hide the second. A branch counts from the
  // instruction after it, two bytes on: *+200 needs an offset of 198, which is 71 beyond the limit
  // of 127.
  EXPECT_EQ(r.err,
            "bad.s:2:6: error: not defined symbol 'far'\n"
            "bad.s:4:6: error: branch too far by +71 bytes\n");
  EXPECT_EQ(dir.read("bad.prg"), "old program");
  EXPECT_EQ(dir.read("bad.lbl"), "old labels");
  EXPECT_FALSE(fs::exists(dir.path() / "bad.lst"));
  // Going through the whole directory also catches leftovers under names the test could not
  // foresee, such as a temporary file.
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
  // Column 7 is just past the parenthesis, at the end of the line, where the expression should
  // begin.
  EXPECT_EQ(r.err, "part.s:2:7: error: an expression is expected\n");
  EXPECT_FALSE(fs::exists(dir.path() / "main.prg"));
}

TEST(AsmProgram, NothingAssembled) {
  TempDir dir;
  dir.write("empty.s", " *= $1000\nv = 1\n");
  ProcessResult r = run_asm(dir, {"-q", "empty.s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "empty.s: warning: nothing assembled, no program file written\n");
  // Has to be checked before the second run, which creates a file of the same name.
  EXPECT_FALSE(fs::exists(dir.path() / "empty.prg"));
  r = run_asm(dir, {"-q", "-b", "empty.s"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  // With -b an empty result is a valid file and draws no warning. Existence is checked apart from
  // the content, so that an empty file is not confused with an absent one.
  EXPECT_TRUE(fs::exists(dir.path() / "empty.prg"));
  EXPECT_EQ(dir.read("empty.prg"), "");
}

TEST(AsmProgram, MissingSourceAndBadCommandLines) {
  TempDir dir;
  // A source that cannot be opened gives status 1, like an error in the program; a wrong command
  // line gives 2 and the hint about --help.
  ProcessResult r = run_asm(dir, {"nope.s"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "redod-asm: cannot open 'nope.s': No such file or directory\n");
  EXPECT_FALSE(fs::exists(dir.path() / "nope.prg"));
  // No a.s exists here, yet the message is about the option: the command line is judged before the
  // source is opened.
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
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the version number after it free to change.
  EXPECT_EQ(r.out.rfind("redod-asm (redod) ", 0), 0u) << r.out;
  r = run_asm(dir, {"--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: redod-asm [options] SOURCE\n", 0), 0u) << r.out;
}

}  // namespace
