/*
 * Carries out the commands that show, change and run the processor. A handler checks its words
 * first, then acts on the one core in the state. Runs go through monitor_runcpu, which lends the
 * core the session's stop settings, resumes it after checkpoints that let it go on, and takes the
 * per-run settings back. Single steps call the core directly and so record their own history.
 * Reports are built from the core after the run and written before the commands of a checkpoint
 * that was hit are carried out.
 */
#include "cpu_commands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../cpu/m6510.h"
#include "../frontend/settings.h"
#include "../platform/charclass.h"
#include "../source/disassembler.h"
#include "../symbols/address_map.h"
#include "../target/target_access.h"
#include "checkpoints.h"
#include "source_commands.h"

namespace {
constexpr std::uint8_t kJsr = 0x20;
constexpr std::uint16_t kStack = 0x0100;
constexpr std::size_t kStepColumn = 32;            // where a step line's registers begin
constexpr std::size_t kStepFlushSize = 64 * 1024;  // step output is written in pieces of this
constexpr std::uint32_t kHistoryShown = 20;        // chis without N

// A register that reg sets: its name (lower case), its largest value and how
// a checked value goes into the core.
struct RegisterRow {
  const char* name;
  const char* shown;  // as the register line shows it
  std::uint32_t largest;
  void (*set)(M6510& cpu, std::uint32_t value);
};

// clang-format off
const RegisterRow kRegisters[] = {
  // name  shown  largest  set
  {"pc",   "PC",  0xFFFF,  [](M6510& c, std::uint32_t v) { c.pc = static_cast<std::uint16_t>(v); }},
  {"a",    "A",   0xFF,    [](M6510& c, std::uint32_t v) { c.a = static_cast<std::uint8_t>(v); }},
  {"x",    "X",   0xFF,    [](M6510& c, std::uint32_t v) { c.x = static_cast<std::uint8_t>(v); }},
  {"y",    "Y",   0xFF,    [](M6510& c, std::uint32_t v) { c.y = static_cast<std::uint8_t>(v); }},
  {"sp",   "SP",  0xFF,    [](M6510& c, std::uint32_t v) { c.sp = static_cast<std::uint8_t>(v); }},
  {"p",    "P",   0xFF,    [](M6510& c, std::uint32_t v) { m6510_setp(c, static_cast<std::uint8_t>(v)); }},
};
// clang-format on

const RegisterRow* find_register(std::string_view name) {
  for (const RegisterRow& row : kRegisters)
    if (names_equal(name, row.name)) return &row;
  return nullptr;
}

std::string regs_line(const M6510& cpu, bool from_a) {
  char text[M6510_REGSSIZE];
  m6510_formatregs(cpu, text, from_a);
  return text;
}

// The history the runs fill, set up at its first use; null while not
// recording.
M6510History* recording(MonitorState& state) {
  MonitorRun& run = state.run;
  if (!run.recording) return nullptr;
  // The ring gets its size once. The core and remember_step write through history.ring while
  // monitor_cmd_history reads run.ring, so both must go on naming the same memory.
  if (run.ring.empty()) {
    run.ring.resize(MONITOR_HISTORYSIZE);
    run.history.ring = run.ring;
    run.history.count = 0;
  }
  return &run.history;
}

// A step's instruction, into the history as a run records one.
void remember_step(const M6510& cpu, M6510History* history) {
  // The count keeps growing and only the slot wraps: in a ring of 8, the entry written at count 10
  // goes to slot 2, over the one from count 2.
  M6510Trace& entry = history->ring[history->count % history->ring.size()];
  entry = {cpu.cycles, cpu.pc, cpu.a, cpu.x, cpu.y, cpu.sp, cpu.p};
  ++history->count;
}

// "next: " and the dis line of the instruction at PC, the one a run or a
// step would run next.
std::string next_line(const M6510& cpu) {
  std::string listing;
  disasm_listing(cpu.pc, cpu.pc, nullptr, &listing);
  return "next: " + listing;
}

// "stopped: REASON at $XXXX", the register line and the next instruction.
std::string stop_lines(const M6510& cpu, M6510Stop stop, int checkpoint = 0) {
  char number[16] = "";
  if (checkpoint > 0) std::snprintf(number, sizeof number, " #%d", checkpoint);
  char text[80];
  // A watch report has two addresses: the one that was accessed and the PC where the core stopped.
  if (stop == M6510_STOP_WATCH) {
    std::snprintf(text, sizeof text, "stopped: %s%s %s $%04X at $%04X\n", m6510_stopnames[stop],
                  number, cpu.watch_hit_store ? "store" : "load", unsigned{cpu.watch_hit_address},
                  unsigned{cpu.pc});
  } else {
    std::snprintf(text, sizeof text, "stopped: %s%s at $%04X\n", m6510_stopnames[stop], number,
                  unsigned{cpu.pc});
  }
  return text + regs_line(cpu, false) + "\n" + next_line(cpu);
}

std::string run_line(std::uint64_t used) { return "run: " + std::to_string(used) + " cycles\n"; }

// The step lines of one instruction: its dis line, decoded before it runs
// (the instruction may overwrite itself), and, once `run` has run it, the
// register line.
template <typename Run>
void step_line(MonitorState& state, SymbolAddressMap* names, std::string* listing, std::string* out,
               Run run) {
  M6510& cpu = *state.cpu;
  // The note belongs to the instruction about to run, so it is fetched before the run moves PC.
  const std::string note = monitor_sourcenote(state, cpu.pc);
  listing->clear();
  disasm_listing(cpu.pc, cpu.pc, names, listing);
  listing->pop_back();  // its line end
  // With the last line end gone, the last one left, if any, closes the label line. The instruction
  // starts behind it, and the padding counts from there: after a label line of 6 characters, begin
  // is 6 and the registers start at offset 38.
  const std::size_t label_end = listing->rfind('\n');
  const std::size_t begin = label_end == std::string::npos ? 0 : label_end + 1;
  run();
  // At least one blank is added, so an instruction longer than the column does not run into the
  // registers.
  listing->resize(std::max(listing->size() + 1, begin + kStepColumn), ' ');
  *out += *listing;
  *out += regs_line(cpu, false);
  if (!note.empty()) *out += "  ; " + note;
  *out += '\n';
}

// The runs of step and next: N instructions, a JSR run to its return when
// `over` is set.
int step_over(MonitorState& state, MonitorWords args, bool over) {
  // An unquoted "line" as first word steps by source line, which is handled elsewhere; the rest of
  // this function counts instructions.
  if (!args.empty() && !args[0].quoted && names_equal(args[0].text, "line"))
    return monitor_stepline(state, over);
  std::uint32_t count = 1;
  if (!args.empty() && monitor_count(state, args[0], &count) != MONITOR_OK) return MONITOR_ERROR;
  M6510& cpu = *state.cpu;
  const std::uint64_t start = cpu.cycles;
  // A jammed core runs nothing. The report for next includes a "run: 0 cycles" line; the one for
  // step has none.
  if (cpu.jammed) {
    monitor_write(state, monitor_withsource(state, over ? monitor_stopreport(cpu, M6510_STOP_JAM, 0)
                                                        : stop_lines(cpu, M6510_STOP_JAM)));
    return MONITOR_OK;
  }
  SymbolAddressMap names;
  // Built once and used for each line of the command. Each way out below has to release it.
  addrmap_build(&names, state.symbols);
  std::string out;
  std::string listing;
  bool stopped = false;  // a stop report ends the lines, with the next instruction
  for (std::uint32_t i = 0; i < count; ++i) {
    // The flag is looked at before each instruction, so a long count can be broken off between two
    // steps. The pointer may be null, which means there is no flag to look at.
    if (cpu.interrupt != nullptr && *cpu.interrupt != 0) {
      out += monitor_withsource(state, stop_lines(cpu, M6510_STOP_INTERRUPT));
      stopped = true;
      break;
    }
    // Taken before the JSR pushes its return address. With SP at FD this is FC, and the RTS that
    // brings SP back to FD is the first to rise above it. With SP at 00 it is -1, and the JSR is
    // then stepped like any other instruction.
    const std::int32_t return_sp = monitor_returnsp(cpu.sp);
    if (over && target_readbyte(cpu.pc) == kJsr && return_sp >= 0) {
      std::uint64_t used = 0;
      M6510Stop stop = M6510_STOP_RETURN;
      step_line(state, &names, &listing, &out,
                [&] { stop = monitor_runcpu(state, return_sp, &used); });
      // The subroutine did not come back: a checkpoint, the limit, a jam or the like ended the
      // run. The report counts the cycles of the whole command, not just of this JSR, and the
      // lines are written before the hit commands so that their output follows.
      if (stop != M6510_STOP_RETURN) {
        out += monitor_withsource(state,
                                  monitor_stopreport(cpu, stop, cpu.cycles - start, state.run.hit));
        addrmap_release(&names);
        monitor_write(state, out);
        monitor_runhitcommands(state);
        return MONITOR_OK;
      }
    } else {
      step_line(state, &names, &listing, &out, [&] {
        // monitor_runcpu hands the history to the core, but a single step bypasses it. The entry
        // is made before the step because it holds the registers as they were before the
        // instruction.
        if (M6510History* history = recording(state)) remember_step(cpu, history);
        m6510_step(cpu);
      });
    }
    if (cpu.jammed) {
      out += monitor_withsource(state,
                                over ? monitor_stopreport(cpu, M6510_STOP_JAM, cpu.cycles - start)
                                     : stop_lines(cpu, M6510_STOP_JAM));
      stopped = true;
      break;
    }
    // Writing in pieces keeps the text in memory small when the count is large.
    if (out.size() >= kStepFlushSize) {
      monitor_write(state, out);
      out.clear();
    }
  }
  // With a count of 0 nothing ran, so there is no next line.
  if (!stopped && count > 0) out += monitor_withsource(state, next_line(cpu));
  // After a jam the report of next already ends with its run line, and this would print it twice.
  // After an interrupt the line is still missing and is added here.
  if (over && !cpu.jammed) out += run_line(cpu.cycles - start);
  addrmap_release(&names);
  monitor_write(state, out);
  return MONITOR_OK;
}

// A run of the command's own, reported: go, call, ret, until.
int run_reported(MonitorState& state, std::int32_t return_sp) {
  std::uint64_t used = 0;
  const M6510Stop stop = monitor_runcpu(state, return_sp, &used);
  monitor_write(
      state, monitor_withsource(state, monitor_stopreport(*state.cpu, stop, used, state.run.hit)));
  // Comes after the report, so what these commands print appears below it.
  monitor_runhitcommands(state);
  return MONITOR_OK;
}

int enter_interrupt(MonitorState& state, int (*enter)(M6510&), const char* name) {
  M6510& cpu = *state.cpu;
  // Asked before the entry is tried, so a jammed core gets its own message and keeps its registers
  // and stack.
  if (cpu.jammed)
    return monitor_error(state, "the 6510 is jammed: %s not taken (reset clears it)", name);
  if (enter(cpu) == 0) return monitor_error(state, "%s not taken: I is set", name);
  monitor_write(state, regs_line(cpu, false) + "\n");
  return MONITOR_OK;
}

// The NAME=VALUE words of reg's arguments, written also with blanks around
// '=' (pc = 1000) and commas between them (a=1, x=2).
int assignment_words(MonitorState& state, MonitorWords args, std::vector<MonitorWord>* words) {
  // The words are joined back into one line first, since the blanks around '=' have split one
  // assignment over several words. "pc", "=", "1000" become "pc = 1000 ", and the loop below
  // closes that up to "pc=1000 ".
  std::string line;
  for (const MonitorWord& word : args) {
    if (word.quoted)
      return monitor_error(state, "'%s' is not NAME=VALUE (pc, a, x, y, sp or p)",
                           monitor_shown(word.text).c_str());
    line += word.text + " ";
  }
  std::string joined;
  for (char c : line) {
    // A comma counts as a blank. "a=1, x=2" leaves two blanks in a row, and the split below skips
    // the empty piece between them.
    if (c == ',') c = ' ';
    if (c == '=') {
      while (joined.ends_with(' ')) joined.pop_back();
    } else if (c == ' ' && joined.ends_with('=')) {
      // Blanks behind '=' are dropped here; those before it are taken off when the '=' arrives.
      continue;
    }
    joined += c;
  }
  for (std::size_t at = 0; at < joined.size();) {
    // No blank may be left at the end, as when the line ends in "a=", because the one behind '='
    // was dropped. The find then gives npos, and the minimum turns it into the end of the text.
    const std::size_t end = std::min(joined.find(' ', at), joined.size());
    if (end > at) words->push_back({joined.substr(at, end - at), false});
    at = end + 1;
  }
  if (words->empty()) return monitor_error(state, "usage: reg NAME=VALUE...");
  return MONITOR_OK;
}

// The value of one NAME=VALUE word, checked against its register.
int register_value(MonitorState& state, const RegisterRow& row, std::string_view text,
                   std::uint32_t* value) {
  // The text is a format: its %s stays in for the refused word, and only the register's name is
  // filled in here.
  const std::string kind = std::string("'%s' is not a hexadecimal value for ") + row.shown;
  if (monitor_value(state, {std::string(text), false}, value, kind.c_str()) != MONITOR_OK)
    return MONITOR_ERROR;
  // reg a=100 reads as 256, above FF, and is refused with the range 00 to FF instead of being cut
  // to 00 by the setter's cast.
  if (*value > row.largest)
    return monitor_error(state, "'%s' is too wide for %s (%s to %X)", monitor_shown(text).c_str(),
                         row.shown, row.largest > 0xFF ? "0000" : "00", row.largest);
  return MONITOR_OK;
}
}  // namespace

void monitor_restartcpu(MonitorState& state) {
  M6510& cpu = *state.cpu;
  m6510_poweron(cpu);
  if (m6510_checkmachine(machine_id) == 0) m6510_reset(cpu);
  // Set after the reset, so whatever the reset adds to the count is dropped. The stopwatch goes to
  // 0 with it, since its start is a value of this count.
  cpu.cycles = 0;
  state.run.stopwatch = 0;
  state.run.tune = MonitorTune{};
  state.run.chips = C64Chips{};
}

M6510Stop monitor_runcpu(MonitorState& state, std::int32_t return_sp, std::uint64_t* used) {
  M6510& cpu = *state.cpu;
  // The settings are copied into the core at each run, so a change made between two commands takes
  // effect with the next run.
  cpu.stop_brk = state.run.stop_brk;
  // Accesses are watched only if an enabled checkpoint asks for loads or stores; checkpoints
  // without either do not turn this on.
  cpu.watching =
      std::any_of(state.run.checkpoints.begin(), state.run.checkpoints.end(),
                  [](const MonitorCheckpoint& c) { return c.enabled && (c.load || c.store); });
  cpu.return_sp = return_sp;
  cpu.history = recording(state);
  // Cleared first, or a run that ends for another reason would be reported with the checkpoint of
  // an earlier one.
  state.run.hit = 0;
  const std::uint64_t start = cpu.cycles;
  const std::uint64_t limit = cpu.cycle_limit;
  M6510Stop stop = m6510_run(cpu);
  // A checkpoint that lets the run go on resumes it, with what is left of
  // the limit.
  while ((stop == M6510_STOP_BREAKPOINT || stop == M6510_STOP_WATCH) &&
         monitor_checkhit(state, stop)) {
    // A run resumed at a breakpoint would run past it, so one right behind
    // the access that went on is looked at first.
    if (stop == M6510_STOP_WATCH && m6510_isbreak(cpu, cpu.pc)) {
      stop = M6510_STOP_BREAKPOINT;
      continue;
    }
    // The limit covers the whole command, not each resumed piece: with a limit of 1000 and 400
    // cycles spent, the core goes on with 600. When nothing is left, the run ends as a limit stop
    // instead of starting again with 0.
    const std::uint64_t spent = cpu.cycles - start;
    if (spent >= limit) {
      stop = M6510_STOP_LIMIT;
      break;
    }
    cpu.cycle_limit = limit - spent;
    stop = m6510_run(cpu);
  }
  // cycle_limit is also the user's setting, which the loop may have lowered, so the full value has
  // to come back. The return condition and the history are for this run only.
  cpu.cycle_limit = limit;
  cpu.return_sp = -1;
  cpu.history = nullptr;
  *used = cpu.cycles - start;
  return stop;
}

std::string monitor_stopreport(const M6510& cpu, M6510Stop stop, std::uint64_t used,
                               int checkpoint) {
  return stop_lines(cpu, stop, checkpoint) + run_line(used);
}

void monitor_push(M6510& cpu, std::uint8_t value) {
  // The stack pointer is one byte, so the address stays within 0100 to 01FF; a push at SP 00
  // writes 0100 and leaves SP at FF.
  target_writebyte(kStack + cpu.sp, value);
  cpu.sp = static_cast<std::uint8_t>(cpu.sp - 1);
}

// The core stops once SP is above the value returned, so one less than sp means back to sp or
// higher: FD gives FC. The wider signed type leaves room for -1, which means no return condition.
std::int32_t monitor_returnsp(std::uint8_t sp) { return std::int32_t{sp} - 1; }

std::int32_t monitor_entercall(M6510& cpu, std::uint16_t address) {
  // Read before the two pushes below lower SP; afterwards it would describe a point inside the
  // call.
  const std::int32_t return_sp = monitor_returnsp(cpu.sp);
  // RTS adds 1 to the address it pulls. With PC at 1000 and SP at FD, 0F goes to 01FD and FF to
  // 01FC, SP becomes FB, and the RTS leads back to 1000. The high byte goes first because the
  // stack grows downwards and the low byte is pulled first.
  const auto back = static_cast<std::uint16_t>(cpu.pc - 1);
  monitor_push(cpu, static_cast<std::uint8_t>(back >> 8));
  monitor_push(cpu, static_cast<std::uint8_t>(back));
  cpu.pc = address;
  return return_sp;
}

int monitor_cmd_regs(MonitorState& state, MonitorWords) {
  monitor_write(state, regs_line(*state.cpu, false) + "\n");
  return MONITOR_OK;
}

int monitor_cmd_reg(MonitorState& state, MonitorWords args) {
  struct Assignment {
    const RegisterRow* row;
    std::uint32_t value;
  };
  std::vector<Assignment> assignments;
  std::vector<MonitorWord> words;
  // From here on each word is one assignment without blanks or commas, which lets the loop split
  // it at its first '='.
  if (assignment_words(state, args, &words) != MONITOR_OK) return MONITOR_ERROR;
  for (const MonitorWord& word : words) {
    const std::size_t equals = word.text.find('=');
    if (word.quoted || equals == std::string::npos)
      return monitor_error(state, "'%s' is not NAME=VALUE (pc, a, x, y, sp or p)",
                           monitor_shown(word.text).c_str());
    const std::string_view text = word.text;
    const RegisterRow* row = find_register(text.substr(0, equals));
    if (row == nullptr)
      return monitor_error(state, "unknown register '%s' (pc, a, x, y, sp or p)",
                           monitor_shown(text.substr(0, equals)).c_str());
    std::uint32_t value = 0;
    if (register_value(state, *row, text.substr(equals + 1), &value) != MONITOR_OK)
      return MONITOR_ERROR;
    assignments.push_back({row, value});
  }
  // Reached only when each word has passed, so an error leaves the registers as they were. The
  // values go in as written, and a register named twice ends with the later one.
  for (const Assignment& assignment : assignments)
    assignment.row->set(*state.cpu, assignment.value);
  return MONITOR_OK;
}

int monitor_cmd_reset(MonitorState& state, MonitorWords) {
  // Touches the core alone; the stopwatch, tune and chips that monitor_restartcpu also clears are
  // kept.
  m6510_reset(*state.cpu);
  return MONITOR_OK;
}

int monitor_cmd_step(MonitorState& state, MonitorWords args) {
  return step_over(state, args, false);
}

int monitor_cmd_next(MonitorState& state, MonitorWords args) {
  return step_over(state, args, true);
}

int monitor_cmd_go(MonitorState& state, MonitorWords args) {
  std::uint32_t address = 0;
  // The address is worked out before PC changes, so a bad one neither moves the core nor starts a
  // run.
  if (!args.empty() && monitor_address(state, args[0], &address) != MONITOR_OK)
    return MONITOR_ERROR;
  M6510& cpu = *state.cpu;
  if (!args.empty() && !cpu.jammed) cpu.pc = static_cast<std::uint16_t>(address);
  return run_reported(state, -1);
}

int monitor_cmd_call(MonitorState& state, MonitorWords args) {
  std::uint32_t address = 0;
  // One slot each for A, X and Y. The handler relies on args holding one to four words; a fifth
  // would write past the end.
  std::uint8_t values[3] = {};
  if (monitor_address(state, args[0], &address) != MONITOR_OK) return MONITOR_ERROR;
  if (address > 0xFFFF)
    return monitor_error(state, "'%s' lies above FFFF", monitor_shown(args[0].text).c_str());
  for (std::size_t i = 1; i < args.size(); ++i)
    if (monitor_byte(state, args[i], &values[i - 1]) != MONITOR_OK) return MONITOR_ERROR;
  M6510& cpu = *state.cpu;
  // The run ends at once with the jam report. Leaving here keeps the call from pushing an address
  // or changing registers on a core that cannot run.
  if (cpu.jammed) return run_reported(state, -1);
  // From SP 00 the second push would wrap to the top of the page, and monitor_returnsp would give
  // -1, so the run would have no return to stop at.
  if (cpu.sp == 0) return monitor_error(state, "SP is 00: no room for a return address");
  std::uint8_t* registers[3] = {&cpu.a, &cpu.x, &cpu.y};
  // Registers without an argument keep their values: call 1000 5 sets A alone.
  for (std::size_t i = 1; i < args.size(); ++i) *registers[i - 1] = values[i - 1];
  return run_reported(state, monitor_entercall(cpu, static_cast<std::uint16_t>(address)));
}

int monitor_cmd_ret(MonitorState& state, MonitorWords) {
  M6510& cpu = *state.cpu;
  // SP cannot rise above FF, so the return condition could not come true. A jammed core is let
  // through to get its usual report.
  if (!cpu.jammed && cpu.sp == 0xFF)
    return monitor_error(state, "SP is FF: the stack holds no return address");
  // SP itself is the mark here, not one less: inside a routine with SP at FB, the RTS raises it to
  // FD and the run stops.
  return run_reported(state, cpu.sp);
}

int monitor_cmd_until(MonitorState& state, MonitorWords args) {
  std::uint32_t address = 0;
  if (monitor_address(state, args[0], &address) != MONITOR_OK) return MONITOR_ERROR;
  if (address > 0xFFFF)
    return monitor_error(state, "'%s' lies above FFFF", monitor_shown(args[0].text).c_str());
  M6510& cpu = *state.cpu;
  const auto at = static_cast<std::uint16_t>(address);
  // Remembered before the breakpoint is set, so that one the user had placed at the same address
  // survives the run.
  const bool added = !m6510_isbreak(cpu, at);
  m6510_setbreak(cpu, at);
  state.run.run_to = at;
  const int result = run_reported(state, -1);
  // The target applies to this run alone; -1 stands for none.
  state.run.run_to = -1;
  if (added) m6510_clearbreak(cpu, at);
  return result;
}

int monitor_cmd_irq(MonitorState& state, MonitorWords) {
  return enter_interrupt(state, m6510_irq, "IRQ");
}

int monitor_cmd_nmi(MonitorState& state, MonitorWords) {
  return enter_interrupt(state, m6510_nmi, "NMI");
}

int monitor_cmd_limit(MonitorState& state, MonitorWords args) {
  M6510& cpu = *state.cpu;
  if (args.empty()) {
    monitor_write(state, cpu.cycle_limit == M6510_NOLIMIT
                             ? std::string("limit: none\n")
                             : "limit: " + std::to_string(cpu.cycle_limit) + " cycles\n");
    return MONITOR_OK;
  }
  std::uint32_t count = 0;
  if (monitor_count(state, args[0], &count) != MONITOR_OK) return MONITOR_ERROR;
  // A typed 0 means no limit and is stored as the largest value, since a 0 in the core would leave
  // a run no cycles at all.
  cpu.cycle_limit = count == 0 ? M6510_NOLIMIT : count;
  state.limit_set = true;
  return MONITOR_OK;
}

int monitor_cmd_stop(MonitorState& state, MonitorWords args) {
  if (args[0].quoted || !names_equal(args[0].text, "brk"))
    return monitor_error(state, "unknown stop condition '%s' (brk)",
                         monitor_shown(args[0].text).c_str());
  if (args.size() == 1) {
    monitor_write(state, state.run.stop_brk ? "stop brk: on\n" : "stop brk: off\n");
    return MONITOR_OK;
  }
  // A quoted "on" or "off" does not count as the keyword and ends in the error below.
  const bool on = !args[1].quoted && names_equal(args[1].text, "on");
  if (!on && (args[1].quoted || !names_equal(args[1].text, "off")))
    return monitor_error(state, "'%s' is not on or off", monitor_shown(args[1].text).c_str());
  state.run.stop_brk = on;
  return MONITOR_OK;
}

int monitor_cmd_sw(MonitorState& state, MonitorWords args) {
  const std::uint64_t cycles = state.cpu->cycles;
  if (!args.empty()) {
    if (args[0].quoted || !names_equal(args[0].text, "reset"))
      return monitor_error(state, "'%s' is not reset", monitor_shown(args[0].text).c_str());
    state.run.stopwatch = cycles;
    return MONITOR_OK;
  }
  // A reset of the registers can take the count below the stopwatch's start.
  const std::uint64_t since = cycles >= state.run.stopwatch ? cycles - state.run.stopwatch : cycles;
  monitor_write(state, "stopwatch: " + std::to_string(since) + " cycles\n");
  return MONITOR_OK;
}

int monitor_cmd_backtrace(MonitorState& state, MonitorWords) {
  const M6510& cpu = *state.cpu;
  SymbolAddressMap names;
  addrmap_build(&names, state.symbols);
  std::string out;
  int frame = 0;
  // Up the stack from its top: a return address whose byte before it ends
  // a JSR is taken for a frame, and its two bytes are passed over.
  for (std::uint32_t at = cpu.sp + 1u; at + 1 <= 0xFF;) {
    const auto back = static_cast<std::uint16_t>(target_readbyte(kStack + at) |
                                                 target_readbyte(kStack + at + 1) << 8);
    // A JSR is three bytes long and pushes the address of its last one: a JSR at 1000 leaves 1002,
    // and taking 2 away finds it again.
    const auto call = static_cast<std::uint16_t>(back - 2);
    if (target_readbyte(call) != kJsr) {
      // Pushed data may lie between return addresses, so the search moves up one byte, not two,
      // and tries the next pair.
      ++at;
      continue;
    }
    std::string listing;
    disasm_listing(call, call, &names, &listing);
    // The search starts before the final line end. What it finds closes a label line, which is cut
    // off so the frame stays on one line.
    const std::size_t label_end = listing.rfind('\n', listing.size() - 2);
    listing.erase(0, label_end == std::string::npos ? 0 : label_end + 1);
    char head[48];
    // An RTS that pulls the bytes at FC and FD leaves SP at FD, the place of the second byte.
    std::snprintf(head, sizeof head, "#%d (SP=%02X) ", frame++, unsigned(at + 1));
    out += head + listing;
    at += 2;
  }
  addrmap_release(&names);
  monitor_write(state, out.empty() ? "no JSR frames on the stack\n" : out);
  return MONITOR_OK;
}

int monitor_cmd_history(MonitorState& state, MonitorWords args) {
  MonitorRun& run = state.run;
  std::uint32_t count = kHistoryShown;
  if (!args.empty()) {
    const bool on = !args[0].quoted && names_equal(args[0].text, "on");
    if (on || (!args[0].quoted && names_equal(args[0].text, "off"))) {
      // Only the switch changes. Instructions recorded so far stay and can still be listed after
      // off.
      run.recording = on;
      return MONITOR_OK;
    }
    if (monitor_count(state, args[0], &count) != MONITOR_OK) return MONITOR_ERROR;
  }
  if (!run.recording && run.history.count == 0) {
    monitor_write(state, "no history (chis on records it)\n");
    return MONITOR_OK;
  }
  // The count goes on past the size of the ring, but only the last ring.size() entries still
  // exist. While nothing has run yet, this is 0 and the loop below never divides by an empty
  // ring's size.
  const std::uint64_t kept = std::min<std::uint64_t>(run.history.count, run.ring.size());
  const std::uint64_t shown = std::min<std::uint64_t>(count, kept);
  SymbolAddressMap names;
  addrmap_build(&names, state.symbols);
  std::string out;
  std::string listing;
  // In a ring of 8 with 10 recorded and 5 asked for, n goes from 5 to 9 and reads slots 5, 6, 7, 0
  // and 1, oldest first.
  for (std::uint64_t n = run.history.count - shown; n < run.history.count; ++n) {
    const M6510Trace& entry = run.ring[n % run.ring.size()];
    // A core made up only to carry the recorded registers into regs_line; the real one is not
    // touched.
    M6510 before{};
    before.pc = entry.pc;
    before.a = entry.a;
    before.x = entry.x;
    before.y = entry.y;
    before.sp = entry.sp;
    before.p = entry.p;
    before.cycles = entry.cycles;
    listing.clear();
    disasm_listing(entry.pc, entry.pc, nullptr, &listing);
    listing.pop_back();
    // No names were passed to the listing, so it has no label line and the padding can count from
    // its start, unlike in step_line.
    listing.resize(std::max(listing.size() + 1, kStepColumn), ' ');
    out += listing + regs_line(before, false) + "\n";
    if (out.size() >= kStepFlushSize) {
      monitor_write(state, out);
      out.clear();
    }
  }
  addrmap_release(&names);
  monitor_write(state, out);
  return MONITOR_OK;
}
