// The redod-mon program: sets the monitor up as the options say, loads the
// start-up label and symbol files, then runs the -c commands, the script or
// standard input.
//
// Exit status: 0 at the end of the commands or after quit; 1 when a command
// of a script, of -c or a start-up load fails (at the prompt, and with -i,
// the monitor reports errors and goes on), when the script or standard
// input could not be read (with -i too: said once), and when standard
// output could not be written (reported once; a closed pipe ends the
// program by SIGPIPE instead); 130 when Ctrl-C stops a script or a -c
// command without -i; 2 for a command line it cannot use. Fatal problems of
// the configuration end the program as they end redod (255).
//
// A script named on the command line is read whole before its first line
// runs, so a script that writes over its own file runs as it was written;
// standard input is read line by line as it comes.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "../platform/files.h"
#include "../platform/memory.h"
#include "../platform/output.h"
#include "cpu_commands.h"
#include "file_commands.h"
#include "keyboard.h"
#include "monitor.h"
#include "options.h"
#include "source_commands.h"

namespace {
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

constexpr const char* kProgram = "redod-mon";

int finish(MonitorState& state, int status) {
  monitor_stop(state);
  return platform_output_failed(kProgram) ? kFailed : status;
}

constexpr int kInterrupted = 130;  // Ctrl-C, as a shell counts SIGINT

// The result of running commands as the exit status; quit ends with 0.
int status_of(int result) {
  return result == MONITOR_ERROR ? kFailed : result == MONITOR_INTERRUPT ? kInterrupted : 0;
}

// Runs the script read whole from `path`, which may be a pipe.
// The largest script file read whole: far beyond any script written by hand
// or by a tool, and small enough to hold.
constexpr std::uint64_t kScriptLimit = std::uint64_t{64} << 20;

int run_script(MonitorState& state, const std::string& path) {
  state.where.clear();
  state.line = 0;
  if (monitor_checkfilename(state, path) != MONITOR_OK) return MONITOR_ERROR;
  FileHandle file(platform_fopen_stream(path.c_str()));
  if (file == nullptr)
    return monitor_error(state, "cannot open the script '%s': %s", monitor_shown(path).c_str(),
                         std::strerror(errno));
  // A regular file is read whole first, so that a script may save over
  // itself; anything else (a pipe, a FIFO, a device such as /dev/zero) is run
  // as it comes, a line at a time, in bounded memory.
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0 || !S_ISREG(info.st_mode))
    return monitor_runstream(state, file.get(), path, false, MonitorSource::file);
  if (static_cast<std::uint64_t>(info.st_size) > kScriptLimit)
    return monitor_error(state, "the script '%s' is larger than %llu bytes",
                         monitor_shown(path).c_str(),
                         static_cast<unsigned long long>(kScriptLimit));
  std::string text;
  char block[0x10000];
  errno = 0;
  for (std::size_t got; text.size() <= kScriptLimit &&
                        (got = platform_fread(block, 1, sizeof block, file.get())) > 0;)
    text.append(block, got);
  if (text.size() > kScriptLimit)
    return monitor_error(state, "the script '%s' is larger than %llu bytes",
                         monitor_shown(path).c_str(),
                         static_cast<unsigned long long>(kScriptLimit));
  if (platform_ferror(file.get())) {
    const int reason = errno != 0 ? errno : EIO;
    state.where = path;
    return monitor_error(state, "cannot read: %s", std::strerror(reason));
  }
  file.reset();
  if (text.empty()) return MONITOR_OK;
  FileHandle script(fmemopen(text.data(), text.size(), "r"));
  if (script == nullptr)
    return monitor_error(state, "cannot open the script '%s': %s", monitor_shown(path).c_str(),
                         std::strerror(errno));
  return monitor_runstream(state, script.get(), path, false, MonitorSource::memory);
}

// The -c commands, then SCRIPT ("-" is standard input): MONITOR_OK, or the
// first MONITOR_ERROR, MONITOR_INTERRUPT or MONITOR_QUIT, which skips the
// rest; output that could not be written is an error.
int run_batch(MonitorState& state, const MonitorOptions& options) {
  long position = 0;
  for (const std::string& command : options.commands) {
    state.where = "-c";
    state.line = ++position;
    monitor_interrupt = 0;
    const int result = monitor_command(state, command);
    if (monitor_interrupted() && result != MONITOR_QUIT) return MONITOR_INTERRUPT;
    if (result != MONITOR_OK) return result;
    if (platform_output_failed(kProgram)) return MONITOR_ERROR;
  }
  if (!options.has_script) return MONITOR_OK;
  if (options.script == "-") return monitor_runstream(state, stdin, "stdin", false);
  return run_script(state, options.script);
}
}  // namespace

int main(int argc, char** argv) {
  // The monitor writes each command's output in one piece; unbuffered
  // standard output keeps it in order with standard error and with what the
  // toolkit's modules print.
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  platform_catch_allocation_failures(kProgram);
  platform_output_start();
  platform_files_start();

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
    return platform_output_failed(kProgram) ? kFailed : 0;
  }
  if (options.version) {
    std::printf("redod-mon (redod) %s\n", monitor_version);
    return platform_output_failed(kProgram) ? kFailed : 0;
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
  for (std::size_t i = 0; i < options.sources.size(); ++i) {
    state.where = "-g";
    state.line = static_cast<long>(i + 1);
    if (monitor_loadsources(state, options.sources[i]) != MONITOR_OK) return finish(state, kFailed);
  }

  const bool from_stdin = !options.has_script && options.commands.empty();
  MonitorPromptSetup prompt;
  prompt.terminal = isatty(STDIN_FILENO) == 1;
  prompt.history = options.history;
  prompt.history_path = monitor_historypath();
  // At the keyboard a BRK stops a run, for the whole session; scripts run it.
  state.run.stop_brk = options.interactive || (from_stdin && prompt.terminal);
  state.run.recording = state.run.stop_brk;
  monitor_catchinterrupts(state);
  const int batch = run_batch(state, options);
  if (batch == MONITOR_QUIT) return finish(state, 0);
  // Standard input that could not be read (the script "-") has nothing more
  // for the prompt; its error was reported.
  if (batch == MONITOR_ERROR && platform_ferror(stdin)) return finish(state, kFailed);
  if (!options.interactive && batch == MONITOR_INTERRUPT) return finish(state, kInterrupted);
  if (!options.interactive && batch == MONITOR_ERROR) return finish(state, kFailed);
  if (!options.interactive && !from_stdin) return finish(state, 0);
  if (!options.interactive && !prompt.terminal)
    return finish(state, status_of(monitor_runstream(state, stdin, "stdin", false)));
  // At the keyboard Ctrl-C stops a run; a limit there is the user's choice.
  if (prompt.terminal && !state.limit_set) state.cpu->cycle_limit = M6510_NOLIMIT;
  return finish(state, status_of(monitor_prompt(state, prompt)));
}
