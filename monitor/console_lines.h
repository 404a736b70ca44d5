// The console text of the toolkit's transfers as the monitor prints it.
//
// The transfers end their lines with "\n\r" and write their warnings, as
// the other modules write theirs (platform/warnings.h), as lines beginning
// "warning:". The monitor hands them a stream of its own:
// a "\r" right after a "\n" is dropped, so every line ends with "\n" alone,
// and a line that begins "warning:" becomes a monitor_warning (standard
// error, with the WHERE:LINE of the command that runs). Everything else
// goes to state.out at once, in the order it is written.
#pragma once

#include <cstdio>
#include <string>

struct MonitorState;

// Where the filter is within the text written so far; a member of the
// MonitorState (state.console_lines), so no fatal exit can lose it.
struct MonitorConsoleLines {
  std::string held;  // the start of a line that may still become a warning
  bool line_start = true;
  bool after_newline = false;
  bool warning = false;  // the line being written is a warning
};

// A stream (unbuffered) that filters into `state`'s output as above, keeping
// its place in state.console_lines; the caller closes it with std::fclose.
// `state` must outlive it. Null when the C library cannot make one.
std::FILE* monitor_openconsole(MonitorState& state);
