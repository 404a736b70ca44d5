#include "redod/monitor/command_table.h"

#include <string>

#include "redod/monitor/asm_commands.h"
#include "redod/monitor/cpu_commands.h"
#include "redod/monitor/file_commands.h"
#include "redod/monitor/memory_commands.h"
#include "redod/monitor/symbol_commands.h"

// clang-format off
const MonitorCommand monitor_commands[] = {
  // name       min max               c64    handler              usage                  help
  {"machine",   1,  1,                false, monitor_cmd_machine, "NAME",                "set up c64, gba, dc or gp32 anew (memory cleared)"},
  {"load",      1,  2,                false, monitor_cmd_load,    "FILE [ADDR]",         "load a SID tune, or a load-address file (at ADDR)"},
  {"bload",     2,  2,                false, monitor_cmd_bload,   "FILE ADDR",           "load a whole file as raw bytes at ADDR"},
  {"save",      3,  3,                false, monitor_cmd_save,    "FILE START END",      "save START..END as a load-address file (to FFFF)"},
  {"bsave",     3,  3,                false, monitor_cmd_bsave,   "FILE START END",      "save the bytes of START..END, no load address"},
  {"fill",      3,  3,                false, monitor_cmd_fill,    "START END BYTE",      "fill START..END with BYTE"},
  {"write",     2,  MONITOR_ANYCOUNT, false, monitor_cmd_write,   "ADDR BYTE...",        "store the bytes from ADDR on"},
  {"copy",      3,  3,                false, monitor_cmd_copy,    "START END DEST",      "copy START..END to DEST (overlaps too)"},
  {"compare",   3,  3,                false, monitor_cmd_compare, "START END DEST",      "list where START..END and DEST differ"},
  {"hunt",      3,  MONITOR_ANYCOUNT, false, monitor_cmd_hunt,    "START END BYTE...",   "list where the bytes lie in START..END"},
  {"mem",       1,  2,                false, monitor_cmd_mem,     "START [END]",         "hex dump of START..END (128 bytes)"},
  {"dis",       1,  2,                false, monitor_cmd_dis,     "START [END]",         "disassemble START..END (64 bytes), with names"},
  {"src",       3,  3,                false, monitor_cmd_src,     "FILE START END",      "write START..END as assembler source"},
  {"sym",       1,  1,                false, monitor_cmd_sym,     "ADDR | .name",        "name and comment of ADDR, or address of a name"},
  {"labels",    1,  1,                false, monitor_cmd_labels,  "FILE",                "load a label file (al ADDR .name lines)"},
  {"symfile",   1,  1,                false, monitor_cmd_symfile, "FILE",                "load a symbol file (INI, or .map plain list)"},
  {"assemble",  1,  MONITOR_ANYCOUNT, true,  monitor_cmd_assemble, "ADDR INSTRUCTION",   "assemble one 6510 instruction at ADDR"},
  {"a",         1,  MONITOR_ANYCOUNT, true,  monitor_cmd_assemble, "ADDR INSTRUCTION",   "the same as assemble"},
  {"asm",       1,  1,                true,  monitor_cmd_asm,      "FILE",               "assemble a source into memory, adding its labels"},
  {"regs",      0,  0,                true,  monitor_cmd_regs,    "",                    "show the 6510's registers, flags and cycles"},
  {"reg",       1,  MONITOR_ANYCOUNT, true,  monitor_cmd_reg,     "NAME=VALUE...",       "set pc, a, x, y, sp or p (hexadecimal)"},
  {"reset",     0,  0,                true,  monitor_cmd_reset,   "",                    "run the 6510's reset (PC from the vector at FFFC)"},
  {"step",      0,  1,                true,  monitor_cmd_step,    "[N]",                 "run N instructions (1), showing each"},
  {"go",        0,  1,                true,  monitor_cmd_go,      "[ADDR]",              "run until a breakpoint, jam, trap or the limit"},
  {"break",     1,  1,                true,  monitor_cmd_break,   "ADDR",                "stop go before the instruction at ADDR"},
  {"delete",    1,  1,                true,  monitor_cmd_delete,  "ADDR | all",          "remove the breakpoint at ADDR, or every one"},
  {"breaks",    0,  0,                true,  monitor_cmd_breaks,  "",                    "list the breakpoints"},
  {"limit",     1,  1,                true,  monitor_cmd_limit,   "N",                   "the cycles one go may run (1000000000)"},
  {"help",      0,  1,                false, monitor_cmd_help,    "[COMMAND]",           "list the commands, or tell what one does"},
  {"quit",      0,  0,                false, monitor_cmd_quit,    "",                    "stop reading commands"},
};
// clang-format on
const std::size_t monitor_commandcount = sizeof monitor_commands / sizeof monitor_commands[0];

namespace {
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (lower(a[i]) != lower(b[i])) return false;
  return true;
}

std::string usage_of(const MonitorCommand& command) {
  std::string text = command.name;
  if (command.usage[0] != '\0') text += std::string(" ") + command.usage;
  return text;
}
}  // namespace

const MonitorCommand* monitor_findcommand(std::string_view name) {
  for (const MonitorCommand& command : std::span(monitor_commands, monitor_commandcount))
    if (same_name(name, command.name)) return &command;
  return nullptr;
}

int monitor_cmd_help(MonitorState& state, MonitorWords args) {
  if (args.size() == 1) {
    const MonitorCommand* command = monitor_findcommand(args[0].text);
    if (command == nullptr)
      return monitor_error(state, "unknown command '%s'", monitor_shown(args[0].text).c_str());
    monitor_write(state, "usage: " + usage_of(*command) + "\n" + command->help + "\n");
    return MONITOR_OK;
  }
  std::string text = "commands:\n";
  for (const MonitorCommand& command : std::span(monitor_commands, monitor_commandcount)) {
    std::string line = "  " + usage_of(command);
    line.resize(std::max<std::size_t>(line.size() + 1, 26), ' ');
    text += line + command.help + "\n";
  }
  text +=
      "Addresses and bytes are hexadecimal ($ or 0x in front is allowed), .name is the\n"
      "address of a symbol, ranges include both ends, counts are decimal, ';' begins\n"
      "a comment. The commands from assemble to limit work on the c64 only.\n";
  monitor_write(state, text);
  return MONITOR_OK;
}

int monitor_cmd_quit(MonitorState&, MonitorWords) { return MONITOR_QUIT; }

int monitor_cmd_machine(MonitorState& state, MonitorWords args) {
  return monitor_setupmachine(state, args[0].text);
}
