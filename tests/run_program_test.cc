// The redod-run program as users meet it: run as a process from a scratch
// directory holding the fixture, its standard output, standard error, exit
// status and the files it writes compared byte for byte. With sim65 on PATH
// the sim65 binaries also run under it side by side.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = REDOD_SOURCE_DIR;
const fs::path kSim65 = kSource / "run/testdata/sim65";
const fs::path kC64 = kSource / "run/testdata/c64";

// A scratch directory holding one fixture (and in.txt, which edges.prg reads).
struct RunDir : TempDir {
  // The path-joined destination keeps the fixture's own file name, so a test can pass the bare
  // name on the command line. copy_file without an error_code throws when the fixture is absent,
  // so a misspelt name fails the test before any process starts.
  explicit RunDir(const fs::path& fixture) {
    fs::copy_file(fixture, path() / fixture.filename());
    write("in.txt", "abc\n");
  }
  // argv[0] is the binary and the rest follow as separate elements, so an argument such as "two
  // words" arrives whole, with no shell to split it.
  ProcessResult run(const std::string& program, const std::vector<std::string>& args,
                    const std::string& input = {}) const {
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    // Relative names on the command line resolve in the scratch directory, and what the program
    // writes, such as out.txt, is looked for there afterwards.
    options.cwd = path().string();
    options.input = input;
    return run_process(argv, options);
  }
};

struct Sim65Case {
  const char* program;
  // The program's own arguments. The tests put the program's name, and any runner options, in
  // front of them.
  std::vector<std::string> args;
  int status;
  const char* written;  // what it leaves in out.txt; nullptr: no such file
};

// clang-format off
const Sim65Case kSim65Cases[] = {
  // program            args                   status  out.txt
  {"compute.prg",       {},                    0,      nullptr},
  {"compute-O.prg",     {},                    0,      nullptr},
  {"compute-Oirs.prg",  {},                    0,      nullptr},
  {"files.prg",         {},                    0,      "first 1\nsecond\n"},
  {"files-O.prg",       {},                    0,      "first 1\nsecond\n"},
  {"files-Oirs.prg",    {},                    0,      "first 1\nsecond\n"},
  {"edges.prg",         {},                    0,      nullptr},
  {"hello.prg",         {"one", "two words"},  3,      nullptr},
  {"hello-O.prg",       {"one", "two words"},  3,      nullptr},
  {"hello-Oirs.prg",    {"one", "two words"},  3,      nullptr},
  {"status.prg",        {"42"},                42,     nullptr},
  {"status-O.prg",      {"42"},                42,     nullptr},
  {"status-Oirs.prg",   {"42"},                42,     nullptr},
};
// clang-format on

std::string expected_output(const char* program) {
  std::string name = program;
  // Swaps the last four characters, so "compute-O.prg" (13 long) is cut at index 9 and becomes
  // "compute-O.out". The name must have at least four characters: a shorter one would wrap the
  // unsigned subtraction and make replace throw. Each build variant thus has an expected output of
  // its own.
  name.replace(name.size() - 4, 4, ".out");
  return read_file(kSim65 / name);
}

TEST(RunProgram, Sim65BinariesGiveTheirOutputStatusAndFiles) {
  for (const Sim65Case& c : kSim65Cases) {
    SCOPED_TRACE(c.program);
    RunDir dir(kSim65 / c.program);
    // Runner options go before the program name and the program's arguments after it, giving for
    // instance -c hello.prg one "two words". With -c the cycle count is part of standard output,
    // as the C64 hello.prg row in kStopCases shows, so the comparison with the .out file covers
    // timing too.
    std::vector<std::string> args = {"-c", c.program};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult result = dir.run(REDOD_RUN_BINARY, args);
    EXPECT_EQ(result.out, expected_output(c.program));
    EXPECT_EQ(result.status, c.status);
    // The three hello variants are the rows expected to write to standard error; for the others it
    // must stay empty.
    const bool hello = std::string(c.program).starts_with("hello");
    EXPECT_EQ(result.err, hello ? "a line on standard error\n" : "");
    // Checked in both directions: a row with nullptr fails if the program leaves an out.txt
    // behind.
    EXPECT_EQ(fs::exists(dir.path() / "out.txt"), c.written != nullptr);
    // A null pointer must not reach the comparison below, which would read it as a C string.
    if (c.written != nullptr) {
      EXPECT_EQ(dir.read("out.txt"), c.written);
    }
  }
}

// The program `name` as the shell finds it on PATH; empty when it is not there.
std::string on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string list = path;
  // The bound is <= so that an empty last entry is still tried. For "a:b" (size 3) the entries
  // start at 0 and 2, then at becomes 4 and the loop ends; for "a:" (size 2) the second pass
  // starts at 2 with an empty entry.
  for (std::size_t at = 0; at <= list.size();) {
    // find gives npos for the last entry, which min turns into the end of the list.
    const std::size_t end = std::min(list.find(':', at), list.size());
    const fs::path candidate = fs::path(list.substr(at, end - at)) / name;
    if (fs::exists(candidate)) return candidate.string();
    at = end + 1;
  }
  return {};
}

// stdout, the file written and the exit status equal sim65's (cycle counts
// differ by the taken branches whose opcode ends a page, which sim65 2.19
// counts against the opcode's page; see redod-run(1)).
TEST(RunProgram, Sim65BinariesMatchSim65) {
  const std::string sim65 = on_path("sim65");
  if (sim65.empty()) GTEST_SKIP() << "sim65 is not on PATH";
  for (const Sim65Case& c : kSim65Cases) {
    SCOPED_TRACE(c.program);
    RunDir ours(kSim65 / c.program);
    // Each runner gets its own directory, so an out.txt written by one cannot be taken for the
    // other's.
    RunDir theirs(kSim65 / c.program);
    // No -c here: the counts may differ, and they would land in the standard output being
    // compared.
    std::vector<std::string> args = {c.program};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProcessResult mine = ours.run(REDOD_RUN_BINARY, args);
    const ProcessResult reference = theirs.run(sim65, args);
    EXPECT_EQ(mine.out, reference.out);
    EXPECT_EQ(mine.status, reference.status);
    EXPECT_EQ(ours.read("out.txt"), theirs.read("out.txt"));
  }
  // These are stopped by the limit of 100,000 cycles, so what is compared is the output up to that
  // point and the status for a stop, which kStopCases gives as 126. Standard error is left out, as
  // the runner's message there begins with its own name.
  for (const char* program : {"loop.prg", "loop-O.prg", "loop-Oirs.prg"}) {
    SCOPED_TRACE(program);
    // One directory serves both runs, since no written file is compared here.
    RunDir ours(kSim65 / program);
    const ProcessResult mine = ours.run(REDOD_RUN_BINARY, {"-x", "100000", program});
    const ProcessResult reference = ours.run(sim65, {"-x", "100000", program});
    EXPECT_EQ(mine.out, reference.out);
    EXPECT_EQ(mine.status, reference.status);
  }
}

struct StopCase {
  // Copied into the scratch directory even when args does not name it, as in the rows for
  // missing.prg, "." and --version.
  const char* fixture;
  // The whole command line after the binary, program name included, unlike Sim65Case::args.
  std::vector<std::string> args;
  const char* input;
  // A std::string because the counters.prg output holds a zero byte, where a plain C string would
  // end after its first byte.
  std::string out;
  const char* err;
  // In the rows, 1 is a command line error, 127 a program that cannot be opened or run here, and
  // 122 to 126 are stops by the runner; smaller values such as 3 and 5 come from the program.
  int status;
};

// clang-format off
const StopCase kStopCases[] = {
  // fixture       args                                     input             out               err                                                         status
  {"loop.prg",     {"-x", "100000", "loop.prg"},            "",               "looping\n",      "redod-run: the cycle limit was reached at $02C4\n",       126},
  {"loop.prg",     {"-c", "-x", "100000", "loop.prg"},      "",               "looping\n",      "redod-run: the cycle limit was reached at $02C4\n",       126},
  {"hello.s",      {"missing.prg"},                         "",               "",               "redod-run: cannot open 'missing.prg': No such file or directory\n", 127},
  {"status-65c02.prg", {"status-65c02.prg"},                "",               "",
   "redod-run: 'status-65c02.prg': a 65C02 binary (cl65 -t sim65c02) cannot run here: the core is an NMOS 6510; build it with -t sim6502\n", 127},
  {"hello.prg",    {"-c", "hello.prg"},                     "",               "Hello, C64 wORLD!\n\xC2\xA3\xE2\x86\x91\xE2\x86\x90" "123\n544 cycles\n", "", 5},
  {"hello-redod.prg", {"hello-redod.prg"},                  "",               "Hello, C64 wORLD!\n\xC2\xA3\xE2\x86\x91\xE2\x86\x90" "123\n", "", 5},
  {"hello.prg",    {"--raw-output", "hello.prg"},           "",               "\x93\x0e\x05\xc8" "ELLO, c64 World!\r\\^_\xa6\x12" "123\x92\r", "", 5},
  {"echo.prg",     {"echo.prg"},                            "Hello there\nmore\n", "Hello there\n", "",                                                   5},
  // CIA 1's timer raises IRQ three times, then the raster counter reaches line $80.
  {"chips.prg",    {"-c", "chips.prg"},                     "",               "ttt\n8076 cycles\n", "",                                                   3},
  {"echo-redod.prg", {"echo-redod.prg"},                    "Hi\n",           "Hi\n",           "",                                                         0},
  {"echo.prg",     {"echo.prg"},                            "",               "\n",             "",                                                         0},
  {"counters.prg", {"counters.prg"},                        "",               std::string("\xDC\x00\x01\n", 4), "",                                                         0},
  {"stops.prg",    {"stops.prg"},                           "",               "",               "redod-run: unserved KERNAL call $FFD5\n",                 122},
  {"stops.prg",    {"--start", "C004", "stops.prg"},        "",               "",               "redod-run: the 6510 jammed at $C004\n",                   124},
  {"stops.prg",    {"--start", "$c005", "stops.prg"},       "",               "",               "redod-run: BRK at $C005 through an empty IRQ vector\n",   123},
  {"hello.prg",    {"-m", "gba", "hello.prg"},              "",               "",
   "redod-run: redod-run runs c64 programs only (the 6510 core's machine), not on 'gba'\nTry 'redod-run --help' for more information.\n", 1},
  {"hello.prg",    {"--bogus", "hello.prg"},                "",               "",
   "redod-run: unknown option '--bogus'\nTry 'redod-run --help' for more information.\n", 1},
  {"hello.prg",    {},                                      "",               "",
   "redod-run: no PROGRAM to run\nTry 'redod-run --help' for more information.\n", 1},
  {"hello.prg",    {"-x"},                                  "",               "",
   "redod-run: -x needs a number of cycles\nTry 'redod-run --help' for more information.\n", 1},
  {"hello.prg",    {"."},                                   "",               "",               "redod-run: cannot open '.': Is a directory\n",           127},
  {"hello.prg",    {"--version"},                           "",               "redod-run (redod) " REDOD_VERSION_TEXT "\n", "",                         0},
};
// clang-format on

fs::path fixture_path(const char* name) {
  // The order matters: hello.prg is also a sim65 fixture, and the rows here expect the C64 one.
  // Names not found under c64, such as the sim65 loop.prg, fall through to the second directory.
  return fs::exists(kC64 / name) ? kC64 / name : kSim65 / name;
}

TEST(RunProgram, C64ProgramsAndStops) {
  for (const StopCase& c : kStopCases) {
    // The arguments identify the row better than the fixture, which several rows share.
    SCOPED_TRACE(testing::PrintToString(c.args));
    RunDir dir(fixture_path(c.fixture));
    const ProcessResult result = dir.run(REDOD_RUN_BINARY, c.args, c.input);
    // The two C64 hello.prg outputs show the translation: raw $C8 "ELLO" becomes "Hello", the
    // carriage return a newline, and backslash, ^ and _ become a pound sign, an up arrow and a
    // left arrow in UTF-8. Control codes such as $93 and $12 yield nothing unless --raw-output is
    // given.
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.status, c.status);
  }
}

TEST(RunProgram, HelpNamesEveryOption) {
  const ProcessResult result = run_process({REDOD_RUN_BINARY, "--help"});
  EXPECT_TRUE(result.out.starts_with("usage: redod-run [options] PROGRAM [ARGUMENTS...]\n"));
  for (const char* option :
       {"--cycles", "-x N", "--verbose", "--trace", "--trace-file", "-l FILE", "--load", "--start",
        "--raw-output", "--config", "-m MACHINE", "--version"})
    EXPECT_NE(result.out.find(option), std::string::npos) << option;
  EXPECT_EQ(result.status, 0);
}

TEST(RunProgram, RawImageTracedWithLabels) {
  TempDir dir;
  // LDA #$07, JSR $FFD2, RTS, with no load address in front, hence --load and --start below.
  dir.write("code.bin", std::string("\xA9\x07\x20\xD2\xFF\x60", 6));
  // The two labels show up in the trace as the "start:" line and as the operand of JSR chrout.
  dir.write("code.lbl", "al 001000 .start\nal 00FFD2 .chrout\n");
  ProcessOptions options;
  options.cwd = dir.path().string();
  const ProcessResult result =
      run_process({REDOD_RUN_BINARY, "--raw-output", "--load", "1000", "--start", "1000", "-l",
                   "code.lbl", "--trace", "code.bin"},
                  options);
  EXPECT_EQ(result.out, "\x07");
  // Registers are shown after each instruction: A is already 07 on the first line. The cycles add
  // up as 2 + 6 + 6 = 14, so the served call costs none and has no line of its own. SP drops from
  // FD to FB at the JSR, the served call's return brings it back to FD, and the last RTS leaves
  // FF.
  EXPECT_EQ(result.err,
            "start:\n"
            "1000  A9 07     LDA #$07        A=07 X=00 Y=00 SP=FD P=20 ..-..... CYC=2\n"
            "1002  20 D2 FF  JSR chrout      A=07 X=00 Y=00 SP=FB P=20 ..-..... CYC=8\n"
            "1005  60        RTS             A=07 X=00 Y=00 SP=FF P=20 ..-..... CYC=14\n");
  EXPECT_EQ(result.status, 7);
  const ProcessResult to_file = run_process(
      {REDOD_RUN_BINARY, "--load", "1000", "--start", "1000", "--trace-file", "t.txt", "code.bin"},
      options);
  EXPECT_EQ(to_file.err, "");
  // No label file is passed this time, so the trace starts with the instruction itself rather than
  // "start:".
  EXPECT_EQ(dir.read("t.txt").substr(0, 10), "1000  A9 0");
  const ProcessResult unplaced =
      run_process({REDOD_RUN_BINARY, "--load", "1000", "code.bin"}, options);
  EXPECT_EQ(unplaced.err, "redod-run: 'code.bin': a raw image (--load) needs --start ADDR\n");
  EXPECT_EQ(unplaced.status, 127);
}

// With a KERNAL ROM configured its code runs: here a CHROUT that stores A at
// $0400, which the program then gives as its status. Without one the runner
// serves the call.
TEST(RunProgram, AConfiguredKernalRunsInsteadOfTheServedCalls) {
  TempDir dir;
  std::string rom(0x1FFF, '\0');
  // $FFD2 - $E000 = $1FD2 is the offset in the image. The explicit length 4 is needed because the
  // address $0400 has a zero low byte, which would otherwise end the literal.
  rom.replace(0x1FD2, 4, std::string("\x8D\x00\x04\x60", 4));  // FFD2: sta $0400, rts
  dir.write("kernal.bin", rom);
  dir.write("rom.ini", "[roms]\nnum=1\nn0=kernal.bin, 0, 0xE000\n");
  // The load address $C000, low byte first, then LDA #$41, JSR $FFD2, LDA $0400, STA $D7FF. The
  // store to $D7FF hands over the exit status. The length 13 keeps the leading zero byte.
  dir.write("prog.prg", std::string("\x00\xC0\xA9\x41\x20\xD2\xFF\xAD\x00\x04\x8D\xFF\xD7", 13));
  ProcessOptions options;
  options.cwd = dir.path().string();
  const ProcessResult rom_run =
      run_process({REDOD_RUN_BINARY, "--config", "rom.ini", "prog.prg"}, options);
  EXPECT_EQ(rom_run.out, "");
  EXPECT_EQ(rom_run.err, "");
  // $41 went from A to $0400 in the ROM routine and came back through LDA $0400, which proves that
  // the routine ran.
  EXPECT_EQ(rom_run.status, 0x41);
  const ProcessResult served = run_process({REDOD_RUN_BINARY, "prog.prg"}, options);
  // The served call prints PETSCII $41 as "a" and leaves $0400 alone, so the status read from
  // there is 0.
  EXPECT_EQ(served.out, "a");
  EXPECT_EQ(served.status, 0);
  const ProcessResult missing =
      run_process({REDOD_RUN_BINARY, "--config", "none.ini", "prog.prg"}, options);
  EXPECT_EQ(missing.err,
            "redod-run: cannot read the configuration 'none.ini'\n"
            "Try 'redod-run --help' for more information.\n");
  EXPECT_EQ(missing.status, 1);
}

}  // namespace
