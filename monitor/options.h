// The command line of redod-mon:
//
//   redod-mon [-m MACHINE] [--config FILE | --no-config] [-q] [--speed BAUD]
//             [--max-cycles N] [-l LABELFILE]... [-s SYMBOLFILE]... [-g DEBUGFILE]...
//             [-c COMMAND]...
//             [-i] [--no-history] [SCRIPT]
//
// Options are rows of one table; each takes its value from the next
// argument. "--" ends the options; "-" as SCRIPT is standard input read as a
// script. Of --config and --no-config the last one given counts.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "monitor.h"

// A -l or -s of the command line, loaded at start-up in the order given.
struct MonitorStartLoad {
  bool labels;  // -l (a label file); otherwise -s (a symbol file)
  std::string path;
  long position;  // among the options of its kind, from 1
};

struct MonitorOptions {
  MonitorSetup setup;
  std::vector<MonitorStartLoad> loads;
  std::vector<std::string> sources;   // the -g options, loaded in order after -l and -s
  std::vector<std::string> commands;  // the -c options, in order
  std::string script;                 // SCRIPT, when has_script
  bool has_script = false;
  bool interactive = false;  // -i: the prompt after the -c commands and SCRIPT
  bool history = true;       // --no-history: none
  bool help = false;
  bool version = false;
};

// The text --help prints, and the toolkit's version that --version names.
extern const std::string monitor_usage;
extern const char monitor_version[];

// Fills `options` from the arguments after the program name. 0; -1 with
// `error` set (one line, no program name) for an unknown option, a missing
// or bad value, or a second SCRIPT.
int monitor_parseoptions(std::span<const char* const> args, MonitorOptions* options,
                         std::string* error);
