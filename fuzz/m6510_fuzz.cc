// Arbitrary code and registers run by the 6510 core twice, through the c64
// buffer and through the byte path of the target access layer: both runs must
// stop for the same reason with the same registers, cycles and memory. Then
// the core steps through the same code beside an interpreter of its own
// (fuzz/m6510_oracle.h), as long as the instructions are documented ones and
// within the cycle limit: each step must take the same cycles and leave the
// same registers, and memory must end the same.
//
// Input: 2 bytes PC, then A, X, Y, SP, P, 1 byte cycle limit (in 16s), 2
// bytes breakpoint address; the rest is placed in memory from PC on.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "../cpu/m6510.h"
#include "../frontend/settings.h"
#include "../target/memory_simulator.h"
#include "m6510_oracle.h"

namespace {
constexpr std::size_t HEADER = 10;

bool same(const M6510& a, const M6510& b) {
  return a.pc == b.pc && a.a == b.a && a.x == b.x && a.y == b.y && a.sp == b.sp && a.p == b.p &&
         a.cycles == b.cycles && a.jammed == b.jammed;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < HEADER) return 0;
  machine_id = MACHINE_C64;
  target_simulator = TARGET_SIMULATOR;
  static const bool ready = c64_init() == 0;
  if (!ready) return 0;

  static M6510 start;
  start = M6510{};
  m6510_poweron(start);
  start.pc = static_cast<std::uint16_t>(data[0] | data[1] << 8);
  start.a = data[2];
  start.x = data[3];
  start.y = data[4];
  start.sp = data[5];
  m6510_setp(start, data[6]);
  start.cycle_limit = 16u * data[7] + 1;
  m6510_setbreak(start, static_cast<std::uint16_t>(data[8] | data[9] << 8));

  static std::vector<std::uint8_t> image(0x10000);
  std::memset(image.data(), 0, image.size());
  for (std::size_t i = HEADER; i < size && i - HEADER < image.size(); ++i)
    image[(start.pc + i - HEADER) & 0xFFFF] = data[i];

  static M6510 fast, slow;
  fast = start;
  std::memcpy(c64_memory[0], image.data(), image.size());
  const M6510Stop fast_stop = m6510_run(fast);
  static std::vector<std::uint8_t> after(0x10000);
  std::memcpy(after.data(), c64_memory[0], after.size());

  slow = start;
  slow.byte_path = true;
  std::memcpy(c64_memory[0], image.data(), image.size());
  const M6510Stop slow_stop = m6510_run(slow);

  if (fast_stop != slow_stop || !same(fast, slow) ||
      std::memcmp(after.data(), c64_memory[0], after.size()) != 0)
    std::abort();
  if (fast_stop == M6510_STOP_LIMIT && fast.cycles - start.cycles < start.cycle_limit) std::abort();
  if (fast_stop == M6510_STOP_BREAKPOINT && !m6510_isbreak(fast, fast.pc)) std::abort();
  if (fast_stop == M6510_STOP_JAM && !fast.jammed) std::abort();

  static OracleCpu model;
  model.a = start.a;
  model.x = start.x;
  model.y = start.y;
  model.sp = start.sp;
  model.p = start.p;
  model.pc = start.pc;
  std::memcpy(model.memory.data(), image.data(), image.size());
  static M6510 stepped;
  stepped = start;
  stepped.byte_path = false;
  std::memcpy(c64_memory[0], image.data(), image.size());
  oracle::Machine interpreter(model);
  for (std::uint64_t spent = 0; spent < start.cycle_limit;) {
    if (!oracle::documented(model.memory[model.pc])) break;
    const int expected = interpreter.step();
    const int cycles = m6510_step(stepped);
    if (cycles != expected || stepped.pc != model.pc || stepped.a != model.a ||
        stepped.x != model.x || stepped.y != model.y || stepped.sp != model.sp ||
        stepped.p != model.p)
      std::abort();
    spent += static_cast<std::uint64_t>(cycles);
  }
  if (std::memcmp(model.memory.data(), c64_memory[0], model.memory.size()) != 0) std::abort();
  return 0;
}
