#include "cpu_commands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../cpu/m6510.h"
#include "../platform/charclass.h"
#include "../source/disassembler.h"
#include "../symbols/address_map.h"
#include "../target/target_access.h"

namespace {
constexpr std::uint8_t kJsr = 0x20;
constexpr std::uint16_t kStack = 0x0100;
constexpr std::size_t kStepColumn = 32;            // where a step line's registers begin
constexpr std::size_t kStepFlushSize = 64 * 1024;  // step output is written in pieces of this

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

// "stopped: REASON at $XXXX" and the register line.
std::string stop_lines(const M6510& cpu, M6510Stop stop) {
  char text[64];
  if (stop == M6510_STOP_WATCH) {
    std::snprintf(text, sizeof text, "stopped: %s %s $%04X at $%04X\n", m6510_stopnames[stop],
                  cpu.watch_hit_store ? "store" : "load", unsigned{cpu.watch_hit_address},
                  unsigned{cpu.pc});
  } else {
    std::snprintf(text, sizeof text, "stopped: %s at $%04X\n", m6510_stopnames[stop],
                  unsigned{cpu.pc});
  }
  return text + regs_line(cpu, false) + "\n";
}

std::string run_line(std::uint64_t used) { return "run: " + std::to_string(used) + " cycles\n"; }

// The step lines of one instruction: its dis line, decoded before it runs
// (the instruction may overwrite itself), and, once `run` has run it, the
// register line from "A=" on.
template <typename Run>
void step_line(M6510& cpu, SymbolAddressMap* names, std::string* listing, std::string* out,
               Run run) {
  listing->clear();
  disasm_listing(cpu.pc, cpu.pc, names, listing);
  listing->pop_back();  // its line end
  const std::size_t label_end = listing->rfind('\n');
  const std::size_t begin = label_end == std::string::npos ? 0 : label_end + 1;
  run();
  listing->resize(std::max(listing->size() + 1, begin + kStepColumn), ' ');
  *out += *listing;
  *out += regs_line(cpu, true);
  *out += '\n';
}

// The runs of step and next: N instructions, a JSR run to its return when
// `over` is set.
int step_over(MonitorState& state, MonitorWords args, bool over) {
  std::uint32_t count = 1;
  if (!args.empty() && monitor_count(state, args[0], &count) != MONITOR_OK) return MONITOR_ERROR;
  M6510& cpu = *state.cpu;
  const std::uint64_t start = cpu.cycles;
  if (cpu.jammed) {
    monitor_write(
        state, over ? monitor_stopreport(cpu, M6510_STOP_JAM, 0) : stop_lines(cpu, M6510_STOP_JAM));
    return MONITOR_OK;
  }
  SymbolAddressMap names;
  addrmap_build(&names, state.symbols);
  std::string out;
  std::string listing;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (cpu.interrupt != nullptr && *cpu.interrupt != 0) {
      out += stop_lines(cpu, M6510_STOP_INTERRUPT);
      break;
    }
    const std::int32_t return_sp = monitor_returnsp(cpu.sp);
    if (over && target_readbyte(cpu.pc) == kJsr && return_sp >= 0) {
      std::uint64_t used = 0;
      M6510Stop stop = M6510_STOP_RETURN;
      step_line(cpu, &names, &listing, &out,
                [&] { stop = monitor_runcpu(state, return_sp, &used); });
      if (stop != M6510_STOP_RETURN) {
        out += monitor_stopreport(cpu, stop, cpu.cycles - start);
        addrmap_release(&names);
        monitor_write(state, out);
        return MONITOR_OK;
      }
    } else {
      step_line(cpu, &names, &listing, &out, [&] { m6510_step(cpu); });
    }
    if (cpu.jammed) {
      out += over ? monitor_stopreport(cpu, M6510_STOP_JAM, cpu.cycles - start)
                  : stop_lines(cpu, M6510_STOP_JAM);
      break;
    }
    if (out.size() >= kStepFlushSize) {
      monitor_write(state, out);
      out.clear();
    }
  }
  if (over && !cpu.jammed) out += run_line(cpu.cycles - start);
  addrmap_release(&names);
  monitor_write(state, out);
  return MONITOR_OK;
}

// A run of the command's own, reported: go, call, ret, until.
int run_reported(MonitorState& state, std::int32_t return_sp) {
  std::uint64_t used = 0;
  const M6510Stop stop = monitor_runcpu(state, return_sp, &used);
  monitor_write(state, monitor_stopreport(*state.cpu, stop, used));
  return MONITOR_OK;
}

int enter_interrupt(MonitorState& state, int (*enter)(M6510&), const char* name) {
  M6510& cpu = *state.cpu;
  if (cpu.jammed)
    return monitor_error(state, "the 6510 is jammed: %s not taken (reset clears it)", name);
  if (enter(cpu) == 0) return monitor_error(state, "%s not taken: I is set", name);
  monitor_write(state, regs_line(cpu, false) + "\n");
  return MONITOR_OK;
}

// Sets the core's watch bits from the session's watches.
void apply_watches(MonitorState& state) {
  M6510& cpu = *state.cpu;
  std::fill(std::begin(cpu.watch_load), std::end(cpu.watch_load), std::uint8_t{0});
  std::fill(std::begin(cpu.watch_store), std::end(cpu.watch_store), std::uint8_t{0});
  for (const MonitorWatch& watch : state.run.watches) {
    for (std::uint32_t at = watch.first; at <= watch.last; ++at) {
      const auto bit = static_cast<std::uint8_t>(1u << (at & 7));
      if (watch.load) cpu.watch_load[at / 8] |= bit;
      if (watch.store) cpu.watch_store[at / 8] |= bit;
    }
  }
}

// A watch written as the command that sets it.
std::string watch_text(const MonitorWatch& watch) {
  char text[32];
  const char* kind = watch.load && watch.store ? "" : watch.load ? "load " : "store ";
  if (watch.first == watch.last) {
    std::snprintf(text, sizeof text, "watch %s%04X\n", kind, unsigned{watch.first});
  } else {
    std::snprintf(text, sizeof text, "watch %s%04X %04X\n", kind, unsigned{watch.first},
                  unsigned{watch.last});
  }
  return text;
}

// The value of one NAME=VALUE word, checked against its register.
int register_value(MonitorState& state, const RegisterRow& row, std::string_view text,
                   std::uint32_t* value) {
  const std::string kind = std::string("'%s' is not a hexadecimal value for ") + row.shown;
  if (monitor_value(state, {std::string(text), false}, value, kind.c_str()) != MONITOR_OK)
    return MONITOR_ERROR;
  if (*value > row.largest)
    return monitor_error(state, "'%s' is too wide for %s (%s to %X)", monitor_shown(text).c_str(),
                         row.shown, row.largest > 0xFF ? "0000" : "00", row.largest);
  return MONITOR_OK;
}
}  // namespace

void monitor_restartcpu(MonitorState& state) {
  M6510& cpu = *state.cpu;
  m6510_poweron(cpu);
  if (m6510_checkmachine() == 0) m6510_reset(cpu);
  cpu.cycles = 0;
  state.run.stopwatch = 0;
  state.run.tune = MonitorTune{};
  state.run.chips = C64Chips{};
}

M6510Stop monitor_runcpu(MonitorState& state, std::int32_t return_sp, std::uint64_t* used) {
  M6510& cpu = *state.cpu;
  cpu.stop_brk = state.run.stop_brk;
  cpu.watching = !state.run.watches.empty();
  cpu.return_sp = return_sp;
  const std::uint64_t start = cpu.cycles;
  const M6510Stop stop = m6510_run(cpu);
  cpu.return_sp = -1;
  *used = cpu.cycles - start;
  return stop;
}

std::string monitor_stopreport(const M6510& cpu, M6510Stop stop, std::uint64_t used) {
  return stop_lines(cpu, stop) + run_line(used);
}

void monitor_push(M6510& cpu, std::uint8_t value) {
  target_writebyte(kStack + cpu.sp, value);
  cpu.sp = static_cast<std::uint8_t>(cpu.sp - 1);
}

std::int32_t monitor_returnsp(std::uint8_t sp) { return std::int32_t{sp} - 1; }

std::int32_t monitor_entercall(M6510& cpu, std::uint16_t address) {
  const std::int32_t return_sp = monitor_returnsp(cpu.sp);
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
  for (const MonitorWord& word : args) {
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
  for (const Assignment& assignment : assignments)
    assignment.row->set(*state.cpu, assignment.value);
  return MONITOR_OK;
}

int monitor_cmd_reset(MonitorState& state, MonitorWords) {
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
  if (!args.empty() && monitor_address(state, args[0], &address) != MONITOR_OK)
    return MONITOR_ERROR;
  M6510& cpu = *state.cpu;
  if (!args.empty() && !cpu.jammed) cpu.pc = static_cast<std::uint16_t>(address);
  return run_reported(state, -1);
}

int monitor_cmd_call(MonitorState& state, MonitorWords args) {
  std::uint32_t address = 0;
  std::uint8_t values[3] = {};
  if (monitor_address(state, args[0], &address) != MONITOR_OK) return MONITOR_ERROR;
  if (address > 0xFFFF)
    return monitor_error(state, "'%s' lies above FFFF", monitor_shown(args[0].text).c_str());
  for (std::size_t i = 1; i < args.size(); ++i)
    if (monitor_byte(state, args[i], &values[i - 1]) != MONITOR_OK) return MONITOR_ERROR;
  M6510& cpu = *state.cpu;
  if (cpu.jammed) return run_reported(state, -1);
  if (cpu.sp == 0) return monitor_error(state, "SP is 00: no room for a return address");
  std::uint8_t* registers[3] = {&cpu.a, &cpu.x, &cpu.y};
  for (std::size_t i = 1; i < args.size(); ++i) *registers[i - 1] = values[i - 1];
  return run_reported(state, monitor_entercall(cpu, static_cast<std::uint16_t>(address)));
}

int monitor_cmd_ret(MonitorState& state, MonitorWords) {
  M6510& cpu = *state.cpu;
  if (!cpu.jammed && cpu.sp == 0xFF)
    return monitor_error(state, "SP is FF: the stack holds no return address");
  return run_reported(state, cpu.sp);
}

int monitor_cmd_until(MonitorState& state, MonitorWords args) {
  std::uint32_t address = 0;
  if (monitor_address(state, args[0], &address) != MONITOR_OK) return MONITOR_ERROR;
  if (address > 0xFFFF)
    return monitor_error(state, "'%s' lies above FFFF", monitor_shown(args[0].text).c_str());
  M6510& cpu = *state.cpu;
  const auto at = static_cast<std::uint16_t>(address);
  const bool added = !m6510_isbreak(cpu, at);
  m6510_setbreak(cpu, at);
  const int result = run_reported(state, -1);
  if (added) m6510_clearbreak(cpu, at);
  return result;
}

int monitor_cmd_irq(MonitorState& state, MonitorWords) {
  return enter_interrupt(state, m6510_irq, "IRQ");
}

int monitor_cmd_nmi(MonitorState& state, MonitorWords) {
  return enter_interrupt(state, m6510_nmi, "NMI");
}

int monitor_cmd_break(MonitorState& state, MonitorWords args) {
  std::uint32_t address = 0;
  if (monitor_address(state, args[0], &address) != MONITOR_OK) return MONITOR_ERROR;
  m6510_setbreak(*state.cpu, static_cast<std::uint16_t>(address));
  return MONITOR_OK;
}

int monitor_cmd_delete(MonitorState& state, MonitorWords args) {
  if (!args[0].quoted && names_equal(args[0].text, "all")) {
    m6510_clearbreaks(*state.cpu);
    return MONITOR_OK;
  }
  std::uint32_t address = 0;
  if (monitor_address(state, args[0], &address) != MONITOR_OK) return MONITOR_ERROR;
  const auto at = static_cast<std::uint16_t>(address);
  if (!m6510_isbreak(*state.cpu, at))
    return monitor_error(state, "no breakpoint at %s", monitor_hexaddress(at).c_str());
  m6510_clearbreak(*state.cpu, at);
  return MONITOR_OK;
}

int monitor_cmd_breaks(MonitorState& state, MonitorWords) {
  std::string out;
  for (std::int32_t at = m6510_nextbreak(*state.cpu, 0); at >= 0;
       at = m6510_nextbreak(*state.cpu, static_cast<std::uint32_t>(at) + 1))
    out += monitor_hexaddress(static_cast<std::uint32_t>(at)) + "\n";
  monitor_write(state, out.empty() ? "no breakpoints\n" : out);
  return MONITOR_OK;
}

int monitor_cmd_limit(MonitorState& state, MonitorWords args) {
  std::uint32_t count = 0;
  if (monitor_count(state, args[0], &count) != MONITOR_OK) return MONITOR_ERROR;
  state.cpu->cycle_limit = count;
  return MONITOR_OK;
}

int monitor_cmd_watch(MonitorState& state, MonitorWords args) {
  MonitorWatch watch{0, 0, true, true};
  std::size_t at = 0;
  if (!args[0].quoted &&
      (names_equal(args[0].text, "load") || names_equal(args[0].text, "store"))) {
    watch.load = names_equal(args[0].text, "load");
    watch.store = !watch.load;
    at = 1;
  }
  const std::size_t left = args.size() - at;
  if (left == 0 || left > 2) return monitor_error(state, "usage: watch [load|store] ADDR [END]");
  std::uint32_t first = 0;
  std::uint32_t last = 0;
  if (left == 2) {
    if (monitor_range(state, args[at], args[at + 1], &first, &last) != MONITOR_OK)
      return MONITOR_ERROR;
  } else {
    if (monitor_address(state, args[at], &first) != MONITOR_OK) return MONITOR_ERROR;
    last = first;
  }
  if (last > 0xFFFF)
    return monitor_error(state, "'%s' lies above FFFF", monitor_shown(args.back().text).c_str());
  watch.first = static_cast<std::uint16_t>(first);
  watch.last = static_cast<std::uint16_t>(last);
  state.run.watches.push_back(watch);
  apply_watches(state);
  return MONITOR_OK;
}

int monitor_cmd_unwatch(MonitorState& state, MonitorWords args) {
  std::vector<MonitorWatch>& watches = state.run.watches;
  if (args.empty()) {
    watches.clear();
  } else {
    std::uint32_t address = 0;
    if (monitor_address(state, args[0], &address) != MONITOR_OK) return MONITOR_ERROR;
    const auto holds = [address](const MonitorWatch& w) {
      return address >= w.first && address <= w.last;
    };
    if (std::erase_if(watches, holds) == 0)
      return monitor_error(state, "no watch holds %s", monitor_hexaddress(address).c_str());
  }
  apply_watches(state);
  return MONITOR_OK;
}

int monitor_cmd_watches(MonitorState& state, MonitorWords) {
  std::string out;
  for (const MonitorWatch& watch : state.run.watches) out += watch_text(watch);
  monitor_write(state, out.empty() ? "no watches\n" : out);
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
