// redod-mon over source lines, as users meet it: the fixtures that ACME,
// ca65 and ld65, and redod-asm built from one program, loaded by the
// monitor run as a process, its output compared byte for byte; and the
// monitor's FILE:LINE of every instruction checked against the peer's own
// listing or report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(REDOD_SOURCE_DIR) / "monitor/testdata/source_lines";
const fs::path kGolden = kFixtures / "golden";

// A scratch directory holding the program and a copy of the fixtures.
class SourceDir : public TempDir {
 public:
  SourceDir() {
    fs::copy_file(REDOD_MON_BINARY, file("redod-mon"));
    for (const char* folder : {"acme", "ca65", "redod"})
      fs::copy(kFixtures / folder, path() / folder, fs::copy_options::recursive);
  }
  ProcessResult run(std::vector<std::string> args) const {
    args.insert(args.begin(), {file("redod-mon"), "--no-config", "-q"});
    ProcessOptions options;
    options.cwd = path().string();
    return run_process(args, options);
  }
};

void expect_golden(const std::string& name, const std::string& actual) {
  const fs::path path = kGolden / name;
  if (std::getenv("REDOD_UPDATE_GOLDEN") != nullptr) {
    if (actual.empty())
      fs::remove(path);
    else
      std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  EXPECT_EQ(actual, read_file(path)) << "golden file " << name;
}

class SourceGolden : public testing::TestWithParam<const char*> {};

TEST_P(SourceGolden, ScriptPrintsWhatItsGoldenFileHolds) {
  const std::string name = GetParam();
  SourceDir dir;
  fs::copy_file(kGolden / (name + ".mon"), dir.path() / "script.mon");
  const ProcessResult r = dir.run({"script.mon"});
  EXPECT_EQ(r.status, 0) << r.err;
  expect_golden(name + ".out", r.out);
  expect_golden(name + ".err", r.err);
}

INSTANTIATE_TEST_SUITE_P(SourceLines, SourceGolden,
                         testing::Values("redod", "acme", "ca65", "breaks"));

struct BadUse {
  std::vector<std::string> commands;
  std::string err;  // after "redod-mon: -c:N: "
};

class SourceBadUse : public testing::TestWithParam<BadUse> {};

TEST_P(SourceBadUse, EndsTheCommandsWithOneError) {
  const BadUse& c = GetParam();
  SourceDir dir;
  dir.write("lost.rep", "; ******** Source: lost.a\n     1  1000 60                 rts\n");
  std::vector<std::string> args;
  for (const std::string& command : c.commands) args.insert(args.end(), {"-c", command});
  const ProcessResult r = dir.run(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "redod-mon: -c:" + std::to_string(c.commands.size()) + ": " + c.err + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    SourceLines, SourceBadUse,
    testing::Values(
        BadUse{{"list"}, "no source lines are loaded (source FILE loads them)"},
        BadUse{{"break prog.s:7"}, "no source lines are loaded (source FILE loads them)"},
        BadUse{{"step line"}, "no source lines are loaded (source FILE loads them)"},
        BadUse{{"source redod/prog.s"},
               "'redod/prog.s' is no debug file, ACME report or ld65 debug file; nothing was "
               "loaded from it"},
        BadUse{{"source redod/none.dbg"},
               "cannot open 'redod/none.dbg': No such file or directory"},
        BadUse{{"source redod/prog.dbg", "break prog.s:12"},
               "prog.s:12 has no code (the next line with code is prog.s:13)"},
        BadUse{{"source redod/prog.dbg", "break sub.s:4"},
               "sub.s:4 has no code, nor does any line after it"},
        BadUse{{"source redod/prog.dbg", "break other.s:4"},
               "no source 'other.s' in 'redod/prog.dbg'"},
        BadUse{{"source redod/prog.dbg", "break prog.s:0"}, "'prog.s:0' is not FILE:LINE"},
        BadUse{{"source redod/prog.dbg", "list 0FFF"}, "no source line holds 0FFF"},
        BadUse{{"source redod/prog.dbg", "list prog.s:40"}, "prog.s has 18 lines, not 40"},
        BadUse{{"source lost.rep", "list 1000"},
               "cannot read the source 'lost.a' (beside 'lost.rep' or in the working "
               "directory)"}));

TEST(SourceLines, StartupDebugFileNamesSourcesFromItsOwnFolder) {
  SourceDir dir;
  const ProcessResult r =
      dir.run({"-g", "redod/out/prog.dbg", "-c", "load redod/out/prog.prg", "-c", "dis 1000 1002"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "1000  A2 00     LDX #$00        ; ../prog.s:7  start   ldx #$00\n"
            "1002  E8        INX             ; ../prog.s:8  loop    inx\n");
  EXPECT_EQ(r.status, 0);
  const ProcessResult bad = dir.run({"-g", "redod/prog.s"});
  EXPECT_EQ(bad.err,
            "redod-mon: -g:1: 'redod/prog.s' is no debug file, ACME report or ld65 debug file; "
            "nothing was loaded from it\n");
  EXPECT_EQ(bad.status, 1);
}

// Without -q, loads say what they loaded; break lines count as
// breakpoints, not as skipped lines.
TEST(SourceLines, NoticesCountLinesFilesAndBreakpoints) {
  SourceDir dir;
  ProcessOptions options;
  options.cwd = dir.path().string();
  const ProcessResult r =
      run_process({dir.file("redod-mon"), "--no-config", "-l", "redod/breaks.lbl", "-g",
                   "acme/prog.rep", "-c", "breaks", "-c", "source ca65/prog.dbg"},
                  options);
  EXPECT_EQ(r.out,
            "2 labels loaded from 'redod/breaks.lbl', 2 breakpoints set\n"
            "11 lines of 2 files loaded from 'acme/prog.rep' (ACME report)\n"
            "100B\n1014\n"
            "14 lines of 3 files loaded from 'ca65/prog.dbg' (ld65 debug file)\n");
  EXPECT_EQ(r.err,
            "redod-mon: -c:2: warning: 'ca65/prog.dbg' has no line spans for plain.s: ld65 "
            "writes them only for objects assembled with ca65 -g\n");
  EXPECT_EQ(r.status, 0);
  // A debug file's Breakpoints rows set breakpoints too.
  dir.write("kick.dbg",
            "<C64debugger version=\"1.0\">\n<Sources values=\"INDEX,FILE\">\n0,redod/prog.s\n"
            "</Sources>\n<Segment name=\"Default\">\n<Block name=\"Basic\">\n"
            "$1000,$1001,0,7,1,7,17\n</Block>\n</Segment>\n"
            "<Breakpoints values=\"SEGMENT,ADDRESS,ARGUMENT\">\nDefault,$1000,\n</Breakpoints>\n"
            "</C64debugger>\n");
  const ProcessResult kick = run_process(
      {dir.file("redod-mon"), "--no-config", "-g", "kick.dbg", "-c", "breaks"}, options);
  EXPECT_EQ(kick.out,
            "1 line of 1 file loaded from 'kick.dbg' (debug file), 1 breakpoint set\n1000\n");
  EXPECT_EQ(kick.err, "");
  // Elsewhere than on the c64 a break line sets nothing and is skipped.
  const ProcessResult gba = run_process(
      {dir.file("redod-mon"), "--no-config", "-m", "gba", "-c", "labels redod/breaks.lbl"},
      options);
  EXPECT_EQ(gba.out, "2 labels loaded from 'redod/breaks.lbl'\n");
  EXPECT_EQ(gba.err,
            "redod-mon: -c:1: warning: 2 lines of 'redod/breaks.lbl' are not labels and were "
            "skipped\n");
}

// FILE:LINE by address, as a peer's listing or report gives it.
using Places = std::map<unsigned, std::string>;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ACME's report: "; ******** Source: FILE", then "LINE  ADDR BYTES  TEXT".
Places acme_places(const std::string& report) {
  Places places;
  std::string file;
  const std::regex row(R"(^ *(\d+)  ([0-9a-f]{4}) [0-9a-f]{2}.*)");
  for (const std::string& line : lines_of(report)) {
    std::smatch m;
    if (line.starts_with("; ******** Source: "))
      file = line.substr(19);
    else if (std::regex_match(line, m, row))
      places[std::stoul(m[2], nullptr, 16)] = file + ":" + m[1].str();
  }
  return places;
}

// ca65's listing: "ADDRr LEVEL  BYTES  TEXT", no line numbers: the lines of
// each file are counted, a row with bytes and no text continuing the row
// before. Level 1 is prog.s, level 2 the file it includes.
Places ca65_places(const std::string& listing, unsigned base) {
  Places places;
  const std::regex row(R"(^([0-9A-F]{6})r (\d)  ((?:[0-9A-Frr]{2} ?)*) *(.*)$)");
  std::map<int, int> counted;
  for (const std::string& line : lines_of(listing)) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    const int level = std::stoi(m[2]);
    const bool bytes = !m[3].str().empty();
    if (bytes && line.size() <= 24) continue;  // bytes continued
    const int number = ++counted[level];
    if (bytes)
      places[base + std::stoul(m[1], nullptr, 16)] =
          (level == 1 ? "prog.s:" : "sub.inc:") + std::to_string(number);
  }
  return places;
}

// `err` without its warnings (plain.s, which ca65/prog.dbg has no spans for).
std::string errors_of(const std::string& err) {
  std::string errors;
  for (const std::string& line : lines_of(err))
    if (line.find(": warning: ") == std::string::npos) errors += line + "\n";
  return errors;
}

// The monitor's FILE:LINE of every instruction of `places`, through dis.
Places monitor_places(const SourceDir& dir, const std::string& load, const std::string& source,
                      const Places& places) {
  std::vector<std::string> args = {"-c", load, "-c", "source " + source};
  for (const auto& [address, place] : places) {
    char command[32];
    std::snprintf(command, sizeof command, "dis %04X %04X", address, address);
    args.insert(args.end(), {"-c", command});
  }
  const ProcessResult r = dir.run(args);
  EXPECT_EQ(errors_of(r.err), "");
  Places shown;
  const std::regex row(R"(^([0-9A-F]{4})  .*; ([^ ]+)(  .*)?$)");
  for (const std::string& line : lines_of(r.out)) {
    std::smatch m;
    if (std::regex_match(line, m, row)) shown[std::stoul(m[1], nullptr, 16)] = m[2];
  }
  return shown;
}

// The first address of every line of `places`, as break sets it.
Places monitor_breaks(const SourceDir& dir, const std::string& source, const Places& places) {
  std::map<std::string, unsigned> firsts;
  for (const auto& [address, place] : places)
    if (!firsts.contains(place)) firsts[place] = address;
  std::vector<std::string> args = {"-c", "source " + source};
  for (const auto& [place, address] : firsts)
    args.insert(args.end(), {"-c", "break " + place, "-c", "breaks", "-c", "delete all"});
  const ProcessResult r = dir.run(args);
  EXPECT_EQ(errors_of(r.err), "");
  Places set;
  auto place = firsts.begin();
  for (const std::string& line : lines_of(r.out)) {
    if (place == firsts.end()) break;
    set[std::stoul(line, nullptr, 16)] = (place++)->first;
  }
  Places expected;
  for (const auto& [p, address] : firsts) expected[address] = p;
  EXPECT_EQ(set, expected);
  return set;
}

TEST(SourceLines, EveryInstructionIsAtTheLineOfAcmesReport) {
  SourceDir dir;
  const Places report = acme_places(read_file(kFixtures / "acme/prog.rep"));
  ASSERT_EQ(report.size(), 11u);
  EXPECT_EQ(monitor_places(dir, "load acme/prog.prg", "acme/prog.rep", report), report);
  monitor_breaks(dir, "acme/prog.rep", report);
}

TEST(SourceLines, EveryInstructionIsAtTheLineOfCa65sListing) {
  SourceDir dir;
  Places listing = ca65_places(read_file(kFixtures / "ca65/prog.lst"), 0x1000);
  ASSERT_EQ(listing.size(), 11u);
  // The listing gives a .repeat's bytes to its .repeat line; the debug file
  // gives each byte to the line of the body that made it.
  ASSERT_EQ(listing[0x1008], "prog.s:10");
  listing.erase(0x1008);
  listing[0x1008] = listing[0x1009] = listing[0x100A] = "prog.s:11";
  EXPECT_EQ(monitor_places(dir, "bload ca65/prog.bin 1000", "ca65/prog.dbg", listing), listing);
  monitor_breaks(dir, "ca65/prog.dbg", listing);
}

// redod-asm's listing has no line numbers: its rows with bytes are those of
// the debug file, in order, and each row's text is the line the debug file
// names (a macro's rows show the body line with its arguments put in).
TEST(SourceLines, EveryListingRowWithBytesIsARowOfTheDebugFile) {
  SourceDir dir;
  const std::regex row(R"(^([0-9a-f]{4})  ((?:[0-9a-f]{2} )*[0-9a-f]{2}) +(.*)$)");
  const std::regex entry(R"(^ *\$([0-9a-f]{4}),\$([0-9a-f]{4}),(\d+),(\d+),.*$)");
  std::vector<std::smatch> rows;
  const std::vector<std::string> listing = lines_of(read_file(kFixtures / "redod/prog.lst"));
  const std::vector<std::string> debug = lines_of(read_file(kFixtures / "redod/prog.dbg"));
  std::vector<std::string> entries;
  for (const std::string& line : debug) {
    std::smatch m;
    if (std::regex_match(line, m, entry)) entries.push_back(line);
  }
  const std::vector<std::string> files = {"prog.s", "sub.s"};
  Places places;
  std::size_t next = 0;
  for (const std::string& line : listing) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    ASSERT_LT(next, entries.size()) << line;
    std::smatch e;
    ASSERT_TRUE(std::regex_match(entries[next], e, entry));
    const unsigned first = std::stoul(m[1], nullptr, 16);
    const unsigned count = static_cast<unsigned>((m[2].length() + 1) / 3);
    EXPECT_EQ(std::stoul(e[1], nullptr, 16), first) << line;
    EXPECT_EQ(std::stoul(e[2], nullptr, 16), first + count - 1) << line;
    const std::vector<std::string> source =
        lines_of(read_file(kFixtures / "redod" / files.at(std::stoul(e[3]))));
    const std::string text = source.at(std::stoul(e[4]) - 1);
    const std::string listed = m[3];
    if (text.find('\\') == std::string::npos) {
      EXPECT_EQ(text.substr(text.find_first_not_of(' ')),
                listed.substr(listed.find_first_not_of(' ')))
          << line;
    }
    places[first] = files.at(std::stoul(e[3])) + ":" + e[4].str();
    ++next;
  }
  EXPECT_EQ(next, entries.size());
  // The monitor names every listed address by that row, and breaks there.
  EXPECT_EQ(monitor_places(dir, "load redod/prog.prg", "redod/prog.dbg", places), places);
  monitor_breaks(dir, "redod/prog.dbg", places);
}

}  // namespace

namespace {

ProcessResult run_asm(const TempDir& dir, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {REDOD_ASM_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  ProcessOptions options;
  options.cwd = dir.path().string();
  return run_process(argv, options);
}

// The committed debug file is what redod-asm writes for the fixture, and a
// source's name is written from the debug file's folder, its '&', '<' and
// '"' as entities.
TEST(SourceLines, TheAssemblerWritesTheDebugFileBesideItsOtherOutputs) {
  TempDir dir;
  fs::copy(kFixtures / "redod", dir.path() / "redod", fs::copy_options::recursive);
  ProcessResult r =
      run_asm(dir, {"-q", "-o", "p.prg", "--debug-info", "p.dbg", "redod/prog.s", "-L", "p.lst"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out + r.err, "");
  const std::string expected = read_file(kFixtures / "redod/prog.dbg");
  std::string written = dir.read("p.dbg");
  for (const char* name : {"prog.s", "sub.s"}) {
    const std::string from = std::string("redod/") + name;
    written.replace(written.find(from), from.size(), name);
  }
  EXPECT_EQ(written, expected);
  EXPECT_EQ(dir.read("p.lst"), read_file(kFixtures / "redod/prog.lst"));

  fs::create_directories(dir.path() / "a&b<c\"d" / "out");
  dir.write("a&b<c\"d/x.s", "        *= $c000\n        rts\n");
  r = run_asm(dir, {"-q", "--debug-info", "a&b<c\"d/out/x.dbg", "a&b<c\"d/x.s"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("a&b<c\"d/out/x.dbg"),
            "<C64debugger version=\"1.0\">\n"
            "  <Sources values=\"INDEX,FILE\">\n"
            "    0,../x.s\n"
            "  </Sources>\n"
            "  <Segment name=\"Default\" values=\"START,END,FILE_IDX,LINE1,COL1,LINE2,COL2\">\n"
            "    <Block name=\"Default\">\n"
            "      $c000,$c000,0,2,1,2,12\n"
            "    </Block>\n"
            "  </Segment>\n"
            "  <Labels values=\"SEGMENT,ADDRESS,NAME\">\n"
            "  </Labels>\n"
            "  <Breakpoints values=\"SEGMENT,ADDRESS,ARGUMENT\">\n"
            "  </Breakpoints>\n"
            "</C64debugger>\n");
  r = run_asm(dir, {"-q", "--debug-info", "x.dbg", dir.file("a&b<c\"d/x.s")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(dir.read("x.dbg").find("    0,a&amp;b&lt;c&quot;d/x.s\n"), std::string::npos)
      << dir.read("x.dbg");

  // An error writes nothing; a missing value is a bad command line.
  dir.write("bad.s", "        lda (\n");
  r = run_asm(dir, {"-q", "--debug-info", "bad.dbg", "bad.s"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(fs::exists(dir.path() / "bad.dbg"));
  r = run_asm(dir, {"bad.s", "--debug-info"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err,
            "redod-asm: option '--debug-info' needs a value\n"
            "Try 'redod-asm --help' for more information.\n");
}

}  // namespace
