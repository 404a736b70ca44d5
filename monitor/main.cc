// The redod-mon program: sets the monitor up as the options say, loads the
// start-up label and symbol files, then runs the -c commands, the script or
// standard input.
//
// Exit status: 0 at the end of the commands or after quit; 1 when a command
// of a script, of -c or a start-up load fails (at the prompt, and with -i,
// the monitor reports errors and goes on); 130 when Ctrl-C stops a script
// or a -c command without -i; 2 for a command line it cannot use. Fatal
// problems of the configuration end the program as they end redod (255).

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "redod/monitor/keyboard.h"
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

constexpr int kInterrupted = 130;  // Ctrl-C, as a shell counts SIGINT

// The result of running commands as the exit status; quit ends with 0.
int status_of(int result) {
  return result == MONITOR_ERROR ? kFailed : result == MONITOR_INTERRUPT ? kInterrupted : 0;
}

// The -c commands, then SCRIPT ("-" is standard input): MONITOR_OK, or the
// first MONITOR_ERROR, MONITOR_INTERRUPT or MONITOR_QUIT, which skips the
// rest.
int run_batch(MonitorState& state, const MonitorOptions& options) {
  long position = 0;
  for (const std::string& command : options.commands) {
    state.where = "-c";
    state.line = ++position;
    monitor_interrupt = 0;
    const int result = monitor_command(state, command);
    if (monitor_interrupted() && result != MONITOR_QUIT) return MONITOR_INTERRUPT;
    if (result != MONITOR_OK) return result;
  }
  if (!options.has_script) return MONITOR_OK;
  if (options.script == "-") return monitor_runstream(state, stdin, "stdin", false);
  std::FILE* script = std::fopen(options.script.c_str(), "r");
  if (script == nullptr) {
    state.where.clear();
    return monitor_error(state, "cannot open the script '%s': %s",
                         monitor_shown(options.script).c_str(), std::strerror(errno));
  }
  const int result = monitor_runstream(state, script, options.script, false);
  std::fclose(script);
  return result;
}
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

  const bool from_stdin = !options.has_script && options.commands.empty();
  MonitorPromptSetup prompt;
  prompt.terminal = isatty(STDIN_FILENO) == 1;
  prompt.history = options.history;
  prompt.history_path = monitor_historypath();
  // At the keyboard a BRK stops a run, for the whole session; scripts run it.
  state.run.stop_brk = options.interactive || (from_stdin && prompt.terminal);
  monitor_catchinterrupts(state);
  const int batch = run_batch(state, options);
  if (batch == MONITOR_QUIT) return finish(state, 0);
  if (!options.interactive && batch == MONITOR_INTERRUPT) return finish(state, kInterrupted);
  if (!options.interactive && batch == MONITOR_ERROR) return finish(state, kFailed);
  if (!options.interactive && !from_stdin) return finish(state, 0);
  if (!options.interactive && !prompt.terminal)
    return finish(state, status_of(monitor_runstream(state, stdin, "stdin", false)));
  return finish(state, status_of(monitor_prompt(state, prompt)));
}
