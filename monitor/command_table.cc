/*
 * Holds the monitor's command set as two constant tables and resolves the first word of a typed
 * line against them. A lookup tries the command rows first and then the alias rows, which refer to
 * a command by its name, so an alias resolves through the same search a second time. The line to
 * repeat on an empty input is found the same way, from the row that the line's first word leads
 * to. The machine row keeps a pointer into a string put together at start-up, so that string has
 * to be defined above the table and must live as long as it does.
 */
#include "command_table.h"

#include <string>
#include <vector>

#include "../platform/charclass.h"
#include "../target/memory_simulator.h"
#include "asm_commands.h"
#include "checkpoints.h"
#include "cpu_commands.h"
#include "file_commands.h"
#include "io_commands.h"
#include "memory_commands.h"
#include "session_commands.h"
#include "sid_commands.h"
#include "source_commands.h"
#include "symbol_commands.h"
#include "view_commands.h"

namespace {
// The machines the simulator has a model of.
const std::string kMachineHelp = "set up " + simulator_machinelist() + " anew (memory cleared)";
using enum MonitorRepeat;
}  // namespace

// clang-format off
const MonitorCommand monitor_commands[] = {
  // name          min max               c64    rep.  handler                  usage                                   help
  {"machine",       1, 1,                false, none, monitor_cmd_machine,     "NAME",                                 kMachineHelp.c_str()},
  {"load",          1, 2,                false, none, monitor_cmd_load,        "FILE [ADDR]",                          "load a SID tune, or a load-address file (at ADDR)"},
  {"bload",         2, 2,                false, none, monitor_cmd_bload,       "FILE ADDR",                            "load a whole file as raw bytes at ADDR"},
  {"save",          3, 3,                false, none, monitor_cmd_save,        "FILE START END",                       "save START..END as a load-address file (to FFFF)"},
  {"bsave",         3, 3,                false, none, monitor_cmd_bsave,       "FILE START END",                       "save the bytes of START..END, no load address"},
  {"verify",        1, 3,                false, none, monitor_cmd_verify,      "FILE [DEVICE] [ADDR]",                   "compare memory with a load-address file (at ADDR)"},
  {"fill",          3, MONITOR_ANYCOUNT, false, none, monitor_cmd_fill,        "START END DATA...",                    "fill START..END with the bytes and \"texts\" over and over"},
  {"write",         2, MONITOR_ANYCOUNT, false, none, monitor_cmd_write,       "ADDR BYTE...",                         "store the bytes from ADDR on"},
  {"copy",          3, 3,                false, none, monitor_cmd_copy,        "START END DEST",                       "copy START..END to DEST (overlaps too)"},
  {"compare",       3, 3,                false, none, monitor_cmd_compare,     "START END DEST",                       "list where START..END and DEST differ"},
  {"hunt",          3, MONITOR_ANYCOUNT, false, none, monitor_cmd_hunt,        "START END DATA...",                    "list where the data lie in START..END (xx: any byte)"},
  {"mem",           0, 2,                false, word, monitor_cmd_mem,         "[START [END]]",                        "hex dump of START..END (128 bytes)"},
  {"dis",           0, 2,                false, word, monitor_cmd_dis,         "[START [END]]",                        "disassemble START..END (64 bytes), with names"},
  {"i",             0, 2,                false, word, monitor_cmd_petscii,     "[START [END]]",                        "memory as PETSCII text, 32 bytes a line"},
  {"ii",            0, 2,                false, word, monitor_cmd_screencodes, "[START [END]]",                        "memory as screen-code text, 32 bytes a line"},
  {"screen",        0, 0,                false, none, monitor_cmd_screen,      "",                                     "the 40x25 text screen (at $0400 or where $D018 points)"},
  {"mc",            1, 2,                false, none, monitor_cmd_charbitmap,  "ADDR [COUNT]",                         "character bitmaps (8x8) as . and * grids"},
  {"ms",            1, 2,                false, none, monitor_cmd_spritebitmap, "ADDR [COUNT]",                         "sprite bitmaps (24x21) as . and * grids"},
  {"src",           3, 3,                false, none, monitor_cmd_src,         "FILE START END",                       "write START..END as assembler source"},
  {"sym",           1, 1,                false, none, monitor_cmd_sym,         "ADDR | .name",                         "name and comment of ADDR, or address of a name"},
  {"labels",        1, 2,                false, none, monitor_cmd_labels,      "FILE [all]",                           "load a label file (al ADDR .name lines)"},
  {"symfile",       1, 1,                false, none, monitor_cmd_symfile,     "FILE",                                 "load a symbol file (INI, or .map plain list)"},
  {"al",            2, 2,                false, none, monitor_cmd_al,          "ADDR .name",                           "add a label: .name stands for ADDR"},
  {"dl",            1, 1,                false, none, monitor_cmd_dl,          ".name",                                "drop every label and zone of that name"},
  {"clear_labels",  0, 0,                false, none, monitor_cmd_clearlabels, "",                                     "drop every label and zone"},
  {"show_labels",   0, 0,                false, none, monitor_cmd_showlabels,  "",                                     "list the labels by address"},
  {"save_labels",   1, 1,                false, none, monitor_cmd_savelabels,  "FILE",                                 "write the labels as a label file (al C:ADDR .name)"},
  {"assemble",      1, MONITOR_ANYCOUNT, true,  none, monitor_cmd_assemble,    "ADDR [INSTRUCTION]",                   "assemble at ADDR, or the lines up to an empty one"},
  {"asm",           1, 1,                true,  none, monitor_cmd_asm,         "FILE",                                 "assemble a source into memory, adding its labels"},
  {"regs",          0, 0,                true,  none, monitor_cmd_regs,        "",                                     "show the 6510's registers, flags and cycles"},
  {"reg",           1, MONITOR_ANYCOUNT, true,  none, monitor_cmd_reg,         "NAME=VALUE...",                        "set pc, a, x, y, sp or p (hexadecimal)"},
  {"reset",         0, 0,                true,  none, monitor_cmd_reset,       "",                                     "run the 6510's reset (PC from the vector at FFFC)"},
  {"step",          0, 1,                true,  line, monitor_cmd_step,        "[N]",                                  "run N instructions (1), showing each"},
  {"next",          0, 1,                true,  line, monitor_cmd_next,        "[N]",                                  "step N instructions (1), a JSR run to its return"},
  {"go",            0, 1,                true,  none, monitor_cmd_go,          "[ADDR]",                               "run until a breakpoint, jam, trap or the limit"},
  {"call",          1, 4,                true,  none, monitor_cmd_call,        "ADDR [A X Y]",                         "run the routine at ADDR as JSR would, to its RTS"},
  {"ret",           0, 0,                true,  none, monitor_cmd_ret,         "",                                     "run until the routine PC is in returns"},
  {"until",         1, 1,                true,  none, monitor_cmd_until,       "ADDR",                                 "run until PC reaches ADDR"},
  {"irq",           0, 0,                true,  none, monitor_cmd_irq,         "",                                     "enter the IRQ (through FFFE; not while I is set)"},
  {"nmi",           0, 0,                true,  none, monitor_cmd_nmi,         "",                                     "enter the NMI (through FFFA)"},
  {"bt",            0, 0,                true,  none, monitor_cmd_backtrace,   "",                                     "the JSR frames on the stack, innermost first"},
  {"chis",          0, 1,                true,  none, monitor_cmd_history,     "[N|on|off]",                           "the last N (20) instructions run, with registers"},
  {"break",         0, MONITOR_ANYCOUNT, true,  none, monitor_cmd_break,       "[load|store|exec] ADDR [END] [if COND]", "a numbered checkpoint that stops a run; alone: list them"},
  {"trace",         1, MONITOR_ANYCOUNT, true,  none, monitor_cmd_trace,       "[load|store|exec] ADDR [END] [if COND]", "a checkpoint that prints the registers and goes on"},
  {"enable",        1, 1,                true,  none, monitor_cmd_enable,      "N",                                    "enable checkpoint N"},
  {"disable",       1, 1,                true,  none, monitor_cmd_disable,     "N",                                    "disable checkpoint N"},
  {"ignore",        2, 2,                true,  none, monitor_cmd_ignore,      "N COUNT",                              "let the next COUNT hits of checkpoint N pass"},
  {"condition",     2, MONITOR_ANYCOUNT, true,  none, monitor_cmd_condition,   "N [if] COND",                          "stop at checkpoint N only when COND holds"},
  {"command",       2, 2,                true,  none, monitor_cmd_command,     "N \"CMDS\"",                           "run CMDS (apart by ;) when checkpoint N stops a run"},
  {"delete",        1, 1,                true,  none, monitor_cmd_delete,      "N | ADDR | all",                       "remove checkpoint N, the breakpoints of ADDR ($, + or .name), or all"},
  {"breaks",        0, 0,                true,  none, monitor_cmd_breaks,      "",                                     "list the breakpoints"},
  {"watch",         1, MONITOR_ANYCOUNT, true,  none, monitor_cmd_watch,       "[load|store] ADDR [END] [if COND]",    "a checkpoint that stops after a read or write there"},
  {"unwatch",       0, 1,                true,  none, monitor_cmd_unwatch,     "[ADDR]",                               "remove the watches of ADDR, or every one"},
  {"watches",       0, 0,                true,  none, monitor_cmd_watches,     "",                                     "list the watches"},
  {"stop",          1, 2,                true,  none, monitor_cmd_stop,        "brk [on|off]",                         "whether a run stops at a BRK (show, or set)"},
  {"sw",            0, 1,                true,  none, monitor_cmd_sw,          "[reset]",                              "the cycles since the stopwatch's reset"},
  {"limit",         0, 1,                true,  none, monitor_cmd_limit,       "[N]",                                  "show or set the cycles a run may take (0: none; a batch: 1000000000)"},
  {"sid",           0, 3,                true,  none, monitor_cmd_sid,         "[init [SONG]|play [N]|dump N [FILE]]", "show, init, play or dump the tune (log N FILE: its SID writes)"},
  {"io",            0, 0,                true,  none, monitor_cmd_io,          "",                                     "the chips' registers as the CPU reads them, no effects"},
  {"source",        1, 1,                false, none, monitor_cmd_source,      "FILE",                                 "load source lines (debug file, ACME report, ld65)"},
  {"list",          0, 1,                false, none, monitor_cmd_list,        "[ADDR | FILE:LINE]",                   "show the source around ADDR (PC) or FILE:LINE"},
  {"print",         1, 1,                false, none, monitor_cmd_print,       "VALUE",                                "show VALUE in hexadecimal, decimal, octal and binary"},
  {"playback",      1, 1,                false, none, monitor_cmd_playback,    "FILE",                                 "run the commands of FILE"},
  {"log",           0, 1,                false, none, monitor_cmd_log,         "[on|off]",                             "copy the session's output to the log file, or stop"},
  {"logname",       1, 1,                false, none, monitor_cmd_logname,     "FILE",                                 "name the log file (redod-mon.log)"},
  {"help",          0, 1,                false, none, monitor_cmd_help,        "[COMMAND]",                            "list the commands, or tell what one does"},
  {"quit",          0, 0,                false, none, monitor_cmd_quit,        "",                                     "stop reading commands"},
};
// clang-format on
const std::size_t monitor_commandcount = sizeof monitor_commands / sizeof monitor_commands[0];

// clang-format off
const MonitorAlias monitor_aliases[] = {
  // alias           command        maxargs            device word
  {"m",              "mem",          MONITOR_SAMECOUNT, false},
  {"d",              "dis",          MONITOR_SAMECOUNT, false},
  {"disass",         "dis",          MONITOR_SAMECOUNT, false},
  {"a",              "assemble",     MONITOR_SAMECOUNT, false},
  {"g",              "go",           MONITOR_SAMECOUNT, false},
  {"goto",           "go",           MONITOR_SAMECOUNT, false},
  {"x",              "go",           0,                 false},
  {"exit",           "go",           0,                 false},
  {"z",              "step",         MONITOR_SAMECOUNT, false},
  {"n",              "next",         MONITOR_SAMECOUNT, false},
  {"r",              "regs",         MONITOR_SAMECOUNT, false},
  {"registers",      "regs",         MONITOR_SAMECOUNT, false},
  {"r",              "reg",          MONITOR_SAMECOUNT, false},
  {"return",         "ret",          MONITOR_SAMECOUNT, false},
  {"un",             "until",        MONITOR_SAMECOUNT, false},
  {"stopwatch",      "sw",           MONITOR_SAMECOUNT, false},
  {"l",              "load",         MONITOR_SAMECOUNT, true},
  {"s",              "save",         MONITOR_SAMECOUNT, true},
  {"bl",             "bload",        MONITOR_SAMECOUNT, true},
  {"bs",             "bsave",        MONITOR_SAMECOUNT, true},
  {"v",              "verify",       MONITOR_SAMECOUNT, false},
  {"f",              "fill",         MONITOR_SAMECOUNT, false},
  {"h",              "hunt",         MONITOR_SAMECOUNT, false},
  {"c",              "compare",      MONITOR_SAMECOUNT, false},
  {"t",              "copy",         MONITOR_SAMECOUNT, false},
  {"move",           "copy",         MONITOR_SAMECOUNT, false},
  {">",              "write",        MONITOR_SAMECOUNT, false},
  {"bk",             "break",        MONITOR_SAMECOUNT, false},
  {"del",            "delete",       MONITOR_SAMECOUNT, false},
  {"w",              "watch",        MONITOR_SAMECOUNT, false},
  {"tr",             "trace",        MONITOR_SAMECOUNT, false},
  {"en",             "enable",       MONITOR_SAMECOUNT, false},
  {"cond",           "condition",    MONITOR_SAMECOUNT, false},
  {"ll",             "labels",       MONITOR_SAMECOUNT, false},
  {"load_labels",    "labels",       MONITOR_SAMECOUNT, false},
  {"add_label",      "al",           MONITOR_SAMECOUNT, false},
  {"delete_label",   "dl",           MONITOR_SAMECOUNT, false},
  {"cl",             "clear_labels", MONITOR_SAMECOUNT, false},
  {"shl",            "show_labels",  MONITOR_SAMECOUNT, false},
  {"sl",             "save_labels",  MONITOR_SAMECOUNT, false},
  {"p",              "print",        MONITOR_SAMECOUNT, false},
  {"~",              "print",        MONITOR_SAMECOUNT, false},
  {"pb",             "playback",     MONITOR_SAMECOUNT, false},
  {"sc",              "screen",      MONITOR_SAMECOUNT, false},
  {"q",              "quit",         MONITOR_SAMECOUNT, false},
};
// clang-format on
const std::size_t monitor_aliascount = sizeof monitor_aliases / sizeof monitor_aliases[0];

// Searches the rows one after another and hands out the address of the row itself. The table is a
// constant array that lasts for the whole run, so callers may keep the pointer, and nobody has to
// free it. monitor_lookup calls this both for the word that was typed and for the command name
// inside an alias row.
const MonitorCommand* monitor_findcommand(std::string_view name) {
  // The rows are tried in table order and the first match wins, so a second row with the same name
  // would never be reached. The loop variable has to stay a reference: with a copy, the address
  // returned would be that of a local object that is gone after the return.
  for (const MonitorCommand& command : std::span(monitor_commands, monitor_commandcount))
    if (names_equal(name, command.name)) return &command;
  // Null is an ordinary result here and nothing is reported: monitor_lookup takes it as the sign
  // to go on to the aliases, or to mark an alias row whose command has no row.
  return nullptr;
}

// Resolves in two passes: an exact command name ends the search at once, otherwise the alias rows
// are walked until one accepts `count` arguments. The count only chooses between rows and is not
// enforced. A command found by its own name is returned whatever the count, and so is an alias
// with no fitting row, so a result of true does not mean that the arguments are acceptable.
// `found` is overwritten in every case, and holds two nulls after false.
bool monitor_lookup(std::string_view name, std::size_t count, MonitorLookup* found) {
  *found = {};
  // Command names go before aliases, so an alias spelled like a command would be hidden by it. On
  // this path the alias stays null from the reset above, which is how a caller can tell a
  // command's own name from a short one.
  if ((found->command = monitor_findcommand(name)) != nullptr) return true;
  // The order of the alias rows matters where several share a name: the earliest one that fits is
  // taken, and the earliest of all is the fallback. For `r` the row for regs stands before the one
  // for reg.
  for (const MonitorAlias& alias : std::span(monitor_aliases, monitor_aliascount)) {
    if (!names_equal(name, alias.alias)) continue;
    // The row stores the command's name and not a pointer, so the target is searched for each
    // time. It may come back null, and the lines below have to allow for that before they read its
    // bounds.
    const MonitorCommand* command = monitor_findcommand(alias.command);
    // Settles the upper bound for this row. MONITOR_SAMECOUNT (-2) is replaced by the command's
    // own maximum, which may itself be MONITOR_ANYCOUNT (-1), so this has to happen before the
    // test for an unbounded count. Any other value overrides the command: `x` stands for go but
    // has 0 here, although go itself takes 1. The 0 for a null command is only a filler, since
    // such a row cannot fit.
    const int most =
        alias.maxargs == MONITOR_SAMECOUNT ? (command ? command->maxargs : 0) : alias.maxargs;
    // The null test has to come first, as the lower bound is read from the command; an alias row
    // has no minimum of its own. For `r` with 0 arguments, regs (0 to 0) fits straight away. For
    // `r` with 1, regs fails because 1 is above 0, and reg fits because it takes 1 or more without
    // an upper bound.
    const bool fits = command != nullptr && static_cast<int>(count) >= command->minargs &&
                      (most == MONITOR_ANYCOUNT || static_cast<int>(count) <= most);
    // The first row of the alias is recorded even if it does not fit, and a later one replaces it
    // only if it fits. `x` with 1 argument therefore still yields the go command together with the
    // `x` row, whose maximum of 0 lets the caller see that the count is wrong. The null test must
    // be on the alias and not on the command, because the recorded row may have a null command.
    if (found->alias == nullptr || fits) *found = {command, &alias};
    // Without this stop, a later row of the same alias that also fits would replace the earlier
    // one, and the table order would no longer decide.
    if (fits) break;
  }
  // Tests the alias and not the command, so a known alias whose command has no row still counts as
  // found. False is left for words that matched neither table.
  return found->alias != nullptr;
}

// Splits and resolves the line again from its text, so it needs no record of what was run. An
// alias follows the row of its command: `z 5` leads to step and gives `z 5` back, while `m 1000`
// leads to mem and gives `m`. Passing a result in again gives the same result, so a caller may
// store either the typed line or the repeated one.
std::string monitor_repeatline(std::string_view line) {
  std::vector<MonitorWord> words;
  // Takes the splitter's message, which is dropped: a line that cannot be split simply has nothing
  // to repeat.
  std::string problem;
  MonitorLookup found;
  // The order of these tests matters. The words must be known not to be empty before words[0] is
  // read and before 1 is taken from the size, which would wrap around for an empty list. A quoted
  // first word is not looked up, even if its text spells a command. The count passed on is that of
  // all words after the first, whether or not the command would accept so many.
  if (monitor_splitline(line, words, problem) != 0 || words.empty() || words[0].quoted ||
      !monitor_lookup(words[0].text, words.size() - 1, &found) || found.command == nullptr)
    return "";
  switch (found.command->repeat) {
    case MonitorRepeat::line:
      // Gives back the whole text as it came in, with its arguments, spacing and any comment,
      // copied into a string that does not depend on the caller's view.
      return std::string(line);
    case MonitorRepeat::word:
      // The word is returned as typed, so an alias or its letter case is kept. The repeated line
      // has no arguments, so a row marked `word` needs a minimum of 0, as mem, dis, i and ii have.
      return words[0].text;
    case MonitorRepeat::none:
      // Leaves the switch for the empty result below, so that commands such as fill or go are not
      // run again by a stray Enter.
      break;
  }
  return "";
}
