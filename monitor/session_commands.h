// Commands of the session itself: machine, help and quit.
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
