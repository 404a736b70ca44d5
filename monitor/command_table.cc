#include "command_table.h"

#include <string>
#include <vector>

#include "../platform/charclass.h"
#include "../target/memory_simulator.h"
#include "asm_commands.h"
#include "cpu_commands.h"
#include "file_commands.h"
#include "io_commands.h"
#include "memory_commands.h"
#include "sid_commands.h"
#include "symbol_commands.h"

namespace {
// The machines the simulator has a model of.
const std::string kMachineHelp = "set up " + simulator_machinelist() + " anew (memory cleared)";
}  // namespace

// clang-format off
const MonitorCommand monitor_commands[] = {
  // name         min max              c64    handler                  usage                                   help
  {"machine",      1, 1,                false, monitor_cmd_machine,     "NAME",                                 kMachineHelp.c_str()},
  {"load",         1, 2,                false, monitor_cmd_load,        "FILE [ADDR]",                          "load a SID tune, or a load-address file (at ADDR)"},
  {"bload",        2, 2,                false, monitor_cmd_bload,       "FILE ADDR",                            "load a whole file as raw bytes at ADDR"},
  {"save",         3, 3,                false, monitor_cmd_save,        "FILE START END",                       "save START..END as a load-address file (to FFFF)"},
  {"bsave",        3, 3,                false, monitor_cmd_bsave,       "FILE START END",                       "save the bytes of START..END, no load address"},
  {"fill",         3, 3,                false, monitor_cmd_fill,        "START END BYTE",                       "fill START..END with BYTE"},
  {"write",        2, MONITOR_ANYCOUNT, false, monitor_cmd_write,       "ADDR BYTE...",                         "store the bytes from ADDR on"},
  {"copy",         3, 3,                false, monitor_cmd_copy,        "START END DEST",                       "copy START..END to DEST (overlaps too)"},
  {"compare",      3, 3,                false, monitor_cmd_compare,     "START END DEST",                       "list where START..END and DEST differ"},
  {"hunt",         3, MONITOR_ANYCOUNT, false, monitor_cmd_hunt,        "START END BYTE...",                    "list where the bytes lie in START..END"},
  {"mem",          0, 2,                false, monitor_cmd_mem,         "[START [END]]",                        "hex dump of START..END (128 bytes)"},
  {"dis",          0, 2,                false, monitor_cmd_dis,         "[START [END]]",                        "disassemble START..END (64 bytes), with names"},
  {"src",          3, 3,                false, monitor_cmd_src,         "FILE START END",                       "write START..END as assembler source"},
  {"sym",          1, 1,                false, monitor_cmd_sym,         "ADDR | .name",                         "name and comment of ADDR, or address of a name"},
  {"labels",       1, 2,                false, monitor_cmd_labels,      "FILE [all]",                           "load a label file (al ADDR .name lines)"},
  {"symfile",      1, 1,                false, monitor_cmd_symfile,     "FILE",                                 "load a symbol file (INI, or .map plain list)"},
  {"al",           2, 2,                false, monitor_cmd_al,          "ADDR .name",                           "add a label: .name stands for ADDR"},
  {"dl",           1, 1,                false, monitor_cmd_dl,          ".name",                                "drop every label and zone of that name"},
  {"clear_labels", 0, 0,                false, monitor_cmd_clearlabels, "",                                     "drop every label and zone"},
  {"assemble",     1, MONITOR_ANYCOUNT, true,  monitor_cmd_assemble,    "ADDR [INSTRUCTION]",                   "assemble at ADDR, or the lines up to an empty one"},
  {"asm",          1, 1,                true,  monitor_cmd_asm,         "FILE",                                 "assemble a source into memory, adding its labels"},
  {"regs",         0, 0,                true,  monitor_cmd_regs,        "",                                     "show the 6510's registers, flags and cycles"},
  {"reg",          1, MONITOR_ANYCOUNT, true,  monitor_cmd_reg,         "NAME=VALUE...",                        "set pc, a, x, y, sp or p (hexadecimal)"},
  {"reset",        0, 0,                true,  monitor_cmd_reset,       "",                                     "run the 6510's reset (PC from the vector at FFFC)"},
  {"step",         0, 1,                true,  monitor_cmd_step,        "[N]",                                  "run N instructions (1), showing each"},
  {"next",         0, 1,                true,  monitor_cmd_next,        "[N]",                                  "step N instructions (1), a JSR run to its return"},
  {"go",           0, 1,                true,  monitor_cmd_go,          "[ADDR]",                               "run until a breakpoint, jam, trap or the limit"},
  {"call",         1, 4,                true,  monitor_cmd_call,        "ADDR [A X Y]",                         "run the routine at ADDR as JSR would, to its RTS"},
  {"ret",          0, 0,                true,  monitor_cmd_ret,         "",                                     "run until the routine PC is in returns"},
  {"until",        1, 1,                true,  monitor_cmd_until,       "ADDR",                                 "run until PC reaches ADDR"},
  {"irq",          0, 0,                true,  monitor_cmd_irq,         "",                                     "enter the IRQ (through FFFE; not while I is set)"},
  {"nmi",          0, 0,                true,  monitor_cmd_nmi,         "",                                     "enter the NMI (through FFFA)"},
  {"break",        1, 1,                true,  monitor_cmd_break,       "ADDR",                                 "stop a run before the instruction at ADDR"},
  {"delete",       1, 1,                true,  monitor_cmd_delete,      "ADDR | all",                           "remove the breakpoint at ADDR, or every one"},
  {"breaks",       0, 0,                true,  monitor_cmd_breaks,      "",                                     "list the breakpoints"},
  {"watch",        1, 3,                true,  monitor_cmd_watch,       "[load|store] ADDR [END]",              "stop after a read or write of ADDR..END"},
  {"unwatch",      0, 1,                true,  monitor_cmd_unwatch,     "[ADDR]",                               "remove the watches of ADDR, or every one"},
  {"watches",      0, 0,                true,  monitor_cmd_watches,     "",                                     "list the watches"},
  {"stop",         1, 2,                true,  monitor_cmd_stop,        "brk [on|off]",                         "whether a run stops at a BRK (show, or set)"},
  {"sw",           0, 1,                true,  monitor_cmd_sw,          "[reset]",                              "the cycles since the stopwatch's reset"},
  {"limit",        1, 1,                true,  monitor_cmd_limit,       "N",                                    "the cycles one run may take (1000000000)"},
  {"sid",          0, 3,                true,  monitor_cmd_sid,         "[init [SONG]|play [N]|dump N [FILE]]", "show, init, play or dump the tune (log N FILE: its SID writes)"},
  {"io",           0, 0,                true,  monitor_cmd_io,          "",                                     "the chips' registers as the CPU reads them, no effects"},
  {"help",         0, 1,                false, monitor_cmd_help,        "[COMMAND]",                            "list the commands, or tell what one does"},
  {"quit",         0, 0,                false, monitor_cmd_quit,        "",                                     "stop reading commands"},
};
// clang-format on
const std::size_t monitor_commandcount = sizeof monitor_commands / sizeof monitor_commands[0];

// clang-format off
const MonitorAlias monitor_aliases[] = {
  // alias           command        maxargs            device word
  {"m",              "mem",         MONITOR_SAMECOUNT, false},
  {"d",              "dis",         MONITOR_SAMECOUNT, false},
  {"a",              "assemble",    MONITOR_SAMECOUNT, false},
  {"g",              "go",          MONITOR_SAMECOUNT, false},
  {"x",              "go",          0,                 false},
  {"z",              "step",        MONITOR_SAMECOUNT, false},
  {"n",              "next",        MONITOR_SAMECOUNT, false},
  {"r",              "regs",        MONITOR_SAMECOUNT, false},
  {"r",              "reg",         MONITOR_SAMECOUNT, false},
  {"l",              "load",        MONITOR_SAMECOUNT, true},
  {"s",              "save",        MONITOR_SAMECOUNT, true},
  {"bl",             "bload",       MONITOR_SAMECOUNT, true},
  {"bs",             "bsave",       MONITOR_SAMECOUNT, true},
  {"f",              "fill",        MONITOR_SAMECOUNT, false},
  {"h",              "hunt",        MONITOR_SAMECOUNT, false},
  {"c",              "compare",     MONITOR_SAMECOUNT, false},
  {"t",              "copy",        MONITOR_SAMECOUNT, false},
  {">",              "write",       MONITOR_SAMECOUNT, false},
  {"bk",             "break",       MONITOR_SAMECOUNT, false},
  {"del",            "delete",      MONITOR_SAMECOUNT, false},
  {"ll",             "labels",      MONITOR_SAMECOUNT, false},
};
// clang-format on
const std::size_t monitor_aliascount = sizeof monitor_aliases / sizeof monitor_aliases[0];

namespace {
constexpr std::size_t kHelpColumn = 30;  // where the help lines' descriptions begin
constexpr std::size_t kHelpWidth = 79;   // the longest line of the closing text

// The command's aliases, each after ", ".
std::string aliases_of(const MonitorCommand& command) {
  std::string text;
  for (const MonitorAlias& alias : std::span(monitor_aliases, monitor_aliascount))
    if (names_equal(alias.command, command.name)) text += std::string(", ") + alias.alias;
  return text;
}

std::string usage_of(const MonitorCommand& command) {
  std::string text = command.name;
  if (command.usage[0] != '\0') text += std::string(" ") + command.usage;
  return text;
}

// `text` cut into lines of at most kHelpWidth characters at blanks.
std::string wrapped(std::string_view text) {
  std::string out;
  std::size_t line = 0;
  while (!text.empty()) {
    const std::size_t blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    if (line > 0 && line + 1 + word.size() > kHelpWidth) {
      out += '\n';
      line = 0;
    } else if (line > 0) {
      out += ' ';
      ++line;
    }
    out += word;
    line += word.size();
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
  }
  return out + "\n";
}

// The commands that drive the 6510, as "regs, reg, ... and limit".
std::string c64_commands() {
  std::vector<const char*> names;
  for (const MonitorCommand& command : std::span(monitor_commands, monitor_commandcount))
    if (command.c64) names.push_back(command.name);
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
  return text;
}
}  // namespace

const MonitorCommand* monitor_findcommand(std::string_view name) {
  for (const MonitorCommand& command : std::span(monitor_commands, monitor_commandcount))
    if (names_equal(name, command.name)) return &command;
  return nullptr;
}

bool monitor_lookup(std::string_view name, std::size_t count, MonitorLookup* found) {
  *found = {};
  if ((found->command = monitor_findcommand(name)) != nullptr) return true;
  for (const MonitorAlias& alias : std::span(monitor_aliases, monitor_aliascount)) {
    if (!names_equal(name, alias.alias)) continue;
    const MonitorCommand* command = monitor_findcommand(alias.command);
    const int most =
        alias.maxargs == MONITOR_SAMECOUNT ? (command ? command->maxargs : 0) : alias.maxargs;
    const bool fits = command != nullptr && static_cast<int>(count) >= command->minargs &&
                      (most == MONITOR_ANYCOUNT || static_cast<int>(count) <= most);
    if (found->alias == nullptr || fits) *found = {command, &alias};
    if (fits) break;
  }
  return found->alias != nullptr;
}

int monitor_cmd_help(MonitorState& state, MonitorWords args) {
  if (args.size() == 1) {
    MonitorLookup found;
    if (args[0].quoted || !monitor_lookup(args[0].text, 0, &found))
      return monitor_error(state, "unknown command '%s'", monitor_shown(args[0].text).c_str());
    if (found.command == nullptr)
      return monitor_error(state, "%s stands for %s, which this redod-mon does not have",
                           found.alias->alias, found.alias->command);
    const MonitorCommand& command = *found.command;
    const std::string aliases = aliases_of(command);
    monitor_write(state, "usage: " + usage_of(command) + "\n" + command.help + "\n" +
                             (aliases.empty() ? "" : "also: " + aliases.substr(2) + "\n"));
    return MONITOR_OK;
  }
  std::string text = "commands:\n";
  for (const MonitorCommand& command : std::span(monitor_commands, monitor_commandcount)) {
    std::string line = "  " + std::string(command.name) + aliases_of(command);
    if (command.usage[0] != '\0') line += std::string(" ") + command.usage;
    line.resize(std::max<std::size_t>(line.size() + 1, kHelpColumn), ' ');
    text += line + command.help + "\n";
  }
  text += wrapped(
      "Addresses and bytes are expressions: hexadecimal words ($ or 0x in front is allowed), "
      "%binary, +decimal, .name (the address of a symbol), pc, + - * /, parentheses, < and > "
      "(low and high byte), written without blanks. Ranges include both ends, counts are "
      "decimal, ';' begins a comment. mem and dis without START go on where the last one "
      "ended (dis from PC at first). A short name after a comma is the same command. " +
      c64_commands() + " work on the c64 only.");
  monitor_write(state, text);
  return MONITOR_OK;
}

int monitor_cmd_quit(MonitorState&, MonitorWords) { return MONITOR_QUIT; }

int monitor_cmd_machine(MonitorState& state, MonitorWords args) {
  return monitor_setupmachine(state, args[0].text);
}
