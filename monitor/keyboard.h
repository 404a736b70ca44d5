// The monitor at the keyboard: the prompt, line editing and history, and
// Ctrl-C.
//
// Ctrl-C (SIGINT) raises monitor_interrupt (monitor.h) once monitor_catchinterrupts has
// run; nothing else happens in the signal handler. The 6510 core polls the
// flag (state.cpu->interrupt points at it), so go stops at an instruction
// boundary with "stopped: interrupt"; step and the commands that walk
// memory look at it between instructions and rows. Whoever reads commands
// clears it before each one.
//
// Line editing comes from libedit, loaded with dlopen only when a prompt is
// read from a terminal, so a scripted start-up loads nothing; where the
// library is missing the prompt reads plain lines.
#pragma once

#include <string>

#include "monitor.h"

// Installs the SIGINT handler (system calls it interrupts are not restarted,
// so a read at the prompt returns) and points state.cpu->interrupt at the
// flag.
void monitor_catchinterrupts(MonitorState& state);

struct MonitorPromptSetup {
  bool terminal = false;  // standard input is a terminal: prompt and editing
  bool history = true;    // keep the history in history_path (terminal only)
  std::string history_path;
};

// The history file of the user: $HOME/.redod_mon_history, or empty without
// a HOME.
std::string monitor_historypath();

// Reads commands from standard input as "stdin" until its end or quit. Each
// line runs through monitor_command and an error does not end the session.
// At a terminal it prompts with "> " (".ADDR " while assemble takes its
// lines), edits the line (libedit when it loads; with standard output not a
// terminal, the editor writes to the terminal of standard input) and keeps
// the history; a line that is empty or blank repeats the last command whose
// table row says so (monitor/command_table.h: step and next with their
// count, mem, dis, i and ii going on where they ended). Ctrl-C at the
// prompt drops the line, or ends the assembling; a second one within a
// second, with no line between, ends the session. MONITOR_OK at the end of the input or
// that second Ctrl-C, MONITOR_QUIT after quit.
int monitor_prompt(MonitorState& state, const MonitorPromptSetup& setup);
