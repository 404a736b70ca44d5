// Speed of the 6510 core in emulated cycles per second, on the mixed loop of
// bench/cpu_loop.s, through the c64 buffer and through the byte path of the
// target access layer, and one instruction at a time as a monitor steps.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>

#include "redod/cpu/m6510.h"
#include "redod/frontend/settings.h"
#include "redod/target/memory_simulator.h"

namespace {

// bench/cpu_loop.s assembled for $1000 with OUTER = 16 (16 passes of 256
// rounds, 360,559 cycles):
//   cl65 -t none --asm-define OUTER=16 -o loop.bin bench/cpu_loop.s
// It ends in the trap at $1058.
constexpr std::uint8_t kLoop[] = {
    0xa9, 0x00, 0x85, 0x82, 0x85, 0x83, 0xa8, 0x99, 0x00, 0x30, 0x99, 0x00, 0x31, 0xc8,
    0xd0, 0xf7, 0xa9, 0x00, 0x85, 0x84, 0xa9, 0x30, 0x85, 0x85, 0xa9, 0x10, 0x85, 0x80,
    0xa9, 0x00, 0x85, 0x81, 0xa0, 0x00, 0xb9, 0x00, 0x30, 0x18, 0x69, 0x03, 0x99, 0x00,
    0x30, 0x45, 0x82, 0x85, 0x82, 0x0a, 0x26, 0x83, 0xb1, 0x84, 0x29, 0x7f, 0x05, 0x83,
    0xaa, 0xfe, 0x00, 0x31, 0x20, 0x5b, 0x10, 0x48, 0x68, 0xc9, 0x40, 0x90, 0x02, 0xe9,
    0x20, 0xc8, 0xd0, 0xd8, 0xa5, 0x80, 0xd0, 0x02, 0xc6, 0x81, 0xc6, 0x80, 0xa5, 0x80,
    0x05, 0x81, 0xd0, 0xc8, 0x4c, 0x58, 0x10, 0x46, 0x83, 0x66, 0x82, 0x24, 0x82, 0x60,
};
constexpr std::uint16_t kLoopAt = 0x1000;
constexpr std::uint16_t kLoopEnd = 0x1058;

struct C64 {
  C64() {
    machine_id = MACHINE_C64;
    target_simulator = TARGET_SIMULATOR;
    if (c64_init() != 0) std::abort();
    std::uint32_t at = kLoopAt;
    for (std::uint8_t byte : kLoop) simulator_writebyte(at++, byte);
  }
  ~C64() {
    c64_deinit();
    machine_id = 0;
    target_simulator = 0;
  }
};

void report_cycles(benchmark::State& state, std::uint64_t cycles) {
  state.counters["cycles/s"] =
      benchmark::Counter(static_cast<double>(cycles), benchmark::Counter::kIsRate);
}

void run_loop(benchmark::State& state, bool byte_path, bool with_break) {
  C64 c64;
  static M6510 cpu{};
  m6510_clearbreaks(cpu);
  if (with_break) m6510_setbreak(cpu, 0xFFF0);  // never reached: only the check costs
  cpu.byte_path = byte_path;
  std::uint64_t cycles = 0;
  for (auto _ : state) {
    m6510_poweron(cpu);
    cpu.pc = kLoopAt;
    cpu.sp = 0xFD;
    if (m6510_run(cpu) != M6510_STOP_TRAP || cpu.pc != kLoopEnd || cpu.cycles != 360559)
      std::abort();
    cycles += cpu.cycles;
  }
  report_cycles(state, cycles);
}

void BM_RunMixedLoop(benchmark::State& state) { run_loop(state, false, false); }
BENCHMARK(BM_RunMixedLoop)->Unit(benchmark::kMicrosecond);

void BM_RunMixedLoopWithBreakpoint(benchmark::State& state) { run_loop(state, false, true); }
BENCHMARK(BM_RunMixedLoopWithBreakpoint)->Unit(benchmark::kMicrosecond);

void BM_RunMixedLoopBytePath(benchmark::State& state) { run_loop(state, true, false); }
BENCHMARK(BM_RunMixedLoopBytePath)->Unit(benchmark::kMicrosecond);

void BM_StepMixedLoop(benchmark::State& state) {
  C64 c64;
  static M6510 cpu{};
  std::uint64_t cycles = 0;
  for (auto _ : state) {
    m6510_poweron(cpu);
    cpu.pc = kLoopAt;
    cpu.sp = 0xFD;
    while (cpu.pc != kLoopEnd) m6510_step(cpu);
    cycles += cpu.cycles;
  }
  report_cycles(state, cycles);
}
BENCHMARK(BM_StepMixedLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
