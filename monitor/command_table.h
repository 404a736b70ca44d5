// The monitor's commands: one row each, looked up by name.
//
// A row gives the name, how many argument words the command takes, whether
// it needs the c64 (the commands of the 6510 core), what an empty line at the
// keyboard does after it, the handler, the usage line and a one-line
// description; `help` prints them. monitor_command
// refuses a command that needs the c64 on another machine, before its
// handler runs.
// A handler is called only with an argument count inside the row's bounds
// and returns MONITOR_OK, MONITOR_QUIT, or MONITOR_ERROR once it has
// reported the error through monitor_error. A handler checks every argument
// before it changes anything, so a refused command leaves the machine and
// the symbol table as they were.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "command_words.h"
#include "monitor.h"

using monitor_handler = int (*)(MonitorState& state, MonitorWords args);

constexpr int MONITOR_ANYCOUNT = -1;  // maxargs of a command without an upper bound

// What an empty line at the keyboard runs after the command: nothing, the
// same line again (step 5 runs five more), or the command word alone (mem
// goes on where it ended).
enum class MonitorRepeat : std::uint8_t { none, line, word };

struct MonitorCommand {
  const char* name;
  int minargs;
  int maxargs;  // MONITOR_ANYCOUNT: no upper bound
  bool c64;     // drives the 6510 core, so needs the c64 machine
  MonitorRepeat repeat;
  monitor_handler handler;
  const char* usage;  // the arguments, as "FILE START END"
  const char* help;   // what the command does, one line
};

extern const MonitorCommand monitor_commands[];
extern const std::size_t monitor_commandcount;

// A short name of the peers' monitors for a command. Several rows may share
// an alias (r: regs and reg); the line's argument count chooses among them.
// A row whose command is not in the table names a command this build does
// not have; using it is an error that says so.
struct MonitorAlias {
  const char* alias;
  const char* command;
  int maxargs;      // MONITOR_SAMECOUNT: as the command; otherwise fewer
  bool deviceword;  // a word 0 or 8 right after the FILE is the peer's device: dropped
};

constexpr int MONITOR_SAMECOUNT = -2;

extern const MonitorAlias monitor_aliases[];
extern const std::size_t monitor_aliascount;

// The row named `name` (in either case), or null. Aliases are not names.
const MonitorCommand* monitor_findcommand(std::string_view name);

// What a line's first word runs: the command of that name, or of the alias
// row of that name whose command takes `count` arguments (the first row of
// the alias when none does). false for a word that is neither; true with
// *command null for an alias whose command this build does not have.
struct MonitorLookup {
  const MonitorCommand* command = nullptr;
  const MonitorAlias* alias = nullptr;  // null: by its own name
};
bool monitor_lookup(std::string_view name, std::size_t count, MonitorLookup* found);

// The line an empty line at the keyboard runs after `line`, as the row of
// its command says; empty for none (and for a line that is no command).
std::string monitor_repeatline(std::string_view line);
