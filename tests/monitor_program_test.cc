// The redod-mon program as users meet it: run as a process from a scratch
// directory holding a copy of it and the fixtures, its standard output,
// standard error and exit status compared byte for byte.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_process.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = REDOD_SOURCE_DIR;
const fs::path kGolden = kSource / "monitor/testdata/golden";

// Every fixture a script may name, copied into the scratch directory.
const std::vector<fs::path> kFixtures = {
    "monitor/testdata/tune.sid",        "monitor/testdata/c64.ini",
    "monitor/testdata/kernal.map",      "source/testdata/program/demo.prg",
    "source/testdata/program/demo.lbl", "symbols/testdata/labels/cc65.lbl",
    "symbols/testdata/labels/tass.lbl", "symbols/testdata/labels/acme.lbl",
    "symbols/testdata/labels/junk.lbl", "symbols/testdata/labels/long.lbl",
    "symbols/testdata/labels/cr.lbl",   "symbols/testdata/labels/binary.lbl",
};

// A scratch directory with a copy of the program and the fixtures; runs
// happen inside it.
class MonitorDir : public TempDir {
 public:
  MonitorDir() {
    fs::copy_file(REDOD_MON_BINARY, program());
    for (const fs::path& fixture : kFixtures)
      fs::copy_file(kSource / fixture, path() / fixture.filename());
  }
  std::string program() const { return file("redod-mon"); }
  ProcessResult run(const std::vector<std::string>& args, ProcessOptions options = {}) const {
    std::vector<std::string> argv = {program()};
    argv.insert(argv.end(), args.begin(), args.end());
    if (options.cwd.empty()) options.cwd = path().string();
    return run_process(argv, options);
  }
};

// Transfer statistics depend on the clock.
std::string mask_statistics(const std::string& text) {
  static const std::regex statistics(R"( \(\d+ bytes/sec, \d+ baud, \d+% of \d+ baud\)\n\r)");
  return std::regex_replace(text, statistics, " (<statistics>)\n\r");
}

std::string bytes(std::initializer_list<int> values) {
  std::string text;
  for (int v : values) text.push_back(static_cast<char>(v));
  return text;
}

bool updating_golden() { return std::getenv("REDOD_UPDATE_GOLDEN") != nullptr; }

// Compares `actual` with the golden file `name`, or writes it when updating.
void expect_golden(const std::string& name, const std::string& actual) {
  const fs::path path = kGolden / name;
  if (updating_golden()) {
    if (actual.empty()) {
      fs::remove(path);
    } else {
      std::ofstream(path, std::ios::binary) << actual;
    }
    return;
  }
  EXPECT_EQ(actual, read_file(path)) << "golden file " << name;
}

struct GoldenScript {
  const char* name;  // NAME.mon, NAME.out and (when a warning is expected) NAME.err
  std::vector<std::string> options;
};

void PrintTo(const GoldenScript& script, std::ostream* os) { *os << script.name; }

class MonitorGolden : public testing::TestWithParam<GoldenScript> {};

TEST_P(MonitorGolden, ScriptPrintsWhatItsGoldenFileHolds) {
  const GoldenScript& script = GetParam();
  MonitorDir dir;
  fs::copy_file(kGolden / (std::string(script.name) + ".mon"), dir.path() / "script.mon");
  std::vector<std::string> args = {"--no-config"};
  args.insert(args.end(), script.options.begin(), script.options.end());
  args.push_back("script.mon");
  const ProcessResult r = dir.run(args);
  EXPECT_EQ(r.status, 0) << r.err;
  expect_golden(std::string(script.name) + ".out", mask_statistics(r.out));
  expect_golden(std::string(script.name) + ".err", r.err);
}

INSTANTIATE_TEST_SUITE_P(Monitor, MonitorGolden,
                         testing::Values(GoldenScript{"memory", {"-q"}},
                                         GoldenScript{"program", {"-q", "-l", "demo.lbl"}},
                                         GoldenScript{"labels", {}}, GoldenScript{"symfile", {}},
                                         GoldenScript{"help", {}}, GoldenScript{"transfers", {}}),
                         [](const testing::TestParamInfo<GoldenScript>& info) {
                           return std::string(info.param.name);
                         });

TEST(MonitorProgram, TransfersWriteTheFilesTheyName) {
  MonitorDir dir;
  fs::copy_file(kGolden / "transfers.mon", dir.path() / "script.mon");
  ASSERT_EQ(dir.run({"--no-config", "-q", "script.mon"}).status, 0);
  const std::string tune = dir.read("tune.sid");
  const std::string data = tune.substr(0x7E);
  ASSERT_EQ(data.size(), 0x24u);
  EXPECT_EQ(dir.read("tune.prg"), bytes({0x00, 0x10}) + data);
  EXPECT_EQ(dir.read("tune.bin"), data);
  EXPECT_EQ(dir.read("qv.dat"), bytes({0x00, 0x10, 0x0B, 0x10}));  // init, play
}

// The three uses the README shows.
TEST(MonitorProgram, ReadmeExamples) {
  MonitorDir dir;
  ProcessResult dump = dir.run({"-c", "load demo.prg", "-c", "mem 0801 0841"});
  EXPECT_EQ(mask_statistics(dump.out),
            "sending demo.prg (0801-0842:0041) ... (<statistics>)\n\r"
            "0801  0B 08 20 03 9E 32 30 36 31 00 00 00 A9 00 85 FB  .. ..2061.......\n"
            "0811  A9 04 85 FC A2 04 A0 00 A9 20 91 FB C8 D0 FB E6  ......... ......\n"
            "0821  FC CA D0 F6 A2 00 BD 3B 08 F0 06 20 D2 FF E8 D0  .......;... ....\n"
            "0831  F5 A2 10 8E 20 D0 CA 10 FA 60 C8 C5 CC CC CF 0D  .... ....`......\n"
            "0841  00                                               .\n");
  EXPECT_EQ(dump.err, "");
  EXPECT_EQ(dump.status, 0);

  ProcessResult listing =
      dir.run({"-q", "-l", "demo.lbl", "-c", "load demo.prg", "-c", "dis .start .@next"});
  const std::string whole = read_file(kSource / "source/testdata/program/demo.dis");
  EXPECT_EQ(listing.out, whole.substr(0, whole.find("0837  ")));
  EXPECT_EQ(listing.err, "");
  EXPECT_EQ(listing.status, 0);

  ProcessResult tune = dir.run({"-c", "load tune.sid", "-c", "save tune.prg 1000 1023"});
  EXPECT_EQ(mask_statistics(tune.out),
            "sending tune.sid (1000:100b:1000-1024:0026) ... (<statistics>)\n\r"
            "getting tune.prg (1000-1024:0024) ... (<statistics>)\n\r");
  EXPECT_EQ(tune.err, "");
  EXPECT_EQ(tune.status, 0);
  EXPECT_EQ(dir.read("tune.prg"), bytes({0x00, 0x10}) + dir.read("tune.sid").substr(0x7E));
}

// src writes source that an assembler turns back into the same bytes.
TEST(MonitorProgram, SourceAssemblesBackToTheSameBytes) {
  if (std::system("64tass --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "64tass is not installed";
  MonitorDir dir;
  // cc65's own names (@next, __BSS_RUN__) are not 64tass names; these are.
  // A name outside the range would stand in the source undefined.
  dir.write("names.lbl",
            "al C:080D .start\nal C:081B .clear\nal C:0827 .print\nal C:0832 .flash\n"
            "al C:0834 .next\nal C:083B .message\n");
  const ProcessResult r = dir.run({"--no-config", "-q", "-l", "names.lbl", "-c", "load demo.prg",
                                   "-c", "src demo.s 0801 0841", "-c", "bsave demo.bin 0801 0841"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string assemble =
      "cd '" + dir.path().string() + "' && 64tass -q -b -o back.bin demo.s";
  ASSERT_EQ(std::system(assemble.c_str()), 0) << dir.read("demo.s");
  EXPECT_EQ(dir.read("back.bin"), dir.read("demo.bin"));
  EXPECT_EQ(dir.read("demo.bin"), dir.read("demo.prg").substr(2));
  const std::string source = dir.read("demo.s");
  EXPECT_NE(source.find("clear:             sta ($FB),Y"), std::string::npos) << source;
  EXPECT_NE(source.find("bne clear"), std::string::npos);
}

// Each bad input is one clear error; the script ends there with status 1.
struct BadInput {
  const char* name;
  std::string script;
  std::string err;  // after "redod-mon: script.mon:LINE: ", LINE being 1 unless given in it
  std::string out = "";
  std::vector<std::string> options = {};
  std::string reader = "";  // what a symbol reader prints on standard error first
};

void PrintTo(const BadInput& input, std::ostream* os) { *os << input.name; }

class MonitorBadInput : public testing::TestWithParam<BadInput> {};

TEST_P(MonitorBadInput, EndsTheScriptWithOneError) {
  const BadInput& c = GetParam();
  MonitorDir dir;
  ASSERT_EQ(mkfifo(dir.file("pipe.prg").c_str(), 0644), 0);
  fs::create_directory(dir.path() / "folder");
  dir.write("cut.map", "#\r\n0x00000801=cut_label\r\n0x00000900=no_line_end");
  dir.write("cut.ini", "[labels]\nnum=1\nn0=0,0x0801,other,\n");
  dir.write("empty.ini", "");
  dir.write("one.prg", bytes({0x01}));
  dir.write("high.prg", bytes({0xF0, 0xFF}) + std::string(32, 'x'));
  dir.write("short.sid", "PSID\x00\x02\x00\x7C");
  dir.write("script.mon", c.script);
  std::vector<std::string> args = {"--no-config", "-q"};
  args.insert(args.end(), c.options.begin(), c.options.end());
  args.push_back("script.mon");
  const ProcessResult r = dir.run(args);
  const std::string located = c.err.starts_with("script.mon:") ? c.err : "script.mon:1: " + c.err;
  EXPECT_EQ(r.err, c.reader + "redod-mon: " + located + "\n");
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(fs::exists(dir.path() / "qv.dat"));
}

const std::string kLongName(10000, 'a');

INSTANTIATE_TEST_SUITE_P(
    Monitor, MonitorBadInput,
    testing::Values(
        BadInput{"unknown_command", "mem 0 0\nfrobnicate\nmem 1 1\n",
                 "script.mon:2: unknown command 'frobnicate' (help lists the commands)",
                 "0000  00" + std::string(45, ' ') + "  .\n"},
        BadInput{"malformed_address", "mem 08G0\n", "'08G0' is not a hexadecimal address or .name"},
        BadInput{"malformed_byte", "fill 1000 1010 1FF\n", "'1FF' is not a byte value (00 to FF)"},
        BadInput{"unknown_name", "dis .main\n", "no symbol named 'main' is loaded"},
        BadInput{"range_past_the_machine", "mem FF00 10000\n",
                 "address 10000 is beyond the largest address FFFF"},
        BadInput{"range_backwards", "dis 0900 0800\n", "the range 0900-0800 ends before it starts"},
        BadInput{"range_of_2_32_bytes",
                 "mem 0 FFFFFFFF\n",
                 "the range 00000000-FFFFFFFF holds 2^32 bytes, more than a command takes",
                 "",
                 {"-m", "gba"}},
        BadInput{"load_past_the_machine", "load high.prg\n",
                 "the file's data FFF0-1000F ends beyond the largest address FFFF"},
        BadInput{"bload_past_the_machine", "bload demo.prg FFF0\n",
                 "the file FFF0-10032 ends beyond the largest address FFFF"},
        BadInput{"missing_file", "load nothing.prg\n",
                 "cannot open 'nothing.prg': No such file or directory"},
        BadInput{"missing_label_file", "labels nothing.lbl\n",
                 "cannot open 'nothing.lbl': No such file or directory"},
        BadInput{"fifo_load", "load pipe.prg\n", "'pipe.prg' is not a regular file"},
        BadInput{"fifo_bload", "bload pipe.prg 1000\n", "'pipe.prg' is not a regular file"},
        BadInput{"fifo_labels", "labels pipe.prg\n", "'pipe.prg' is not a regular file"},
        BadInput{"fifo_symfile", "symfile pipe.prg\n", "'pipe.prg' is not a regular file"},
        BadInput{"fifo_save", "save pipe.prg 1000 1010\n", "'pipe.prg' is not a regular file"},
        BadInput{"fifo_src", "src pipe.prg 1000 1010\n", "'pipe.prg' is not a regular file"},
        BadInput{"directory", "bload folder 1000\n", "'folder' is not a regular file"},
        BadInput{"no_such_directory", "bsave nodir/x.bin 1000 1010\n",
                 "cannot create 'nodir/x.bin': No such file or directory"},
        BadInput{"broken_plain_list",
                 "symfile cut.map\n",
                 "'cut.map' is not a valid symbol file; nothing was loaded from it",
                 "reading mapfile cut.map... (simple)\n",
                 {},
                 "error in MAP file!\n"},
        BadInput{"broken_ini_symbols", "symfile cut.ini\n",
                 "'cut.ini' is not a valid symbol file; nothing was loaded from it",
                 "error in ini file cut.ini: couldnt find section registers\n"},
        BadInput{"empty_symbol_file", "symfile empty.ini\n", "'empty.ini' is empty"},
        BadInput{"line_of_10000_characters", std::string(10000, 'x') + "\n",
                 "unknown command '" + std::string(60, 'x') + "...' (help lists the commands)"},
        BadInput{"name_of_10000_characters", "load \"" + kLongName + "\"\n",
                 "cannot open '" + std::string(60, 'a') + "...': File name too long"},
        BadInput{"name_with_a_tab", "load \"a\tb.prg\"\n",
                 "the file name 'a\\x09b.prg' holds a byte outside 20-7E"},
        BadInput{"name_with_8_bit_bytes", "bload \"t\xC3\xBCne.sid\" 1000\n",
                 "the file name 't\\xC3\\xBCne.sid' holds a byte outside 20-7E"},
        BadInput{"empty_name", "save \"\" 1000 1010\n", "the file name is empty"},
        BadInput{"save_past_FFFF",
                 "save big.prg 1000 10000\n",
                 "save ends at FFFF at most, the reach of a load address; bsave writes "
                 "00001000-00010000 without one",
                 "",
                 {"-m", "gba"}},
        BadInput{"src_past_FFFF",
                 "src big.s FFF0 10010\n",
                 "src ends at FFFF at most, the reach of a source line's address",
                 "",
                 {"-m", "dc"}},
        BadInput{"sid_tune_with_an_address", "load tune.sid 2000\n",
                 "'tune.sid' is a SID tune, which loads at its own address"},
        BadInput{"sid_tune_too_short", "load short.sid\n",
                 "'short.sid' is too short for a SID header"},
        BadInput{"load_address_file_too_short", "load one.prg\n",
                 "'one.prg' is too short for a load address"},
        BadInput{"load_to_0", "load demo.prg 0\n",
                 "load cannot move a file to 0000 (an address of 0 means its own)"},
        BadInput{"unclosed_quote", "load \"demo.prg\n",
                 "the quoted name \"demo.prg has no closing quote"},
        BadInput{"too_few_arguments", "save x.prg 1000\n", "usage: save FILE START END"}),
    [](const testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// Permissions do not bind the superuser, so the program runs as nobody then.
TEST(MonitorProgram, UnreadableFilesAreErrors) {
  MonitorDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  for (const char* name : {"locked.prg", "locked.lbl", "locked.map"}) {
    SCOPED_TRACE(name);
    const std::string path = dir.write(name, "al C:0801 .x\n");
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
    const std::string command = std::string(name).ends_with(".prg") ? std::string("load ") + name
                                : std::string(name).ends_with(".lbl")
                                    ? std::string("labels ") + name
                                    : std::string("symfile ") + name;
    ProcessOptions options;
    options.unprivileged = true;
    const ProcessResult r = dir.run({"--no-config", "-c", command}, options);
    EXPECT_EQ(r.err,
              std::string("redod-mon: -c:1: cannot open '") + name + "': Permission denied\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.status, 1);
  }
}

// A write that fails on the way (here at the file size limit) is an error.
TEST(MonitorProgram, FailedWritesAreErrors) {
  MonitorDir dir;
  const auto limited = [&](const std::string& command) {
    ProcessOptions options;
    options.cwd = dir.path().string();
    return run_process(
        {"/bin/sh", "-c",
         "trap '' XFSZ; ulimit -f 8; exec ./redod-mon --no-config -q -c '" + command + "'"},
        options);
  };
  ProcessResult r = limited("bsave big.bin 0 FFFF");
  EXPECT_EQ(r.err, "redod-mon: -c:1: cannot write 'big.bin': File too large\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(fs::exists(dir.path() / "big.bin"));  // no half-written file is left

  r = limited("save big.prg 0 FFFF");
  EXPECT_EQ(r.err,
            "Failed to write output file 'big.prg'\n"
            "redod-mon: -c:1: 'big.prg' was not written in full\n");
  EXPECT_EQ(r.status, 1);
}

}  // namespace
