/*
 * Joins the source lines of state.sources to the monitor: it loads them, adds FILE:LINE notes to
 * listings and stop reports, lists source text and steps by line. monitor_loadsources parses into
 * a local SourceLines and replaces the state's copy on success. The notes come from
 * monitor_sourcenote, which finds the row that covers an address and then its text. Commands that
 * need rows test loaded first, while the note functions give back their input unchanged when there
 * is nothing to add, so other output stays as it is without sources.
 */
#include "source_commands.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <utility>

#include "../cpu/m6510.h"
#include "../frontend/settings.h"
#include "../platform/files.h"
#include "../target/target_access.h"
#include "cpu_commands.h"
#include "file_commands.h"
#include "source_lines.h"

namespace {
constexpr std::uint8_t kJsr = 0x20;
constexpr int kListAround = 5;  // lines list shows before and after its line
constexpr std::size_t kTabStop = 8;
constexpr std::size_t kBesideColumn = 32;  // where a dis line's source begins

const char kNoneLoaded[] = "no source lines are loaded (source FILE loads them)";

// A source line made fit for a line of output.
std::string shown_text(std::string_view text) {
  // Tab stops count from the start of `text`, so a caller that wants a prefix must add it
  // afterwards. With "ab\tc", out holds 2 characters at the tab, grows to (2 / 8 + 1) * 8 = 8, and
  // c lands in column 8; a tab already at column 8 goes on to 16.
  std::string out;
  for (const char c : text) {
    if (c == '\t') {
      out.resize((out.size() / kTabStop + 1) * kTabStop, ' ');
    } else {
      // Bytes from 0x80 up fail this test whether char is signed or not, so they become '.' as
      // well.
      out += c >= 0x20 && c <= 0x7E ? c : '.';
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A file of a known form counts as loaded even if it gave no rows; lookups then simply find
// nothing.
bool loaded(const MonitorState& state) { return state.sources.form != SourceForm::none; }

std::string plural(std::size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The file and line of a FILE:LINE word; MONITOR_ERROR after reporting.
int line_of(MonitorState& state, const MonitorWord& word, int* file, int* line) {
  if (!loaded(state)) return monitor_error(state, kNoneLoaded);
  // The last colon splits the word, so a file name may have colons of its own.
  const std::size_t colon = word.text.rfind(':');
  std::uint32_t number = 0;
  // Line numbers start at 1 and must fit the int that *line is.
  if (!monitor_decimalvalue(std::string_view(word.text).substr(colon + 1), &number) ||
      number == 0 || number > 0x7FFFFFFF)
    return monitor_error(state, "'%s' is not FILE:LINE", monitor_shown(word.text).c_str());
  const std::string name = word.text.substr(0, colon);
  *file = srclines_findfile(state.sources, name);
  if (*file < 0)
    return monitor_error(state, "no source '%s' in '%s'", monitor_shown(name).c_str(),
                         monitor_shown(state.sources.path).c_str());
  *line = static_cast<int>(number);
  return MONITOR_OK;
}

// The report of a stop: monitor_stopreport with the source line after its
// first line.
std::string reported(MonitorState& state, M6510Stop stop, std::uint64_t used,
                     const char* reason = nullptr) {
  // With a `reason`, the first line of the report is swapped for one that names it, such as
  // "stopped: line at $1003", and the lines after it are kept.
  std::string report = monitor_stopreport(*state.cpu, stop, used);
  if (reason != nullptr) {
    // The fixed parts and the NUL take 20 bytes, which leaves 28 for `reason`; a longer one would
    // be cut and lose the line end.
    char first[48];
    std::snprintf(first, sizeof first, "stopped: %s at $%04X\n", reason, unsigned{state.cpu->pc});
    report = first + report.substr(report.find('\n') + 1);
  }
  return monitor_withsource(state, std::move(report));
}
}  // namespace

void monitor_besidesource(MonitorState& state, std::uint32_t address, std::string* listing) {
  const std::string note = monitor_sourcenote(state, address);
  if (note.empty() || listing->empty()) return;
  // The line end comes off so that padding and note go on the same line; it is put back after the
  // note.
  listing->pop_back();
  const std::size_t begin =
      listing->rfind('\n') == std::string::npos ? 0 : listing->rfind('\n') + 1;
  // A line of 20 characters is padded to column 32, one of 40 just gets a single blank, so the
  // note never touches the instruction.
  listing->resize(std::max(listing->size() + 1, begin + kBesideColumn), ' ');
  *listing += "; " + note + "\n";
}

// The note is looked up by the current PC, so this has to run before anything moves PC away from
// where the report was made.
std::string monitor_withsource(MonitorState& state, std::string report) {
  const std::string note = monitor_sourcenote(state, state.cpu->pc);
  if (note.empty()) return report;
  // A report that shows the next instruction has the note beside it, as dis
  // has; one without gets it as a line of its own after the first.
  const std::size_t next = report.rfind("next: ");
  // "next: " counts only at the beginning of a line, not inside other text of the report.
  if (next != std::string::npos && (next == 0 || report[next - 1] == '\n')) {
    const std::size_t end = report.find('\n', next);
    std::string line = report.substr(next, end == std::string::npos ? end : end - next);
    // The 6 extra columns are the width of "next: ", which keeps the note as far from the
    // instruction as it is in a dis line.
    line.resize(std::max(line.size() + 1, kBesideColumn + 6), ' ');  // past "next: "
    line += "; " + note;
    report.replace(next, end == std::string::npos ? end : end - next, line);
    return report;
  }
  report.insert(report.find('\n') + 1, note + "\n");
  return report;
}

int monitor_loadsources(MonitorState& state, const std::string& path) {
  FileHandle in;
  std::uint64_t length = 0;
  if (monitor_openinput(state, path, &in, &length) != MONITOR_OK) return MONITOR_ERROR;
  std::string text;
  char block[65536];
  std::size_t count;
  // Cleared first so that the message below cannot show an error left by an earlier call.
  errno = 0;
  while ((count = platform_fread(block, 1, sizeof block, in.get())) > 0) text.append(block, count);
  if (platform_ferror(in.get()))
    return monitor_error(state, "cannot read '%s': %s", monitor_shown(path).c_str(),
                         std::strerror(errno));
  // Parsed into a local, because srclines_parse empties its output before it knows the form; on
  // failure the lines loaded before must stay.
  SourceLines lines;
  if (srclines_parse(text, path, &lines) != 0)
    return monitor_error(state,
                         "'%s' is no debug file, ACME report or ld65 debug file; nothing was "
                         "loaded from it",
                         monitor_shown(path).c_str());
  state.sources = std::move(lines);
  const SourceLines& s = state.sources;
  // The breakpoints of the debug data are 6510 addresses, so they are set on the c64 only; the
  // message below leaves them out elsewhere too.
  const bool c64 = m6510_checkmachine(machine_id) == 0;
  if (c64)
    for (const std::uint16_t at : s.breaks) m6510_setbreak(*state.cpu, at);
  if (s.skipped > 0)
    monitor_warning(state, "%s of '%s' left out (not rows of known files and addresses)",
                    plural(s.skipped, "row", "rows").c_str(), monitor_shown(path).c_str());
  // With no spans at all the warning is about the whole file; otherwise it names the source files
  // that have lines but no usable span. One warning at most of the two is given.
  if (s.form == SourceForm::ld65_dbgfile && s.spans.empty())
    monitor_warning(state,
                    "'%s' has no line spans: ld65 writes them only for objects assembled "
                    "with ca65 -g",
                    monitor_shown(path).c_str());
  else if (!s.unspanned.empty()) {
    std::string names;
    for (const std::string& name : s.unspanned)
      names += (names.empty() ? "" : ", ") + monitor_shown(name);
    monitor_warning(state,
                    "'%s' has no line spans for %s: ld65 writes them only for objects assembled "
                    "with ca65 -g",
                    monitor_shown(path).c_str(), names.c_str());
  }
  if (!state.quiet) {
    // One source line can have several spans, for instance code assembled in two places, so file
    // and line pairs are counted, not spans.
    std::set<std::pair<std::int32_t, std::int32_t>> distinct;
    for (const SourceSpan& span : s.spans) distinct.emplace(span.file, span.line);
    monitor_write(state,
                  plural(distinct.size(), "line", "lines") + " of " +
                      plural(s.files.size(), "file", "files") + " loaded from '" +
                      monitor_shown(path) + "' (" + srclines_formname(s.form) + ")" +
                      (c64 && !s.breaks.empty()
                           ? ", " + plural(s.breaks.size(), "breakpoint", "breakpoints") + " set"
                           : "") +
                      "\n");
  }
  return MONITOR_OK;
}

// Takes a state it can change because srclines_text may read the source file on first use and keep
// it.
std::string monitor_sourcenote(MonitorState& state, std::uint32_t address) {
  if (!loaded(state)) return {};
  const SourceSpan* span = srclines_at(state.sources, address);
  if (span == nullptr) return {};
  std::string note = monitor_shown(state.sources.files[static_cast<std::size_t>(span->file)]) +
                     ":" + std::to_string(span->line);
  std::string text;
  if (srclines_text(state.sources, span->file, span->line, &text)) {
    text = shown_text(text);
    // Leading blanks go after the tabs are expanded, so a tab later in the line still lands on the
    // column it has in the source.
    const std::size_t start = text.find_first_not_of(' ');
    if (start != std::string::npos) note += "  " + text.substr(start);
  }
  return note;
}

bool monitor_islineword(const MonitorWord& word) {
  // Quoted words and words that begin with '.' are left for other readings, even when they end in
  // a colon and digits.
  if (word.quoted || word.text.starts_with('.')) return false;
  const std::size_t colon = word.text.rfind(':');
  // Something must stand on both sides of the colon: "main.asm:12" passes, ":12" and "main.asm:"
  // do not.
  if (colon == std::string::npos || colon == 0 || colon + 1 == word.text.size()) return false;
  for (std::size_t i = colon + 1; i < word.text.size(); ++i)
    if (word.text[i] < '0' || word.text[i] > '9') return false;
  return true;
}

int monitor_lineaddress(MonitorState& state, const MonitorWord& word, std::uint16_t* address) {
  int file = 0;
  int line = 0;
  if (line_of(state, word, &file, &line) != MONITOR_OK) return MONITOR_ERROR;
  if (srclines_lineaddress(state.sources, file, line, address) == 0) return MONITOR_OK;
  // The line has no row, so the error offers the nearest later line that has one. 0 can mean none
  // because a stored line is at least 1.
  const int next = srclines_nextline(state.sources, file, line);
  const std::string name = monitor_shown(state.sources.files[static_cast<std::size_t>(file)]);
  if (next == 0)
    return monitor_error(state, "%s:%d has no code, nor does any line after it", name.c_str(),
                         line);
  return monitor_error(state, "%s:%d has no code (the next line with code is %s:%d)", name.c_str(),
                       line, name.c_str(), next);
}

// Runs one instruction, or one whole JSR when `over` is set, per turn of the loop, and looks at
// the row of PC after it. The tests at the top come before the instruction, so a jam or interrupt
// request already pending ends the step with nothing run. Cycles in the reports count from
// `start`, over all turns.
int monitor_stepline(MonitorState& state, bool over) {
  if (!loaded(state)) return monitor_error(state, kNoneLoaded);
  M6510& cpu = *state.cpu;
  const std::uint64_t start = cpu.cycles;
  const SourceSpan* from = srclines_at(state.sources, cpu.pc);
  // With no row at the start the file is -1, which no stored span has, so the first address with a
  // row ends the run.
  const std::int32_t file = from ? from->file : -1;
  const std::int32_t line = from ? from->line : 0;
  for (bool first = true;; first = false) {
    if (cpu.jammed) {
      monitor_write(state, reported(state, M6510_STOP_JAM, cpu.cycles - start));
      return MONITOR_OK;
    }
    if (cpu.interrupt != nullptr && *cpu.interrupt != 0) {
      monitor_write(state, reported(state, M6510_STOP_INTERRUPT, cpu.cycles - start));
      return MONITOR_OK;
    }
    // The breakpoint at the starting PC is passed over; otherwise a step from a breakpoint would
    // stop where it stands.
    if (!first && m6510_isbreak(cpu, cpu.pc)) {
      monitor_write(state, reported(state, M6510_STOP_BREAKPOINT, cpu.cycles - start));
      return MONITOR_OK;
    }
    // Bounds a run that never comes to another line, such as a loop within one source line.
    if (cpu.cycles - start >= cpu.cycle_limit) {
      monitor_write(state, reported(state, M6510_STOP_LIMIT, cpu.cycles - start));
      return MONITOR_OK;
    }
    const std::uint16_t pc = cpu.pc;
    const std::int32_t return_sp = monitor_returnsp(cpu.sp);
    // If monitor_returnsp gives a negative value there is no stack level to wait for, and the JSR
    // is stepped into like other instructions.
    if (over && target_readbyte(pc) == kJsr && return_sp >= 0) {
      std::uint64_t used = 0;
      const M6510Stop stop = monitor_runcpu(state, return_sp, &used);
      // A stop inside the subroutine ends the whole step with its own report; only a normal return
      // goes on to the line test.
      if (stop != M6510_STOP_RETURN) {
        monitor_write(state, reported(state, stop, cpu.cycles - start));
        return MONITOR_OK;
      }
    } else {
      m6510_step(cpu);
      // PC unchanged after an instruction means it jumps to itself, as JMP $1000 at $1000 does,
      // and would go on forever. A jam is left to the test at the top, which reports it as such.
      if (cpu.pc == pc && !cpu.jammed) {
        monitor_write(state, reported(state, M6510_STOP_TRAP, cpu.cycles - start));
        return MONITOR_OK;
      }
    }
    const SourceSpan* now = srclines_at(state.sources, cpu.pc);
    // Addresses without a row do not end the run, so a routine without source lines is run through
    // until PC is back in known code.
    if (now != nullptr && (now->file != file || now->line != line)) {
      // The stop code only shapes the report here; reported replaces its first line with the
      // reason "line".
      monitor_write(state, reported(state, M6510_STOP_BREAKPOINT, cpu.cycles - start, "line"));
      return MONITOR_OK;
    }
  }
}

// A missing file gives 0 with no message. The number returned is that of the lines read, so an
// address listed twice counts twice.
std::size_t monitor_labelbreaks(MonitorState& state, const std::string& path) {
  if (state.cpu == nullptr || m6510_checkmachine(machine_id) != 0) return 0;
  FileHandle in(platform_fopen_read(path.c_str(), "rb"));
  if (in == nullptr) return 0;
  std::string text;
  char block[65536];
  std::size_t count;
  while ((count = platform_fread(block, 1, sizeof block, in.get())) > 0) text.append(block, count);
  std::vector<std::uint16_t> addresses;
  srclines_breaklines(text, &addresses);
  for (const std::uint16_t at : addresses) m6510_setbreak(*state.cpu, at);
  return addresses.size();
}

int monitor_cmd_source(MonitorState& state, MonitorWords args) {
  return monitor_loadsources(state, args[0].text);
}

int monitor_cmd_list(MonitorState& state, MonitorWords args) {
  if (!loaded(state)) return monitor_error(state, kNoneLoaded);
  int file = -1;
  int line = 0;
  if (!args.empty() && monitor_islineword(args[0])) {
    if (line_of(state, args[0], &file, &line) != MONITOR_OK) return MONITOR_ERROR;
  } else {
    // Without a processor and without an argument the place is address 0.
    std::uint32_t address = state.cpu ? state.cpu->pc : 0;
    if (!args.empty() && monitor_address(state, args[0], &address) != MONITOR_OK)
      return MONITOR_ERROR;
    const SourceSpan* span = srclines_at(state.sources, address);
    if (span == nullptr)
      return monitor_error(state, "no source line holds %s", monitor_hexaddress(address).c_str());
    file = span->file;
    line = span->line;
  }
  // Reads the source on first use; a negative count means it could not be read, while an empty
  // file gives 0 and fails the next test.
  const long count = srclines_linecount(state.sources, file);
  const std::string& name = state.sources.files[static_cast<std::size_t>(file)];
  if (count < 0)
    return monitor_error(state,
                         "cannot read the source '%s' (beside '%s' or in the working directory)",
                         monitor_shown(name).c_str(), monitor_shown(state.sources.path).c_str());
  if (line > count)
    return monitor_error(state, "%s has %ld lines, not %d", monitor_shown(name).c_str(), count,
                         line);
  std::string out = monitor_shown(name) + ":" + std::to_string(line) + "\n";
  const long from = std::max(1L, static_cast<long>(line) - kListAround);
  const long to = std::min(count, static_cast<long>(line) + kListAround);
  for (long n = from; n <= to; ++n) {
    std::string text;
    srclines_text(state.sources, file, static_cast<int>(n), &text);
    char number[24];
    std::snprintf(number, sizeof number, "%s%5ld  ", n == line ? ">" : " ", n);
    // The text is expanded on its own before the number goes in front, so tab stops count from the
    // source's first column. A blank line would leave the two blanks after its number, hence the
    // trim.
    std::string row = number + shown_text(text);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  monitor_write(state, out);
  return MONITOR_OK;
}
