#include "redod/monitor/cpu_commands.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "redod/cpu/m6510.h"
#include "redod/platform/charclass.h"
#include "redod/source/disassembler.h"
#include "redod/symbols/address_map.h"

namespace {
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
std::string stop_report(const M6510& cpu, M6510Stop stop) {
  char text[48];
  std::snprintf(text, sizeof text, "stopped: %s at $%04X\n", m6510_stopnames[stop],
                unsigned{cpu.pc});
  return text + regs_line(cpu, false) + "\n";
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
  std::uint32_t count = 1;
  if (!args.empty() && monitor_count(state, args[0], &count) != MONITOR_OK) return MONITOR_ERROR;
  M6510& cpu = *state.cpu;
  if (cpu.jammed) {
    monitor_write(state, stop_report(cpu, M6510_STOP_JAM));
    return MONITOR_OK;
  }
  SymbolAddressMap names;
  addrmap_build(&names, state.symbols);
  std::string out;
  std::string listing;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (cpu.interrupt != nullptr && *cpu.interrupt != 0) {
      out += stop_report(cpu, M6510_STOP_INTERRUPT);
      break;
    }
    // Decoded before it runs, since the instruction may overwrite itself.
    listing.clear();
    disasm_listing(cpu.pc, cpu.pc, &names, &listing);
    listing.pop_back();  // its line end
    const std::size_t label_end = listing.rfind('\n');
    const std::size_t begin = label_end == std::string::npos ? 0 : label_end + 1;
    m6510_step(cpu);
    listing.resize(std::max(listing.size() + 1, begin + kStepColumn), ' ');
    out += listing;
    out += regs_line(cpu, true);
    out += '\n';
    if (cpu.jammed) {
      out += stop_report(cpu, M6510_STOP_JAM);
      break;
    }
    if (out.size() >= kStepFlushSize) {
      monitor_write(state, out);
      out.clear();
    }
  }
  addrmap_release(&names);
  monitor_write(state, out);
  return MONITOR_OK;
}

int monitor_cmd_go(MonitorState& state, MonitorWords args) {
  std::uint32_t address = 0;
  if (!args.empty() && monitor_address(state, args[0], &address) != MONITOR_OK)
    return MONITOR_ERROR;
  M6510& cpu = *state.cpu;
  if (!args.empty() && !cpu.jammed) cpu.pc = static_cast<std::uint16_t>(address);
  const M6510Stop stop = m6510_run(cpu);
  monitor_write(state, stop_report(cpu, stop));
  return MONITOR_OK;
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
