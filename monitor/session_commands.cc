#include "session_commands.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "../platform/charclass.h"
#include "command_table.h"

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
