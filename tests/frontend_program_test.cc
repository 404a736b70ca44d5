// The redod program as users meet it: run as a process from a scratch
// directory, its standard output, standard error and exit status compared
// byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "support/program_dir.h"

namespace {

// Runs the program as a child process under varied arguments, configurations, program names and
// PATH values. Tables drive the larger tests: for each row the program is run, its banner replaced
// by a placeholder, and its output and exit status held against the row. The two texts below start
// with that placeholder, since the banner is expected once the configuration has been accepted;
// the texts for a faulty qv.ini have none. Errors are expected on standard output with status 255,
// and standard error stays empty.
const std::string kUsageRun = std::string("<banner>\n\r") + kUsage;
const std::string kArgError = "<banner>\n\rerror: run qvasm without args to get help\n";

// A single argument, even "file.s" or an empty one, is expected to give the usage. With several,
// the accepted rows have 'h' or '?' as the second character of each argument, so "xh" passes. One
// argument without it makes the run an error: "-H" by its capital, "x" by being too short.
TEST(RedodProgram, ArgumentsDecideBetweenUsageAndError) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
    int status;
  };
  std::vector<Case> cases = {
      {{}, kUsageRun, 0},
      {{"file.s"}, kUsageRun, 0},
      {{"-x"}, kUsageRun, 0},
      {{"--help"}, kUsageRun, 0},
      {{""}, kUsageRun, 0},
      {{"-?", "-h"}, kUsageRun, 0},
      {{"/?", "/h", "-help", "xh"}, kUsageRun, 0},
      {{"-h", "file.s"}, kArgError, 255},
      {{"-H", "-h"}, kArgError, 255},
      {{"-h", "x"}, kArgError, 255},
      {{"-h", ""}, kArgError, 255},
      {{"file.s", "-h"}, kArgError, 255},
  };
  ProgramDir dir;
  dir.write("qv.ini", kMinimalIni);
  for (const Case& c : cases) {
    std::string trace;
    for (const std::string& a : c.args) trace += "'" + a + "' ";
    SCOPED_TRACE(trace);
    ProcessResult r = dir.run(c.args);
    EXPECT_EQ(mask_banner(r.out), c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, c.status);
  }
}

TEST(RedodProgram, ConfigurationProblems) {
  // The gap before the colon is where the path stands in other rows. It is blank when qv.ini is
  // missing, empty or no regular file.
  const std::string kNoTarget = "error in ini file : couldnt find section target\n";
  struct Case {
    const char* name;
    // content of qv.ini; "<none>" for no file, "<dir>" for a directory,
    // "<fifo>" for a FIFO nobody writes to, "<device>" for a link to /dev/zero
    std::string ini;
    std::string out;  // "<path>" stands for the full path of qv.ini
    int status;
  };
  const std::string long_cpu(300, 'c');
  // The row with NUL bytes passes its length, 42, to the string constructor. Without it the
  // literal would end at its first NUL, after 17 characters, and the sections behind it would not
  // reach the file. The usage is expected, so the cpu has to be taken as 6510, without the junk.
  std::vector<Case> cases = {
      {"no qv.ini", "<none>", "warning: couldn't find .ini file <path>\n" + kNoTarget, 255},
      {"qv.ini is a directory", "<dir>", "warning: couldn't find .ini file <path>\n" + kNoTarget,
       255},
      {"qv.ini is a FIFO", "<fifo>", "warning: couldn't find .ini file <path>\n" + kNoTarget, 255},
      {"qv.ini is a device", "<device>", "warning: couldn't find .ini file <path>\n" + kNoTarget,
       255},
      {"empty qv.ini", "", "warning: .ini file <path> is 0 byte long\n" + kNoTarget, 255},
      {"no target section", "[symbols]\nnum=0\n",
       "error in ini file <path>: couldnt find section target\n", 255},
      {"header without ']'", "[target\ncpu=6510\n[symbols]\nnum=0\n",
       "error in ini file <path>: couldnt find section target\n", 255},
      {"no cpu key", "[target]\n[symbols]\nnum=0\n", "error: unknown cpu ''.\n\r", 255},
      {"unknown cpu", "[target]\ncpu=z80\n[symbols]\nnum=0\n", "error: unknown cpu 'z80'.\n\r",
       255},
      {"cpu names are case-sensitive", "[target]\ncpu=ARM7\n[symbols]\nnum=0\n",
       "error: unknown cpu 'ARM7'.\n\r", 255},
      {"blanks around '=' make another key", "[target]\ncpu = 6510\n[symbols]\nnum=0\n",
       "error: unknown cpu ''.\n\r", 255},
      {"tab-indented entry", "[target]\n\tcpu=6510\n[symbols]\nnum=0\n",
       "error: unknown cpu ''.\n\r", 255},
      {"over-long cpu shown as stored", "[target]\ncpu=" + long_cpu + "\n[symbols]\nnum=0\n",
       "error: unknown cpu '" + long_cpu.substr(0, 255) + "'.\n\r", 255},
      {"cpu of exactly 15 characters", "[target]\ncpu=6510xxxxxxxxxxx\n[symbols]\nnum=0\n",
       "error: unknown cpu '6510xxxxxxxxxxx'.\n\r", 255},
      {"arm7 has no back end but runs", "[target]\ncpu=arm7\n[symbols]\nnum=0\n[roms]\nnum=0\n",
       kUsageRun, 0},
      {"sh4", "[target]\ncpu=sh4\n[symbols]\nnum=0\n[roms]\nnum=0\n", kUsageRun, 0},
      {"CR-only line ends", "[target]\rcpu=6510\r[symbols]\rnum=0\r", kUsageRun, 0},
      {"CR LF and a comment", "; settings\r\n[target]\r\ncpu=6510\r\n[symbols]\r\nnum=0\r\n",
       kUsageRun, 0},
      {"last value wins", "[target]\ncpu=z80\ncpu=6510\n[symbols]\nnum=0\n", kUsageRun, 0},
      {"NUL bytes", std::string("[target]\ncpu=6510\0junk\n[symbols]\nnum=0\n\0\0\n", 42),
       kUsageRun, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramDir dir;
    if (c.ini == "<dir>") {
      std::filesystem::create_directory(dir.path() / "qv.ini");
    } else if (c.ini == "<fifo>") {
      // Without the FIFO this row would still pass, because a missing file gives the same message;
      // hence the ASSERT, which ends the test.
      ASSERT_EQ(mkfifo(dir.file("qv.ini").c_str(), 0666), 0);
    } else if (c.ini == "<device>") {
      std::filesystem::create_symlink("/dev/zero", dir.path() / "qv.ini");
    } else if (c.ini != "<none>") {
      dir.write("qv.ini", c.ini);
    }
    std::string expected = c.out;
    // The real path is known once the directory exists, so it replaces the mark here. The loop
    // ends because the inserted path does not hold the mark itself.
    for (std::size_t at; (at = expected.find("<path>")) != std::string::npos;) {
      expected.replace(at, 6, dir.file("qv.ini"));
    }
    ProcessOptions options;
    options.timeout_seconds = 20;  // a qv.ini that is waited for fails, not hangs
    ProcessResult r = dir.run({}, options);
    ASSERT_FALSE(r.timed_out);
    EXPECT_EQ(mask_banner(r.out), expected);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, c.status);
  }
}

// argv[0] decides where qv.ini is looked for, whichever separator it uses.
TEST(RedodProgram, ConfigurationIsFoundBesideTheProgramPath) {
  // Three configurations are laid out, the third a file in the top directory with a backslash in
  // its name. "win\redod.exe" leads to it when the name is kept up to its last separator, of
  // either kind, and "qv.ini" is added.
  ProgramDir dir;
  std::filesystem::create_directory(dir.path() / "bin");
  dir.write("bin/qv.ini", kMinimalIni);
  dir.write("qv.ini", kMinimalIni);
  dir.write("win\\qv.ini", kMinimalIni);  // a file whose name holds a backslash

  struct Case {
    std::string argv0;
    std::string cwd;
  };
  std::vector<Case> cases = {
      {dir.file("redod"), ""},
      {dir.file("bin/redod"), ""},  // the configuration of bin/, not of the program's real place
      {"redod", dir.path().string()},
      {"./redod", dir.path().string()},
      {"bin/redod", dir.path().string()},
      {dir.file("win\\redod.exe"), ""},
      {dir.path().string() + "/bin\\redod",
       ""},  // bin\qv.ini does not exist: the last separator counts
  };
  // The last row is judged differently, so it must stay last. Its backslash comes after the slash
  // and gives the file name bin\qv.ini; had the slash counted, the top directory's configuration
  // would be found and the usage printed.
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.argv0);
    ProcessOptions options;
    options.argv0 = c.argv0;
    options.cwd = c.cwd;
    options.env = {{"PATH", "/nonexistent"}};  // a bare name found nowhere on PATH
    ProcessResult r = dir.run({}, options);
    if (i + 1 < cases.size()) {
      EXPECT_EQ(mask_banner(r.out), kUsageRun);
      EXPECT_EQ(r.status, 0);
    } else {
      std::string ini = dir.path().string() + "/bin\\qv.ini";
      EXPECT_EQ(r.out, "warning: couldn't find .ini file " + ini +
                           "\nerror in ini file : couldnt find section target\n");
      EXPECT_EQ(r.status, 255);
    }
  }

  // A directory too long to hold "qv.ini" within 255 characters is refused.
  std::string deep = "/" + std::string(260, 'd') + "/redod";
  // The name leads to no file; the program is merely told that it was started so. Its directory
  // takes 1 + 260 + 1 = 262 characters, and 268 with "qv.ini".
  ProcessOptions options;
  options.argv0 = deep;
  ProcessResult r = dir.run({}, options);
  EXPECT_EQ(r.out, "error: program path too long: " + deep + "\n");
  EXPECT_EQ(r.status, 255);
}

// Run by a bare name, the program is where the shell found it on PATH.
TEST(RedodProgram, ABareNameFindsTheConfigurationThroughPath) {
  // The printed text shows which directory was chosen: installed has a good configuration, linked
  // one with an unknown cpu, elsewhere none. Following the link to its target would print the
  // usage where the cpu error is expected.
  ProgramDir installed;
  installed.write("qv.ini", kMinimalIni);
  TempDir elsewhere;  // the working directory, with no qv.ini
  TempDir linked;     // a link to the program, with a configuration of its own
  std::filesystem::create_symlink(installed.program(), linked.path() / "redod");
  linked.write("qv.ini", "[target]\ncpu=z80\n");
  const std::string missing =
      "warning: couldn't find .ini file ./qv.ini\n"
      "error in ini file : couldnt find section target\n";
  const std::string bin = installed.path().string();

  struct Case {
    const char* name;
    std::optional<std::string> path;
    std::string out;
    int status;
    std::string cwd;
  };
  const std::string z80 = "error: unknown cpu 'z80'.\n\r";
  // In the row with an empty entry, linked comes second: were the empty entry skipped, its unknown
  // cpu would be reported instead of the usage. The two rows without a match fall back to
  // ./qv.ini, which elsewhere lacks.
  std::vector<Case> cases = {
      {"found in a later entry", "/nonexistent:" + bin, kUsageRun, 0, ""},
      {"entry with a final slash", bin + "/", kUsageRun, 0, ""},
      {"the first match wins; a link keeps its own directory", linked.path().string() + ":" + bin,
       z80, 255, ""},
      {"an empty entry is the working directory, read as ./qv.ini", ":" + linked.path().string(),
       kUsageRun, 0, bin},
      {"not on PATH", "/nonexistent", missing, 255, ""},
      {"PATH unset: the system's default path", std::nullopt, missing, 255, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProcessOptions options;
    options.argv0 = "redod";
    options.cwd = c.cwd.empty() ? elsewhere.path().string() : c.cwd;
    options.env = {{"PATH", c.path}};
    ProcessResult r = installed.run({}, options);
    EXPECT_EQ(mask_banner(r.out), c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, c.status);
  }
}

TEST(RedodProgram, RandomBytesAsConfigurationNeverCrash) {
  ProgramDir dir;
  // The seed is fixed, and the C++ standard lays down the sequence of mt19937, so a failing run
  // can be repeated with the same 10 MiB. The path in the expected message shows that the file was
  // read, not taken for missing.
  std::mt19937 random(20261222);
  std::string junk(10 * 1024 * 1024, '\0');
  for (char& c : junk) c = static_cast<char>(random());
  dir.write("qv.ini", junk);
  ProcessResult r = dir.run();
  EXPECT_EQ(r.status, 255);
  EXPECT_EQ(r.out, "error in ini file " + dir.file("qv.ini") + ": couldnt find section target\n");
  EXPECT_EQ(r.err, "");
}

TEST(RedodProgram, MessagesKeepTheirOrderInOnePipe) {
  ProgramDir dir;
  ProcessOptions merged;
  merged.merge_output = true;
  // These arguments are wrong as well, yet the configuration error is expected: qv.ini is judged
  // before the arguments. Once it is good, the same arguments give their own error after the
  // banner.
  ProcessResult r = dir.run({"-h", "x"}, merged);
  EXPECT_EQ(r.out, "warning: couldn't find .ini file " + dir.file("qv.ini") +
                       "\nerror in ini file : couldnt find section target\n");
  dir.write("qv.ini", kMinimalIni);
  r = dir.run({"-h", "x"}, merged);
  EXPECT_EQ(mask_banner(r.out), kArgError);
}

}  // namespace
