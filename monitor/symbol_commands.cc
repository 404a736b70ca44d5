#include "symbol_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../platform/charclass.h"
#include "../platform/exit.h"
#include "../symbols/label_file_reader.h"
#include "../symbols/plain_list_reader.h"
#include "../symbols/symbol_ini_reader.h"
#include "../symbols/symbol_loading.h"
#include "file_commands.h"
#include "source_commands.h"

namespace {
// Starts at the newest record and follows prev, so an empty list (null tail) counts 0.
template <typename Record>
std::size_t count_list(const Record* tail) {
  std::size_t count = 0;
  for (; tail != nullptr; tail = tail->prev) ++count;
  return count;
}

// A name the linker keeps for itself: __NAME__.
bool internal_name(const char* name) {
  // A record may have no name, and a string_view must not be built from null. The length test
  // keeps the two pairs of underscores apart: "___" both starts and ends with "__" but is refused,
  // while "____" passes.
  const std::string_view text = name != nullptr ? name : "";
  return text.size() >= 4 && text.starts_with("__") && text.ends_with("__");
}

// Unlinks `record` from its list, whose newest record is `tail`; its memory
// stays with the file.
template <typename Record>
void unlink(Record*& tail, Record* record) {
  // Joins the neighbours on both sides. A record without a next is the newest, so the tail itself
  // moves back: dropping C from A, B, C leaves B as tail, and dropping the only record leaves
  // null. The record must belong to this very list, or the wrong tail is changed.
  if (record->prev != nullptr) record->prev->next = record->next;
  if (record->next != nullptr) {
    record->next->prev = record->prev;
  } else {
    tail = record->prev;
  }
}

// Drops the records of the list whose newest is `tail` that `drop` picks by
// name; how many.
template <typename Record, typename Pick>
int drop_records(Record*& tail, Pick drop) {
  int count = 0;
  for (Record* record = tail; record != nullptr;) {
    Record* before = record->prev;
    // The name is passed on as it stands, null included, so a picker has to cope with null.
    if (drop(record->name)) {
      unlink(tail, record);
      ++count;
    }
    record = before;
  }
  return count;
}

// Reads into a scratch file with `read`; true when the reader came back, and
// then the records are in state.symbols unless `read` gave false (a file that
// could not be read, whose records are dropped). false when it ended the
// program.
bool read_scratch(MonitorState& state, const std::function<bool(SymbolFile*)>& read,
                  std::size_t* symbols, std::size_t* zones,
                  const std::function<void(SymbolFile*)>& before_append = nullptr) {
  // The scratch file is released on both outcomes below. When the read fails or ends early, the
  // two counts are not written, so callers set them to 0 first.
  SymbolFile* scratch = symbols_makefile(nullptr);
  bool keep = false;
  // Any status counts as an early end, even 0, because only the presence of a value is tested.
  const bool finished = !platform_catch_exit([&] { keep = read(scratch); }).has_value();
  if (finished && keep) {
    // Runs before the counting and appending, so records dropped here are neither counted nor
    // added to the table.
    if (before_append) before_append(scratch);
    *symbols = count_list(scratch->symbols);
    *zones = count_list(scratch->zones);
    symbols_appendfile(state.symbols, scratch);
  }
  symbols_releasefile(scratch);
  return finished;
}

// The name must not be null, since it is added to a string; a null or empty comment just leaves
// out the "; " part.
std::string address_line(std::uint32_t address, const char* name, const char* comment) {
  std::string line = monitor_hexaddress(address) + "  " + name;
  if (comment != nullptr && comment[0] != '\0') line += std::string("  ; ") + comment;
  return line + "\n";
}

// sym .name for a name that is loaded: its record's line. false for a name
// that is not, which may still be an expression (.start+3).
bool sym_of_name(MonitorState& state, std::string_view name) {
  MonitorNamed found{};
  if (!monitor_findnamed(state.symbols, name, &found)) return false;
  monitor_write(state, address_line(found.address, found.name, found.comment));
  return true;
}
}  // namespace

int monitor_cmd_sym(MonitorState& state, MonitorWords args) {
  const MonitorWord& word = args[0];
  // Names are tried before expressions. A quoted word or a lone "." skips this step and goes
  // straight to monitor_address, as does a name that is not found.
  if (!word.quoted && word.text.size() > 1 && word.text[0] == '.' &&
      sym_of_name(state, std::string_view(word.text).substr(1)))
    return MONITOR_OK;
  std::uint32_t address = 0;
  if (monitor_address(state, word, &address) != MONITOR_OK) return MONITOR_ERROR;
  // The buffers are sized from the record the store will choose, since its
  // names and comments have no length limit.
  const Symbol* sym = symbol_lookupsymbol(state.symbols, address, 0);
  // A zone is consulted only when no symbol matches, so a symbol inside a zone wins.
  const DataZone* zone = sym != nullptr ? nullptr : symbol_lookupzone(state.symbols, address, 0);
  if (sym == nullptr && zone == nullptr) {
    monitor_write(state, monitor_hexaddress(address) + "  (no symbol)\n");
    return MONITOR_OK;
  }
  const char* name = sym != nullptr ? sym->name : zone->name;
  const char* comment = sym != nullptr ? sym->comment : zone->comment;
  // A missing name counts as empty. The 12 extra bytes are the closing NUL and room for 11
  // characters beyond the name: "start" gets 17 bytes.
  std::vector<char> text(std::strlen(name != nullptr ? name : "") + 12);
  std::vector<char> note(std::strlen(comment != nullptr ? comment : "") + 1);
  symbol_addr2symstr(state.symbols, address, 0, text.data(), text.size());
  symbol_addr2comment(state.symbols, address, 0, note.data(), note.size());
  monitor_write(state, address_line(address, text.data(), note.data()));
  return MONITOR_OK;
}

int monitor_loadlabels(MonitorState& state, const std::string& path, bool all) {
  std::uint64_t length = 0;
  if (monitor_checkinput(state, path, &length) != MONITOR_OK) return MONITOR_ERROR;
  int count = 0;
  int skipped = 0;
  int reason = 0;
  std::size_t symbols = 0;
  std::size_t zones = 0;
  int internal = 0;
  const bool read = read_scratch(
      state,
      [&](SymbolFile* scratch) {
        count = labels_readfile(path.c_str(), scratch, &skipped);
        reason = errno;
        return count >= 0;
      },
      &symbols, &zones,
      [&](SymbolFile* scratch) {
        if (!all) internal = drop_records(scratch->symbols, internal_name);
      });
  if (!read)
    return monitor_error(state, "'%s' is not a valid label file; nothing was loaded from it",
                         monitor_shown(path).c_str());
  if (count == -2)
    return monitor_error(state, "cannot read '%s': %s; nothing was loaded from it",
                         monitor_shown(path).c_str(), std::strerror(reason));
  if (count < 0) return monitor_error(state, "cannot open '%s'", monitor_shown(path).c_str());
  // "break ADDR" lines set breakpoints rather than being skipped.
  const auto breaks = static_cast<int>(monitor_labelbreaks(state, path));
  skipped -= breaks;
  if (skipped > 0)
    monitor_warning(state, "%d %s of '%s' %s skipped", skipped, skipped == 1 ? "line" : "lines",
                    monitor_shown(path).c_str(),
                    skipped == 1 ? "is not a label and was" : "are not labels and were");
  if (!state.quiet) {
    char notice[64];
    std::snprintf(notice, sizeof notice, "%d %s loaded from '", count - internal,
                  count - internal == 1 ? "label" : "labels");
    std::string line = notice + monitor_shown(path) + "'";
    if (internal > 0) {
      std::snprintf(notice, sizeof notice, ", %d __NAME__ %s skipped", internal,
                    internal == 1 ? "name" : "names");
      line += notice;
    }
    if (breaks > 0)
      line +=
          ", " + std::to_string(breaks) + (breaks == 1 ? " breakpoint" : " breakpoints") + " set";
    monitor_write(state, line + "\n");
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
  // Tested first because opened is also false after an early end, which would otherwise be
  // reported as an unreadable file.
  if (!read)
    return monitor_error(state, "'%s' is not a valid symbol file; nothing was loaded from it",
                         monitor_shown(path).c_str());
  if (!opened)
    return monitor_error(state, "cannot read '%s'; nothing was loaded from it",
                         monitor_shown(path).c_str());
  if (!state.quiet) {
    char notice[96];
    // Two 20-digit counts with their words take 73 characters, so the text fits.
    std::snprintf(notice, sizeof notice, "%zu %s and %zu %s loaded from '", symbols,
                  symbols == 1 ? "symbol" : "symbols", zones, zones == 1 ? "zone" : "zones");
    monitor_write(state, notice + monitor_shown(path) + "'\n");
  }
  return MONITOR_OK;
}

int monitor_cmd_labels(MonitorState& state, MonitorWords args) {
  // The keyword must be unquoted: ALL is accepted, "all" in quotes is an error.
  if (args.size() == 2 && (args[1].quoted || !names_equal(args[1].text, "all")))
    return monitor_error(state, "'%s' is not 'all' (labels FILE all keeps __NAME__ names)",
                         monitor_shown(args[1].text).c_str());
  return monitor_loadlabels(state, args[0].text, args.size() == 2);
}

namespace {
// The NAME of a .NAME or NAME word, or empty for a word that is not one.
std::string_view label_name(const MonitorWord& word) {
  // The result points into word.text, so it must not outlive the word. A quoted word keeps its
  // leading dot as part of the name; a lone "." and a name with a blank both come back empty.
  std::string_view name = word.text;
  if (!word.quoted && name.starts_with('.')) name.remove_prefix(1);
  for (char c : name)
    if (!is_graphic(c)) return {};
  return name;
}
}  // namespace

int monitor_cmd_al(MonitorState& state, MonitorWords args) {
  std::uint32_t address = 0;
  if (monitor_address(state, args[0], &address) != MONITOR_OK) return MONITOR_ERROR;
  // Copied into a string because the call below needs a NUL-terminated name.
  const std::string name(label_name(args[1]));
  if (name.empty())
    return monitor_error(state, "'%s' is not a label name (.name, graphic characters)",
                         monitor_shown(args[1].text).c_str());
  symbols_addsym(state.symbols, address, 0, name.c_str(), "", SYM_LABEL);
  return MONITOR_OK;
}

int monitor_cmd_dl(MonitorState& state, MonitorWords args) {
  const std::string_view name = label_name(args[0]);
  if (name.empty())
    return monitor_error(state, "'%s' is not a label name (.name, graphic characters)",
                         monitor_shown(args[0].text).c_str());
  // The comparison is exact, case included, unlike the keyword match in monitor_cmd_labels.
  const auto named = [&](const char* text) { return text != nullptr && name == text; };
  // Both lists are searched in full, so two symbols and one zone of the same name give 3.
  const int dropped =
      drop_records(state.symbols->symbols, named) + drop_records(state.symbols->zones, named);
  if (dropped == 0)
    return monitor_error(state, "no symbol named '%s' is loaded", monitor_shown(name).c_str());
  return MONITOR_OK;
}

int monitor_cmd_clearlabels(MonitorState& state, MonitorWords) {
  // Resetting the two tails is enough, since walks start there.
  state.symbols->symbols = nullptr;
  state.symbols->zones = nullptr;
  return MONITOR_OK;
}

int monitor_cmd_symfile(MonitorState& state, MonitorWords args) {
  return monitor_loadsymfile(state, args[0].text);
}

namespace {
// The labels of the table (Symbols with a name), by address, the oldest
// first among those of one address.
std::vector<const Symbol*> sorted_labels(const SymbolFile* file) {
  std::vector<const Symbol*> labels;
  for (const Symbol* sym = file->symbols; sym != nullptr; sym = sym->prev)
    if (sym->name != nullptr && sym->name[0] != '\0') labels.push_back(sym);
  std::reverse(labels.begin(), labels.end());
  std::stable_sort(labels.begin(), labels.end(),
                   [](const Symbol* a, const Symbol* b) { return a->address < b->address; });
  return labels;
}
}  // namespace

int monitor_cmd_showlabels(MonitorState& state, MonitorWords) {
  std::string out;
  for (const Symbol* sym : sorted_labels(state.symbols))
    out += monitor_hexaddress(sym->address) + "  ." + sym->name + "\n";
  monitor_write(state, out.empty() ? "no labels\n" : out);
  return MONITOR_OK;
}

int monitor_cmd_savelabels(MonitorState& state, MonitorWords args) {
  std::string text;
  for (const Symbol* sym : sorted_labels(state.symbols)) {
    char address[16];
    std::snprintf(address, sizeof address, "al C:%04X .", unsigned{sym->address});
    text += address + std::string(sym->name) + "\n";
  }
  return monitor_writetext(state, args[0].text, text);
}
