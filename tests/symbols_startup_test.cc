// Loading the configured symbol files at start-up, seen from outside: the
// built program run with its own qv.ini and symbol files, standard output,
// standard error, their order in one pipe and the exit status compared byte
// for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/program_dir.h"

namespace {

// Holds the masked banner, so it is compared with output that went through mask_banner.
const std::string kUsageRun = std::string("<banner>\n\r") + kUsage;

// Has all four sections: nosys.ini below shows that a symbol file lacking one of them, syscalls,
// ends the program.
const char* const kC64Ini =
    "[labels]\nnum=2\nn0=0,0x0801,basic_start,BASIC start line\nn1=0,0x080d,main,program entry\n"
    "[registers]\nnum=2\nn0=0,0xd020,border,border colour\nn1=0,0xd021,background,background "
    "colour\n[datazones]\nnum=1\nn0=0,0x0400,0x07e7,screen,screen memory\n"
    "[syscalls]\nnum=1\nn0=16,0xe544,clear_screen,clears the screen,spare\n";

// The closing 0xffffffff is the end line; noend.map below lacks it and is rejected as an error.
const char* const kDemoMap =
    "# symbols of the demo\r\n0x00000801=basic_start\r\n0x0000080d=main\r\n"
    "0x00000400l0x000007e7\r\n0x0000c000u0x0000cfff\r\n0xffffffff\r\n";

// `symbols` must end with a newline when not empty, or [roms] would be glued to its last line. An
// empty string leaves the section present but without num.
std::string config(const std::string& symbols) {
  return "[target]\ncpu=6510\n[symbols]\n" + symbols + "[roms]\nnum=0\n";
}

struct BothRuns {
  ProcessResult split;
  ProcessResult merged;
};

// Runs the program twice on the same directory: separate pipes show which stream carries each
// text, but lose the order between them, which only the shared pipe keeps.
BothRuns run_both(const ProgramDir& dir) {
  ProcessOptions merge;
  merge.merge_output = true;
  return {dir.run(), dir.run({}, merge)};
}

TEST(SymbolsStartup, LoadsEachKindOfFileBeforeTheBanner) {
  ProgramDir dir;
  dir.write("c64.ini", kC64Ini);
  dir.write("demo.map", kDemoMap);
  // A directory whose name looks like a list: it exists but has no content to read, and must be
  // passed over.
  std::filesystem::create_directory(dir.file("folder.map"));
  // The space before demo.map and the ",comment" after it are not part of the name, as the
  // expected path shows.
  dir.write("qv.ini", config("num=5\nn0=c64.ini\nn1= demo.map,comment\nn2=missing.ini\n"
                             "n3=missing.map\nn4=folder.map\n"));
  BothRuns r = run_both(dir);
  // Only two of the five entries leave a trace: c64.ini loads silently, and missing.map and
  // folder.map are skipped without a warning, unlike missing.ini.
  std::string expected = "reading mapfile " + dir.file("demo.map") + "... (simple)\n" +
                         "warning: couldn't find .ini file " + dir.file("missing.ini") + "\n" +
                         kUsageRun;
  EXPECT_EQ(mask_banner(r.split.out), expected);
  EXPECT_EQ(r.split.err, "");
  EXPECT_EQ(r.split.status, 0);
  EXPECT_EQ(mask_banner(r.merged.out), expected);
  EXPECT_EQ(r.merged.status, 0);
}

TEST(SymbolsStartup, ListsThatEndEarlyOrNameNothing) {
  struct Case {
    const char* label;
    std::string symbols;  // the body of [symbols]
    std::string out;      // before the banner; <dir> for the program's directory
  };
  // Long enough to make the full path exceed the program's limit whatever the length of the
  // scratch directory's own path.
  const std::string long_name(140, 'x');
  // In the missing key case n1 is absent, so the list stops there despite the huge num: demo.map
  // is reported once for n0 and never for n2. A path that is too long costs only its own entry,
  // and n1 still loads.
  std::vector<Case> cases = {
      {"no num", "", ""},
      {"num 0", "num=0\nn0=c64.ini\n", ""},
      {"a missing key ends the list", "num=0xFFFFFFFF\nn0=demo.map\nn2=demo.map\n",
       "reading mapfile <dir>demo.map... (simple)\n"
       "warning: ini file <dir>qv.ini: couldnt find key n1 in section symbols\n"},
      {"a path too long is refused", "num=2\nn0=" + long_name + ".map\nn1=demo.map\n",
       "warning: symbol file path too long: <dir>" + long_name +
           ".map\n"
           "reading mapfile <dir>demo.map... (simple)\n"},
  };
  // One directory serves all the cases; only qv.ini is replaced for each.
  ProgramDir dir;
  dir.write("demo.map", kDemoMap);
  // The expected texts put file names straight after <dir>, so the slash belongs here.
  std::string directory = dir.path().string() + "/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    dir.write("qv.ini", config(c.symbols));
    BothRuns r = run_both(dir);
    std::string out = c.out;
    // Replaces each occurrence, since two of the cases name the directory twice. The loop ends
    // because the inserted path does not itself contain "<dir>".
    for (std::size_t at; (at = out.find("<dir>")) != std::string::npos;) {
      out.replace(at, 5, directory);
    }
    EXPECT_EQ(mask_banner(r.split.out), out + kUsageRun);
    EXPECT_EQ(r.split.err, "");
    EXPECT_EQ(r.split.status, 0);
  }
}

TEST(SymbolsStartup, FatalErrorsEndTheProgramBeforeTheBanner) {
  struct Case {
    const char* label;
    std::string qv_ini;
    std::string out;  // standard output; <dir> for the program's directory
    std::string err;
  };
  // In the first two-entry case and the nosys.ini case a further file follows the bad one. Had
  // loading gone on, noend.map would have added its own "reading mapfile" line after the syscalls
  // error.
  std::vector<Case> cases = {
      {"no symbols section", "[target]\ncpu=6510\n[roms]\nnum=0\n",
       "error in ini file <dir>qv.ini: couldnt find section symbols\n", ""},
      {"a plain list without an end line", config("num=2\nn0=noend.map\nn1=c64.ini\n"),
       "reading mapfile <dir>noend.map... (simple)\n", "error in MAP file!\n"},
      {"a symbol file without syscalls", config("num=2\nn0=nosys.ini\nn1=noend.map\n"),
       "error in ini file <dir>nosys.ini: couldnt find section syscalls\n", ""},
      {"random bytes as a plain list", config("num=1\nn0=junk.map\n"),
       "reading mapfile <dir>junk.map... (simple)\n", "error in MAP file!\n"},
  };
  ProgramDir dir;
  dir.write("c64.ini", kC64Ini);
  dir.write("noend.map", "#\r\n0x00000801=start\r\n");
  dir.write("nosys.ini", "[labels]\n[registers]\n[datazones]\n");
  // The length is given because the bytes include a zero, at which the string would otherwise end
  // after four characters.
  dir.write("junk.map", std::string("\x89\x01\r\n\x00\xfe\xff=\x0c\x1b", 10));
  std::string directory = dir.path().string() + "/";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    dir.write("qv.ini", c.qv_ini);
    BothRuns r = run_both(dir);
    std::string out = c.out;
    // One replacement is enough here, as each expected text names the directory once.
    if (std::size_t at = out.find("<dir>"); at != std::string::npos) out.replace(at, 5, directory);
    // Compared without masking: the output must match in full, so a banner or usage text would
    // fail the test.
    EXPECT_EQ(r.split.out, out);
    EXPECT_EQ(r.split.err, c.err);
    EXPECT_EQ(r.split.status, 255);
    // In the shared pipe the "reading mapfile" line must come before the error, so it has to be
    // written out before the program reports the failure on the other stream.
    EXPECT_EQ(r.merged.out, out + c.err);
    EXPECT_EQ(r.merged.status, 255);
  }
}

// Symbol files that are FIFOs (nobody writing) or devices are files that
// cannot be opened: an INI-format one warns, a list is passed over silently,
// and the start-up goes on at once.
TEST(SymbolsStartup, FifosAndDevicesAsSymbolFilesAreNeverWaitedFor) {
  ProgramDir dir;
  // A plain blocking open of a FIFO for reading waits until a writer appears, and none ever does
  // here.
  ASSERT_EQ(mkfifo(dir.file("fifo.ini").c_str(), 0666), 0);
  ASSERT_EQ(mkfifo(dir.file("fifo.map").c_str(), 0666), 0);
  std::filesystem::create_symlink("/dev/null", dir.path() / "null.ini");
  // /dev/zero never reports an end of file, so reading it as a list to the end would not finish.
  std::filesystem::create_symlink("/dev/zero", dir.path() / "zero.map");
  dir.write("demo.map", kDemoMap);
  // demo.map comes last, so its line in the output proves that the four entries before it did not
  // stop the list.
  dir.write("qv.ini", config("num=5\nn0=fifo.ini\nn1=fifo.map\nn2=null.ini\nn3=zero.map\n"
                             "n4=demo.map\n"));
  ProcessOptions options;
  // The default of 0 waits for ever; with a deadline, a start-up that blocks is killed and fails
  // the test instead of hanging it.
  options.timeout_seconds = 20;
  ProcessResult r = dir.run({}, options);
  ASSERT_FALSE(r.timed_out);
  EXPECT_EQ(mask_banner(r.out), "warning: couldn't find .ini file " + dir.file("fifo.ini") + "\n" +
                                    "warning: couldn't find .ini file " + dir.file("null.ini") +
                                    "\n" + "reading mapfile " + dir.file("demo.map") +
                                    "... (simple)\n" + kUsageRun);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
