/*
 * Keeps the session's list of checkpoints, makes and edits them by command, and decides at each
 * hit whether the run goes on. The list in state.run is the source of truth; the core's bit maps
 * are derived from it, so a change of range, kind or enabled state must be followed by
 * apply_checkpoints. When the core stops, monitor_checkhit weighs the condition, trace flag and
 * ignore count of the checkpoints there and leaves the stopping number in state.run.hit, which
 * monitor_runhitcommands then consumes. Conditions are cut into terms and tried once when set,
 * then evaluated again at each hit.
 */
#include "checkpoints.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../platform/charclass.h"
#include "../target/target_access.h"
#include "source_commands.h"

namespace {
// A register a condition reads.
struct ConditionRegister {
  const char* name;
  // The lambdas in the table capture nothing, which lets them convert to plain function pointers.
  std::uint32_t (*read)(const M6510& cpu);
};

// clang-format off
const ConditionRegister kConditionRegisters[] = {
  // name  read
  {"a",    [](const M6510& c) -> std::uint32_t { return c.a; }},
  {"x",    [](const M6510& c) -> std::uint32_t { return c.x; }},
  {"y",    [](const M6510& c) -> std::uint32_t { return c.y; }},
  {"sp",   [](const M6510& c) -> std::uint32_t { return c.sp; }},
  {"pc",   [](const M6510& c) -> std::uint32_t { return c.pc; }},
  {"p",    [](const M6510& c) -> std::uint32_t { return c.p; }},
};

// A comparison of a condition, by its word.
struct Comparison {
  const char* word;
  bool (*holds)(std::uint32_t left, std::uint32_t right);
};

const Comparison kComparisons[] = {
  // word  holds
  {"==",   [](std::uint32_t l, std::uint32_t r) { return l == r; }},
  {"!=",   [](std::uint32_t l, std::uint32_t r) { return l != r; }},
  {"<=",   [](std::uint32_t l, std::uint32_t r) { return l <= r; }},
  {">=",   [](std::uint32_t l, std::uint32_t r) { return l >= r; }},
  {"<",    [](std::uint32_t l, std::uint32_t r) { return l < r; }},
  {">",    [](std::uint32_t l, std::uint32_t r) { return l > r; }},
};
// clang-format on

// The operators that may be written inside a word ("a==10").
constexpr const char* kJoined[] = {"==", "!=", "<=", ">=", "&&", "||"};

// Compares whole words, so "<" is not mistaken for the start of "<=" and the order of the table
// does not matter.
const Comparison* find_comparison(std::string_view word) {
  for (const Comparison& row : kComparisons)
    if (word == row.word) return &row;
  return nullptr;
}

// The words of a condition, the two-character operators cut out of the
// words that hold them.
std::vector<std::string> condition_terms(MonitorWords words) {
  // "a==10&&x!=3" becomes a, ==, 10, &&, x, !=, 3. The single-character < and > are not cut out,
  // so they must stand as words of their own.
  std::vector<std::string> terms;
  for (const MonitorWord& word : words) {
    std::string_view rest = word.text;
    while (!rest.empty()) {
      std::size_t at = std::string_view::npos;
      // Takes the leftmost operator of the word. npos is the largest value, so an operator that is
      // not found never wins the min.
      for (const char* op : kJoined) at = std::min(at, rest.find(op));
      if (at == std::string_view::npos) {
        terms.emplace_back(rest);
        break;
      }
      // An operator at the start of the rest has nothing before it; the test keeps empty terms out
      // of the list.
      if (at > 0) terms.emplace_back(rest.substr(0, at));
      terms.emplace_back(rest.substr(at, 2));
      rest.remove_prefix(at + 2);
    }
  }
  return terms;
}

// The value of one operand; MONITOR_ERROR after reporting.
int operand_value(MonitorState& state, const std::string& term, std::uint32_t* value) {
  for (const ConditionRegister& row : kConditionRegisters) {
    if (names_equal(term, row.name)) {
      *value = row.read(*state.cpu);
      return MONITOR_OK;
    }
  }
  if (term.starts_with('@')) {
    std::uint32_t address = 0;
    // What follows the @ is read as an ordinary address word, so @d020 and @.name both work.
    if (monitor_address(state, {term.substr(1), false}, &address) != MONITOR_OK)
      return MONITOR_ERROR;
    *value = target_readbyte(address);
    return MONITOR_OK;
  }
  return monitor_value(state, {term, false}, value,
                       "'%s' is not a register, @ADDR or value of a condition");
}

// Checks (and with `state` evaluates) a condition: OPERAND OP OPERAND,
// joined by && and ||. 1 true, 0 false, MONITOR_ERROR after reporting.
int evaluate(MonitorState& state, const std::vector<std::string>& terms) {
  // Must come first: the cut-off message below uses terms.back(), which needs at least one term.
  if (terms.empty()) return monitor_error(state, "the condition is empty");
  // With a=1, x=5, y=3 the condition "a == 1 && x == 2 || y == 3" goes so: the first group ends
  // false, || stores that in any and starts a new group as true, y == 3 keeps it true, and the
  // result is 1.
  bool any = false;  // some && group so far is true
  bool group = true;
  // Each round takes three terms and a joining word, hence the step of 4. "a == 1 &&" has four
  // terms, so the second round needs seven and reports the cut-off.
  for (std::size_t at = 0;; at += 4) {
    if (at + 3 > terms.size())
      return monitor_error(state, "the condition ends after '%s': a comparison is cut off",
                           monitor_shown(terms.back()).c_str());
    const Comparison* comparison = find_comparison(terms[at + 1]);
    if (comparison == nullptr)
      return monitor_error(state, "'%s' is not a comparison (== != < > <= >=)",
                           monitor_shown(terms[at + 1]).c_str());
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    // Both operands are read even when the result is already settled. A bad word late in the
    // condition is therefore found on the first evaluation, which is what the commands that set a
    // condition rely on.
    if (operand_value(state, terms[at], &left) != MONITOR_OK ||
        operand_value(state, terms[at + 2], &right) != MONITOR_OK)
      return MONITOR_ERROR;
    group = group && comparison->holds(left, right);
    // The only successful way out: the terms end exactly behind a comparison. The last group has
    // not been merged into any yet, so it is counted here.
    if (at + 3 == terms.size()) return any || group ? 1 : 0;
    const std::string& join = terms[at + 3];
    if (join == "||") {
      any = any || group;
      group = true;
    } else if (join != "&&") {
      return monitor_error(state, "'%s' is not && or ||", monitor_shown(join).c_str());
    }
  }
}

// Returns a pointer into the vector, good only until a checkpoint is added or removed, or nullptr
// after reporting.
MonitorCheckpoint* find_checkpoint(MonitorState& state, const MonitorWord& word) {
  std::uint32_t number = 0;
  if (word.quoted || !monitor_decimalvalue(word.text, &number)) {
    monitor_error(state, "'%s' is not a checkpoint number", monitor_shown(word.text).c_str());
    return nullptr;
  }
  // The sign is tested before the cast, so a negative number cannot match a large unsigned one.
  for (MonitorCheckpoint& checkpoint : state.run.checkpoints)
    if (checkpoint.number >= 0 && static_cast<std::uint32_t>(checkpoint.number) == number)
      return &checkpoint;
  monitor_error(state, "no checkpoint #%u", unsigned{number});
  return nullptr;
}

// The core's bit maps from the enabled checkpoints.
void apply_checkpoints(MonitorState& state) {
  M6510& cpu = *state.cpu;
  // The maps are cleared and built anew because ranges may overlap: clearing just the bits of one
  // removed checkpoint would also silence another that covers the same address.
  m6510_clearbreaks(cpu);
  std::fill(std::begin(cpu.watch_load), std::end(cpu.watch_load), std::uint8_t{0});
  std::fill(std::begin(cpu.watch_store), std::end(cpu.watch_store), std::uint8_t{0});
  for (const MonitorCheckpoint& checkpoint : state.run.checkpoints) {
    if (!checkpoint.enabled) continue;
    // The counter is wider than 16 bits on purpose. For a range ending at FFFF a 16-bit one would
    // wrap to 0 and the loop would not end.
    for (std::uint32_t at = checkpoint.first; at <= checkpoint.last; ++at) {
      // One bit for each address, eight to a byte: D023 is bit 3 (value 08) of byte 1A04.
      const auto bit = static_cast<std::uint8_t>(1u << (at & 7));
      if (checkpoint.exec) m6510_setbreak(cpu, static_cast<std::uint16_t>(at));
      if (checkpoint.load) cpu.watch_load[at / 8] |= bit;
      if (checkpoint.store) cpu.watch_store[at / 8] |= bit;
    }
  }
}

std::string kind_of(const MonitorCheckpoint& checkpoint) {
  std::string kind;
  if (checkpoint.load) kind += "load ";
  if (checkpoint.store) kind += "store ";
  if (checkpoint.exec) kind += "exec ";
  // Drops the trailing space. The string must not be empty here, so a checkpoint needs at least
  // one kind; make_checkpoint sees to that.
  kind.pop_back();
  return kind;
}

// The longest form, "D020 D02E", takes ten bytes with its terminator. The two addresses are
// written as the commands accept them.
std::string range_of(const MonitorCheckpoint& checkpoint) {
  char text[16];
  if (checkpoint.first == checkpoint.last) {
    std::snprintf(text, sizeof text, "%04X", unsigned{checkpoint.first});
  } else {
    std::snprintf(text, sizeof text, "%04X %04X", unsigned{checkpoint.first},
                  unsigned{checkpoint.last});
  }
  return text;
}

// One line of the list of `break` alone.
std::string listed(const MonitorCheckpoint& checkpoint) {
  // A full line reads like "#3 watch load store D020 D02E, hits 2, ignore 1"; the parts after the
  // hits appear only when they apply.
  std::string line = "#" + std::to_string(checkpoint.number) + " " +
                     (checkpoint.trace   ? "trace"
                      : checkpoint.watch ? "watch"
                                         : "break") +
                     " " + kind_of(checkpoint) + " " + range_of(checkpoint) + ", hits " +
                     std::to_string(checkpoint.hits);
  if (!checkpoint.enabled) line += ", disabled";
  if (checkpoint.ignore > 0) line += ", ignore " + std::to_string(checkpoint.ignore);
  if (!checkpoint.condition.empty()) line += ", if " + checkpoint.condition;
  if (!checkpoint.commands.empty()) line += ", command \"" + checkpoint.commands + "\"";
  return line + "\n";
}

// Which command asked for the checkpoint; it selects the usage text, the default kinds and whether
// the word exec is accepted.
enum class Made : std::uint8_t { stop, watch, trace };

// break, watch and trace: [KIND] ADDR [END] [if COND].
int make_checkpoint(MonitorState& state, MonitorWords args, Made made) {
  const char* usage = made == Made::watch   ? "usage: watch [load|store] ADDR [END] [if COND]"
                      : made == Made::trace ? "usage: trace [load|store|exec] ADDR [END] [if COND]"
                                            : "usage: break [load|store|exec] ADDR [END] [if COND]";
  MonitorCheckpoint checkpoint{};
  // The kinds used when no kind word is given: exec for break and trace, load and store for watch.
  checkpoint.exec = made != Made::watch;
  checkpoint.load = checkpoint.store = made == Made::watch;
  checkpoint.trace = made == Made::trace;
  checkpoint.watch = made == Made::watch;
  std::size_t at = 0;
  for (; at < args.size() && !args[at].quoted; ++at) {
    const bool load = names_equal(args[at].text, "load");
    const bool store = names_equal(args[at].text, "store");
    const bool exec = made != Made::watch && names_equal(args[at].text, "exec");
    if (!load && !store && !exec) break;
    // The first kind word replaces the defaults, later ones add to it: "break load store d020"
    // drops exec and ends with load and store.
    if (at == 0) checkpoint.exec = checkpoint.load = checkpoint.store = false;
    checkpoint.exec = checkpoint.exec || exec;
    checkpoint.load = checkpoint.load || load;
    checkpoint.store = checkpoint.store || store;
  }
  // Looks for the unquoted word "if". What lies between at and end must be one or two address
  // words, so the check below also protects args[at].
  std::size_t end = at;
  while (end < args.size() && (args[end].quoted || !names_equal(args[end].text, "if"))) ++end;
  if (end - at == 0 || end - at > 2) return monitor_error(state, "%s", usage);
  if (monitor_checkaddress(state, args[at], &checkpoint.first) != MONITOR_OK) return MONITOR_ERROR;
  checkpoint.last = checkpoint.first;
  if (end - at == 2) {
    if (monitor_checkaddress(state, args[at + 1], &checkpoint.last) != MONITOR_OK)
      return MONITOR_ERROR;
    if (checkpoint.last < checkpoint.first)
      return monitor_error(state, "the range %04X-%04X ends before it starts",
                           unsigned{checkpoint.first}, unsigned{checkpoint.last});
  }
  if (end < args.size()) {
    const MonitorWords condition = args.subspan(end + 1);
    checkpoint.terms = condition_terms(condition);
    // A trial run with the present registers and memory. True and false are both accepted; only a
    // condition that cannot be read is refused, with nothing added to the list.
    if (evaluate(state, checkpoint.terms) < 0) return MONITOR_ERROR;
    // The text for the list is rebuilt from the terms, so "if a==10" is shown as "if a == 10".
    for (const std::string& term : checkpoint.terms)
      checkpoint.condition += (checkpoint.condition.empty() ? "" : " ") + term;
  }
  // The number is taken only after every check has passed, so a refused command uses none up.
  checkpoint.number = state.run.next_checkpoint++;
  state.run.checkpoints.push_back(checkpoint);
  apply_checkpoints(state);
  return MONITOR_OK;
}

// Whether `word` is written as an address rather than a checkpoint number.
bool address_form(const MonitorWord& word) {
  // "1000" counts as a number, while "c000", "$12" and "+12" each hold a character that is not a
  // digit and count as addresses.
  return word.quoted || word.text.empty() ||
         word.text.find_first_not_of("0123456789") != std::string::npos;
}

// A watch shows the data address that was touched, which differs from the PC; an exec trace shows
// the PC itself.
void trace_line(MonitorState& state, const MonitorCheckpoint& checkpoint, M6510Stop stop) {
  char text[M6510_REGSSIZE];
  m6510_formatregs(*state.cpu, text);
  char head[48];
  if (stop == M6510_STOP_WATCH) {
    std::snprintf(head, sizeof head, "#%d (trace %s %04X) ", checkpoint.number,
                  state.cpu->watch_hit_store ? "store" : "load",
                  unsigned{state.cpu->watch_hit_address});
  } else {
    std::snprintf(head, sizeof head, "#%d (trace exec %04X) ", checkpoint.number,
                  unsigned{state.cpu->pc});
  }
  monitor_write(state, std::string(head) + text + "\n");
}
}  // namespace

int monitor_checkaddress(MonitorState& state, const MonitorWord& word, std::uint16_t* address) {
  if (monitor_islineword(word)) return monitor_lineaddress(state, word, address);
  std::uint32_t value = 0;
  if (monitor_address(state, word, &value) != MONITOR_OK) return MONITOR_ERROR;
  // Tested on the wide value, since narrowing first would turn 10000 into 0000.
  if (value > 0xFFFF)
    return monitor_error(state, "'%s' lies above FFFF", monitor_shown(word.text).c_str());
  *address = static_cast<std::uint16_t>(value);
  return MONITOR_OK;
}

// Goes through the whole list even after a stopping checkpoint is found, so the others at that
// address still count their hits and print their traces.
bool monitor_checkhit(MonitorState& state, M6510Stop stop) {
  const M6510& cpu = *state.cpu;
  bool found = false;
  int stopping = 0;
  for (MonitorCheckpoint& checkpoint : state.run.checkpoints) {
    if (!checkpoint.enabled) continue;
    // A watch is matched by the data address and by whether it was a load or a store, a breakpoint
    // by the PC.
    const std::uint16_t at = stop == M6510_STOP_WATCH ? cpu.watch_hit_address : cpu.pc;
    const bool kind = stop == M6510_STOP_WATCH
                          ? (cpu.watch_hit_store ? checkpoint.store : checkpoint.load)
                          : checkpoint.exec;
    if (!kind || at < checkpoint.first || at > checkpoint.last) continue;
    // Set before the condition is looked at: a checkpoint whose condition is false still explains
    // the stop, and the run may go on.
    found = true;
    ++checkpoint.hits;
    // A condition that cannot be read (a label dropped since) stops the run.
    if (!checkpoint.terms.empty() && evaluate(state, checkpoint.terms) == 0) continue;
    if (checkpoint.trace) {
      trace_line(state, checkpoint, stop);
      continue;
    }
    // Reached only when the condition did not come out false, so false hits do not use up the
    // count. With ignore 2, two such hits pass and the third stops.
    if (checkpoint.ignore > 0) {
      --checkpoint.ignore;
      continue;
    }
    // When several would stop the run, the first in the list gives its number and so its commands.
    if (stopping == 0) stopping = checkpoint.number;
  }
  state.run.hit = stopping;
  // The run's own target address ends the run even if the checkpoints there would let it go on.
  if (stop == M6510_STOP_BREAKPOINT && cpu.pc == state.run.run_to) return false;
  // With no checkpoint found the stop belongs to something else, and the run must not be resumed.
  return found && stopping == 0;
}

void monitor_runhitcommands(MonitorState& state) {
  const int hit = state.run.hit;
  // Cleared before the test of in_commands, so a stop that happens while commands run is dropped
  // and does not start its commands later.
  state.run.hit = 0;
  if (hit == 0 || state.run.in_commands) return;
  std::string commands;
  // The text is copied because the commands may themselves delete or change checkpoints, this one
  // included.
  for (const MonitorCheckpoint& checkpoint : state.run.checkpoints)
    if (checkpoint.number == hit) commands = checkpoint.commands;
  if (commands.empty()) return;
  state.run.in_commands = true;
  std::size_t from = 0;
  while (from <= commands.size()) {
    std::size_t cut = commands.find(';', from);
    if (cut == std::string::npos) cut = commands.size();
    const std::string line = commands.substr(from, cut - from);
    // The first command that does not return MONITOR_OK skips the rest. Leaving by break still
    // reaches the reset of in_commands, without which no later stop would run its commands.
    if (monitor_command(state, line) != MONITOR_OK) break;
    from = cut + 1;
  }
  state.run.in_commands = false;
}

int monitor_cmd_break(MonitorState& state, MonitorWords args) {
  if (!args.empty()) return make_checkpoint(state, args, Made::stop);
  std::string out;
  for (const MonitorCheckpoint& checkpoint : state.run.checkpoints) out += listed(checkpoint);
  monitor_write(state, out.empty() ? "no checkpoints\n" : out);
  return MONITOR_OK;
}

int monitor_cmd_watch(MonitorState& state, MonitorWords args) {
  return make_checkpoint(state, args, Made::watch);
}

int monitor_cmd_trace(MonitorState& state, MonitorWords args) {
  return make_checkpoint(state, args, Made::trace);
}

int monitor_cmd_delete(MonitorState& state, MonitorWords args) {
  std::vector<MonitorCheckpoint>& checkpoints = state.run.checkpoints;
  if (!args[0].quoted && names_equal(args[0].text, "all")) {
    checkpoints.clear();
  } else if (!address_form(args[0])) {
    const MonitorCheckpoint* checkpoint = find_checkpoint(state, args[0]);
    if (checkpoint == nullptr) return MONITOR_ERROR;
    // The number is copied out first, since checkpoint points into the vector that erase_if
    // rearranges.
    const int number = checkpoint->number;
    std::erase_if(checkpoints, [number](const MonitorCheckpoint& c) { return c.number == number; });
  } else {
    std::uint16_t at = 0;
    if (monitor_checkaddress(state, args[0], &at) != MONITOR_OK) return MONITOR_ERROR;
    // One address inside the range is enough to remove the whole checkpoint, along with any load
    // or store kind it also has. Checkpoints without exec stay.
    const auto holds = [at](const MonitorCheckpoint& c) {
      return c.exec && at >= c.first && at <= c.last;
    };
    if (std::erase_if(checkpoints, holds) == 0)
      return monitor_error(state, "no breakpoint at %s", monitor_hexaddress(at).c_str());
  }
  apply_checkpoints(state);
  return MONITOR_OK;
}

int monitor_cmd_breaks(MonitorState& state, MonitorWords) {
  std::string out;
  // Reads the core's map, not the list: disabled checkpoints do not show, and an address covered
  // by two appears once.
  for (std::int32_t at = m6510_nextbreak(*state.cpu, 0); at >= 0;
       at = m6510_nextbreak(*state.cpu, static_cast<std::uint32_t>(at) + 1))
    out += monitor_hexaddress(static_cast<std::uint32_t>(at)) + "\n";
  monitor_write(state, out.empty() ? "no breakpoints\n" : out);
  return MONITOR_OK;
}

int monitor_cmd_unwatch(MonitorState& state, MonitorWords args) {
  std::vector<MonitorCheckpoint>& checkpoints = state.run.checkpoints;
  if (args.empty()) {
    // Selects by the command that made the checkpoint, so "trace load" and "break store" survive.
    std::erase_if(checkpoints, [](const MonitorCheckpoint& c) { return c.watch; });
  } else {
    // Kept in 32 bits, so an address above FFFF matches no range and is reported instead of
    // wrapping onto a low one.
    std::uint32_t address = 0;
    if (monitor_address(state, args[0], &address) != MONITOR_OK) return MONITOR_ERROR;
    const auto holds = [address](const MonitorCheckpoint& c) {
      return c.watch && address >= c.first && address <= c.last;
    };
    if (std::erase_if(checkpoints, holds) == 0)
      return monitor_error(state, "no watch holds %s", monitor_hexaddress(address).c_str());
  }
  apply_checkpoints(state);
  return MONITOR_OK;
}

int monitor_cmd_watches(MonitorState& state, MonitorWords) {
  std::string out;
  for (const MonitorCheckpoint& checkpoint : state.run.checkpoints) {
    if (!checkpoint.watch) continue;
    // Both kinds print no kind word, because that is what watch sets by default; the line can be
    // typed again as it stands.
    const char* kind = checkpoint.load && checkpoint.store ? ""
                       : checkpoint.load                   ? "load "
                                                           : "store ";
    out += std::string("watch ") + kind + range_of(checkpoint) + "\n";
  }
  monitor_write(state, out.empty() ? "no watches\n" : out);
  return MONITOR_OK;
}

namespace {
// Hits, condition and ignore count are kept, but the core's maps must be rebuilt for the change to
// take effect.
int set_enabled(MonitorState& state, MonitorWords args, bool enabled) {
  MonitorCheckpoint* checkpoint = find_checkpoint(state, args[0]);
  if (checkpoint == nullptr) return MONITOR_ERROR;
  checkpoint->enabled = enabled;
  apply_checkpoints(state);
  return MONITOR_OK;
}
}  // namespace

int monitor_cmd_enable(MonitorState& state, MonitorWords args) {
  return set_enabled(state, args, true);
}

int monitor_cmd_disable(MonitorState& state, MonitorWords args) {
  return set_enabled(state, args, false);
}

int monitor_cmd_ignore(MonitorState& state, MonitorWords args) {
  MonitorCheckpoint* checkpoint = find_checkpoint(state, args[0]);
  if (checkpoint == nullptr) return MONITOR_ERROR;
  std::uint32_t count = 0;
  if (monitor_count(state, args[1], &count) != MONITOR_OK) return MONITOR_ERROR;
  // Replaces what was left of an earlier count; 0 lets the next hit stop. The maps do not depend
  // on it, so no rebuild is needed.
  checkpoint->ignore = count;
  return MONITOR_OK;
}

int monitor_cmd_condition(MonitorState& state, MonitorWords args) {
  MonitorCheckpoint* checkpoint = find_checkpoint(state, args[0]);
  if (checkpoint == nullptr) return MONITOR_ERROR;
  MonitorWords words = args.subspan(1);
  if (!words.empty() && !words[0].quoted && names_equal(words[0].text, "if"))
    words = words.subspan(1);
  std::vector<std::string> terms = condition_terms(words);
  // The new terms are tried in a local vector first, so a condition that is empty or cannot be
  // read leaves the old one in force.
  if (evaluate(state, terms) < 0) return MONITOR_ERROR;
  checkpoint->condition.clear();
  for (const std::string& term : terms)
    checkpoint->condition += (checkpoint->condition.empty() ? "" : " ") + term;
  // The move comes last because the loop above still reads terms.
  checkpoint->terms = std::move(terms);
  return MONITOR_OK;
}

int monitor_cmd_command(MonitorState& state, MonitorWords args) {
  MonitorCheckpoint* checkpoint = find_checkpoint(state, args[0]);
  if (checkpoint == nullptr) return MONITOR_ERROR;
  // Stored without being checked; a mistake in the commands shows only when a stop runs them.
  checkpoint->commands = args[1].text;
  return MONITOR_OK;
}
