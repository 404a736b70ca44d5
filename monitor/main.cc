// The redod-mon program: sets the monitor up as the options say, loads the
// start-up label and symbol files, then runs the -c commands, the script or
// standard input.
//
// Exit status: 0 at the end of the commands or after quit; 1 when a command
// of a script, of -c or a start-up load fails (at a terminal the monitor
// reports errors and goes on); 2 for a command line it cannot use. Fatal
// problems of the configuration end the program as they end redod (255).

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "redod/monitor/monitor.h"
#include "redod/monitor/options.h"
#include "redod/platform/memory.h"

namespace {
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

int finish(MonitorState& state, int status) {
  monitor_stop(state);
  return status;
}

// The result of running commands as the exit status; quit ends with 0.
int status_of(int result) { return result == MONITOR_ERROR ? kFailed : 0; }
}  // namespace

int main(int argc, char** argv) {
  // The monitor writes each command's output in one piece; unbuffered
  // standard output keeps it in order with standard error and with what the
  // toolkit's modules print.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  platform_catch_allocation_failures();

  MonitorOptions options;
  std::string problem;
  if (monitor_parseoptions(std::span<const char* const>(argv + 1, argc > 1 ? argc - 1 : 0),
                           &options, &problem) != 0) {
    std::fprintf(stderr, "redod-mon: %s\nTry 'redod-mon --help' for more information.\n",
                 problem.c_str());
    return kBadUsage;
  }
  if (options.help) {
    std::fputs(monitor_usage.c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("redod-mon (redod) %s\n", monitor_version);
    return 0;
  }

  MonitorState state;
  if (monitor_start(state, options.setup, argc > 0 && argv[0] != nullptr ? argv[0] : "") != 0)
    return kBadUsage;

  for (const MonitorStartLoad& load : options.loads) {
    state.where = load.labels ? "-l" : "-s";
    state.line = load.position;
    const int result =
        load.labels ? monitor_loadlabels(state, load.path) : monitor_loadsymfile(state, load.path);
    if (result != MONITOR_OK) return finish(state, kFailed);
  }

  long position = 0;
  for (const std::string& command : options.commands) {
    state.where = "-c";
    state.line = ++position;
    const int result = monitor_command(state, command);
    if (result != MONITOR_OK) return finish(state, status_of(result));
  }

  if (options.has_script && options.script != "-") {
    std::FILE* script = std::fopen(options.script.c_str(), "r");
    if (script == nullptr) {
      state.where.clear();
      monitor_error(state, "cannot open the script '%s': %s", monitor_shown(options.script).c_str(),
                    std::strerror(errno));
      return finish(state, kFailed);
    }
    const int result = monitor_runstream(state, script, options.script, false);
    std::fclose(script);
    return finish(state, status_of(result));
  }
  if (options.has_script || options.commands.empty()) {
    const bool terminal = !options.has_script && isatty(STDIN_FILENO) == 1;
    state.run.stop_brk = terminal;  // at the keyboard a BRK stops a run; scripts run it
    return finish(state, status_of(monitor_runstream(state, stdin, "stdin", terminal)));
  }
  return finish(state, 0);
}
