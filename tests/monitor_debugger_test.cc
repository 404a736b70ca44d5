// redod-mon as a debugger, as users meet it: checkpoints, the peers'
// spellings, the views of memory and the keyboard, run as a process from a
// scratch directory, its output compared byte for byte.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Drives the monitor in two ways. Batch tests hand it commands through -c or a script and compare
// its output, errors and exit status, partly with golden files. Session tests run it at a
// pseudo-terminal, where they type keys and wait for the text these should bring up. Both work in
// a scratch directory with its own copy of the program, so a name such as out.lbl resolves there.
// A session is ended by typing a quitting command, after which the pipe, if there is one, is read
// to its end and the exit status collected.
const fs::path kSource = REDOD_SOURCE_DIR;
const fs::path kGolden = kSource / "monitor/testdata/golden";

class DebuggerDir : public TempDir {
 public:
  DebuggerDir() { fs::copy_file(REDOD_MON_BINARY, program()); }
  std::string program() const { return file("redod-mon"); }
  ProcessResult run(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {program()};
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    options.cwd = path().string();
    return run_process(argv, options);
  }
};

// With REDOD_UPDATE_GOLDEN set, even to an empty value, nothing is compared: the golden file is
// rewritten from the actual output, or removed when that output is empty. Such a run therefore
// says nothing about whether the output was right.
void expect_golden(const std::string& name, const std::string& actual) {
  const fs::path path = kGolden / name;
  if (std::getenv("REDOD_UPDATE_GOLDEN") != nullptr) {
    if (actual.empty()) {
      fs::remove(path);
    } else {
      std::ofstream(path, std::ios::binary) << actual;
    }
    return;
  }
  EXPECT_EQ(actual, read_file(path)) << "golden file " << name;
}

class DebuggerGolden : public testing::TestWithParam<const char*> {};

TEST_P(DebuggerGolden, ScriptPrintsWhatItsGoldenFileHolds) {
  const std::string name = GetParam();
  DebuggerDir dir;
  fs::copy_file(kGolden / (name + ".mon"), dir.path() / "script.mon");
  const ProcessResult r = dir.run({"--no-config", "-q", "script.mon"});
  EXPECT_EQ(r.status, 0) << r.err;
  expect_golden(name + ".out", r.out);
  expect_golden(name + ".err", r.err);
}

INSTANTIATE_TEST_SUITE_P(Monitor, DebuggerGolden,
                         testing::Values("checkpoints", "spellings", "views"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// The labels save_labels wrote read back as a label file.
TEST(MonitorDebugger, SavedLabelsAreALabelFile) {
  DebuggerDir dir;
  const ProcessResult r = dir.run(
      {"--no-config", "-q", "-c", "al 0810 .start", "-c", "al C000 .buffer", "-c", "sl out.lbl"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("out.lbl"), "al C:0810 .start\nal C:C000 .buffer\n");
}

// playback runs a file's commands; log keeps the output and the errors.
TEST(MonitorDebugger, PlaybackRunsAFileAndLogKeepsTheSession) {
  DebuggerDir dir;
  dir.write("inner.mon", "p 10\nm 0 0\n");
  const ProcessResult r = dir.run({"--no-config", "-q", "-c", "logname \"session.log\"", "-c",
                                   "log on", "-c", "pb inner.mon", "-c", "log off", "-c", "p 11"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The 45 blanks are the room of 15 more bytes at three columns each, which keeps the text column
  // in place when a single byte is shown.
  const std::string inner = "$10  +16  &20  %00010000\n0000  00" + std::string(45, ' ') + "  .\n";
  EXPECT_EQ(r.out, inner + "$11  +17  &21  %00010001\n");
  EXPECT_EQ(dir.read("session.log"), inner);
  dir.write("loop.mon", "pb loop.mon\n");
  const ProcessResult deep = dir.run({"--no-config", "-q", "-c", "pb loop.mon"});
  EXPECT_EQ(deep.status, 1);
  EXPECT_EQ(deep.err, "redod-mon: loop.mon:1: playback 'loop.mon' goes deeper than 16 files\n");
}

// Each bad input is one error that names its fault; the batch ends there.
struct BadLine {
  const char* name;
  std::string line;
  std::string err;  // after "redod-mon: -c:1: "
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadLine. Without it a failing parameter is printed as the raw bytes of the object.
void PrintTo(const BadLine& line, std::ostream* os) { *os << line.name; }

class DebuggerBadLine : public testing::TestWithParam<BadLine> {};

TEST_P(DebuggerBadLine, IsOneErrorThatNamesItsFault) {
  DebuggerDir dir;
  // The first command succeeds silently and sets checkpoint #1 at 1000, so the bad line is the
  // second, "-c:2". Several rows rest on it: "cond 1" finds a checkpoint and fails by its
  // condition, while "cond 2" and "del $1001" find none.
  const ProcessResult r = dir.run({"--no-config", "-q", "-c", "bk 1000", "-c", GetParam().line});
  EXPECT_EQ(r.err, "redod-mon: -c:2: " + GetParam().err + "\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 1);
}

// Both values are far longer than a message should repeat: the errors quote their first 60
// characters and "...". The 20000 parentheses also pass the limit of 256 open at once.
const std::string kDigits(100000, '1');
const std::string kNested = std::string(20000, '(') + "1" + std::string(20000, ')');

INSTANTIATE_TEST_SUITE_P(
    Monitor, DebuggerBadLine,
    testing::Values(
        BadLine{"quoted_value", "m \"1000\"",
                "'1000' is quoted: a value is written without quotes"},
        BadLine{"hundred_thousand_digits", "m " + kDigits,
                "'" + std::string(60, '1') + "...' is beyond FFFFFFFF"},
        BadLine{"binary_digit", "m %2", "'%2' is not a %binary number (digits 0 and 1)"},
        BadLine{"nested_parentheses", "m " + kNested,
                "'" + std::string(60, '(') +
                    "...' is not a value: more than 256 parentheses, < and > are open at once"},
        BadLine{"mode_the_6510_lacks", "a 1000 lda (1),x",
                "lda (1),x: '(1),x' is no address mode of the 6510; (ZP,X) and (ZP),Y are"},
        BadLine{"bare_number_is_a_checkpoint", "del 1000", "no checkpoint #1000"},
        BadLine{"address_without_breakpoint", "del $1001", "no breakpoint at 1001"},
        BadLine{"condition_cut_off",
                "cond 1 if a ==", "the condition ends after '==': a comparison is cut off"},
        BadLine{"condition_of_nothing", "cond 2 if a == 1", "no checkpoint #2"},
        BadLine{"command_of_a_word", "command one \"r\"", "'one' is not a checkpoint number"},
        BadLine{"break_usage", "bk store", "usage: break [load|store|exec] ADDR [END] [if COND]"},
        BadLine{"verify_missing", "v nothing.prg",
                "cannot open 'nothing.prg': No such file or directory"},
        BadLine{"log_word", "log maybe", "'maybe' is not on or off"},
        BadLine{"bitmaps_of_none", "mc 3000 0", "'0' is not a count of 1 to 256"}),
    [](const testing::TestParamInfo<BadLine>& info) { return std::string(info.param.name); });

// A session at a pseudo-terminal, standard output optionally into a pipe.
class Terminal {
 public:
  // Starts the program with the terminal as its standard input and error, and as its output too
  // unless piped. The parent must close its write end of the pipe, or piped() would never see the
  // end. In the child, _exit keeps a failed start from running the test program's exit handlers.
  // When pipe or forkpty fails, child_ stays or becomes -1 and started() is false.
  Terminal(const DebuggerDir& dir, const std::vector<std::string>& args, bool piped = false) {
    if (piped && pipe(output_) != 0) return;
    child_ = forkpty(&terminal_, nullptr, nullptr, nullptr);
    if (child_ != 0) {
      if (piped) close(output_[1]);
      return;
    }
    if (chdir(dir.path().c_str()) != 0) _exit(127);
    setenv("HOME", dir.path().c_str(), 1);
    if (piped && dup2(output_[1], STDOUT_FILENO) < 0) _exit(127);
    std::vector<char*> argv = {const_cast<char*>("redod-mon")};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(dir.program().c_str(), argv.data());
    _exit(127);
  }
  // Ends a session that a failed ASSERT left running, and reaps it. The test for child_ > 0
  // matters: kill with -1 would signal every process the user may signal.
  ~Terminal() {
    if (terminal_ >= 0) close(terminal_);
    if (output_[0] >= 0) close(output_[0]);
    if (child_ > 0 && !waited_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  bool started() const { return child_ > 0 && terminal_ >= 0; }
  void type(const std::string& keys) {
    // ASSERT_EQ needs a function that returns void. A short write is recorded as a failure but
    // leaves type() alone, not the calling test.
    ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  // Reads the terminal until what came since the last wait holds `text`;
  // false at the end of the output or after 20 s of silence, so that a hung
  // session fails.
  bool wait_for(const std::string& text) {
    while (true) {
      // The search resumes behind the last match, so one prompt cannot answer two waits, and text
      // read beyond a match is kept for the next. Searching the joined text also finds words split
      // between two reads.
      const std::size_t at = seen_.find(text, from_);
      if (at != std::string::npos) {
        from_ = at + text.size();
        return true;
      }
      pollfd ready{terminal_, POLLIN, 0};
      if (poll(&ready, 1, 20000) != 1) return false;
      char block[4096];
      const ssize_t got = read(terminal_, block, sizeof block);
      if (got <= 0) return false;
      seen_.append(block, static_cast<std::size_t>(got));
    }
  }
  // Everything the pipe got, once the program ended; and its exit status.
  std::string piped() {
    // Blocks until the program has closed its output, so the quitting command must be typed first.
    std::string text;
    char block[4096];
    for (ssize_t got; (got = read(output_[0], block, sizeof block)) > 0;) text.append(block, got);
    return text;
  }
  int status() {
    char block[4096];
    // The terminal is drained first, because a program blocked on writing to a full terminal would
    // never exit and waitpid would hang. A death by signal is returned as 128 plus its number.
    while (read(terminal_, block, sizeof block) > 0) {
    }
    int status = 0;
    waitpid(child_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t child_ = -1;
  int terminal_ = -1;
  int output_[2] = {-1, -1};
  bool waited_ = false;
  std::string seen_;
  std::size_t from_ = 0;
};

// Output piped to a file (redod-mon | tee log) keeps the prompt and the line
// editing at the terminal; the pipe gets the output alone.
TEST(MonitorDebugger, PipedOutputKeepsThePromptAndEditing) {
  DebuggerDir dir;
  Terminal mon(dir, {"--no-config", "-q"}, true);
  ASSERT_TRUE(mon.started());
  ASSERT_TRUE(mon.wait_for("> "));
  mon.type("write 2000 41\n");
  ASSERT_TRUE(mon.wait_for("> "));
  // The literal is split because "\x7f0" would be read as one longer hex escape. The backspace
  // takes away the x, so the line becomes "m 2000 2000".
  mon.type(
      "m 200x\x7f"
      "0 2000\n");  // a backspace
  ASSERT_TRUE(mon.wait_for("> "));
  mon.type("q\n");
  EXPECT_EQ(mon.piped(), "2000  41" + std::string(45, ' ') + "  A\n");
  EXPECT_EQ(mon.status(), 0);
}

// Assembling line by line prompts with the address; an empty line or
// Ctrl-C leaves it. At the terminal go has no cycle limit until one is set.
TEST(MonitorDebugger, AssemblyPromptsWithItsAddressAndGoIsUnlimited) {
  DebuggerDir dir;
  Terminal mon(dir, {"--no-config", "-q"});
  ASSERT_TRUE(mon.started());
  ASSERT_TRUE(mon.wait_for("> "));
  // Each prompt shows the next free address: lda #1 takes two bytes, so .2002 follows, and nop
  // one, so .2003. The later dump of 2000 to 2002 shows that leaving by Ctrl-C kept the line
  // already assembled.
  mon.type("a 2000\n");
  ASSERT_TRUE(mon.wait_for(".2000 "));
  mon.type("lda #1\n");
  ASSERT_TRUE(mon.wait_for("2000  A9 01"));
  ASSERT_TRUE(mon.wait_for(".2002 "));
  mon.type("\x03");
  ASSERT_TRUE(mon.wait_for("> "));
  mon.type("a 2002\n");
  ASSERT_TRUE(mon.wait_for(".2002 "));
  mon.type("nop\n");
  ASSERT_TRUE(mon.wait_for(".2003 "));
  mon.type("\n");
  ASSERT_TRUE(mon.wait_for("> "));
  mon.type("m 2000 2002\n");
  ASSERT_TRUE(mon.wait_for("2000  A9 01 EA"));
  mon.type("limit\n");
  ASSERT_TRUE(mon.wait_for("limit: none\r\n"));
  mon.type("limit 100\n");
  mon.type("limit\n");
  ASSERT_TRUE(mon.wait_for("limit: 100 cycles\r\n"));
  mon.type("quit\n");
  EXPECT_EQ(mon.status(), 0);

  Terminal limited(dir, {"--no-config", "-q", "--max-cycles", "77"});
  ASSERT_TRUE(limited.started());
  ASSERT_TRUE(limited.wait_for("> "));
  limited.type("limit\n");
  ASSERT_TRUE(limited.wait_for("limit: 77 cycles\r\n"));
  // These bytes are INX and JMP $1000, a loop without an end, so the limit of 77 cycles has to
  // stop it. Here "exit" resumes the program, and "q" is what leaves the monitor.
  limited.type("write 1000 e8 4c 00 10\n");
  limited.type("r pc=1000\n");
  limited.type("exit\n");  // resumes: runs into the limit
  ASSERT_TRUE(limited.wait_for("stopped: limit at $"));
  limited.type("q\n");
  EXPECT_EQ(limited.status(), 0);
}

}  // namespace
