/*
 * Carries out the commands that steer the session itself: help text, value printing, scripts and
 * the log. Each handler takes the shared MonitorState and the words after the command's name, and
 * reports its outcome as a MONITOR_ code. help builds its text afresh from the command and alias
 * tables. playback feeds a file back into the command runner, so handlers can nest; it keeps the
 * script position in the state correct across that. logname relies on the log handler to open the
 * new file.
 */
#include "session_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "../platform/charclass.h"
#include "../platform/files.h"
#include "command_table.h"
#include "file_commands.h"

namespace {
constexpr int kDeepestPlayback = 16;     // playback inside playback, at most
constexpr std::size_t kHelpColumn = 30;  // where the help lines' descriptions begin
constexpr std::size_t kHelpWidth = 79;   // the longest line of the closing text

// The command's aliases, each after ", ".
std::string aliases_of(const MonitorCommand& command) {
  // The leading ", " lets the list follow a command's name directly; monitor_cmd_help cuts it off
  // with substr(2) for its "also:" line. A command without aliases gives an empty string.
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
    // The 1 is the blank before the word: with 75 characters on the line, a word of 3 still fits
    // (79) and one of 4 starts a new line. A word longer than the width is never split, but gets a
    // line to itself.
    if (line > 0 && line + 1 + word.size() > kHelpWidth) {
      out += '\n';
      line = 0;
    } else if (line > 0) {
      out += ' ';
      ++line;
    }
    out += word;
    line += word.size();
    // On the last word `blank` is npos, and npos + 1 would wrap to 0, removing nothing and looping
    // forever; so the whole rest is dropped instead.
    text.remove_prefix(blank == std::string_view::npos ? text.size() : blank + 1);
  }
  return out + "\n";
}

// The help of a short name: each row of it, as "usage: ALIAS ..." with
// the arguments it takes and what its command does.
std::string alias_help(std::string_view name) {
  std::string text;
  for (const MonitorAlias& alias : std::span(monitor_aliases, monitor_aliascount)) {
    // The loop goes on after a match, because one short name may have several rows in the table.
    if (!names_equal(name, alias.alias)) continue;
    const MonitorCommand* command = monitor_findcommand(alias.command);
    if (command == nullptr) continue;
    // A row with maxargs 0 shows no arguments even if its command takes some. Where a device
    // number is accepted, a usage of "FILE START" becomes "FILE [0|8] START".
    std::string usage = alias.maxargs == 0 ? "" : command->usage;
    // The peers' device number after FILE, which the monitor drops.
    if (alias.deviceword && usage.starts_with("FILE")) usage.insert(4, " [0|8]");
    text += "usage: " + std::string(alias.alias) + (usage.empty() ? "" : " " + usage) + "\n" +
            "short for " + command->name + ": " + command->help + "\n";
    if (alias.deviceword) text += "a 0 or 8 after FILE is a device number, dropped\n";
  }
  return text;
}

// The commands that drive the 6510, as "regs, reg, ... and limit".
std::string c64_commands() {
  // The names are collected first because the separator depends on knowing the last one: three
  // give "a, b and c", two "a and b", one stands alone.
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
    // Both pointers set means the word was a short name, which gets its own usage instead of the
    // full command's.
    if (found.alias != nullptr && found.command != nullptr) {
      monitor_write(state, alias_help(args[0].text));
      return MONITOR_OK;
    }
    // Reads found.alias unchecked: a successful lookup has to set the alias whenever it leaves the
    // command null.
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
    // Pads to the description column, but adds at least one blank: 12 characters grow to 30, while
    // 34 grow to 35, so a long usage never touches its description or gets cut.
    line.resize(std::max<std::size_t>(line.size() + 1, kHelpColumn), ' ');
    text += line + command.help + "\n";
  }
  text += wrapped(
      "dis is disassemble and disable is spelt out; delete N takes a checkpoint's number, "
      "delete $ADDR (or +decimal, .name) the breakpoints of an address. "
      "Addresses and bytes are expressions: hexadecimal words ($ or 0x in front is allowed), "
      "%binary, +decimal, .name (the address of a symbol), pc, + - * /, parentheses, < and > "
      "(low and high byte), written without blanks. Ranges include both ends, counts are "
      "decimal, ';' begins a comment. mem and dis without START go on where the last one "
      "ended (dis from PC at first). With source lines loaded, break takes FILE:LINE, "
      "step line and next line run to the next source line, and dis and the stop reports "
      "show each instruction's line. A short name after a comma is the same command. " +
      c64_commands() + " work on the c64 only.");
  monitor_write(state, text);
  return MONITOR_OK;
}

int monitor_cmd_quit(MonitorState&, MonitorWords) { return MONITOR_QUIT; }

// Reads args[0] without a size check, as print, playback and logname do, so the caller must pass
// at least one word.
int monitor_cmd_machine(MonitorState& state, MonitorWords args) {
  return monitor_setupmachine(state, args[0].text);
}

int monitor_cmd_print(MonitorState& state, MonitorWords args) {
  std::uint32_t value = 0;
  if (monitor_value(state, args[0], &value, "'%s' is not a value") != MONITOR_OK)
    return MONITOR_ERROR;
  std::string binary;
  // The starting bit matches the hexadecimal width chosen below, four bits a digit: 1FF exceeds
  // FF, so it prints as $01FF with 16 binary digits, 0000000111111111.
  for (int bit = value > 0xFFFF ? 31 : value > 0xFF ? 15 : 7; bit >= 0; --bit)
    binary += (value >> bit) & 1 ? '1' : '0';
  // The longest line, a 32-bit value with 8 hexadecimal, 10 decimal, 11 octal and 32 binary
  // digits, takes 72 characters and the terminator.
  char text[96];
  std::snprintf(text, sizeof text, "$%0*X  +%u  &%o  %%%s\n",
                value > 0xFFFF ? 8
                : value > 0xFF ? 4
                               : 2,
                value, value, value, binary.c_str());
  monitor_write(state, text);
  return MONITOR_OK;
}

int monitor_cmd_playback(MonitorState& state, MonitorWords args) {
  const std::string& path = args[0].text;
  // The counter holds the playbacks already running, so the sixteenth still starts and the next is
  // refused. This also ends a script that plays itself.
  if (state.playbacks >= kDeepestPlayback)
    return monitor_error(state, "playback '%s' goes deeper than %d files",
                         monitor_shown(path).c_str(), kDeepestPlayback);
  if (monitor_checkfilename(state, path) != MONITOR_OK) return MONITOR_ERROR;
  FileHandle file(platform_fopen_stream(path.c_str()));
  if (file == nullptr)
    return monitor_error(state, "cannot open '%s': %s", monitor_shown(path).c_str(),
                         std::strerror(errno));
  // The outer script's position is copied before the nested run and put back after it, so that
  // later errors are located in the outer file again.
  const std::string where = state.where;
  const long line = state.line;
  // Nothing may return between this and the decrement, or the nesting count would stay too high
  // for the rest of the session.
  ++state.playbacks;
  const int result = monitor_runstream(state, file.get(), path, false);
  --state.playbacks;
  state.where = where;
  state.line = line;
  // Its error was reported where it happened, and is the command's.
  return result;
}

int monitor_cmd_log(MonitorState& state, MonitorWords args) {
  if (args.empty()) {
    monitor_write(state, std::string("log: ") + (state.log != nullptr ? "on" : "off") + ", '" +
                             monitor_shown(state.logname) + "'\n");
    return MONITOR_OK;
  }
  // A quoted "on" or "off" does not count as the keyword and is refused below.
  const bool on = !args[0].quoted && names_equal(args[0].text, "on");
  if (!on && (args[0].quoted || !names_equal(args[0].text, "off")))
    return monitor_error(state, "'%s' is not on or off", monitor_shown(args[0].text).c_str());
  if (!on) {
    state.log.reset();
    return MONITOR_OK;
  }
  // An open log stays as it is, even if the name has changed since; monitor_cmd_logname therefore
  // closes it before coming here.
  if (state.log != nullptr) return MONITOR_OK;
  // The name is checked here too, since the initial one never went through monitor_cmd_logname.
  if (monitor_checkfilename(state, state.logname) != MONITOR_OK) return MONITOR_ERROR;
  // Append mode keeps what earlier logging wrote when the log is switched off and on again.
  state.log.reset(std::fopen(state.logname.c_str(), "a"));
  if (state.log == nullptr)
    return monitor_error(state, "cannot open the log '%s': %s",
                         monitor_shown(state.logname).c_str(), std::strerror(errno));
  return MONITOR_OK;
}

int monitor_cmd_logname(MonitorState& state, MonitorWords args) {
  // Checked before anything changes, so a refused name leaves the old name and an open log in
  // place.
  if (monitor_checkfilename(state, args[0].text) != MONITOR_OK) return MONITOR_ERROR;
  state.logname = args[0].text;
  if (state.log != nullptr) {
    state.log.reset();
    // The word is unquoted so that monitor_cmd_log accepts it. If the new file cannot be opened,
    // its error is returned, the log stays off and the new name is kept.
    MonitorWord on{"on", false};
    return monitor_cmd_log(state, MonitorWords(&on, 1));
  }
  return MONITOR_OK;
}
