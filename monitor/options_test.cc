/*
 * Checks monitor_parseoptions through its result, the options it fills and its exact error texts,
 * and checks the help of the limit command against the core's default limit. The tests go through
 * the parse helper, except the one on the limit help, which reads the command table directly.
 */
#include "options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../cpu/m6510.h"
#include "command_table.h"

namespace {

struct Parsed {
  int result;
  MonitorOptions options;
  std::string error;
};

// Each call starts from a default MonitorOptions, so a value that differs from the default came
// from args. The program name is left out, as the parser expects.
Parsed parse(std::vector<const char*> args) {
  Parsed p;
  p.result = monitor_parseoptions(args, &p.options, &p.error);
  return p;
}

TEST(MonitorOptions, DefaultsWithoutArguments) {
  const Parsed p = parse({});
  ASSERT_EQ(p.result, 0);
  // The defaults are written out here, so changing one in MonitorSetup fails this test until the
  // expectation is changed too.
  EXPECT_EQ(p.options.setup.machine, "c64");
  EXPECT_EQ(p.options.setup.config, MonitorConfig::beside_program);
  EXPECT_FALSE(p.options.setup.quiet);
  EXPECT_EQ(p.options.setup.speed, 38400u);
  EXPECT_EQ(p.options.setup.max_cycles, 1000000000u);
  EXPECT_TRUE(p.options.loads.empty());
  EXPECT_TRUE(p.options.commands.empty());
  EXPECT_FALSE(p.options.has_script);
  EXPECT_FALSE(p.options.interactive);
  EXPECT_TRUE(p.options.history);
}

// The help of `limit` is a fixed text; it names the default the core has,
// which a batch keeps.
TEST(MonitorOptions, TheLimitCommandsHelpNamesTheDefaultLimit) {
  // The leading space and the closing parenthesis pin the whole number: without them a limit of
  // 1000 would also be found inside 10000.
  const std::string shown = " " + std::to_string(M6510_DEFAULT_LIMIT) + ")";
  const auto* limit =
      std::find_if(monitor_commands, monitor_commands + monitor_commandcount,
                   [](const MonitorCommand& c) { return std::string(c.name) == "limit"; });
  // Has to end the test on failure: with no such entry, limit points past the table and must not
  // be read.
  ASSERT_NE(limit, monitor_commands + monitor_commandcount);
  EXPECT_NE(std::string(limit->help).find(shown), std::string::npos) << limit->help;
}

TEST(MonitorOptions, InteractiveAndHistory) {
  for (const char* option : {"-i", "--interactive"}) {
    const Parsed p = parse({"-c", "load x.prg", option, "--no-history", "run.mon"});
    ASSERT_EQ(p.result, 0) << p.error;
    EXPECT_TRUE(p.options.interactive);
    EXPECT_FALSE(p.options.history);
    EXPECT_EQ(p.options.script, "run.mon");
  }
}

TEST(MonitorOptions, EveryOptionAndTheScript) {
  const Parsed p =
      parse({"-m",           "gp32",       "--config", "etc/qv.ini", "-q",   "--speed", "9600",
             "--max-cycles", "4294967295", "-l",       "a.lbl",      "-s",   "b.ini",   "-l",
             "c.lbl",        "-c",         "mem 0",    "-c",         "quit", "run.mon"});
  ASSERT_EQ(p.result, 0) << p.error;
  EXPECT_EQ(p.options.setup.machine, "gp32");
  EXPECT_EQ(p.options.setup.config, MonitorConfig::file);
  EXPECT_EQ(p.options.setup.configpath, "etc/qv.ini");
  EXPECT_TRUE(p.options.setup.quiet);
  EXPECT_EQ(p.options.setup.speed, 9600u);
  // The largest value 32 bits hold is still accepted; one more is refused in RefusedCommandLines.
  EXPECT_EQ(p.options.setup.max_cycles, 4294967295u);
  ASSERT_EQ(p.options.loads.size(), 3u);
  EXPECT_TRUE(p.options.loads[0].labels);
  EXPECT_EQ(p.options.loads[0].path, "a.lbl");
  EXPECT_EQ(p.options.loads[0].position, 1);
  EXPECT_FALSE(p.options.loads[1].labels);
  // Labels and symbols are numbered apart: the second load is the first -s, and the third is the
  // second -l.
  EXPECT_EQ(p.options.loads[1].position, 1);
  EXPECT_EQ(p.options.loads[2].path, "c.lbl");
  EXPECT_EQ(p.options.loads[2].position, 2);
  EXPECT_EQ(p.options.commands, (std::vector<std::string>{"mem 0", "quit"}));
  EXPECT_TRUE(p.options.has_script);
  EXPECT_EQ(p.options.script, "run.mon");
}

TEST(MonitorOptions, TheLastConfigurationChoiceCounts) {
  EXPECT_EQ(parse({"--config", "x.ini", "--no-config"}).options.setup.config, MonitorConfig::none);
  // In this order the path has to be set again after --no-config cleared it.
  const Parsed p = parse({"--no-config", "--config", "x.ini"});
  EXPECT_EQ(p.options.setup.config, MonitorConfig::file);
  EXPECT_EQ(p.options.setup.configpath, "x.ini");
}

TEST(MonitorOptions, ScriptNamesThatLookLikeOptions) {
  EXPECT_EQ(parse({"-"}).options.script, "-");
  // -q before the -- is still an option, while -odd.mon after it is the script despite its dash.
  const Parsed p = parse({"-q", "--", "-odd.mon"});
  ASSERT_EQ(p.result, 0);
  EXPECT_EQ(p.options.script, "-odd.mon");
  EXPECT_TRUE(p.options.setup.quiet);
  EXPECT_EQ(parse({"-c", "-q"}).options.commands.front(), "-q");  // a value is never an option
}

TEST(MonitorOptions, HelpAndVersion) {
  EXPECT_TRUE(parse({"--help"}).options.help);
  EXPECT_TRUE(parse({"--version"}).options.version);
}

// Pairs each command line with its full error text, so rewording a message or adding a machine
// means editing the table. Machine names are case-sensitive: C64 is refused though c64 is known.
// 4294967296 is one past the largest 32-bit value.
TEST(MonitorOptions, RefusedCommandLines) {
  struct Case {
    std::vector<const char*> args;
    const char* error;
  };
  const std::vector<Case> cases = {
      {{"-x"}, "unknown option '-x'"},
      {{"--machine", "c64"}, "unknown option '--machine'"},
      {{"-m"}, "option -m needs a value"},
      {{"-m", "C64"}, "unknown machine 'C64' (c64, gba, dc or gp32)"},
      {{"-m", "psx"}, "unknown machine 'psx' (c64, gba, dc or gp32)"},
      {{"--speed", "fast"}, "--speed takes a decimal number of baud above 0, not 'fast'"},
      {{"--speed", "0"}, "--speed takes a decimal number of baud above 0, not '0'"},
      {{"--speed", "4294967296"},
       "--speed takes a decimal number of baud above 0, not '4294967296'"},
      {{"--max-cycles", "1e9"}, "--max-cycles takes a decimal count of cycles, not '1e9'"},
      {{"--max-cycles", "-1"}, "--max-cycles takes a decimal count of cycles, not '-1'"},
      {{"--max-cycles", "4294967296"},
       "--max-cycles takes a decimal count of cycles, not '4294967296'"},
      {{"--max-cycles"}, "option --max-cycles needs a value"},
      {{"a.mon", "b.mon"}, "one SCRIPT at most: 'a.mon' and 'b.mon'"},
      {{"-l"}, "option -l needs a value"},
  };
  for (const Case& c : cases) {
    // Names the failing case by its expected message, since the loop shares its expectations among
    // them.
    SCOPED_TRACE(c.error);
    const Parsed p = parse(c.args);
    EXPECT_EQ(p.result, -1);
    EXPECT_EQ(p.error, c.error);
  }
}

}  // namespace
