// The monitor: a command language over the toolkit's machines, transfers,
// symbol tables and disassembler, one command a line.
//
// A MonitorState is the one record every operation of the monitor works on:
// the machine it set up, the configuration it read, the symbol table, where
// the command being run came from (for error messages) and the streams the
// output and the errors go to. The toolkit's modules keep their own state in
// process-wide variables (machine_id, core_symboltable, IniFile, ...), so one
// MonitorState is live at a time: monitor_start claims them, monitor_stop
// gives them back.
//
// Output. Command output goes to `out`, and so does the console text of the
// transfers (console_setstream), so the two keep their order; their lines
// end with "\n" alone and their warnings, with those of the other modules
// (platform_setwarningstream), are the monitor's own
// (monitor/console_lines.h). Errors and warnings go to `err`, `out` being
// flushed first:
//   redod-mon: WHERE:LINE: message
// WHERE is "-c", the script's name, "stdin", "-l" or "-s"; LINE is the line
// of the script, or the position of the option among those of its kind
// (counted from 1). Without a WHERE (start-up) the prefix is "redod-mon: ".
// The other messages of the toolkit's readers and transfers go where their
// modules print them (standard output, standard error, the console).
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "../cpu/m6510.h"
#include "../frontend/registries.h"
#include "../platform/files.h"
#include "../symbols/symbol_store.h"
#include "console_lines.h"
#include "report.h"
#include "run_state.h"
#include "source_lines.h"

// Results of the operations that run commands.
constexpr int MONITOR_OK = 0;
constexpr int MONITOR_ERROR = -1;
constexpr int MONITOR_QUIT = 1;       // the quit command: stop reading commands
constexpr int MONITOR_INTERRUPT = 2;  // Ctrl-C stopped a script (monitor_runstream)

// Nonzero after a Ctrl-C (monitor/keyboard.h installs the handler) that no
// reader of commands has cleared yet.
extern volatile std::sig_atomic_t monitor_interrupt;

// Whether a Ctrl-C is pending; commands that may run long ask between steps.
inline bool monitor_interrupted() { return monitor_interrupt != 0; }

constexpr std::uint32_t MONITOR_DEFAULTSPEED = 38400;

// Where the configuration comes from.
enum class MonitorConfig : std::uint8_t {
  beside_program,  // qv.ini beside the program, when there is one
  file,            // a file the user names (--config)
  none,            // --no-config
};

// What the program's options ask for (monitor/options.h fills it).
struct MonitorSetup {
  std::string machine = "c64";
  MonitorConfig config = MonitorConfig::beside_program;
  std::string configpath;  // MonitorConfig::file: the file
  bool quiet = false;      // console_silent: no transfer announcements or notices
  std::uint32_t speed = MONITOR_DEFAULTSPEED;
  std::uint64_t max_cycles = M6510_DEFAULT_LIMIT;  // the cycle limit of go
  bool max_cycles_set = false;                     // --max-cycles was given
};

struct MonitorState {
  std::FILE* out = stdout;
  std::FILE* err = stderr;
  // The console text of the transfers reaches `out` through this stream
  // (monitor/console_lines.h), from monitor_start to monitor_stop.
  std::FILE* console = nullptr;
  MonitorConsoleLines console_lines;
  char machine[REGISTRY_NAMESIZE] = "";  // name of the machine set up
  std::string config;                    // the configuration read; empty for none
  bool roms = false;                     // it has a "roms" section, loaded at every set-up
  bool quiet = false;
  SymbolFile* symbols = nullptr;  // core_symboltable, which every load extends
  std::string where;              // origin of the command being run
  long line = 0;                  // its line or position; 0 for none
  // The processor the commands drive: monitor_start attaches it, with the
  // setup's cycle limit, and monitor_stop releases it.
  std::unique_ptr<M6510> cpu;
  // Where mem and dis without an address go on: after the last byte the
  // last one showed. Unset until one ran (dis then starts at PC, mem at 0).
  std::optional<std::uint32_t> mem_next;
  std::optional<std::uint32_t> dis_next;
  std::optional<std::uint32_t> text_next;  // likewise for i and ii
  // Set by assemble ADDR without an instruction: where the next line read
  // is assembled, until an empty line.
  std::optional<std::uint32_t> assemble_next;
  MonitorRun run;  // stop settings, stopwatch, tune (monitor/run_state.h)
  // The source lines loaded by source or -g (form none: none loaded).
  SourceLines sources;
  // `log on`: what monitor_write and the reports print goes to this file
  // too.
  FileHandle log;
  std::string logname = "redod-mon.log";
  int playbacks = 0;  // playback commands running, one inside the other
  // Whether --max-cycles or `limit` set the cycle limit; if not, the prompt
  // at a terminal runs without one.
  bool limit_set = false;
};

// Sets the toolkit up for the monitor: target_simulator TARGET_SIMULATOR,
// port_speed, console_silent, console text and the modules' warnings to
// state.out (as warnings of the monitor); reads the
// configuration (see below); creates core_symboltable, through symbols_init
// when the configuration has a "symbols" section and with
// symbols_makefile(nullptr) otherwise; attaches a 6510 core (state.cpu) with
// no breakpoints and setup.max_cycles as its cycle limit; sets the machine up
// (monitor_setupmachine). `program` is argv[0], from which frontend_setpaths
// finds the qv.ini beside the program.
//
// Configuration: beside_program reads that qv.ini when it is a regular,
// non-empty file and otherwise reads none, printing nothing. file reads the
// named file (relative names in it count from its directory, exepath); one
// that is not a readable regular file is an error. An empty file has no
// sections. "target" is never read.
//
// 0; -1 after reporting the error, with nothing set up, for a machine name
// that simulator_findmodel does not know or a configuration that cannot be
// read. Problems inside the configuration end the program as they end redod.
int monitor_start(MonitorState& state, const MonitorSetup& setup, std::string_view program);

// Releases the machine's memory, the 6510 core and the symbol table
// (core_symboltable becomes null), empties IniFile and returns the console to
// its default.
void monitor_stop(MonitorState& state);

// Redirects output and errors (and the console text) to other streams.
void monitor_setstreams(MonitorState& state, std::FILE* out, std::FILE* err);

// Deinits the simulated machine and sets `machine` up in its place: the
// machine's memory model, with the configured ROM images when the
// configuration has a "roms" section. Memory starts cleared; symbols stay.
// The 6510 core restarts (monitor_restartcpu: a reset after power-on, the
// cycle count at 0); its breakpoints and cycle limit stay.
// 0, or -1 after reporting an unknown machine (the current one then stays).
int monitor_setupmachine(MonitorState& state, std::string_view machine);

// Runs one command line. MONITOR_OK, MONITOR_QUIT, or MONITOR_ERROR after
// the error was reported (nothing the command had not yet done is done).
int monitor_command(MonitorState& state, std::string_view line);

// What a stream of command lines reads: a file or device, standard input
// included, whose bytes come through the platform layer's reads (so that the
// faults of platform/faults.h reach them), or a text already in memory
// (fmemopen), whose reads are no I/O and are not counted.
enum class MonitorSource : std::uint8_t { file, memory };

// Runs the lines of `in` as commands, with state.where set to `where` and
// state.line counting the lines (LF, CR LF or CR end a line). Interactive:
// prompts on state.out before each line and goes on after an error; 0 at the
// end of the input. Otherwise the first error ends the run with
// MONITOR_ERROR; MONITOR_OK at the end of the input. MONITOR_QUIT either way
// when a quit command ran. A read error is reported ("cannot read: REASON",
// located at WHERE alone) and ends the run with MONITOR_ERROR, interactive
// or not; the line it cut off does not run. So does a line longer than
// MONITOR_LINEMAX bytes ("line longer than 1048576 bytes", located at it).
int monitor_runstream(MonitorState& state, std::FILE* in, std::string_view where, bool interactive,
                      MonitorSource source = MonitorSource::file);

// Reads one line of `in` into `line` (without its end): LF, CR LF or CR end
// a line, or LF alone at a `terminal`, where a CR before it is dropped. 1 for
// a line, 2 for a last line that the end of the input cut off, 0 at the end
// of the input, -1 for a read error (errno tells; the stream's
// platform_ferror stays set), -2 for a line longer than MONITOR_LINEMAX
// bytes (the rest of it unread), so that an endless input without line ends
// costs bounded memory.
constexpr std::size_t MONITOR_LINEMAX = std::size_t{1} << 20;
int monitor_readline(std::FILE* in, bool terminal, std::string* line,
                     MonitorSource source = MonitorSource::file);

// Loads a label file / a symbol file of the toolkit's formats into
// state.symbols (as the labels and symfile commands do). A label file's
// names that begin and end with "__" (the linker's own) are left out unless
// `all`; the notice says how many.
int monitor_loadlabels(MonitorState& state, const std::string& path, bool all = false);
int monitor_loadsymfile(MonitorState& state, const std::string& path);
