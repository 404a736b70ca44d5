// redod-asm's outputs as users meet them: run as a process from a scratch
// folder prepared by a shell command, its messages, status and every file
// it leaves compared byte for byte. An output that is an input or another
// output, or that may not be written, is refused before a byte is written;
// outputs that are not regular files are written as they are.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../support/run_process.h"
#include "../support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char kSource[] = " *= $1000\nstart lda #1\n .include \"inc.s\"\n rts\n";
const char kInclude[] = " sta $d020\n";
const std::string kOld = "the user's old file\n";

struct OutputCase {
  const char* name;
  const char* setup;    // a shell command run in the folder first
  const char* command;  // redod-asm's arguments, as a shell would split them
  int status;
  const char* out;
  const char* err;
  // The files the folder holds afterwards beyond a.s, inc.s and the program
  // itself, with their contents ("=OLD" for the old content).
  std::map<std::string, std::string> files;
};

// The program for a.s behind its load address.
const std::string kProgram("\x00\x10\xa9\x01\x8d\x20\xd0\x60", 8);

const OutputCase kCases[] = {
    {"ProgramOverTheSource",
     "",
     "-o a.s a.s",
     1,
     "",
     "redod-asm: the output 'a.s' is the input 'a.s'; nothing written\n",
     {}},
    {"ListingOverTheSource",
     "",
     "-L a.s a.s",
     1,
     "",
     "redod-asm: the output 'a.s' is the input 'a.s'; nothing written\n",
     {}},
    {"DependenciesOverTheSource",
     "",
     "-M ./a.s a.s",
     1,
     "",
     "redod-asm: the output './a.s' is the input 'a.s'; nothing written\n",
     {}},
    {"LabelsOverAnIncludedFile",
     "",
     "-l inc.s a.s",
     1,
     "",
     "redod-asm: the output 'inc.s' is the input 'inc.s'; nothing written\n",
     {}},
    {"SymbolsOverTheSourceThroughALink",
     "ln -s a.s link.s",
     "--symbols link.s a.s",
     1,
     "",
     "redod-asm: the output 'link.s' is the input 'a.s'; nothing written\n",
     {{"link.s", "->a.s"}}},
    {"TwoOutputsOnANewFile",
     "",
     "-o same -l same a.s",
     1,
     "",
     "redod-asm: the outputs 'same' and 'same' are the same file; nothing written\n",
     {}},
    {"TwoOutputsOnAHardLinkedFile",
     "printf 'the user'\"'\"'s old file\\n' >old; ln old other",
     "-o old -L other a.s",
     1,
     "",
     "redod-asm: the outputs 'old' and 'other' are the same file; nothing written\n",
     {{"old", "=OLD"}, {"other", "=OLD"}}},
    {"AnEmptyProgramName",
     "",
     "-o '' a.s",
     2,
     "",
     "redod-asm: option '-o' needs a file name, not ''\n"
     "Try 'redod-asm --help' for more information.\n",
     {}},
    {"AnEmptyLabelName",
     "",
     "-l '' a.s",
     2,
     "",
     "redod-asm: option '-l' needs a file name, not ''\n"
     "Try 'redod-asm --help' for more information.\n",
     {}},
    {"ASymlinkLoop",
     "ln -s loop loop",
     "-o loop a.s",
     1,
     "",
     "redod-asm: cannot write 'loop': Too many levels of symbolic links\n",
     {{"loop", "->loop"}}},
    {"AMissingFolder",
     "",
     "-o nodir/a.prg a.s",
     1,
     "",
     "redod-asm: cannot write 'nodir/a.prg': No such file or directory\n",
     {}},
    {"AFolder",
     "mkdir dir",
     "-l dir a.s",
     1,
     "",
     "redod-asm: cannot write 'dir': Is a directory\n",
     {{"dir", "<dir>"}}},
    {"AMissingSource",
     "",
     "nosuch.s",
     1,
     "",
     "redod-asm: cannot open 'nosuch.s': No such file or directory\n",
     {}},
    {"TheNullDeviceTwice",
     "",
     "-o /dev/null -L /dev/null -l /dev/null a.s",
     0,
     "/dev/null: 6 bytes, $1000-$1005, 1 pass\n",
     "",
     {}},
    {"AFifo",
     "mkfifo fifo; cat fifo >got &",
     "-q -o fifo a.s; wait",
     0,
     "",
     "",
     {{"fifo", "<fifo>"}, {"got", kProgram}}},
    {"StandardOutputOnAPipe",
     "",
     "-q -o /dev/stdout a.s | od -An -tx1",
     0,
     " 00 10 a9 01 8d 20 d0 60\n",
     "",
     {}},
    {"NothingAssembledClaimsNoBytes",
     "echo ' *= $1000' >e.s",
     "e.s",
     0,
     "e.s: nothing assembled, 1 pass\n",
     "e.s: warning: nothing assembled, no program file written\n",
     {{"e.s", " *= $1000\n"}}},
    {"AllOutputs",
     "",
     "-q -l a.lbl --symbols a.ini -L a.lst -M a.d a.s",
     0,
     "",
     "",
     {{"a.prg", kProgram},
      {"a.lbl", "al C:1000 .start\n"},
      {"a.ini",
       "[labels]\nnum=1\nn0=0,0x1000,start,\n\n[registers]\nnum=0\n\n[datazones]\nnum=0\n\n"
       "[syscalls]\nnum=0\n"},
      {"a.lst",
       "                   *= $1000\n1000  a9 01       start lda #1\n"
       "                   .include \"inc.s\"\n1002  8d 20 d0     sta $d020\n"
       "1005  60           rts\n"},
      {"a.d", "a.prg: a.s inc.s\n"}}},
    {"StandardOutputFull",
     "",
     "a.s >/dev/full",
     1,
     "",
     "redod-asm: error writing the standard output\n",
     {{"a.prg", kProgram}}},
    {"StandardOutputClosed",
     "",
     "a.s >&-",
     1,
     "",
     "redod-asm: error writing the standard output\n",
     {{"a.prg", kProgram}}},
    {"HelpOnAFullOutput",
     "",
     "--help >/dev/full",
     1,
     "",
     "redod-asm: error writing the standard output\n",
     {}},
    {"VersionOnAFullOutput",
     "",
     "--version >/dev/full",
     1,
     "",
     "redod-asm: error writing the standard output\n",
     {}},
    // A pipe whose reader has gone before the program starts.
    {"AClosedPipeWithSigpipeIgnored",
     "mkfifo p; exec 4<>p 5>p 4<&-; rm p",
     "--help >&5; echo $? >status",
     0,
     "",
     "",
     {{"status", "141\n"}}},
};

// What the folder holds beyond the fixtures: a link as "->TARGET", a folder
// as "<dir>", a FIFO as "<fifo>".
std::map<std::string, std::string> left_in(const TempDir& dir) {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    const std::string name = entry.path().filename();
    if (name == "a.s" || name == "inc.s" || name == "redod-asm") continue;
    if (entry.is_symlink())
      found[name] = "->" + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      found[name] = "<dir>";
    else if (entry.is_fifo())
      found[name] = "<fifo>";
    else
      found[name] = dir.read(name);
  }
  return found;
}

class AsmOutputs : public testing::TestWithParam<OutputCase> {};

TEST_P(AsmOutputs, RefusedBeforeWritingOrWrittenWhole) {
  const OutputCase& c = GetParam();
  TempDir dir;
  dir.write("a.s", kSource);
  dir.write("inc.s", kInclude);
  fs::copy_file(REDOD_ASM_BINARY, dir.path() / "redod-asm");
  ProcessOptions options;
  options.cwd = dir.path().string();
  options.timeout_seconds = 30;
  const std::string script = std::string("trap '' PIPE; ") + c.setup + "\n./redod-asm " + c.command;
  const ProcessResult r = run_process({"/bin/bash", "-c", script}, options);
  EXPECT_EQ(r.out, c.out);
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(dir.read("a.s"), kSource);
  EXPECT_EQ(dir.read("inc.s"), kInclude);
  std::map<std::string, std::string> expected = c.files;
  for (auto& [name, content] : expected)
    if (content == "=OLD") content = kOld;
  EXPECT_EQ(left_in(dir), expected);
}

INSTANTIATE_TEST_SUITE_P(Program, AsmOutputs, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OutputCase>& info) {
                           return std::string(info.param.name);
                         });

// Another user's write-protected file in a folder anyone may write is not
// replaced, as the monitor's save does not replace it; the others stay too.
TEST(AsmOutputs, AWriteProtectedFileIsNotReplaced) {
  TempDir dir;
  dir.write("a.s", kSource);
  dir.write("inc.s", kInclude);
  dir.write("rofile.prg", kOld);
  dir.write("a.lbl", kOld);
  fs::copy_file(REDOD_ASM_BINARY, dir.path() / "redod-asm");
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(dir.file("rofile.prg"), fs::perms(0444));
  fs::permissions(dir.file("a.lbl"), fs::perms(0666));
  ProcessOptions options;
  options.cwd = dir.path().string();
  options.unprivileged = true;
  options.timeout_seconds = 30;
  const ProcessResult r =
      run_process({dir.file("redod-asm"), "-l", "a.lbl", "-o", "rofile.prg", "a.s"}, options);
  EXPECT_EQ(r.err, "redod-asm: cannot write 'rofile.prg': Permission denied\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(dir.read("rofile.prg"), kOld);
  EXPECT_EQ(dir.read("a.lbl"), kOld);
  EXPECT_EQ(left_in(dir),
            (std::map<std::string, std::string>{{"a.lbl", kOld}, {"rofile.prg", kOld}}));
}

}  // namespace
