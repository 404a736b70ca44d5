// Arbitrary bytes as a monitor script on a c64, with a few files to load in
// the working directory (run.sh gives each target a scratch one). Every
// command that is refused must leave memory, the symbol table and the
// processor (registers, breakpoints, cycle limit) as they were.
//
// Lines that switch the machine are dropped, since a 32-bit machine makes
// a single command cover gigabytes; so are lines holding '/', which keeps
// every file the script writes inside the working directory. The processor
// runs at most kMaxCycles cycles a go (a larger limit is cut back after the
// command that set it), step (and z) lines with counts of five digits or
// more are dropped, and so are next (and n) and sid lines (whose every JSR or
// frame is a run) with counts of three digits, so that no input runs for
// seconds. fuzz/monitor_script_fuzz.dict holds the command names, short
// names, keywords and expression operators.
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "redod/cpu/m6510.h"
#include "redod/monitor/monitor.h"
#include "redod/target/memory_simulator.h"

namespace {

constexpr std::uint64_t kMaxCycles = 100000;

void put(const char* name, std::string_view content) {
  std::FILE* file = std::fopen(name, "wb");
  if (file == nullptr) return;
  std::fwrite(content.data(), 1, content.size(), file);
  std::fclose(file);
}

// The files a script may name, written once into the working directory.
void write_files() {
  static const bool written = [] {
    put("demo.prg", std::string_view("\x01\x08\xA9\x00\x85\xFB\x4C\x0D\x08\x02\x60", 11));
    put("demo.lbl", "al C:0801 .start\nal C:00fb .ptr\njunk\nal 080D .loop:inner\n");
    std::string sid(0x7C, '\0');
    sid.replace(0, 4, "PSID");
    sid[5] = 2;
    sid[7] = 0x7C;
    sid[10] = 0x10;
    sid[12] = 0x10;
    sid[13] = 0x03;
    put("tune.sid", sid + std::string("\x00\x10\x60\xEE\x20\xD0\x60", 7));
    put("c64.ini",
        "[labels]\nnum=1\nn0=0,0x0801,basic,\n[registers]\nnum=1\nn0=0,0xd020,border,x\n"
        "[datazones]\nnum=1\nn0=0,0x0400,0x07e7,screen,s\n[syscalls]\n");
    put("broken.ini", "[labels]\nnum=1\nn0=0,0x0801,lost,\n");
    put("kernal.map", "#\r\n0x0000ffd2=chrout\r\n0x0000d000l0x0000d02e\r\n0xffffffff\r\n");
    put("cut.map", "#\r\n0x00000801=cut");
    return true;
  }();
  (void)written;
}

std::size_t count_records(const SymbolFile* file) {
  std::size_t count = 0;
  for (const Symbol* s = file->symbols; s != nullptr; s = s->prev) ++count;
  for (const DataZone* z = file->zones; z != nullptr; z = z->prev) ++count;
  return count;
}

// The c64's 64 KiB as the simulator holds them.
std::string memory() {
  return std::string(reinterpret_cast<const char*>(c64_memory[0]), C64_MAINSIZE);
}

bool dropped(std::string_view line) {
  if (line.find('/') != std::string_view::npos) return true;
  const std::size_t first = line.find_first_not_of(" \t\v\f\"");
  if (first == std::string_view::npos) return false;
  std::string word;
  for (std::size_t i = first; i < line.size() && word.size() < 8; ++i)
    word += static_cast<char>(line[i] | 0x20);
  if (word.starts_with("machine")) return true;
  std::size_t most = 0;  // the digits of a count that make the line too long to run
  const bool short_step = word.starts_with("z ") || word.starts_with("z\t");
  const bool short_next = word.starts_with("n ") || word.starts_with("n\t");
  if (word.starts_with("step") || short_step) {
    most = 5;
  } else if (word.starts_with("next") || short_next || word.starts_with("sid")) {
    most = 3;
  } else {
    return false;
  }
  std::size_t digits = 0;
  for (char c : line) {
    digits = c >= '0' && c <= '9' ? digits + 1 : 0;
    if (digits == most) return true;
  }
  return false;
}

// What a refused command must leave as it was of the processor.
std::string processor(const M6510& cpu) {
  std::string text(reinterpret_cast<const char*>(cpu.breakpoints), sizeof cpu.breakpoints);
  for (std::uint64_t value : {std::uint64_t{cpu.a}, std::uint64_t{cpu.x}, std::uint64_t{cpu.y},
                              std::uint64_t{cpu.sp}, std::uint64_t{cpu.p}, std::uint64_t{cpu.pc},
                              cpu.cycles, std::uint64_t{cpu.jammed}, cpu.cycle_limit})
    text += std::to_string(value) + ",";
  return text;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz_trap_exits();
  fuzz_quiet_output();
  write_files();
  if (size > 4096) return 0;
  static std::FILE* sink = std::fopen("/dev/null", "w");
  MonitorState state;
  state.out = sink;
  state.err = sink;
  MonitorSetup setup;
  setup.config = MonitorConfig::none;
  setup.max_cycles = kMaxCycles;
  if (monitor_start(state, setup, "") != 0) __builtin_trap();
  state.where = "fuzz";

  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  while (at <= script.size()) {
    std::size_t end = script.find_first_of("\n\r", at);
    if (end == std::string_view::npos) end = script.size();
    const std::string_view line = script.substr(at, end - at);
    at = end + 1;
    ++state.line;
    if (dropped(line)) continue;
    const std::string before = memory();
    const std::size_t records = count_records(state.symbols);
    const std::string registers = processor(*state.cpu);
    const int result = monitor_command(state, line);
    if (result == MONITOR_QUIT) break;
    if (result == MONITOR_ERROR && (memory() != before || count_records(state.symbols) != records ||
                                    processor(*state.cpu) != registers))
      __builtin_trap();
    if (state.cpu->cycle_limit > kMaxCycles) state.cpu->cycle_limit = kMaxCycles;
  }
  monitor_stop(state);
  return 0;
}
