#include "redod/monitor/symbol_commands.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "redod/monitor/file_commands.h"
#include "redod/platform/exit.h"
#include "redod/symbols/label_file_reader.h"
#include "redod/symbols/plain_list_reader.h"
#include "redod/symbols/symbol_ini_reader.h"
#include "redod/symbols/symbol_loading.h"

namespace {
struct ReaderExit {
  int status;
};

[[noreturn]] void leave_reader(int status) { throw ReaderExit{status}; }

template <typename Record>
std::size_t count_list(const Record* tail) {
  std::size_t count = 0;
  for (; tail != nullptr; tail = tail->prev) ++count;
  return count;
}

// Reads into a scratch file with `read`; true when the reader came back, and
// then the records are in state.symbols unless `read` gave false (a file that
// could not be read, whose records are dropped). false when it ended the
// program.
bool read_scratch(MonitorState& state, const std::function<bool(SymbolFile*)>& read,
                  std::size_t* symbols, std::size_t* zones) {
  SymbolFile* scratch = symbols_makefile(nullptr);
  const platform_exit_handler previous = platform_set_exit_handler(leave_reader);
  bool finished = true;
  bool keep = false;
  try {
    keep = read(scratch);
  } catch (const ReaderExit&) {
    finished = false;
  }
  platform_set_exit_handler(previous);
  if (finished && keep) {
    *symbols = count_list(scratch->symbols);
    *zones = count_list(scratch->zones);
    symbols_appendfile(state.symbols, scratch);
  }
  symbols_releasefile(scratch);
  return finished;
}

std::string address_line(std::uint32_t address, const char* name, const char* comment) {
  std::string line = monitor_hexaddress(address) + "  " + name;
  if (comment != nullptr && comment[0] != '\0') line += std::string("  ; ") + comment;
  return line + "\n";
}

int sym_of_name(MonitorState& state, std::string_view name) {
  for (const Symbol* sym = state.symbols->symbols; sym != nullptr; sym = sym->prev) {
    if (sym->name != nullptr && name == sym->name) {
      monitor_write(state, address_line(sym->address, sym->name, sym->comment));
      return MONITOR_OK;
    }
  }
  for (const DataZone* zone = state.symbols->zones; zone != nullptr; zone = zone->prev) {
    if (zone->name != nullptr && name == zone->name) {
      monitor_write(state, address_line(zone->start, zone->name, zone->comment));
      return MONITOR_OK;
    }
  }
  return monitor_error(state, "no symbol named '%s' is loaded", monitor_shown(name).c_str());
}
}  // namespace

int monitor_cmd_sym(MonitorState& state, MonitorWords args) {
  const MonitorWord& word = args[0];
  if (!word.quoted && word.text.size() > 1 && word.text[0] == '.')
    return sym_of_name(state, std::string_view(word.text).substr(1));
  std::uint32_t address = 0;
  if (monitor_address(state, word, &address) != MONITOR_OK) return MONITOR_ERROR;
  // The buffers are sized from the record the store will choose, since its
  // names and comments have no length limit.
  const Symbol* sym = symbol_lookupsymbol(state.symbols, address, 0);
  const DataZone* zone = sym != nullptr ? nullptr : symbol_lookupzone(state.symbols, address, 0);
  if (sym == nullptr && zone == nullptr) {
    monitor_write(state, monitor_hexaddress(address) + "  (no symbol)\n");
    return MONITOR_OK;
  }
  const char* name = sym != nullptr ? sym->name : zone->name;
  const char* comment = sym != nullptr ? sym->comment : zone->comment;
  std::vector<char> text(std::strlen(name != nullptr ? name : "") + 12);
  std::vector<char> note(std::strlen(comment != nullptr ? comment : "") + 1);
  symbol_addr2symstr(state.symbols, address, 0, text.data(), text.size());
  symbol_addr2comment(state.symbols, address, 0, note.data(), note.size());
  monitor_write(state, address_line(address, text.data(), note.data()));
  return MONITOR_OK;
}

int monitor_loadlabels(MonitorState& state, const std::string& path) {
  std::uint64_t length = 0;
  if (monitor_checkinput(state, path, &length) != MONITOR_OK) return MONITOR_ERROR;
  int count = 0;
  int skipped = 0;
  int reason = 0;
  std::size_t symbols = 0;
  std::size_t zones = 0;
  const bool read = read_scratch(
      state,
      [&](SymbolFile* scratch) {
        count = labels_readfile(path.c_str(), scratch, &skipped);
        reason = errno;
        return count >= 0;
      },
      &symbols, &zones);
  if (!read)
    return monitor_error(state, "'%s' is not a valid label file; nothing was loaded from it",
                         monitor_shown(path).c_str());
  if (count == -2)
    return monitor_error(state, "cannot read '%s': %s; nothing was loaded from it",
                         monitor_shown(path).c_str(), std::strerror(reason));
  if (count < 0) return monitor_error(state, "cannot open '%s'", monitor_shown(path).c_str());
  if (skipped > 0)
    monitor_warning(state, "%d %s of '%s' %s skipped", skipped, skipped == 1 ? "line" : "lines",
                    monitor_shown(path).c_str(),
                    skipped == 1 ? "is not a label and was" : "are not labels and were");
  if (!state.quiet) {
    char notice[64];
    std::snprintf(notice, sizeof notice, "%d %s loaded from '", count,
                  count == 1 ? "label" : "labels");
    monitor_write(state, notice + monitor_shown(path) + "'\n");
  }
  return MONITOR_OK;
}

int monitor_loadsymfile(MonitorState& state, const std::string& path) {
  std::uint64_t length = 0;
  if (monitor_checkinput(state, path, &length) != MONITOR_OK) return MONITOR_ERROR;
  if (length == 0) return monitor_error(state, "'%s' is empty", monitor_shown(path).c_str());
  bool opened = false;
  std::size_t symbols = 0;
  std::size_t zones = 0;
  const bool read = read_scratch(
      state,
      [&](SymbolFile* scratch) {
        // The readers themselves, for their results: a file that could not be
        // opened or read loads nothing.
        opened = symbols_guessfiletype(path.c_str()) == SYMFILE_PLAINLIST
                     ? sym_vemo_readfile(scratch, path.c_str()) == 0
                     : sym_ini_readfile(scratch, path.c_str()) == 0;
        return opened;
      },
      &symbols, &zones);
  if (!read)
    return monitor_error(state, "'%s' is not a valid symbol file; nothing was loaded from it",
                         monitor_shown(path).c_str());
  if (!opened)
    return monitor_error(state, "cannot read '%s'; nothing was loaded from it",
                         monitor_shown(path).c_str());
  if (!state.quiet) {
    char notice[96];
    std::snprintf(notice, sizeof notice, "%zu %s and %zu %s loaded from '", symbols,
                  symbols == 1 ? "symbol" : "symbols", zones, zones == 1 ? "zone" : "zones");
    monitor_write(state, notice + monitor_shown(path) + "'\n");
  }
  return MONITOR_OK;
}

int monitor_cmd_labels(MonitorState& state, MonitorWords args) {
  return monitor_loadlabels(state, args[0].text);
}

int monitor_cmd_symfile(MonitorState& state, MonitorWords args) {
  return monitor_loadsymfile(state, args[0].text);
}
