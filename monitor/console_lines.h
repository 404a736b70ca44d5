// The console text of the toolkit's transfers as the monitor prints it.
//
// The transfers end their lines with "\n\r" and write their warnings as
// lines beginning "warning:". The monitor hands them a stream of its own:
// a "\r" right after a "\n" is dropped, so every line ends with "\n" alone,
// and a line that begins "warning:" becomes a monitor_warning (standard
// error, with the WHERE:LINE of the command that runs). Everything else
// goes to state.out at once, in the order it is written.
#pragma once

#include <cstdio>

#include "redod/monitor/monitor.h"

// A stream (unbuffered) that filters into `state`'s output as above; the
// caller closes it with std::fclose. `state` must outlive it. Null when the
// C library cannot make one.
std::FILE* monitor_openconsole(MonitorState& state);
