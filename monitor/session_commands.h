// Commands of the session itself: machine, help, quit, print, playback, log
// and logname.
#pragma once

#include "command_words.h"
#include "monitor.h"

// machine NAME: monitor_setupmachine.
int monitor_cmd_machine(MonitorState& state, MonitorWords args);
// help [COMMAND]: the table's rows and a closing text about values, or the
// usage, description and short names of one command.
int monitor_cmd_help(MonitorState& state, MonitorWords args);
// quit: MONITOR_QUIT.
int monitor_cmd_quit(MonitorState& state, MonitorWords args);
// print VALUE: the value in hexadecimal, decimal, octal and binary,
// "$1234  +4660  &11064  %0001001000110100".
int monitor_cmd_print(MonitorState& state, MonitorWords args);
// playback FILE: runs the commands of FILE as a script; its first error
// ends it, reported as located in FILE, and is the command's error. At most
// 16 playbacks may run inside one another.
int monitor_cmd_playback(MonitorState& state, MonitorWords args);
// log [on|off]: copies the output and the errors of the session to the log
// file (appended), or stops; alone, shows the setting.
int monitor_cmd_log(MonitorState& state, MonitorWords args);
// logname FILE: the log file (redod-mon.log until set); an open log moves
// there.
int monitor_cmd_logname(MonitorState& state, MonitorWords args);
