/*
 * Turns the arguments after the program name into a MonitorOptions and builds the --help text.
 * monitor_parseoptions looks an option up in kOptions, fetches its value if it takes one, and
 * calls the row's setter, which stores the value or writes the error; other arguments go to
 * set_script. Setters run in command-line order, so a later -m or --speed replaces an earlier one,
 * while -l, -s, -g and -c append.
 */
#include "options.h"

#include <cstdint>
#include <string>
#include <string_view>

#include "../target/memory_simulator.h"
#include "command_words.h"
#include "cpu_commands.h"

const char monitor_version[] = REDOD_VERSION;

// Built at start-up with the default machine and cycle limit taken from a fresh MonitorSetup, so
// those two follow a changed default. The 38400 of --speed is plain text and has to be edited by
// hand.
const std::string monitor_usage =
    "usage: redod-mon [-m MACHINE] [--config FILE | --no-config] [-q] [--speed BAUD]\n"
    "                 [--max-cycles N] [-l LABELFILE]... [-s SYMBOLFILE]... [-g DEBUGFILE]\n"
    "                 [-c COMMAND]... [-i] [--no-history] [SCRIPT]\n"
    "A machine-code monitor over the redod toolkit's simulated machines.\n"
    "\n"
    "  -m MACHINE     " +
    simulator_machinelist(MonitorSetup{}.machine, " (the default)") +
    "\n"
    "  --config FILE  read FILE instead of the qv.ini beside the program\n"
    "  --no-config    read no configuration\n"
    "  -q             no transfer announcements, statistics or load notices\n"
    "  --speed BAUD   the line speed the transfer statistics count against (38400)\n"
    "  --max-cycles N the cycles one go may run before it stops (" +
    std::to_string(MonitorSetup{}.max_cycles) + ")\n" +
    "  -l LABELFILE   load a label file at start-up (al ADDR .name lines)\n"
    "  -s SYMBOLFILE  load a symbol file at start-up\n"
    "  -g DEBUGFILE   load source lines at start-up (as the source command)\n"
    "  -c COMMAND     run COMMAND; several run in order, before SCRIPT\n"
    "  -i, --interactive\n"
    "                 go on at the prompt after the -c commands and SCRIPT\n"
    "  --no-history   keep no history of the lines typed at the prompt\n"
    "  --help         print this help and exit\n"
    "  --version      print the version and exit\n"
    "\n"
    "Without -c or SCRIPT the commands come from standard input. The command\n"
    "'help' lists the commands; redod-mon(1) tells more.\n";

namespace {
using OptionSetter = bool (*)(MonitorOptions& options, std::string_view value, std::string* error);

// An option with two spellings has a row for each, sharing one setter. When takes_value is false
// the setter is handed an empty value and ignores it.
struct MonitorOption {
  const char* name;
  bool takes_value;
  OptionSetter set;
};

bool set_machine(MonitorOptions& o, std::string_view value, std::string* error) {
  if (simulator_findmodel(value) == nullptr) {
    *error = "unknown machine '" + monitor_shown(value) + "' (" + simulator_machinelist() + ")";
    return false;
  }
  o.setup.machine = value;
  return true;
}

bool set_config(MonitorOptions& o, std::string_view value, std::string*) {
  o.setup.config = MonitorConfig::file;
  o.setup.configpath = value;
  return true;
}

// Clearing the path keeps a file named by an earlier --config from lingering beside
// MonitorConfig::none.
bool set_noconfig(MonitorOptions& o, std::string_view, std::string*) {
  o.setup.config = MonitorConfig::none;
  o.setup.configpath.clear();
  return true;
}

bool set_quiet(MonitorOptions& o, std::string_view, std::string*) {
  o.setup.quiet = true;
  return true;
}

bool set_speed(MonitorOptions& o, std::string_view value, std::string* error) {
  std::uint32_t speed = 0;
  if (!monitor_decimalvalue(value, &speed) || speed == 0) {
    *error = "--speed takes a decimal number of baud above 0, not '" + monitor_shown(value) + "'";
    return false;
  }
  o.setup.speed = speed;
  return true;
}

bool set_maxcycles(MonitorOptions& o, std::string_view value, std::string* error) {
  std::uint32_t cycles = 0;
  if (!monitor_decimalvalue(value, &cycles)) {
    *error = "--max-cycles takes a decimal count of cycles, not '" + monitor_shown(value) + "'";
    return false;
  }
  // 0 stands for no limit, so it is accepted here though --speed refuses it. max_cycles_set
  // records that a limit was given, which the number alone can't show when it equals the default.
  o.setup.max_cycles = cycles == 0 ? M6510_NOLIMIT : cycles;
  o.setup.max_cycles_set = true;
  return true;
}

// Counts the stored loads of the same kind and adds one, so it has to run before the new entry is
// appended. For -l a -s b -l c the positions are 1, 1 and 2.
long next_position(const MonitorOptions& o, bool labels) {
  long position = 1;
  for (const MonitorStartLoad& load : o.loads)
    if (load.labels == labels) ++position;
  return position;
}

bool add_labels(MonitorOptions& o, std::string_view value, std::string*) {
  o.loads.push_back({true, std::string(value), next_position(o, true)});
  return true;
}

bool add_symbols(MonitorOptions& o, std::string_view value, std::string*) {
  o.loads.push_back({false, std::string(value), next_position(o, false)});
  return true;
}

bool add_sources(MonitorOptions& o, std::string_view value, std::string*) {
  o.sources.emplace_back(value);
  return true;
}

bool add_command(MonitorOptions& o, std::string_view value, std::string*) {
  o.commands.emplace_back(value);
  return true;
}

bool set_interactive(MonitorOptions& o, std::string_view, std::string*) {
  o.interactive = true;
  return true;
}

bool set_nohistory(MonitorOptions& o, std::string_view, std::string*) {
  o.history = false;
  return true;
}

bool set_help(MonitorOptions& o, std::string_view, std::string*) {
  o.help = true;
  return true;
}

bool set_version(MonitorOptions& o, std::string_view, std::string*) {
  o.version = true;
  return true;
}

// clang-format off
const MonitorOption kOptions[] = {
  // name            value  setter
  {"-m",             true,  set_machine},
  {"--config",       true,  set_config},
  {"--no-config",    false, set_noconfig},
  {"-q",             false, set_quiet},
  {"--speed",        true,  set_speed},
  {"--max-cycles",   true,  set_maxcycles},
  {"-l",             true,  add_labels},
  {"-s",             true,  add_symbols},
  {"-g",             true,  add_sources},
  {"-c",             true,  add_command},
  {"-i",             false, set_interactive},
  {"--interactive",  false, set_interactive},
  {"--no-history",   false, set_nohistory},
  {"--help",         false, set_help},
  {"--version",      false, set_version},
};
// clang-format on

bool set_script(MonitorOptions& o, std::string_view value, std::string* error) {
  // has_script decides, not an empty script string: an empty argument is itself taken as SCRIPT,
  // and a second one must still be refused.
  if (o.has_script) {
    *error =
        "one SCRIPT at most: '" + monitor_shown(o.script) + "' and '" + monitor_shown(value) + "'";
    return false;
  }
  o.script = value;
  o.has_script = true;
  return true;
}
}  // namespace

// Stops at the first argument it can't accept; what earlier arguments set stays in options. --help
// and --version only set flags, so a bad argument after them still fails the parse.
int monitor_parseoptions(std::span<const char* const> args, MonitorOptions* options,
                         std::string* error) {
  bool options_end = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i] != nullptr ? args[i] : "";
    // A lone - is a script name, and after -- so is everything, even a second --.
    if (options_end || arg == "-" || !arg.starts_with('-')) {
      if (!set_script(*options, arg, error)) return -1;
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    const MonitorOption* option = nullptr;
    // The whole argument has to equal a name, so --speed=9600 is an unknown option.
    for (const MonitorOption& row : kOptions)
      if (arg == row.name) option = &row;
    if (option == nullptr) {
      *error = "unknown option '" + monitor_shown(arg) + "'";
      return -1;
    }
    std::string_view value;
    if (option->takes_value) {
      if (i + 1 == args.size()) {
        *error = std::string("option ") + option->name + " needs a value";
        return -1;
      }
      // Taken whatever it looks like, and stepped over so the loop doesn't read it again: -c -q
      // stores the command -q and leaves quiet unset.
      value = args[++i] != nullptr ? args[i] : "";
    }
    if (!option->set(*options, value, error)) return -1;
  }
  return 0;
}
