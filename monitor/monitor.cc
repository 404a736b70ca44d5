/*
 * Brings the monitor up and down and carries text to the command handlers. monitor_start checks
 * the machine name, routes the streams, reads the configuration, sets up the symbols and last the
 * machine; monitor_stop gives all that up again. Commands arrive through monitor_runstream, which
 * takes lines from monitor_readline and passes them to monitor_command, whose result decides
 * whether the loop goes on. The configuration store, symbol table, machine id and message routes
 * are globals shared with the toolkit's modules, so two MonitorStates cannot be up side by side.
 */
#include "monitor.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "../frontend/program_paths.h"
#include "../frontend/settings.h"
#include "../inifile2/inifile2.h"
#include "../platform/console.h"
#include "../platform/exit.h"
#include "../platform/failures.h"
#include "../platform/files.h"
#include "../platform/textcopy.h"
#include "../platform/warnings.h"
#include "../symbols/symbol_loading.h"
#include "../target/memory_simulator.h"
#include "../target/simulator_startup.h"
#include "../target/target_access.h"
#include "asm_commands.h"
#include "command_table.h"
#include "command_words.h"
#include "console_lines.h"
#include "cpu_commands.h"
#include "file_commands.h"

// volatile sig_atomic_t is the type that a signal handler may set while ordinary code reads it.
volatile std::sig_atomic_t monitor_interrupt = 0;

namespace {
// exepath and ininame for a configuration the user names: its directory
// (with the separator) is where the names inside it count from.
bool set_configpaths(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  // "work/my.ini" gives "work/"; a bare "my.ini" has no separator and gives "".
  const std::string directory = cut == std::string::npos ? "" : path.substr(0, cut + 1);
  // Tested before either copy, so a refused name leaves both globals as they were; the directory,
  // a prefix of the path, is never the longer one.
  if (path.size() >= FRONTEND_PATHSIZE) return false;
  text_copy(exepath, directory);
  text_copy(ininame, path);
  return true;
}

// Whether `path` is a regular file; its size into *size.
bool regular_file(const char* path, off_t* size) {
  struct stat info {};
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  *size = info.st_size;
  return true;
}

// A named configuration that cannot be opened is an error, a missing default one is not.
// state.config stays empty unless a file was read, and monitor_start looks for sections only when
// it is set.
int read_configuration(MonitorState& state, const MonitorSetup& setup, std::string_view program) {
  INI_Init(IniFile, "");
  state.config.clear();
  off_t size = 0;
  if (setup.config == MonitorConfig::none) return MONITOR_OK;
  if (setup.config == MonitorConfig::file) {
    if (monitor_checkfilename(state, setup.configpath) != MONITOR_OK) return MONITOR_ERROR;
    if (!set_configpaths(setup.configpath))
      return monitor_error(state, "the configuration name '%s' is too long",
                           monitor_shown(setup.configpath).c_str());
    struct stat info {};
    if (stat(ininame, &info) != 0)
      return monitor_error(state, "cannot read the configuration '%s': %s",
                           monitor_shown(setup.configpath).c_str(), std::strerror(errno));
    if (!S_ISREG(info.st_mode))
      return monitor_error(state, "the configuration '%s' is not a regular file",
                           monitor_shown(setup.configpath).c_str());
    // Opened only to learn whether reading is allowed, while errno can still give the reason; stat
    // succeeds without read permission.
    FileHandle probe(platform_fopen_read(ininame, "rb"));
    if (probe == nullptr)
      return monitor_error(state, "cannot read the configuration '%s': %s",
                           monitor_shown(setup.configpath).c_str(), std::strerror(errno));
    size = info.st_size;
  } else if (frontend_setpaths(program) != 0 || !regular_file(ininame, &size)) {
    return MONITOR_OK;
  }
  // An empty file holds no sections; the store would warn about it.
  if (size > 0 && INI_ReadFile(ininame, IniFile) == 0) state.config = ininame;
  return MONITOR_OK;
}
}  // namespace

namespace {
// A module's message about a file it could not open, as the monitor's own
// located warning with the system's reason.
void show_failure(void* context, const char* text, int error) {
  auto& state = *static_cast<MonitorState*>(context);
  if (error != 0) {
    monitor_warning(state, "%s: %s", text, std::strerror(error));
  } else {
    monitor_warning(state, "%s: not a regular file", text);
  }
}
}  // namespace

void monitor_setstreams(MonitorState& state, std::FILE* out, std::FILE* err) {
  state.out = out;
  state.err = err;
  // The modules' warnings take the transfers' route, so they become the
  // monitor's own, located warnings.
  std::FILE* console = state.console != nullptr ? state.console : out;
  console_setstream(console);
  platform_setwarningstream(console);
  // The sink keeps the address of `state`, so the state must stay in place until monitor_stop
  // removes the sink.
  platform_setfailuresink(show_failure, &state);
}

namespace {
int unknown_machine(MonitorState& state, std::string_view name) {
  return monitor_error(state, "unknown machine '%s' (%s)", monitor_shown(name).c_str(),
                       simulator_machinelist().c_str());
}
}  // namespace

int monitor_setupmachine(MonitorState& state, std::string_view name) {
  const MachineModel* machine = simulator_findmodel(name);
  // Looked up before anything is torn down: an unknown name leaves the present machine running.
  if (machine == nullptr) return unknown_machine(state, name);
  // An empty name means that no simulator is up. The old one goes while machine_id and
  // target_addressbits still describe it.
  if (state.machine[0] != '\0') simulator_deinit();
  text_copy(state.machine, machine->name);
  machine_id = machine->machine;
  target_addressbits = machine->addressbits;
  if (state.roms) {
    simulator_init();
  } else if (simulator_initmodel() != 0) {
    std::printf("error: couldnt init simulator core.\n\r");
    platform_exit(-1);
  }
  // The reset reads its vector from the memory (and ROMs) just set up.
  if (state.cpu != nullptr) monitor_restartcpu(state);
  return MONITOR_OK;
}

int monitor_start(MonitorState& state, const MonitorSetup& setup, std::string_view program) {
  // Checked here as well as in monitor_setupmachine, so that a wrong name fails before any global
  // or stream is touched.
  if (simulator_findmodel(setup.machine) == nullptr) return unknown_machine(state, setup.machine);
  target_simulator = TARGET_SIMULATOR;
  port_speed = setup.speed;
  console_silent = setup.quiet ? 1 : 0;
  state.quiet = setup.quiet;
  if (state.console == nullptr) state.console = monitor_openconsole(state);
  // Comes before the configuration is read, so that warnings from the reading already take the
  // monitor's route.
  monitor_setstreams(state, state.out, state.err);
  if (read_configuration(state, setup, program) != MONITOR_OK) return MONITOR_ERROR;

  const bool configured = !state.config.empty();
  if (configured && INI_FindSection(IniFile, "symbols") != nullptr) {
    symbols_init();
  } else {
    core_symboltable = symbols_makefile(nullptr);
  }
  // A second pointer to the same table, not a second owner: monitor_stop releases it once and
  // clears both.
  state.symbols = core_symboltable;
  state.roms = configured && INI_FindSection(IniFile, "roms") != nullptr;
  state.machine[0] = '\0';
  state.cpu = std::make_unique<M6510>();
  m6510_attachchips(*state.cpu, &state.run.chips);
  state.cpu->cycle_limit = setup.max_cycles;
  state.limit_set = setup.max_cycles_set;
  // Last, because it reads state.roms and restarts state.cpu, which must exist by then.
  return monitor_setupmachine(state, setup.machine);
}

void monitor_stop(MonitorState& state) {
  if (state.machine[0] != '\0') simulator_deinit();
  state.machine[0] = '\0';
  symbols_releasefile(core_symboltable);
  core_symboltable = nullptr;
  state.symbols = nullptr;
  state.cpu.reset();
  INI_Init(IniFile, "");
  // The modules let go of the console stream before it is closed below.
  console_setstream(nullptr);
  platform_setwarningstream(nullptr);
  platform_setfailuresink(nullptr, nullptr);
  if (state.console != nullptr) std::fclose(state.console);
  state.console = nullptr;
}

int monitor_command(MonitorState& state, std::string_view line) {
  // While assembling, the line goes on whole: the word splitting and the command table do not
  // apply.
  if (state.assemble_next) return monitor_assembleline(state, line);
  std::vector<MonitorWord> words;
  std::string problem;
  if (monitor_splitline(line, words, problem) != 0)
    return monitor_error(state, "%s", problem.c_str());
  if (words.empty()) return MONITOR_OK;
  MonitorLookup found;
  if (words.front().quoted || !monitor_lookup(words.front().text, words.size() - 1, &found))
    return monitor_error(state, "unknown command '%s' (help lists the commands)",
                         monitor_shown(words.front().text).c_str());
  const MonitorCommand* command = found.command;
  const MonitorAlias* alias = found.alias;
  if (command == nullptr)
    return monitor_error(state, "%s stands for %s, which this redod-mon does not have",
                         alias->alias, alias->command);
  int most = command->maxargs;
  // An alias may change the upper limit only; the lower one remains the command's.
  if (alias != nullptr && alias->maxargs != MONITOR_SAMECOUNT) most = alias->maxargs;
  // Drops an unquoted device number after the first argument if enough arguments remain. With NAME
  // "prog" 8 $1000 there are four words, so 4 - 2 = 2 arguments are left, "prog" and $1000; a
  // command that needs three keeps the 8.
  if (alias != nullptr && alias->deviceword && words.size() >= 3 && !words[2].quoted &&
      (words[2].text == "0" || words[2].text == "8") &&
      static_cast<int>(words.size()) - 2 >= command->minargs)
    words.erase(words.begin() + 2);
  const int count = static_cast<int>(words.size()) - 1;
  if (count < command->minargs || (most != MONITOR_ANYCOUNT && count > most)) {
    const char* usage = most == 0 ? "" : command->usage;
    return monitor_error(state, "usage: %s%s%s", alias != nullptr ? alias->alias : command->name,
                         usage[0] ? " " : "", usage);
  }
  if (command->c64 && m6510_checkmachine(machine_id) != 0)
    return monitor_error(state, "%s needs the c64: the 6510 runs on the c64 only, not on %s",
                         command->name, state.machine);
  // The handler sees the arguments without the command name. The count check above is what lets
  // handlers index args up to minargs untested. The words die with this call, so a handler must
  // not keep the span.
  const int result = command->handler(state, MonitorWords(words).subspan(1));
  std::fflush(state.out);
  return result;
}

// Returns 1 for a line, 2 for a last line without a line end, 0 at the end of input, -1 for a
// failed read and -2 for a line that is too long.
int monitor_readline(std::FILE* in, bool terminal, std::string* line, MonitorSource source) {
  const auto next_byte = [in, source] {
    return source == MonitorSource::file ? platform_fgetc(in) : std::fgetc(in);
  };
  line->clear();
  // A terminal delivers its lines with LF; waiting for the byte after a CR
  // there would stall the prompt.
  int c = 0;
  while ((c = next_byte()) != EOF && c != '\n' && (terminal || c != '\r')) {
    // Exactly MONITOR_LINEMAX bytes still pass; the next one gives -2 and leaves the rest of the
    // line unread.
    if (line->size() == MONITOR_LINEMAX) return -2;
    *line += static_cast<char>(c);
  }
  if (c == '\r') {
    const int next = next_byte();
    // CR alone ends a line too: in "a\rb" the b is put back and begins the next line.
    if (next != '\n' && next != EOF) std::ungetc(next, in);
    // A failed read of the byte after a CR is the error of this line.
    if (next == EOF && platform_ferror(in)) return -1;
  }
  if (terminal && line->ends_with('\r')) line->pop_back();
  // A read error outranks the text gathered so far, so a line cut short by it is not run.
  if (c == EOF && platform_ferror(in)) return -1;
  if (c == EOF && line->empty()) return 0;
  return c == EOF ? 2 : 1;
}

int monitor_runstream(MonitorState& state, std::FILE* in, std::string_view where, bool interactive,
                      MonitorSource source) {
  state.where = where;
  state.line = 0;
  std::string line;
  while (true) {
    if (interactive) {
      monitor_write(state, "> ");
      std::fflush(state.out);
    }
    const int got = monitor_readline(in, interactive, &line, source);
    // Looked at before `got`, since a Ctrl-C can make the read itself fail and would otherwise be
    // reported as a read error.
    if (!interactive && monitor_interrupted()) return MONITOR_INTERRUPT;
    if (got == -2) {
      ++state.line;
      return monitor_error(state, "line longer than %zu bytes", MONITOR_LINEMAX);
    }
    if (got < 0) {
      // Saved before later calls can change errno.
      const int reason = errno;
      state.line = 0;
      return monitor_error(state, "cannot read: %s", std::strerror(reason));
    }
    if (got == 0) {
      if (interactive) monitor_write(state, "\n");
      return MONITOR_OK;
    }
    ++state.line;
    const int result = monitor_command(state, line);
    if (result == MONITOR_QUIT) return MONITOR_QUIT;
    if (result == MONITOR_ERROR && !interactive) return MONITOR_ERROR;
    // A command stopped by Ctrl-C may still return MONITOR_OK, as mem and fill do, so the flag
    // decides here.
    if (!interactive && monitor_interrupted()) return MONITOR_INTERRUPT;
    // The end was already met behind this line; another read at a terminal could wait for more
    // input.
    if (got == 2) return MONITOR_OK;
  }
}
