#include "redod/monitor/monitor.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "redod/frontend/program_paths.h"
#include "redod/frontend/settings.h"
#include "redod/inifile2/inifile2.h"
#include "redod/monitor/command_table.h"
#include "redod/monitor/command_words.h"
#include "redod/monitor/cpu_commands.h"
#include "redod/monitor/file_commands.h"
#include "redod/platform/console.h"
#include "redod/platform/exit.h"
#include "redod/platform/files.h"
#include "redod/platform/textcopy.h"
#include "redod/symbols/symbol_loading.h"
#include "redod/target/memory_simulator.h"
#include "redod/target/simulator_startup.h"
#include "redod/target/target_access.h"

namespace {
constexpr std::size_t kShownLength = 60;

void report(MonitorState& state, const char* kind, const char* format, va_list args) {
  char message[512];
  std::vsnprintf(message, sizeof message, format, args);
  std::fflush(state.out);
  char line[24] = "";
  if (state.line > 0) std::snprintf(line, sizeof line, ":%ld", state.line);
  if (state.where.empty()) {
    std::fprintf(state.err, "redod-mon: %s%s\n", kind, message);
  } else {
    std::fprintf(state.err, "redod-mon: %s%s: %s%s\n", state.where.c_str(), line, kind, message);
  }
  std::fflush(state.err);
}

// exepath and ininame for a configuration the user names: its directory
// (with the separator) is where the names inside it count from.
bool set_configpaths(const std::string& path) {
  const std::size_t cut = path.find_last_of('/');
  const std::string directory = cut == std::string::npos ? "" : path.substr(0, cut + 1);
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

int monitor_error(MonitorState& state, const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(state, "", format, args);
  va_end(args);
  return MONITOR_ERROR;
}

void monitor_warning(MonitorState& state, const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(state, "warning: ", format, args);
  va_end(args);
}

void monitor_write(MonitorState& state, std::string_view text) {
  std::fwrite(text.data(), 1, text.size(), state.out);
}

std::string monitor_shown(std::string_view text) {
  std::string shown;
  std::size_t count = 0;
  for (char c : text) {
    if (count == kShownLength) return shown + "...";
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte <= 0x7E) {
      shown += c;
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02X", byte);
      shown += escape;
    }
    ++count;
  }
  return shown;
}

std::string monitor_hexaddress(std::uint32_t address) {
  char text[12];
  std::snprintf(text, sizeof text, core_getlargestaddr() == 0xFFFF ? "%04X" : "%08X", address);
  return text;
}

void monitor_setstreams(MonitorState& state, std::FILE* out, std::FILE* err) {
  state.out = out;
  state.err = err;
  console_setstream(out);
}

namespace {
int unknown_machine(MonitorState& state, std::string_view name) {
  return monitor_error(state, "unknown machine '%s' (%s)", monitor_shown(name).c_str(),
                       simulator_machinelist().c_str());
}
}  // namespace

int monitor_setupmachine(MonitorState& state, std::string_view name) {
  const MachineModel* machine = simulator_findmodel(name);
  if (machine == nullptr) return unknown_machine(state, name);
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
  if (simulator_findmodel(setup.machine) == nullptr) return unknown_machine(state, setup.machine);
  target_simulator = TARGET_SIMULATOR;
  port_speed = setup.speed;
  console_silent = setup.quiet ? 1 : 0;
  state.quiet = setup.quiet;
  monitor_setstreams(state, state.out, state.err);
  if (read_configuration(state, setup, program) != MONITOR_OK) return MONITOR_ERROR;

  const bool configured = !state.config.empty();
  if (configured && INI_FindSection(IniFile, "symbols") != nullptr) {
    symbols_init();
  } else {
    core_symboltable = symbols_makefile(nullptr);
  }
  state.symbols = core_symboltable;
  state.roms = configured && INI_FindSection(IniFile, "roms") != nullptr;
  state.machine[0] = '\0';
  state.cpu = std::make_unique<M6510>();
  state.cpu->cycle_limit = setup.max_cycles;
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
  console_setstream(nullptr);
}

int monitor_command(MonitorState& state, std::string_view line) {
  std::vector<MonitorWord> words;
  std::string problem;
  if (monitor_splitline(line, words, problem) != 0)
    return monitor_error(state, "%s", problem.c_str());
  if (words.empty()) return MONITOR_OK;
  const MonitorWord& name = words.front();
  const MonitorCommand* command = name.quoted ? nullptr : monitor_findcommand(name.text);
  if (command == nullptr)
    return monitor_error(state, "unknown command '%s' (help lists the commands)",
                         monitor_shown(name.text).c_str());
  const int count = static_cast<int>(words.size()) - 1;
  if (count < command->minargs ||
      (command->maxargs != MONITOR_ANYCOUNT && count > command->maxargs))
    return monitor_error(state, "usage: %s%s%s", command->name, command->usage[0] ? " " : "",
                         command->usage);
  if (command->c64 && m6510_checkmachine() != 0)
    return monitor_error(state, "%s needs the c64: the 6510 runs on the c64 only, not on %s",
                         command->name, state.machine);
  const int result = command->handler(state, MonitorWords(words).subspan(1));
  std::fflush(state.out);
  return result;
}

int monitor_runstream(MonitorState& state, std::FILE* in, std::string_view where,
                      bool interactive) {
  state.where = where;
  state.line = 0;
  std::string line;
  while (true) {
    if (interactive) {
      monitor_write(state, "> ");
      std::fflush(state.out);
    }
    line.clear();
    // A terminal delivers its lines with LF; waiting for the byte after a CR
    // there would stall the prompt.
    int c = 0;
    while ((c = std::fgetc(in)) != EOF && c != '\n' && (interactive || c != '\r'))
      line += static_cast<char>(c);
    if (c == '\r') {
      const int next = std::fgetc(in);
      if (next != '\n' && next != EOF) std::ungetc(next, in);
    }
    if (interactive && line.ends_with('\r')) line.pop_back();
    if (c == EOF && std::ferror(in)) {
      const int reason = errno;
      state.line = 0;
      return monitor_error(state, "cannot read: %s", std::strerror(reason));
    }
    if (c == EOF && line.empty()) {
      if (interactive) monitor_write(state, "\n");
      return MONITOR_OK;
    }
    ++state.line;
    const int result = monitor_command(state, line);
    if (result == MONITOR_QUIT) return MONITOR_QUIT;
    if (result == MONITOR_ERROR && !interactive) return MONITOR_ERROR;
    if (c == EOF) return MONITOR_OK;
  }
}
