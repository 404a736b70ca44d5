// What the programs leave when a write fails or a command is refused, run as
// users run them: the user's files byte for byte as they were and no fresh
// file beside them, the failure said once, standard output treated as a
// file, and output of any range written in bounded pieces.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/run_process.h"
#include "../support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder with a copy of redod-mon; runs happen inside it.
class ProgramDir : public TempDir {
 public:
  ProgramDir() { fs::copy_file(REDOD_MON_BINARY, path() / "redod-mon"); }
  ProcessResult monitor(const std::vector<std::string>& args, const std::string& input = "") const {
    const bool configured = !args.empty() && args.front() == "--config";
    std::vector<std::string> argv = {file("redod-mon")};
    if (!configured) argv.push_back("--no-config");
    argv.push_back("-q");
    argv.insert(argv.end(), args.begin(), args.end());
    ProcessOptions options;
    options.input = input;
    options.cwd = path().string();
    options.timeout_seconds = 60;
    return run_process(argv, options);
  }
  // Runs `shell` (a /bin/sh command line) inside the folder.
  ProcessResult shell(const std::string& command) const {
    ProcessOptions options;
    options.cwd = path().string();
    options.timeout_seconds = 60;
    return run_process({"/bin/sh", "-c", command}, options);
  }
  // The names in the folder other than the program.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(path()))
      if (entry.path().filename() != "redod-mon") found.push_back(entry.path().filename());
    std::sort(found.begin(), found.end());
    return found;
  }
};

const std::string kOld = "the user's old file\n";

struct FailedWrite {
  const char* name;
  const char* command;  // writes `file` under a file-size limit of 4 blocks
  const char* file;
  const char* error;
};

class ProgramFailedWrite : public testing::TestWithParam<FailedWrite> {};

TEST_P(ProgramFailedWrite, KeepsTheOldFileWhole) {
  const FailedWrite& c = GetParam();
  ProgramDir dir;
  dir.write(c.file, kOld);
  fs::permissions(dir.file(c.file), fs::perms(0640));
  const ProcessResult r = dir.shell(std::string("trap '' XFSZ; ulimit -f 4; exec ./redod-mon "
                                                "--no-config -q -c '") +
                                    c.command + "'");
  EXPECT_EQ(r.err, c.error);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read(c.file), kOld);
  EXPECT_EQ(dir.names(), std::vector<std::string>{c.file});  // no fresh file left
  EXPECT_EQ(fs::status(dir.file(c.file)).permissions(), fs::perms(0640));
}

INSTANTIATE_TEST_SUITE_P(
    Monitor, ProgramFailedWrite,
    testing::Values(FailedWrite{"save", "save old.prg 0 FFFF", "old.prg",
                                // The transfer's warning for an end past FFFF is the monitor's.
                                "redod-mon: -c:1: warning: old.prg end >0xffff\n"
                                "Failed to write output file 'old.prg'\n"
                                "redod-mon: -c:1: 'old.prg' was not written in full\n"},
                    FailedWrite{"bsave", "bsave old.bin 0 FFFF", "old.bin",
                                "redod-mon: -c:1: cannot write 'old.bin': File too large\n"},
                    FailedWrite{"src", "src old.s 0 7FFF", "old.s",
                                "redod-mon: -c:1: cannot write 'old.s': File too large\n"}),
    [](const testing::TestParamInfo<FailedWrite>& info) { return info.param.name; });

TEST(ProgramOutput, ReplacingAFileKeepsItsLinkAndItsPermissions) {
  ProgramDir dir;
  fs::create_directory(dir.path() / "real");
  dir.write("real/old.bin", kOld);
  fs::permissions(dir.file("real/old.bin"), fs::perms(0604));
  fs::create_symlink("real/old.bin", dir.path() / "link.bin");
  const ProcessResult r =
      dir.monitor({"-c", "fill 1000 1003 41", "-c", "bsave link.bin 1000 1003"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.bin"));
  EXPECT_EQ(dir.read("real/old.bin"), "AAAA");
  EXPECT_EQ(fs::status(dir.file("real/old.bin")).permissions(), fs::perms(0604));
}

// A folder the user may not write in cannot hold the new file: the error
// names it, and the old file stays. Run as nobody, so that the folder's
// permissions bind when the tests run as root.
TEST(ProgramOutput, AFolderThatCannotHoldTheNewFileIsNamed) {
  ProgramDir dir;
  fs::create_directory(dir.path() / "locked");
  dir.write("locked/old.bin", kOld);
  fs::permissions(dir.file("locked/old.bin"), fs::perms(0666));
  fs::permissions(dir.path() / "locked", fs::perms(0555));
  fs::permissions(dir.path(), fs::perms(0755));
  ProcessOptions options;
  options.cwd = dir.path().string();
  options.unprivileged = true;
  for (const char* command :
       {"bsave locked/old.bin 0 FF", "save locked/old.bin 0 FF", "src locked/old.bin 0 FF"}) {
    SCOPED_TRACE(command);
    const ProcessResult r =
        run_process({dir.file("redod-mon"), "--no-config", "-q", "-c", command}, options);
    EXPECT_EQ(r.err,
              "redod-mon: -c:1: cannot create 'locked/old.bin': the folder 'locked/' cannot hold "
              "a new file: Permission denied\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(dir.read("locked/old.bin"), kOld);
  }
  fs::permissions(dir.path() / "locked", fs::perms(0755));
}

struct Refusal {
  const char* name;
  std::vector<std::string> args;
  const char* error;
  std::string input = "";  // standard input
};

class ProgramRefusal : public testing::TestWithParam<Refusal> {};

// A refused command creates, changes and removes no file.
TEST_P(ProgramRefusal, ChangesNoFile) {
  const Refusal& c = GetParam();
  ProgramDir dir;
  dir.write("keep.s", kOld);
  const ProcessResult r = dir.monitor(c.args, c.input);
  EXPECT_EQ(r.err, c.error);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"keep.s"});
  EXPECT_EQ(dir.read("keep.s"), kOld);
}

INSTANTIATE_TEST_SUITE_P(
    Monitor, ProgramRefusal,
    testing::Values(
        Refusal{"src_beyond_the_store",
                {"-c", "src zero.s 0 FFFF"},
                "redod-mon: -c:1: src 0000-FFFF needs 65537 source lines, more than the "
                "store's 65536\n"},
        Refusal{"src_over_a_file_beyond_the_store",
                {"-c", "src keep.s 0 FFFF"},
                "redod-mon: -c:1: src 0000-FFFF needs 65537 source lines, more than the "
                "store's 65536\n"},
        Refusal{"src_name_with_a_nul",
                {"-"},
                "redod-mon: stdin:1: the file name 'out\\x00junk.s' holds a control byte\n",
                std::string("src \"out\0junk.s\" 0 10\n", 22)},
        Refusal{"labels_name_with_a_nul",
                {"-"},
                "redod-mon: stdin:1: the file name 'out\\x00x' holds a control byte\n",
                std::string("labels \"out\0x\"\n", 15)},
        Refusal{"symfile_name_with_a_delete",
                {"-c", "symfile \"out\x7Fx\""},
                "redod-mon: -c:1: the file name 'out\\x7Fx' holds a control byte\n"},
        Refusal{"label_option_with_a_control_byte",
                {"-l", "a\x01.lbl"},
                "redod-mon: -l:1: the file name 'a\\x01.lbl' holds a control byte\n"},
        Refusal{"script_with_a_control_byte",
                {"a\x1b.mon"},
                "redod-mon: the file name 'a\\x1B.mon' holds a control byte\n"}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(ProgramOutput, AConfigurationNameIsCheckedAsEveryName) {
  ProgramDir dir;
  const ProcessResult r = dir.monitor({"--config", "a\x02.ini", "-c", "mem 0 0"});
  EXPECT_EQ(r.err, "redod-mon: the file name 'a\\x02.ini' holds a control byte\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.status, 2);
}

TEST(ProgramOutput, AUtf8NameIsAFileName) {
  ProgramDir dir;
  const ProcessResult r = dir.monitor({"-c", "src \"s\xC3\xBC\xC3\x9F.s\" 1000 1002"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(fs::exists(dir.path() / "s\xC3\xBC\xC3\x9F.s"));
}

// A full standard output is said once and fails the run in both programs;
// a closed pipe ends them by SIGPIPE.
TEST(ProgramOutput, AFullStandardOutputIsAnError) {
  ProgramDir dir;
  fs::copy_file(REDOD_BINARY, dir.path() / "redod");
  fs::copy_file(fs::path(REDOD_BINARY).parent_path() / "qv.ini", dir.path() / "qv.ini");
  ProcessResult r =
      dir.shell("exec ./redod-mon --no-config -c 'mem 0 FF' -c 'mem 0 FF' >/dev/full");
  EXPECT_EQ(r.err, "redod-mon: error writing the standard output\n");
  EXPECT_EQ(r.status, 1);
  r = dir.shell("echo 'mem 0 FF' | ./redod-mon --no-config - >/dev/full");
  EXPECT_EQ(r.err, "redod-mon: error writing the standard output\n");
  EXPECT_EQ(r.status, 1);
  r = dir.shell("exec ./redod-mon --version >/dev/full");
  EXPECT_EQ(r.err, "redod-mon: error writing the standard output\n");
  EXPECT_EQ(r.status, 1);
  r = dir.shell("exec ./redod >/dev/full");
  EXPECT_EQ(r.err, "redod: error writing the standard output\n");
  EXPECT_EQ(r.status, 255);
}

TEST(ProgramOutput, AClosedPipeEndsTheProgramBySigpipe) {
  ProgramDir dir;
  // The shell's own SIGPIPE is ignored, as a parent may leave it.
  const ProcessResult r = dir.shell(
      "trap '' PIPE; ./redod-mon --no-config -m gba -c 'mem 0 FFFFF' | head -c 1 >/dev/null;"
      " exit 0");
  EXPECT_EQ(r.err, "");
  ProcessOptions options;
  options.cwd = dir.path().string();
  const ProcessResult status = run_process(
      {"/bin/bash", "-c",
       "trap '' PIPE; ./redod-mon --no-config -m gba -c 'mem 0 FFFFF' | head -c 1 >/dev/null;"
       " echo ${PIPESTATUS[0]}"},
      options);
  EXPECT_EQ(status.out, "141\n");  // 128 + SIGPIPE
}

// A script that writes over its own file runs as it was written.
TEST(ProgramOutput, AScriptThatSavesOverItselfRunsWhole) {
  ProgramDir dir;
  std::string script = "bsave run.mon 0 1\n";
  for (int i = 0; i < 400; ++i) script += "; a comment line that makes the script longer\n";
  script += "mem 1000 1000\n";
  dir.write("run.mon", script);
  const ProcessResult r = dir.monitor({"run.mon"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "1000  00                                               .\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("run.mon"), std::string(2, '\0'));
}

// The largest resident size in KiB of redod-mon running `command` on gba,
// its output going to /dev/null.
// The peak resident memory of redod-mon run with `args` (after
// --no-config -m gba) in `dir`, in KiB; -1 unless it ended with `status`.
long peak_kib_of(const ProgramDir& dir, const std::vector<std::string>& args, int status) {
  const std::string program = dir.file("redod-mon");
  std::vector<std::string> argv = {program, "--no-config", "-m", "gba"};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (std::string& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, STDOUT_FILENO) < 0 || dup2(null, STDERR_FILENO) < 0 ||
        chdir(dir.path().c_str()) != 0)
      _exit(100);
    // Under AddressSanitizer freed memory would stay resident in its
    // quarantine; without one, a sanitized build is measured as any other.
    setenv("ASAN_OPTIONS", "quarantine_size_mb=0", 1);
    alarm(60);  // a deadline for a run that never ends
    execv(program.c_str(), pointers.data());
    _exit(101);
  }
  int wait_status = 0;
  rusage usage{};
  if (wait4(child, &wait_status, 0, &usage) != child || !WIFEXITED(wait_status) ||
      WEXITSTATUS(wait_status) != status)
    return -1;
  return usage.ru_maxrss;
}

long peak_kib(const ProgramDir& dir, const std::string& command) {
  return peak_kib_of(dir, {"-c", command}, 0);
}

TEST(ProgramOutput, OutputOfAnyRangeNeedsNoMoreMemory) {
  ProgramDir dir;
  const long small = peak_kib(dir, "mem 0 FF");
  ASSERT_GT(small, 0);
  for (const char* command :
       {"mem 0 FFFFFF", "dis 0 3FFFFF", "hunt 0 FFFFFF 00", "compare 0 7FFFFF 1000000"}) {
    const long large = peak_kib(dir, command);
    EXPECT_GT(large, 0) << command;
    EXPECT_LE(large, small + 4096) << command;
  }
}

}  // namespace

struct SignalCase {
  const char* name;
  const char* signal;
  int status;  // the shell's status of the stopped program
  const char* err;
};

class ProgramSignal : public testing::TestWithParam<SignalCase> {};

// A signal in the middle of a large write keeps the old file, leaves no
// fresh file and ends the program as the signal says (SIGINT in a batch
// after the monitor's own message).
TEST_P(ProgramSignal, DuringALargeWriteKeepsTheOldFile) {
  const SignalCase& c = GetParam();
  ProgramDir dir;
  dir.write("old.bin", kOld);
  const ProcessResult r = dir.shell(
      std::string("./redod-mon --no-config -q -m gba -c 'bsave old.bin 0 3FFFFFFF' & pid=$!\n"
                  "until ls -a | grep -q '^[.][.]redod-' || ! kill -0 $pid; do sleep 0.01; done\n"
                  "kill -") +
      c.signal + " $pid; wait $pid; echo $?");
  EXPECT_EQ(r.out, std::to_string(c.status) + "\n");
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(dir.read("old.bin"), kOld);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"old.bin"});
}

INSTANTIATE_TEST_SUITE_P(
    Monitor, ProgramSignal,
    testing::Values(SignalCase{"Term", "TERM", 143, "Terminated\n"},
                    SignalCase{"Hup", "HUP", 129, "Hangup\n"},
                    SignalCase{"Int", "INT", 130,
                               "redod-mon: -c:1: bsave 'old.bin' interrupted; the file is left "
                               "as it was\n"}),
    [](const testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

// Beyond the file-size limit a write fails and is said, whatever the parent
// left SIGXFSZ at: no program dies by it, and no fresh file is left.
TEST(ProgramOutput, TheFileSizeLimitIsAFailedWrite) {
  ProgramDir dir;
  fs::copy_file(REDOD_ASM_BINARY, dir.path() / "redod-asm");
  dir.write("old.bin", kOld);
  dir.write("big.s", " *= $1000\n .fill 8000, 1\n");
  ProcessResult r =
      dir.shell("trap - XFSZ; ulimit -f 4; ./redod-mon --no-config -q -c 'bsave old.bin 0 FFFF'");
  EXPECT_EQ(r.err, "redod-mon: -c:1: cannot write 'old.bin': File too large\n");
  EXPECT_EQ(r.status, 1);
  r = dir.shell("trap - XFSZ; ulimit -f 4; ./redod-asm -q -o old.bin big.s");
  EXPECT_EQ(r.err, "redod-asm: cannot write 'old.bin': File too large\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("old.bin"), kOld);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"big.s", "old.bin", "redod-asm"}));
}

// A script that never ends (a device, an endless pipe) is run as it comes,
// in bounded memory: a line without an end stops at a bound, and a script
// file too large to hold is refused before it is read.
TEST(ProgramOutput, AnEndlessScriptNeedsNoMoreMemory) {
  ProgramDir dir;
  const long small = peak_kib(dir, "mem 0 FF");
  ASSERT_GT(small, 0);
  fs::resize_file(dir.write("huge.mon", "mem 0 1\n"), (std::uintmax_t{64} << 20) + 1);
  for (const char* script : {"/dev/zero", "huge.mon"}) {
    const long large = peak_kib_of(dir, {script}, 1);
    EXPECT_GT(large, 0) << script;
    EXPECT_LE(large, small + 4096) << script;
  }
  ProcessResult r = dir.monitor({"/dev/zero"});
  EXPECT_EQ(r.err, "redod-mon: /dev/zero:1: line longer than 1048576 bytes\n");
  EXPECT_EQ(r.status, 1);
  r = dir.monitor({"huge.mon"});
  EXPECT_EQ(r.err, "redod-mon: the script 'huge.mon' is larger than 67108864 bytes\n");
  EXPECT_EQ(r.status, 1);
  r = dir.shell("yes 'mem 0 1' | head -n 3 | ./redod-mon --no-config -q /dev/stdin");
  std::string lines;
  for (int i = 0; i < 3; ++i)
    lines += "0000  00 00                                            ..\n";
  EXPECT_EQ(r.out, lines);
  EXPECT_EQ(r.status, 0);
}
