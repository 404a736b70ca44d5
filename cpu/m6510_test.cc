/*
 * Checks the behaviour of the 6510 core around its instructions: power-on, reset, interrupts, the
 * reasons a run stops and their precedence, the history ring, the text formatters and the two
 * paths to memory. Most tests place machine code in the simulated memory, set the registers in an
 * M6510 record, call m6510_step or m6510_run, and compare the one-line register text, which
 * includes the cycle count. The run and watch cases are tables fed to parameterised tests. Memory,
 * machine_id and target_simulator are globals outside the record, so comparing two runs means
 * loading the same image again before each.
 */
#include "m6510.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../frontend/settings.h"
#include "../target/memory_simulator.h"
#include "m6510_test.h"

namespace {

using Cpu = C64Test;

// Fills memory images quickly and the same way on every run.
struct Random {
  // Must start nonzero: zero shifted and XORed with itself stays zero, so the generator would
  // return nothing else.
  std::uint64_t state;
  // One xorshift step. The state is also the result, so equal seeds give equal sequences and a
  // failing round can be repeated.
  std::uint64_t next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  // Takes bits 32 to 39 of a fresh word; each call uses up a whole step of the sequence, so adding
  // or reordering calls changes all later values.
  std::uint8_t byte() { return static_cast<std::uint8_t>(next() >> 32); }
  // Copies eight bytes at a time with no shorter last piece, so the image size must be a multiple
  // of 8; otherwise the last memcpy would write past the end. The images here are 0x10000 bytes.
  void fill(std::vector<std::uint8_t>& image) {
    for (std::size_t i = 0; i < image.size(); i += 8) {
      const std::uint64_t word = next();
      std::memcpy(&image[i], &word, 8);
    }
  }
};

// Reset lowers SP by three, from $00 through the wrap to $FD, as if it pushed PC and P, but stores
// nothing. It also sets I, loads PC from $FFFC and counts 7 cycles.
TEST_F(Cpu, PowerOnThenResetGiveTheStartingState) {
  EXPECT_EQ(regs(cpu), "PC=0000 A=00 X=00 Y=00 SP=00 P=20 ..-..... CYC=0");
  EXPECT_FALSE(cpu.jammed);
  poke(0xFFFC, {0x00, 0xE0});
  m6510_reset(cpu);
  EXPECT_EQ(regs(cpu), "PC=E000 A=00 X=00 Y=00 SP=FD P=24 ..-..I.. CYC=7");
  // Covers the whole stack page, so a push would be found wherever SP had pointed.
  for (std::uint32_t a = 0x100; a <= 0x1FF; ++a) ASSERT_EQ(peek(a), 0) << "reset wrote the stack";
}

// The flags start as $A9 (N, bit 5, D, C) and reset adds only I, giving $AD. SP $01 less three
// wraps to $FE, and the 7 cycles are added to the 100 already counted rather than replacing them.
TEST_F(Cpu, ResetKeepsRegistersAndDecimalAndEndsAJam) {
  poke(0xFFFC, {0x34, 0x12});
  poke(0x1000, {0x02});
  cpu.a = 0x11;
  cpu.x = 0x22;
  cpu.y = 0x33;
  cpu.sp = 0x01;
  cpu.p = M6510_FLAG_U | M6510_FLAG_D | M6510_FLAG_C | M6510_FLAG_N;
  cpu.pc = 0x1000;
  cpu.cycles = 100;
  // Opcode $02 jams the core: the step reports 0 cycles, which tells it apart from an executed
  // instruction.
  ASSERT_EQ(m6510_step(cpu), 0);
  ASSERT_TRUE(cpu.jammed);
  m6510_reset(cpu);
  EXPECT_EQ(regs(cpu), "PC=1234 A=11 X=22 Y=33 SP=FE P=AD N.-.DI.C CYC=107");
  EXPECT_FALSE(cpu.jammed);
}

TEST_F(Cpu, InterruptsPushWithBClearAndTakeTheirVectors) {
  poke(0xFFFA, {0x00, 0x90});  // NMI
  poke(0xFFFE, {0x00, 0xA0});  // IRQ
  cpu.pc = 0x1234;
  cpu.sp = 0xFD;
  cpu.p = M6510_FLAG_U | M6510_FLAG_D | M6510_FLAG_C;
  EXPECT_EQ(m6510_irq(cpu), 7);
  EXPECT_EQ(regs(cpu), "PC=A000 A=00 X=00 Y=00 SP=FA P=2D ..-.DI.C CYC=7");
  EXPECT_EQ(peek(0x1FD), 0x12);
  EXPECT_EQ(peek(0x1FC), 0x34);
  EXPECT_EQ(peek(0x1FB), 0x29);  // B clear, bit 5 set

  // I is now set: IRQ is ignored, NMI is not.
  EXPECT_EQ(m6510_irq(cpu), 0);
  EXPECT_EQ(regs(cpu), "PC=A000 A=00 X=00 Y=00 SP=FA P=2D ..-.DI.C CYC=7");
  EXPECT_EQ(m6510_nmi(cpu), 7);
  EXPECT_EQ(regs(cpu), "PC=9000 A=00 X=00 Y=00 SP=F7 P=2D ..-.DI.C CYC=14");
  // The NMI pushes the address of the IRQ handler, $A000, which had not run an instruction yet.
  EXPECT_EQ(peek(0x1FA), 0xA0);
  EXPECT_EQ(peek(0x1F9), 0x00);
  EXPECT_EQ(peek(0x1F8), 0x2D);

  // RTI at the NMI handler returns to the IRQ handler with its flags.
  poke(0x9000, {0x40});
  EXPECT_EQ(m6510_step(cpu), 6);
  EXPECT_EQ(regs(cpu), "PC=A000 A=00 X=00 Y=00 SP=FA P=2D ..-.DI.C CYC=20");
}

// PC stays on the jamming opcode at $1002, and only the 2 cycles of the LDA before it are counted.
// Further runs, steps and both interrupts must leave the register line untouched.
TEST_F(Cpu, AJammedCoreDoesNothingUntilReset) {
  poke(0x1000, {0xA9, 0x01, 0x92, 0xEA});
  poke(0xFFFC, {0x00, 0x10});
  cpu.pc = 0x1000;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_JAM);
  const std::string jammed = regs(cpu);
  EXPECT_EQ(jammed, "PC=1002 A=01 X=00 Y=00 SP=00 P=20 ..-..... CYC=2");
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_JAM);
  EXPECT_EQ(m6510_step(cpu), 0);
  EXPECT_EQ(m6510_irq(cpu), 0);
  EXPECT_EQ(m6510_nmi(cpu), 0);
  EXPECT_EQ(regs(cpu), jammed);
  m6510_reset(cpu);
  // The reset vector points back at $1000, so a working core executes the LDA again.
  EXPECT_EQ(m6510_step(cpu), 2);
  EXPECT_EQ(cpu.pc, 0x1002);
}

// One row of the stop table: a program, its stop conditions and the expected end of the run.
struct RunCase {
  const char* name;
  std::vector<std::uint8_t> code;  // at $1000, where the run starts
  std::vector<std::uint16_t> breaks;
  // Compared after each instruction with the cycles since the run began. In the NOP and JMP loop
  // the count goes 2, 5, 7, 10, 12, so limits of 11 and 12 both stop at 12, and a limit of 0 still
  // runs one instruction.
  std::uint64_t limit;
  M6510Stop stop;
  // For a trap or a jam this is the address of the instruction itself; for a breakpoint it is the
  // instruction not yet run.
  std::uint16_t pc;      // where it stopped
  std::uint64_t cycles;  // counted by the run
};

// GoogleTest calls this to show a parameter; without it a failure would print the raw bytes of the
// row.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const std::vector<RunCase> kRuns = {
  {"trap_jmp_absolute", {0xA9, 0x01, 0x4C, 0x02, 0x10}, {}, M6510_DEFAULT_LIMIT, M6510_STOP_TRAP, 0x1002, 5},
  {"trap_jmp_indirect", {0x6C, 0x00, 0x20}, {}, M6510_DEFAULT_LIMIT, M6510_STOP_TRAP, 0x1000, 5},
  {"trap_taken_branch", {0x38, 0xB0, 0xFE}, {}, M6510_DEFAULT_LIMIT, M6510_STOP_TRAP, 0x1001, 5},
  {"branch_not_taken_is_no_trap", {0x18, 0xB0, 0xFE, 0x4C, 0x03, 0x10}, {}, M6510_DEFAULT_LIMIT, M6510_STOP_TRAP, 0x1003, 7},
  {"jmp_elsewhere_is_no_trap", {0xEA, 0x4C, 0x00, 0x10}, {}, 12, M6510_STOP_LIMIT, 0x1001, 12},
  {"jsr_to_itself_is_no_trap", {0x20, 0x00, 0x10}, {}, 60, M6510_STOP_LIMIT, 0x1000, 60},
  {"jam", {0xEA, 0x02}, {}, M6510_DEFAULT_LIMIT, M6510_STOP_JAM, 0x1001, 2},
  {"limit_checked_after_each_instruction", {0xEA, 0x4C, 0x00, 0x10}, {}, 11, M6510_STOP_LIMIT, 0x1001, 12},
  {"limit_zero_runs_one_instruction", {0xEA, 0x4C, 0x00, 0x10}, {}, 0, M6510_STOP_LIMIT, 0x1001, 2},
  {"trap_wins_over_limit", {0x4C, 0x00, 0x10}, {}, 3, M6510_STOP_TRAP, 0x1000, 3},
  {"jam_wins_over_limit", {0x02}, {}, 0, M6510_STOP_JAM, 0x1000, 0},
  {"breakpoint_before_its_instruction", {0xEA, 0xEA, 0xEA, 0x4C, 0x03, 0x10}, {0x1002}, M6510_DEFAULT_LIMIT, M6510_STOP_BREAKPOINT, 0x1002, 4},
  {"breakpoint_at_start_runs_first", {0xEA, 0xEA, 0x4C, 0x02, 0x10}, {0x1000}, M6510_DEFAULT_LIMIT, M6510_STOP_TRAP, 0x1002, 7},
  {"breakpoint_on_the_trap", {0xEA, 0x4C, 0x01, 0x10}, {0x1001}, M6510_DEFAULT_LIMIT, M6510_STOP_BREAKPOINT, 0x1001, 2},
  {"breakpoint_on_a_jump_target", {0xEA, 0x4C, 0x00, 0x10}, {0x1000}, M6510_DEFAULT_LIMIT, M6510_STOP_BREAKPOINT, 0x1000, 5},
  {"limit_before_breakpoint", {0xEA, 0xEA, 0x4C, 0x02, 0x10}, {0x1001}, 2, M6510_STOP_LIMIT, 0x1001, 2},
};
// clang-format on

class Run : public C64Test, public ::testing::WithParamInterface<RunCase> {};

// Runs one row of the table from $1000 and checks the reason, the final PC, the cycles spent and
// that only a jam sets the jammed flag.
TEST_P(Run, StopsForItsReason) {
  const RunCase& c = GetParam();
  std::uint32_t at = 0x1000;
  for (std::uint8_t byte : c.code) simulator_writebyte(at++, byte);
  poke(0x2000, {0x00, 0x10});  // the indirect trap's pointer
  for (std::uint16_t address : c.breaks) m6510_setbreak(cpu, address);
  cpu.pc = 0x1000;
  cpu.sp = 0xFD;
  cpu.cycles = 5000;  // the limit counts from the run's start
  cpu.cycle_limit = c.limit;
  EXPECT_EQ(m6510_run(cpu), c.stop);
  EXPECT_EQ(cpu.pc, c.pc);
  EXPECT_EQ(cpu.cycles - 5000, c.cycles);
  EXPECT_EQ(cpu.jammed, c.stop == M6510_STOP_JAM);
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Stops, Run, ::testing::ValuesIn(kRuns),
                         [](const auto& info) { return std::string(info.param.name); });

// A breakpoint on the first instruction of a run is passed over, or a second run could never leave
// it. Each taken loop costs INX 2 and BNE 3, so the stops come at 5 and 10 cycles; the last pass
// takes 2 + 2 and the JMP 3, ending at 17.
TEST_F(Cpu, RunGoesOnFromABreakpoint) {
  poke(0x1000, {0xE8, 0xD0, 0xFD, 0x4C, 0x03, 0x10});  // loop: INX; BNE loop; JMP *
  m6510_setbreak(cpu, 0x1000);
  cpu.pc = 0x1000;
  cpu.x = 0xFD;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_BREAKPOINT);
  EXPECT_EQ(regs(cpu), "PC=1000 A=00 X=FE Y=00 SP=00 P=A0 N.-..... CYC=5");
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_BREAKPOINT);
  EXPECT_EQ(regs(cpu), "PC=1000 A=00 X=FF Y=00 SP=00 P=A0 N.-..... CYC=10");
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_TRAP);
  EXPECT_EQ(regs(cpu), "PC=1003 A=00 X=00 Y=00 SP=00 P=22 ..-...Z. CYC=17");
}

// With the defaults, BRK, loads, stores and a rising SP must all go by without a stop, and only
// the final JMP to itself ends the run.
TEST_F(Cpu, TheRecordsDefaultsSetNoFurtherStopCondition) {
  EXPECT_EQ(cpu.interrupt, nullptr);
  EXPECT_FALSE(cpu.stop_brk);
  EXPECT_FALSE(cpu.watching);
  EXPECT_EQ(cpu.return_sp, -1);
  // NOP; BRK, whose vector leads to LDA $2000; STA $2000; PLA three times
  // (what BRK pushed) and RTS to $4000, a trap.
  poke(0x1000, {0xEA, 0x00});
  poke(0xFFFE, {0x00, 0x30});
  poke(0x3000, {0xAD, 0x00, 0x20, 0x8D, 0x00, 0x20, 0x68, 0x68, 0x68, 0x60});
  // RTS adds one to the address it pulls, so $3FFF on the stack leads to $4000.
  poke(0x1FE, {0xFF, 0x3F});
  poke(0x4000, {0x4C, 0x00, 0x40});
  for (auto& byte : cpu.watch_load) byte = 0xFF;  // every address, but not watching
  for (auto& byte : cpu.watch_store) byte = 0xFF;
  cpu.pc = 0x1000;
  cpu.sp = 0xFD;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_TRAP);
  // The third PLA pulls the high byte of the address BRK pushed ($1003), hence A=10. Cycles: 2 + 7
  // + 4 + 4 + 3 × 4 + 6 + 3 = 38.
  EXPECT_EQ(regs(cpu), "PC=4000 A=10 X=00 Y=00 SP=FF P=24 ..-..I.. CYC=38");
}

// The flag as the program itself sets it: the run sees what a signal
// handler's store would give.
const volatile std::sig_atomic_t* flag_at(std::uint16_t address) {
  // The flag type may be wider than a byte, in which case the bytes after the address belong to
  // the flag too and must be 0 for it to read as clear.
  return reinterpret_cast<const volatile std::sig_atomic_t*>(c64_memory[0] + address);
}

// A flag already set stops the run with nothing executed, both with and without another stop
// condition active.
TEST_F(Cpu, InterruptStopsBeforeTheFirstInstructionAndStaysSet) {
  poke(0x1000, {0xEA, 0x4C, 0x01, 0x10});
  poke(0x2000, {0x01});
  cpu.interrupt = flag_at(0x2000);
  for (bool checked : {false, true}) {
    SCOPED_TRACE(checked);
    cpu.stop_brk = checked;
    cpu.pc = 0x1000;
    EXPECT_EQ(m6510_run(cpu), M6510_STOP_INTERRUPT);
    EXPECT_EQ(regs(cpu), "PC=1000 A=00 X=00 Y=00 SP=00 P=20 ..-..... CYC=0");
    // The run only reads the flag; clearing it is left to the caller, as the store below does.
    EXPECT_NE(*cpu.interrupt, 0);
  }
  poke(0x2000, {0x00});
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_TRAP);
  EXPECT_EQ(cpu.cycles, 5u);
}

// LDA #1; STA $2000 raises the flag, then X and Y count through 65,536
// rounds (about 330,000 cycles) before a trap.
TEST_F(Cpu, InterruptRaisedDuringARunStopsItWithin8192Cycles) {
  poke(0x1000,
       {0xA9, 0x01, 0x8D, 0x00, 0x20, 0xE8, 0xD0, 0xFD, 0xC8, 0xD0, 0xFA, 0x4C, 0x0B, 0x10});
  // The first pass has no other stop condition, so the flag may be noticed late; the second has a
  // breakpoint set, so the flag is looked at before every instruction.
  for (bool checked : {false, true}) {
    SCOPED_TRACE(checked);
    poke(0x2000, {0x00});
    // Puts the cycle count back to 0 for the second pass, whose bounds are absolute.
    m6510_poweron(cpu);
    cpu.interrupt = flag_at(0x2000);
    if (checked) m6510_setbreak(cpu, 0xFFF0);  // never reached
    cpu.pc = 0x1000;
    EXPECT_EQ(m6510_run(cpu), M6510_STOP_INTERRUPT);
    EXPECT_GE(cpu.pc, 0x1005);
    EXPECT_LE(cpu.pc, 0x1008);
    // LDA and STA take 6 cycles until the flag is up, then at most 8192 pass before it is seen,
    // plus the instruction that crosses that bound.
    EXPECT_LE(cpu.cycles, 6u + 8192 + 7);
    if (checked) {
      EXPECT_EQ(cpu.cycles, 6u);  // every instruction is checked
    }
  }
}

// LDA #1; STA $2000 (the interrupt flag); BRK at $1005.
TEST_F(Cpu, BeforeAnInstructionBreakpointWinsOverBrkAndBrkOverInterrupt) {
  // After the STA all conditions meet at $1005: the instruction is a BRK, the flag is raised and a
  // breakpoint is set. Taking away the breakpoint then shows which of the other two wins.
  poke(0x1000, {0xA9, 0x01, 0x8D, 0x00, 0x20, 0x00});
  cpu.interrupt = flag_at(0x2000);
  cpu.stop_brk = true;
  m6510_setbreak(cpu, 0x1005);
  cpu.pc = 0x1000;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_BREAKPOINT);
  EXPECT_EQ(cpu.pc, 0x1005);
  m6510_clearbreaks(cpu);
  // The first run left the flag set, which would stop the second before its LDA. The program
  // raises it again, so it is pending at the BRK once more.
  poke(0x2000, {0x00});
  cpu.pc = 0x1000;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_BRK);
  EXPECT_EQ(cpu.pc, 0x1005);
  EXPECT_EQ(cpu.cycles, 12u);
}

// Like a breakpoint, the BRK check skips the first instruction of a run. The second run therefore
// executes the BRK at $1001 in 7 cycles and stops at the one its vector leads to, $3000.
TEST_F(Cpu, BrkStopsBeforeItsBrkButNotAtTheStartOfARun) {
  poke(0x1000, {0xEA, 0x00});
  poke(0xFFFE, {0x00, 0x30});
  poke(0x3000, {0x00});
  cpu.stop_brk = true;
  cpu.pc = 0x1000;
  cpu.sp = 0xFD;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_BRK);
  EXPECT_EQ(regs(cpu), "PC=1001 A=00 X=00 Y=00 SP=FD P=20 ..-..... CYC=2");
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_BRK);  // `go` from the BRK runs it
  EXPECT_EQ(regs(cpu), "PC=3000 A=00 X=00 Y=00 SP=FA P=24 ..-..I.. CYC=9");
}

// One row of the watch table. A watched access lets its instruction finish, so the expected PC is
// that of the following instruction.
struct WatchCase {
  const char* name;
  std::vector<std::uint8_t> code;  // at $1000, ending in a trap
  std::vector<std::uint16_t> loads, stores;
  std::uint64_t limit;
  M6510Stop stop;
  std::uint16_t pc;
  // Compared only when the expected stop is a watch; in other rows its value has no effect.
  std::uint16_t hit_address;  // with M6510_STOP_WATCH
  bool hit_store;
};

void PrintTo(const WatchCase& c, std::ostream* os) { *os << c.name; }

// clang-format off
const std::vector<WatchCase> kWatches = {
  {"load",                      {0xEA, 0xAD, 0x00, 0x20, 0xEA},  {0x2000}, {},       M6510_DEFAULT_LIMIT, M6510_STOP_WATCH, 0x1004, 0x2000, false},
  {"store_not_seen_as_load",    {0x8D, 0x00, 0x20, 0x4C, 0x03, 0x10}, {0x2000}, {},  M6510_DEFAULT_LIMIT, M6510_STOP_TRAP,  0x1003, 0,      false},
  {"store",                     {0x8D, 0x00, 0x20, 0xEA},        {},       {0x2000}, M6510_DEFAULT_LIMIT, M6510_STOP_WATCH, 0x1003, 0x2000, true},
  {"rmw_loads_first",           {0xEE, 0x00, 0x20, 0xEA},        {0x2000}, {0x2000}, M6510_DEFAULT_LIMIT, M6510_STOP_WATCH, 0x1003, 0x2000, false},
  {"rmw_stores",                {0xEE, 0x00, 0x20, 0xEA},        {},       {0x2000}, M6510_DEFAULT_LIMIT, M6510_STOP_WATCH, 0x1003, 0x2000, true},
  {"indirect_pointer_is_loaded",{0xB1, 0x11, 0xEA},              {0x0012}, {},       M6510_DEFAULT_LIMIT, M6510_STOP_WATCH, 0x1002, 0x0012, false},
  {"stack_store",               {0x48, 0xEA},                    {},       {0x01FD}, M6510_DEFAULT_LIMIT, M6510_STOP_WATCH, 0x1001, 0x01FD, true},
  {"code_fetch_is_no_load",     {0xAD, 0x01, 0x10, 0x4C, 0x03, 0x10}, {0x1000, 0x1003, 0x1004}, {}, M6510_DEFAULT_LIMIT, M6510_STOP_TRAP, 0x1003, 0x1001, false},
  {"immediate_is_no_load",      {0xA9, 0x07, 0x4C, 0x02, 0x10},  {0x1001}, {},       M6510_DEFAULT_LIMIT, M6510_STOP_TRAP,  0x1002, 0,      false},
  {"watch_wins_over_limit",     {0xAD, 0x00, 0x20},              {0x2000}, {},       0,                   M6510_STOP_WATCH, 0x1003, 0x2000, false},
  {"trap_wins_over_watch",      {0x6C, 0x00, 0x20},              {0x2000}, {},       M6510_DEFAULT_LIMIT, M6510_STOP_TRAP,  0x1000, 0,      false},
};
// clang-format on

class Watch : public C64Test, public ::testing::WithParamInterface<WatchCase> {};

// Through the c64 buffer and through the byte path alike.
TEST_P(Watch, StopsAfterTheWatchedAccess) {
  const WatchCase& c = GetParam();
  // One bit for each address: the byte index is the address divided by 8, the bit its low three
  // bits. $0012 is bit 2 of byte 2.
  for (std::uint16_t address : c.loads) cpu.watch_load[address >> 3] |= 1 << (address & 7);
  for (std::uint16_t address : c.stores) cpu.watch_store[address >> 3] |= 1 << (address & 7);
  cpu.watching = true;
  cpu.cycle_limit = c.limit;
  for (bool byte_path : {false, true}) {
    SCOPED_TRACE(byte_path);
    // Code and data are written again for each pass, because some programs change $2000 and the
    // second pass must start from the same memory.
    std::uint32_t at = 0x1000;
    for (std::uint8_t byte : c.code) simulator_writebyte(at++, byte);
    poke(0x2000, {0x00, 0x10});  // the indirect trap's pointer
    cpu.byte_path = byte_path;
    cpu.watch_hit_address = 0;
    // Starts as the opposite of the expected value, and the address as 0, so a run that stops
    // without recording its hit fails.
    cpu.watch_hit_store = !c.hit_store;
    cpu.pc = 0x1000;
    cpu.sp = 0xFD;
    EXPECT_EQ(m6510_run(cpu), c.stop);
    EXPECT_EQ(cpu.pc, c.pc);
    if (c.stop == M6510_STOP_WATCH) {
      EXPECT_EQ(cpu.watch_hit_address, c.hit_address);
      EXPECT_EQ(cpu.watch_hit_store, c.hit_store);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stops, Watch, ::testing::ValuesIn(kWatches),
                         [](const auto& info) { return std::string(info.param.name); });

// A routine entered with SP = $FB (its return address, $2FFF, at $01FC):
// JSR $1010 and that routine's RTS keep SP at $FB; then RTS leaves it.
TEST_F(Cpu, ReturnStopsWhenSpRisesAboveTheLevel) {
  // The JSR lowers SP to $F9 and the inner RTS brings it back to $FB, which equals the level and
  // is no return. The outer RTS raises it to $FD, above the level, and stops at $3000 after 3 × 6
  // cycles. A level of -1 turns the check off, so the run goes on to the trap.
  poke(0x1000, {0x20, 0x10, 0x10, 0x60});
  poke(0x1010, {0x60});
  poke(0x1FC, {0xFF, 0x2F});
  poke(0x3000, {0x4C, 0x00, 0x30});
  for (std::int32_t level : {0xFB, -1}) {
    SCOPED_TRACE(level);
    m6510_poweron(cpu);
    cpu.return_sp = level;
    cpu.pc = 0x1000;
    cpu.sp = 0xFB;
    cpu.cycle_limit = level < 0 ? M6510_DEFAULT_LIMIT : 0;  // return wins over limit
    if (level < 0) {
      EXPECT_EQ(m6510_run(cpu), M6510_STOP_TRAP);
    } else {
      m6510_setbreak(cpu, 0x1010);  // a stop inside the routine changes nothing
      // The limit of 0 ends this run right after the JSR, with SP inside the nested routine; the
      // next run must still judge SP against the original level.
      EXPECT_EQ(m6510_run(cpu), M6510_STOP_LIMIT);
      m6510_clearbreaks(cpu);
      cpu.cycle_limit = M6510_DEFAULT_LIMIT;
      EXPECT_EQ(m6510_run(cpu), M6510_STOP_RETURN);
      EXPECT_EQ(regs(cpu), "PC=3000 A=00 X=00 Y=00 SP=FD P=20 ..-..... CYC=18");
    }
  }
}

// RTI pulls three bytes, so SP rises from $FA to $FD. Unlike RTS it uses the pulled address as it
// is, so the stack holds $3000 itself.
TEST_F(Cpu, ReturnCountsRtiToo) {
  poke(0x1000, {0x40});
  poke(0x1FB, {0x20, 0x00, 0x30});  // P, then PC $3000
  cpu.return_sp = 0xFA;
  cpu.pc = 0x1000;
  cpu.sp = 0xFA;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_RETURN);
  EXPECT_EQ(regs(cpu), "PC=3000 A=00 X=00 Y=00 SP=FD P=20 ..-..... CYC=6");
}

// A history records each instruction before it runs, wraps in its ring,
// and leaves the run as it would be without it; watch bits count only while
// watching.
TEST_F(Cpu, HistoryRecordsEachInstructionAndChangesNoRun) {
  poke(0x1000, {0xE8, 0xD0, 0xFD, 0x8D, 0x00, 0x20, 0x4C, 0x06, 0x10});  // INX; BNE; STA; JMP *
  for (auto& byte : cpu.watch_store) byte = 0xFF;
  // Four entries for six instructions, so the first two are overwritten.
  std::vector<M6510Trace> ring(4);
  M6510History history{ring};
  cpu.history = &history;
  cpu.pc = 0x1000;
  cpu.x = 0xFE;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_TRAP);
  EXPECT_EQ(regs(cpu), "PC=1006 A=00 X=00 Y=00 SP=00 P=22 ..-...Z. CYC=16");
  EXPECT_EQ(history.count, 6u);  // INX, BNE, INX, BNE, STA, JMP
  // An entry sits at its running number modulo the ring size: the STA is number 4 and lands in
  // slot 0, the JMP number 5 in slot 1. The count itself does not wrap.
  const M6510Trace& sta = ring[4 % ring.size()];
  EXPECT_EQ(sta.pc, 0x1003);
  EXPECT_EQ(sta.x, 0x00);
  // Cycles before the STA ran: INX 2, BNE taken 3, INX 2, BNE not taken 2.
  EXPECT_EQ(sta.cycles, 9u);
  EXPECT_EQ(ring[5 % ring.size()].pc, 0x1006);
  cpu.watching = true;
  cpu.pc = 0x1003;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_WATCH);
  // The history carries on across runs, adding the one STA that hit the watch.
  EXPECT_EQ(history.count, 7u);
}

// Addresses are set out of order and $1234 twice, yet each is listed once, ascending.
TEST_F(Cpu, BreakpointsAreListedInAddressOrder) {
  for (std::uint16_t address : {0xFFFF, 0x1234, 0x0008, 0x0000, 0x0007, 0x1234})
    m6510_setbreak(cpu, address);
  std::vector<std::int32_t> listed;
  // The search includes its starting address, so the loop continues at one past the last hit.
  // After $FFFF that is $10000, which needs more than 16 bits and yields -1.
  for (std::int32_t at = m6510_nextbreak(cpu, 0); at >= 0; at = m6510_nextbreak(cpu, at + 1))
    listed.push_back(at);
  EXPECT_EQ(listed, (std::vector<std::int32_t>{0x0000, 0x0007, 0x0008, 0x1234, 0xFFFF}));
  EXPECT_EQ(m6510_nextbreak(cpu, 0x10000), -1);
  EXPECT_TRUE(m6510_isbreak(cpu, 0x0007));
  EXPECT_FALSE(m6510_isbreak(cpu, 0x0006));
  m6510_clearbreak(cpu, 0x0007);
  // Clearing an address that has no breakpoint is allowed and leaves the others alone.
  m6510_clearbreak(cpu, 0x0006);
  EXPECT_FALSE(m6510_isbreak(cpu, 0x0007));
  EXPECT_EQ(m6510_nextbreak(cpu, 1), 0x0008);
  m6510_clearbreaks(cpu);
  EXPECT_EQ(m6510_nextbreak(cpu, 0), -1);
}

// Bit 5 shows as a dash when set and as a dot when clear, like the other flags.
TEST(M6510Format, FlagsShowTheirLetterOrADot) {
  char text[M6510_FLAGSSIZE];
  m6510_formatflags(0xFF, text);
  EXPECT_STREQ(text, "NV-BDIZC");
  m6510_formatflags(0x20, text);
  EXPECT_STREQ(text, "..-.....");
  m6510_formatflags(0x00, text);
  EXPECT_STREQ(text, "........");
  m6510_formatflags(0xC3, text);
  EXPECT_STREQ(text, "NV....ZC");
}

// The largest 64-bit cycle count gives the longest line, which must fit M6510_REGSSIZE. The return
// value is the full length even when the text is cut, as with snprintf, so a caller can detect the
// cut.
TEST(M6510Format, RegisterLineWholeFromAAndCut) {
  M6510 cpu{};
  cpu.pc = 0xBEEF;
  cpu.a = 0x01;
  cpu.x = 0xA2;
  cpu.y = 0x0C;
  cpu.sp = 0xFD;
  cpu.p = 0xE5;
  cpu.cycles = std::numeric_limits<std::uint64_t>::max();
  const std::string whole = "PC=BEEF A=01 X=A2 Y=0C SP=FD P=E5 NV-..I.C CYC=18446744073709551615";
  char text[M6510_REGSSIZE];
  EXPECT_EQ(m6510_formatregs(cpu, text), static_cast<int>(whole.size()));
  EXPECT_EQ(text, whole);
  // Starting from A leaves out the eight characters of the PC field and its space.
  EXPECT_EQ(m6510_formatregs(cpu, text, true), static_cast<int>(whole.size()) - 8);
  EXPECT_EQ(text, whole.substr(8));
  char small[10];
  EXPECT_EQ(m6510_formatregs(cpu, small), static_cast<int>(whole.size()));
  // Ten characters of room hold nine of text and the terminator.
  EXPECT_EQ(std::string(small), whole.substr(0, 9));
  EXPECT_EQ(m6510_formatregs(cpu, std::span<char>()), static_cast<int>(whole.size()));
}

// B exists only in pushed copies of P, so $FF is stored as $EF, and bit 5 reads as 1 even when $00
// is given.
TEST(M6510Status, StoredPHasBit5SetAndBClear) {
  M6510 cpu{};
  m6510_setp(cpu, 0xFF);
  EXPECT_EQ(cpu.p, 0xEF);
  m6510_setp(cpu, 0x00);
  EXPECT_EQ(cpu.p, 0x20);
}

TEST(M6510Machine, OnlyTheC64IsTheCoresMachine) {
  for (std::uint8_t id = 0; id <= 7; ++id)
    EXPECT_EQ(m6510_checkmachine(id), id == MACHINE_C64 ? 0 : -1) << int{id};
}

// Random memory and registers, every opcode, both ways of reaching memory:
// the same registers, cycles and every byte of the 64 KiB afterwards.
TEST_F(Cpu, BufferAndBytePathAgreeOnEveryOpcode) {
  // A fixed seed, so the opcode and round in a failure message are enough to reproduce it.
  Random random{6510};
  std::vector<std::uint8_t> image(0x10000);
  std::vector<std::uint8_t> through_buffer(0x10000);
  for (int opcode = 0; opcode < 256; ++opcode) {
    for (int round = 0; round < 16; ++round) {
      random.fill(image);
      M6510 start{};
      start.pc = static_cast<std::uint16_t>(random.next());
      // Some rounds put the code and its pointers at the edges of the pages
      // and of memory.
      if (round % 4 == 0) start.pc = static_cast<std::uint16_t>(0xFFFD + round / 4);
      // Written after the fill and after PC is final, or the random byte there would be executed
      // instead.
      image[start.pc] = static_cast<std::uint8_t>(opcode);
      start.a = random.byte();
      start.x = random.byte();
      start.y = random.byte();
      start.sp = random.byte();
      m6510_setp(start, random.byte());
      // Shifting leaves the top byte clear, so the step cannot overflow the count.
      start.cycles = random.next() >> 8;

      M6510 fast = start;
      std::memcpy(c64_memory[0], image.data(), image.size());
      const int fast_cycles = m6510_step(fast);
      std::memcpy(through_buffer.data(), c64_memory[0], image.size());

      M6510 slow = start;
      slow.byte_path = true;
      // The first step may have written to the shared memory, so the image is restored before the
      // second.
      std::memcpy(c64_memory[0], image.data(), image.size());
      const int slow_cycles = m6510_step(slow);

      SCOPED_TRACE(::testing::Message() << "opcode $" << std::hex << opcode << " round " << round);
      ASSERT_EQ(fast_cycles, slow_cycles);
      ASSERT_EQ(regs(fast), regs(slow));
      ASSERT_EQ(fast.jammed, slow.jammed);
      ASSERT_EQ(std::memcmp(through_buffer.data(), c64_memory[0], image.size()), 0);
    }
  }
}

// Whole runs can go wrong where single steps agree, for example when code overwrites itself or a
// stop is checked differently.
TEST_F(Cpu, BufferAndBytePathAgreeOnRunsThroughRandomCode) {
  Random random{64};
  std::vector<std::uint8_t> image(0x10000);
  for (int round = 0; round < 200; ++round) {
    random.fill(image);
    M6510 start{};
    start.pc = static_cast<std::uint16_t>(random.next());
    start.sp = random.byte();
    m6510_setp(start, random.byte());
    // Random code may loop without a trap or jam; the limit ends such a run.
    start.cycle_limit = 3000;
    m6510_setbreak(start, static_cast<std::uint16_t>(random.next()));

    M6510 fast = start;
    std::memcpy(c64_memory[0], image.data(), image.size());
    const M6510Stop fast_stop = m6510_run(fast);
    const std::vector<std::uint8_t> after(c64_memory[0], c64_memory[0] + image.size());

    M6510 slow = start;
    slow.byte_path = true;
    std::memcpy(c64_memory[0], image.data(), image.size());
    const M6510Stop slow_stop = m6510_run(slow);

    SCOPED_TRACE(round);
    ASSERT_EQ(fast_stop, slow_stop);
    ASSERT_EQ(regs(fast), regs(slow));
    ASSERT_EQ(std::memcmp(after.data(), c64_memory[0], image.size()), 0);
  }
}

// Memory comes through the target access layer: with no simulator behind
// it, the code in the c64 buffer is not seen (every byte reads 0, BRK) and
// nothing is written.
TEST_F(Cpu, MemoryIsWhatTheTargetLayerGives) {
  poke(0x1000, {0xA9, 0x42, 0x48});
  cpu.pc = 0x1000;
  cpu.sp = 0xFD;
  target_simulator = 0;
  // The zero opcode is BRK, and its vector also reads as $0000. SP still drops by three although
  // the pushes reach no memory, which the loop below confirms.
  EXPECT_EQ(m6510_step(cpu), 7);
  EXPECT_EQ(regs(cpu), "PC=0000 A=00 X=00 Y=00 SP=FA P=24 ..-..I.. CYC=7");
  target_simulator = TARGET_SIMULATOR;
  for (std::uint32_t a = 0x1FA; a <= 0x1FF; ++a) EXPECT_EQ(peek(a), 0);

  target_simulator = TARGET_SIMULATOR_WRITES;  // writes and reads both reach the simulator
  cpu.pc = 0x1000;
  // Now the code is visible: LDA #$42 takes 2 cycles, and PHA takes 3 and stores at $01FA, where
  // the BRK left SP.
  EXPECT_EQ(m6510_step(cpu), 2);
  EXPECT_EQ(m6510_step(cpu), 3);
  EXPECT_EQ(peek(0x1FA), 0x42);
}

// Another machine is not refused: the core reads and writes whatever that
// machine's model serves at the 16-bit addresses.
TEST(M6510Machine, AnotherMachineIsReachedByteByByte) {
  // Uses no C64 fixture, so it chooses the machine and the simulator itself and must put both
  // globals back to 0 at the end for the tests that follow.
  machine_id = MACHINE_GBA;  // gba: $0000-$3FFF is its low region
  target_simulator = TARGET_SIMULATOR;
  ASSERT_EQ(gba_init(), 0);
  std::uint32_t at = 0x1000;
  for (std::uint8_t byte : {0xA9, 0x42, 0x8D, 0x00, 0x02, 0x4C, 0x05, 0x10})
    simulator_writebyte(at++, byte);
  M6510 cpu{};
  m6510_poweron(cpu);
  cpu.pc = 0x1000;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_TRAP);
  EXPECT_EQ(cpu.pc, 0x1005);
  // LDA 2, STA 4 and the trapping JMP 3, the same counts as on the C64.
  EXPECT_EQ(cpu.cycles, 9u);
  EXPECT_EQ(simulator_readbyte(0x0200), 0x42);
  gba_deinit();
  machine_id = 0;
  target_simulator = 0;
}

}  // namespace
