/*
 * Checks the monitor's 6510 commands from the outside: a test types command lines into a
 * MonitorSession and compares the printed text, down to the register line and the cycle count.
 * Programs are laid into simulated memory with poke, and the expected flags, SP and cycles follow
 * from the 6510's instruction timing. Within a test the session carries registers, cycle counter,
 * breakpoints and limit from one line to the next, so adding or moving a command shifts the
 * numbers expected after it. Refused commands have a table of their own that pairs a line with its
 * exact error.
 */
#include "cpu_commands.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>
#include <string>
#include <vector>

#include "../cpu/m6510.h"
#include "../symbols/symbol_store.h"
#include "../target/simulated_memory_test.h"
#include "../target/target_access.h"
#include "monitor_session_test.h"

namespace {

const std::string kStartRegs = "PC=0000 A=00 X=00 Y=00 SP=FD P=24 ..-..I.. CYC=0\n";

// Bytes go to consecutive addresses, so a 16-bit operand or vector is given low byte first, as the
// 6510 reads it: {0x34, 0x12} at FFFC makes the vector 1234.
void poke(std::uint32_t address, std::initializer_list<int> bytes) {
  for (int byte : bytes) target_writebyte(address++, static_cast<std::uint8_t>(byte));
}

// One line of step: the dis line padded to 32 characters (one blank after a
// longer one), the registers after it.
std::string traced(const std::string& dis, const std::string& regs) {
  // A dis line of 24 characters gets 8 blanks, and one of exactly 32 still gets one, so the
  // registers never touch the text.
  return dis + std::string(dis.size() < 32 ? 32 - dis.size() : 1, ' ') + regs + "\n";
}

// Uses EXPECT and not ASSERT, so a failing line is reported with its text and the test goes on.
// The returned output is what this one line printed, which lets callers compare it without cutting
// off earlier output.
std::string run_ok(MonitorSession& mon, const std::string& line) {
  EXPECT_EQ(mon.run(line), MONITOR_OK) << line;
  EXPECT_EQ(mon.err(), "") << line;
  return mon.out();
}

// Tells three starts apart: a new session, the reset command, which builds on the current
// registers, and a machine set-up, which puts the starting registers back.
TEST(MonitorCpu, StartsAndRestartsAsAResetAfterPowerOn) {
  MonitorSession mon;
  ASSERT_TRUE(mon.started);
  ASSERT_NE(mon.state.cpu, nullptr);
  EXPECT_EQ(run_ok(mon, "regs"), kStartRegs);
  EXPECT_EQ(mon.state.cpu->cycle_limit, M6510_DEFAULT_LIMIT);

  // The reset keeps A, X, Y and D, takes 3 from SP, sets I, counts 7.
  poke(0xFFFC, {0x34, 0x12});
  // C9 sets N, V, D and C. Bit 5 reads as set, which makes E9, and the reset adds I (04) to give
  // the ED expected below. SP goes from FD to FA.
  run_ok(mon, "reg a=1 x=2 y=3 p=C9");
  EXPECT_EQ(run_ok(mon, "reset"), "");
  EXPECT_EQ(run_ok(mon, "regs"), "PC=1234 A=01 X=02 Y=03 SP=FA P=ED NV-.DI.C CYC=7\n");

  // machine restarts the registers and keeps breakpoints and the limit.
  run_ok(mon, "break 1000");
  run_ok(mon, "limit 500");
  // Leaving for another machine and coming back has to pass through a set-up of the c64, so the
  // registers checked next cannot be left over from before.
  run_ok(mon, "machine gba");
  run_ok(mon, "machine c64");
  EXPECT_EQ(run_ok(mon, "regs"), kStartRegs);
  EXPECT_EQ(run_ok(mon, "breaks"), "1000\n");
  // The limit is read as decimal, unlike the address given to break, so 500 means five hundred
  // cycles.
  EXPECT_EQ(mon.state.cpu->cycle_limit, 500u);
}

// A limit in the setup has to reach the core with no command typed, in place of
// M6510_DEFAULT_LIMIT.
TEST(MonitorCpu, TheSetupGivesTheCycleLimit) {
  MonitorSetup setup = no_config();
  setup.max_cycles = 77;
  MonitorSession mon(setup);
  EXPECT_EQ(mon.state.cpu->cycle_limit, 77u);
}

// Covers the ways to write a value (bare hex, $, 0x and .name) and register names in either case.
// Bit 4 of P reads back clear and bit 5 set whatever is written: FF becomes EF, and 10 becomes 20.
TEST(MonitorCpu, RegSetsEachRegisterAndPIgnoresBits5And4) {
  MonitorSession mon;
  symbols_addsym(mon.state.symbols, 0xC000, 0, "music", "", SYM_LABEL);
  EXPECT_EQ(run_ok(mon, "reg PC=c000 a=$12 X=0x34 y=56 Sp=78 p=FF"), "");
  EXPECT_EQ(run_ok(mon, "regs"), "PC=C000 A=12 X=34 Y=56 SP=78 P=EF NV-.DIZC CYC=0\n");
  // 0FF has three digits but fits A, because the width check goes by the value and not by the
  // number of digits.
  run_ok(mon, "reg p=10 pc=0 pc=.music a=0FF");  // the last of a name counts
  EXPECT_EQ(run_ok(mon, "regs"), "PC=C000 A=FF X=34 Y=56 SP=78 P=20 ..-..... CYC=0\n");
}

// The cycle column is a running total: LDA immediate 2, STA absolute 4, INX 2 and LDA absolute,X 4
// make 12. Labels appear both as a line before their address and in place of an operand.
TEST(MonitorCpu, StepShowsEachInstructionAsDisAndTheRegistersAfterIt) {
  MonitorSession mon;
  SymbolFile* table = mon.state.symbols;
  symbols_addsym(table, 0x1000, 0, "start", "", SYM_LABEL);
  symbols_addsym(table, 0xD020, 0, "border", "", SYM_LABEL);
  symbols_addsym(table, 0x0400, 0, "a_rather_long_name_for_the_screen", "", SYM_LABEL);
  // INX makes X 1 before the last load, so LDA 0400,X reads this byte. Its top bit is set, which
  // turns on N and changes P from 24 to A4.
  poke(0x0401, {0x80});
  poke(0x1000, {0xA9, 0x0A, 0x8D, 0x20, 0xD0, 0xE8, 0xBD, 0x00, 0x04});
  run_ok(mon, "reg pc=1000");
  EXPECT_EQ(
      run_ok(mon, "step 4"),
      "start:\n" +
          traced("1000  A9 0A     LDA #$0A", "PC=1002 A=0A X=00 Y=00 SP=FD P=24 ..-..I.. CYC=2") +
          traced("1002  8D 20 D0  STA border", "PC=1005 A=0A X=00 Y=00 SP=FD P=24 ..-..I.. CYC=6") +
          traced("1005  E8        INX", "PC=1006 A=0A X=01 Y=00 SP=FD P=24 ..-..I.. CYC=8") +
          traced("1006  BD 00 04  LDA a_rather_long_name_for_the_screen,X",
                 "PC=1009 A=80 X=01 Y=00 SP=FD P=A4 N.-..I.. CYC=12") +
          "next: 1009  00        BRK\n");
  EXPECT_EQ(simulator_readbyte(0xD020), 0x0A);
  // A count of zero is accepted and prints nothing, not even the line that tells the next
  // instruction.
  EXPECT_EQ(run_ok(mon, "step 0"), "");

  // The line shows the instruction as it was before it ran.
  poke(0x2000, {0x8D, 0x00, 0x20});
  // The STA at 2000 stores EA over its own opcode. A trace line put together after the instruction
  // had run would show NOP instead of STA.
  run_ok(mon, "reg pc=2000 a=EA");
  EXPECT_EQ(run_ok(mon, "step"), traced("2000  8D 00 20  STA $2000",
                                        "PC=2003 A=EA X=01 Y=00 SP=FD P=A4 N.-..I.. CYC=16") +
                                     "next: 2003  00        BRK\n");
  // Shows that the store did land: the same address now disassembles as the NOP written by the
  // instruction.
  EXPECT_EQ(run_ok(mon, "dis 2000 2000"), "2000  EA        NOP\n");
}

// A jam leaves PC on the jam opcode and adds no cycles, so the INX after it is not reached even
// though three steps were asked for. Once jammed, step and go only repeat the report.
TEST(MonitorCpu, AJammedCoreStepsAndRunsNothingUntilReset) {
  MonitorSession mon;
  poke(0x1000, {0xE8, 0x02, 0xE8});
  run_ok(mon, "reg pc=1000");
  const std::string jammed =
      "stopped: jam at $1001\nPC=1001 A=00 X=01 Y=00 SP=FD P=24 ..-..I.. CYC=2\nnext: 1001  02     "
      "   *02\n";
  EXPECT_EQ(run_ok(mon, "step 3"),
            traced("1000  E8        INX", "PC=1001 A=00 X=01 Y=00 SP=FD P=24 ..-..I.. CYC=2") +
                traced("1001  02        *02", "PC=1001 A=00 X=01 Y=00 SP=FD P=24 ..-..I.. CYC=2") +
                jammed);
  EXPECT_EQ(run_ok(mon, "step 3"), jammed);
  // The address given to go is dropped too. If it were taken, PC would read 1002 and the INX there
  // would look ready to run.
  EXPECT_EQ(run_ok(mon, "go 1002"), jammed + "run: 0 cycles\n");  // PC stays at the jam
  EXPECT_EQ(run_ok(mon, "go"), jammed + "run: 0 cycles\n");
  run_ok(mon, "reset");
  // The reset ends the jam and builds on what was there: X stays 1, SP goes from FD to FA, and its
  // 7 cycles are added to the 2 already counted. The vector at FFFC holds zero here, hence
  // PC=0000.
  EXPECT_EQ(run_ok(mon, "regs"), "PC=0000 A=00 X=01 Y=00 SP=FA P=24 ..-..I.. CYC=9\n");
  // BRK pushes three bytes, so SP goes from FA to F7, takes 7 cycles and jumps through the vector
  // at FFFE, which also holds zero.
  EXPECT_EQ(run_ok(mon, "step"),
            traced("0000  00        BRK", "PC=0000 A=00 X=01 Y=00 SP=F7 P=24 ..-..I.. CYC=16") +
                "next: 0000  00        BRK\n");
}

// Runs go to each of its ends on one session, so CYC and X accumulate over the whole test while
// the run line counts the cycles of the latest go alone. A trap is an instruction that jumps to
// its own address.
TEST(MonitorCpu, GoStopsAtTrapsBreakpointsJamsAndTheLimit) {
  MonitorSession mon;
  symbols_addsym(mon.state.symbols, 0x1000, 0, "counting", "", SYM_LABEL);
  symbols_addsym(mon.state.symbols, 0x1001, 0, "second", "", SYM_LABEL);
  poke(0x1000, {0xE8, 0xE8, 0xE8, 0x4C, 0x03, 0x10});  // INX x3, JMP to itself
  poke(0x2000, {0x6C, 0x10, 0x20});                    // JMP ($2010) to itself
  poke(0x2010, {0x00, 0x20});
  poke(0x3000, {0x20, 0x00, 0x30});  // JSR to itself: never a trap
  poke(0x4000, {0xE8, 0x12});        // INX, a jam code

  // Three INX at 2 cycles and one JMP at 3 make 9. The jump runs once before it is reported, so
  // its cycles are part of the count.
  EXPECT_EQ(run_ok(mon, "go .counting"),
            "stopped: trap at $1003\nPC=1003 A=00 X=03 Y=00 SP=FD P=24 ..-..I.. CYC=9\nnext: 1003  "
            "4C 03 10  JMP $1003\n"
            "run: 9 cycles\n");
  EXPECT_EQ(run_ok(mon, "go"),  // a trap runs once more
            "stopped: trap at $1003\nPC=1003 A=00 X=03 Y=00 SP=FD P=24 ..-..I.. CYC=12\nnext: 1003 "
            " 4C 03 10  JMP $1003\n"
            "run: 3 cycles\n");
  // An indirect jump counts as a trap as well, since what matters is the address it reaches: the
  // pointer at 2010 leads back to 2000. It takes 5 cycles, from 12 to 17.
  EXPECT_EQ(run_ok(mon, "go 2000"),
            "stopped: trap at $2000\nPC=2000 A=00 X=03 Y=00 SP=FD P=24 ..-..I.. CYC=17\nnext: 2000 "
            " 6C 10 20  JMP ($2010)\n"
            "run: 5 cycles\n");

  run_ok(mon, "break .second");
  run_ok(mon, "break 1002");
  // PC arrives at 1001 after one INX, and go stops before the instruction there. The number in the
  // report is that of the breakpoint, in the order they were set.
  EXPECT_EQ(run_ok(mon, "go 1000"),
            "stopped: breakpoint #1 at $1001\nPC=1001 A=00 X=04 Y=00 SP=FD P=24 ..-..I.. "
            "CYC=19\nnext: 1001  E8        INX\n"
            "run: 2 cycles\n");
  // Without this rule go would stop at 1001 again and again and could not be used to continue.
  EXPECT_EQ(run_ok(mon, "go"),  // the instruction at the breakpoint runs first
            "stopped: breakpoint #2 at $1002\nPC=1002 A=00 X=05 Y=00 SP=FD P=24 ..-..I.. "
            "CYC=21\nnext: 1002  E8        INX\n"
            "run: 2 cycles\n");
  EXPECT_EQ(run_ok(mon, "breaks"), "1001\n1002\n");
  // A $ marks an address, so this removes the breakpoint at 1001. A bare number is taken as a
  // checkpoint number, as the refused line "delete 7" shows.
  run_ok(mon, "delete $1001");
  EXPECT_EQ(run_ok(mon, "breaks"), "1002\n");
  run_ok(mon, "break 1001");
  run_ok(mon, "DELETE ALL");
  EXPECT_EQ(run_ok(mon, "breaks"), "no breakpoints\n");

  // The limit counts the cycles of this go, checked after each instruction.
  run_ok(mon, "limit 13");
  // JSR takes 6 cycles, so the sum is 6, 12 and then 18, the first to reach 13. Three calls push
  // six bytes, which takes SP from FD to F7.
  EXPECT_EQ(run_ok(mon, "go 3000"),
            "stopped: limit at $3000\nPC=3000 A=00 X=05 Y=00 SP=F7 P=24 ..-..I.. CYC=39\nnext: "
            "3000  20 00 30  JSR $3000\n"
            "run: 18 cycles\n");
  // The count starts again from zero, or this go would end after a single JSR because CYC is
  // already past 13.
  EXPECT_EQ(run_ok(mon, "go"),
            "stopped: limit at $3000\nPC=3000 A=00 X=05 Y=00 SP=F1 P=24 ..-..I.. CYC=57\nnext: "
            "3000  20 00 30  JSR $3000\n"
            "run: 18 cycles\n");
  run_ok(mon, "limit 1");  // still one instruction
  EXPECT_EQ(run_ok(mon, "go"),
            "stopped: limit at $3000\nPC=3000 A=00 X=05 Y=00 SP=EF P=24 ..-..I.. CYC=63\nnext: "
            "3000  20 00 30  JSR $3000\n"
            "run: 6 cycles\n");
  run_ok(mon, "limit 1000");
  // INX takes 2 cycles and the jam none, so the run counts 2. The jam is reported although the
  // limit is far away.
  EXPECT_EQ(run_ok(mon, "go 4000"),
            "stopped: jam at $4001\nPC=4001 A=00 X=06 Y=00 SP=EF P=24 ..-..I.. CYC=65\nnext: 4001  "
            "12        *12\n"
            "run: 2 cycles\n");
}

// Every processor command is refused on the 32-bit machines, and runs again
// once the c64 is set up.
TEST(MonitorCpu, ProcessorCommandsNeedTheC64) {
  MonitorSession mon(no_config("gba"));
  // A copy of page zero shows whether a refused command wrote to memory. The limit and the
  // breakpoints are compared separately below.
  const std::string before = simulated_memory(0, 0x100);
  for (const char* line :
       {"regs",    "reg a=1",     "reset",      "step",    "step 5",     "next",
        "go",      "go 1000",     "call 1000",  "ret",     "until 1000", "irq",
        "nmi",     "break 1000",  "delete all", "breaks",  "watch 1000", "unwatch",
        "watches", "stop brk on", "sw",         "limit 5", "sid",        "sid init"}) {
    // Puts the command line into the failure text, as the expectations in the loop are the same
    // for all of them.
    SCOPED_TRACE(line);
    EXPECT_EQ(mon.run(line), MONITOR_ERROR);
    // The error names the command alone, without its arguments: "step 5" is reported as "step".
    const std::string name = std::string(line).substr(0, std::string(line).find(' '));
    EXPECT_EQ(mon.err(), "redod-mon: test:1: " + name +
                             " needs the c64: the 6510 runs on the c64 only, not on gba\n");
    EXPECT_EQ(mon.out(), "");
  }
  EXPECT_EQ(mon.state.cpu->cycle_limit, M6510_DEFAULT_LIMIT);
  // The search from address 0 gives -1 when it finds no breakpoint, so "break 1000" in the list
  // has left nothing behind.
  EXPECT_EQ(m6510_nextbreak(*mon.state.cpu, 0), -1);
  EXPECT_TRUE(simulated_memory(0, 0x100) == before);
  run_ok(mon, "machine c64");
  EXPECT_EQ(run_ok(mon, "regs"), kStartRegs);
}

// A refused processor command names its fault once and changes neither the
// registers, the breakpoints, the limit nor memory.
class RefusedCpuCommand : public testing::TestWithParam<std::pair<const char*, const char*>> {};

// Gives the state values that differ from the starting ones, so a command that restarts something
// is noticed as well as one that sets it. A line whose second part is wrong, such as "reg a=1
// pcx=2", must not carry out its first part.
TEST_P(RefusedCpuCommand, ReportsOneErrorAndChangesNothing) {
  MonitorSession mon;
  symbols_addsym(mon.state.symbols, 0xC000, 0, "music", "", SYM_LABEL);
  run_ok(mon, "reg pc=1000 a=11 x=22 y=33 sp=44 p=C3");
  run_ok(mon, "break 2000");
  run_ok(mon, "limit 1234");
  // Neighbouring bytes differ by 7 (03, 0A, 11 and so on), so a stray or shifted write is likely
  // to change the picture. The counter is 32 bits wide because it has to reach 10000 to end the
  // loop.
  for (std::uint32_t a = 0; a < 0x10000; ++a) target_writebyte(a, a * 7 + 3);
  const std::string memory = simulated_memory(0, 0x10000);
  const std::string regs = run_ok(mon, "regs");
  EXPECT_EQ(mon.run(GetParam().first), MONITOR_ERROR);
  EXPECT_EQ(mon.err(), std::string("redod-mon: test:1: ") + GetParam().second + "\n");
  EXPECT_EQ(mon.out(), "");
  EXPECT_EQ(run_ok(mon, "regs"), regs);
  EXPECT_EQ(run_ok(mon, "breaks"), "2000\n");
  EXPECT_EQ(mon.state.cpu->cycle_limit, 1234u);
  EXPECT_TRUE(simulated_memory(0, 0x10000) == memory);
}

// Each pair is a command line and the error text without its prefix. Some sit right at a bound:
// 100000000 is one more than FFFFFFFF, so it is refused as a number before the width of Y matters,
// and 4294967296 is one more than a 32-bit count holds. The lines naming checkpoint 1 rely on the
// breakpoint the test sets at 2000. The sid lines expect a session with no tune loaded.
INSTANTIATE_TEST_SUITE_P(
    Monitor, RefusedCpuCommand,
    testing::Values(
        std::pair{"reg", "usage: reg NAME=VALUE..."},
        std::pair{"reg q=1", "unknown register 'q' (pc, a, x, y, sp or p)"},
        std::pair{"reg a=1 pcx=2", "unknown register 'pcx' (pc, a, x, y, sp or p)"},
        std::pair{"reg =5", "unknown register '' (pc, a, x, y, sp or p)"},
        std::pair{"reg a=100", "'100' is too wide for A (00 to FF)"},
        std::pair{"reg x=1 sp=1FF", "'1FF' is too wide for SP (00 to FF)"},
        std::pair{"reg p=$100", "'$100' is too wide for P (00 to FF)"},
        std::pair{"reg pc=10000", "'10000' is too wide for PC (0000 to FFFF)"},
        std::pair{"reg a=.music", "'.music' is too wide for A (00 to FF)"},
        std::pair{"reg pc=.nothing", "no symbol named 'nothing' is loaded"},
        std::pair{"reg y=100000000", "'100000000' is beyond FFFFFFFF"},
        std::pair{"reg a=", "'' is not a hexadecimal value for A"},
        std::pair{"reg a=1G", "'1G' is not a hexadecimal value for A"},
        std::pair{"reg a 1", "'a' is not NAME=VALUE (pc, a, x, y, sp or p)"},
        std::pair{"reg \"a=1\"", "'a=1' is not NAME=VALUE (pc, a, x, y, sp or p)"},
        std::pair{"regs now", "usage: regs"}, std::pair{"reset 0", "usage: reset"},
        std::pair{"step x", "'x' is not a decimal count"},
        std::pair{"step -1", "'-1' is not a decimal count"},
        std::pair{"step $10", "'$10' is not a decimal count"},
        std::pair{"step 1 2", "usage: step [N]"},
        std::pair{"go 10000", "address 10000 is beyond the largest address FFFF"},
        std::pair{"go .nothing", "no symbol named 'nothing' is loaded"},
        std::pair{"go 1000 2000", "usage: go [ADDR]"},
        std::pair{"break 1 2 3", "usage: break [load|store|exec] ADDR [END] [if COND]"},
        std::pair{"break 1G", "'1G' is not a hexadecimal address or .name"},
        std::pair{"delete $1000", "no breakpoint at 1000"},
        std::pair{"delete 7", "no checkpoint #7"}, std::pair{"enable 7", "no checkpoint #7"},
        std::pair{"ignore 1 x", "'x' is not a decimal count"},
        std::pair{"break 1000 if a", "the condition ends after 'a': a comparison is cut off"},
        std::pair{"break 1000 if a = 1", "'=' is not a comparison (== != < > <= >=)"},
        std::pair{"break 1000 if a==1 and x==2", "'and' is not && or ||"},
        std::pair{"break 1000 if q==1", "'q' is not a register, @ADDR or value of a condition"},
        std::pair{"condition 1 if @10000 == 0", "address 10000 is beyond the largest address FFFF"},
        std::pair{"delete everything", "'everything' is not a hexadecimal address or .name"},
        std::pair{"delete \"all\"", "'all' is quoted: a value is written without quotes"},
        std::pair{"breaks all", "usage: breaks"}, std::pair{"limit 1 2", "usage: limit [N]"},
        std::pair{"limit 4294967296", "'4294967296' is not a decimal count"},
        std::pair{"limit 1e9", "'1e9' is not a decimal count"},
        std::pair{"next x", "'x' is not a decimal count"}, std::pair{"next 1 2", "usage: next [N]"},
        std::pair{"call", "usage: call ADDR [A X Y]"},
        std::pair{"call 1000 1 2 3 4", "usage: call ADDR [A X Y]"},
        std::pair{"call 1000 1 100", "'100' is not a byte value (00 to FF)"},
        std::pair{"call .nothing", "no symbol named 'nothing' is loaded"},
        std::pair{"ret now", "usage: ret"}, std::pair{"until", "usage: until ADDR"},
        std::pair{"until 1G", "'1G' is not a hexadecimal address or .name"},
        std::pair{"irq now", "usage: irq"}, std::pair{"nmi 1", "usage: nmi"},
        std::pair{"watch", "usage: watch [load|store] ADDR [END] [if COND]"},
        std::pair{"watch load", "usage: watch [load|store] ADDR [END] [if COND]"},
        std::pair{"watch store 1 2 3", "usage: watch [load|store] ADDR [END] [if COND]"},
        std::pair{"watch 2000 1000", "the range 2000-1000 ends before it starts"},
        std::pair{"watch 10000", "address 10000 is beyond the largest address FFFF"},
        std::pair{"unwatch 1000", "no watch holds 1000"},
        std::pair{"watches all", "usage: watches"}, std::pair{"stop", "usage: stop brk [on|off]"},
        std::pair{"stop jam", "unknown stop condition 'jam' (brk)"},
        std::pair{"stop brk maybe", "'maybe' is not on or off"},
        std::pair{"stop \"brk\" on", "unknown stop condition 'brk' (brk)"},
        std::pair{"sw now", "'now' is not reset"},
        std::pair{"sid", "no SID tune is loaded (load FILE loads one)"},
        std::pair{"sid play 3", "no SID tune is loaded (load FILE loads one)"},
        std::pair{"sid dump 3 frames.txt", "no SID tune is loaded (load FILE loads one)"},
        std::pair{"sid Init", "unknown sid action 'Init' (init, play, dump or log)"},
        std::pair{"sid init 1 2", "usage: sid init [SONG]"}),
    [](const testing::TestParamInfo<std::pair<const char*, const char*>>& info) {
      // The index keeps names unique even where two lines differ only in signs, since these all
      // become underscores: "reg q=1" at index 1 gives 1_reg_q_1. GoogleTest takes only letters,
      // digits and underscores here.
      std::string name = std::to_string(info.index) + "_";
      for (const char* c = info.param.first; *c != '\0'; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

// With SP=00 the second byte of the return address wraps to the top of the stack page and SP
// becomes FE, higher than before the call. next then shows the JSR as a plain step of 6 cycles.
// With SP=01 both bytes fit, and JSR plus RTS run as one step of 12.
TEST(MonitorCpu, NextStepsIntoAJsrWhenSpLeavesNoRoomToTellItsReturn) {
  MonitorSession mon;
  poke(0x1000, {0x20, 0x10, 0x10});  // JSR 1010
  poke(0x1010, {0x60});              // RTS
  run_ok(mon, "reg pc=1000 sp=00");
  EXPECT_EQ(run_ok(mon, "next"), traced("1000  20 10 10  JSR $1010",
                                        "PC=1010 A=00 X=00 Y=00 SP=FE P=24 ..-..I.. CYC=6") +
                                     "next: 1010  60        RTS\nrun: 6 cycles\n");
  run_ok(mon, "reg pc=1000 sp=01");
  EXPECT_EQ(run_ok(mon, "next"), traced("1000  20 10 10  JSR $1010",
                                        "PC=1003 A=00 X=00 Y=00 SP=01 P=24 ..-..I.. CYC=18") +
                                     "next: 1003  00        BRK\nrun: 12 cycles\n");
}

TEST(MonitorCpu, RetLeavesAnInterruptThroughItsRti) {
  MonitorSession mon;
  poke(0xFFFE, {0x00, 0x30});
  poke(0x3000, {0xE8, 0x40});  // INX, RTI
  // P=20 clears I, which is set at the start and masks an IRQ on the 6510. It also makes the P
  // restored by RTI differ from the 24 inside the handler.
  run_ok(mon, "reg pc=1234 p=20");
  EXPECT_EQ(run_ok(mon, "irq"), "PC=3000 A=00 X=00 Y=00 SP=FA P=24 ..-..I.. CYC=7\n");
  // INX takes 2 cycles and RTI 6. RTI pulls P and PC, so SP returns to FD and P to 20, and the run
  // ends at the interrupted address.
  EXPECT_EQ(run_ok(mon, "ret"),
            "stopped: return at $1234\nPC=1234 A=00 X=01 Y=00 SP=FD P=20 ..-..... CYC=15\nnext: "
            "1234  00        BRK\n"
            "run: 8 cycles\n");
}

TEST(MonitorCpu, CallSetsOnlyTheRegistersGivenAndUntilKeepsABreakpointItFound) {
  MonitorSession mon;
  poke(0x1000, {0xE8, 0xC8, 0x60});  // INX, INY, RTS
  run_ok(mon, "reg pc=2000 a=11 x=22 y=33");
  // Only A is given, so X and Y keep 22 and 33 until the routine adds one to each. The return
  // address is the PC from before the call, and 2 + 2 + 6 cycles make 10.
  EXPECT_EQ(run_ok(mon, "call 1000 AA"),
            "stopped: return at $2000\nPC=2000 A=AA X=23 Y=34 SP=FD P=24 ..-..I.. CYC=10\nnext: "
            "2000  00        BRK\n"
            "run: 10 cycles\n");
  run_ok(mon, "break 1001");
  run_ok(mon, "reg pc=1000");
  // The breakpoint already at the target is reported under its own number, and it must still be
  // listed afterwards.
  EXPECT_EQ(run_ok(mon, "until 1001"),
            "stopped: breakpoint #1 at $1001\nPC=1001 A=AA X=24 Y=34 SP=FD P=24 ..-..I.. "
            "CYC=12\nnext: 1001  C8        INY\n"
            "run: 2 cycles\n");
  EXPECT_EQ(run_ok(mon, "breaks"), "1001\n");
  run_ok(mon, "reg pc=1000");
  // The breakpoint at 1001 lies on the way to 1002. Whatever until sets up for 1002 has to be gone
  // afterwards, so the list shows 1001 alone.
  run_ok(mon, "until 1002");
  EXPECT_EQ(run_ok(mon, "breaks"), "1001\n");
}

// Watches, stop brk and the stopwatch's start are settings of the session:
// a set-up of the machine keeps the first two and starts the stopwatch anew.
TEST(MonitorCpu, WatchesAndStopBrkOutliveTheMachinesSetUp) {
  MonitorSession mon;
  run_ok(mon, "watch store 2000");
  run_ok(mon, "stop brk on");
  poke(0x1000, {0xEA});
  run_ok(mon, "reg pc=1000");
  run_ok(mon, "step");
  EXPECT_EQ(run_ok(mon, "sw"), "stopwatch: 2 cycles\n");
  run_ok(mon, "machine c64");
  EXPECT_EQ(run_ok(mon, "sw"), "stopwatch: 0 cycles\n");
  EXPECT_EQ(run_ok(mon, "stop brk"), "stop brk: on\n");
  EXPECT_EQ(run_ok(mon, "watches"), "watch store 2000\n");
  poke(0x1000, {0x8D, 0x00, 0x20, 0xEA, 0x00});  // STA 2000, NOP, BRK
  // The watch lets the store finish: STA has taken its 4 cycles and PC is already at the NOP when
  // the stop is reported.
  EXPECT_EQ(run_ok(mon, "go 1000"),
            "stopped: watch #1 store $2000 at $1003\nPC=1003 A=00 X=00 Y=00 SP=FD P=24 ..-..I.. "
            "CYC=4\nnext: 1003  EA        NOP\nrun: 4 cycles\n");
  // The stop comes before BRK runs, so SP is still FD and only the NOP's 2 cycles are added.
  EXPECT_EQ(run_ok(mon, "go"),
            "stopped: brk at $1004\nPC=1004 A=00 X=00 Y=00 SP=FD P=24 ..-..I.. CYC=6\nnext: 1004  "
            "00        BRK\n"
            "run: 2 cycles\n");
  run_ok(mon, "sw reset");
  EXPECT_EQ(run_ok(mon, "sw"), "stopwatch: 0 cycles\n");
}

TEST(MonitorCpu, HelpTellsTheProcessorCommands) {
  MonitorSession mon;
  EXPECT_EQ(
      run_ok(mon, "help go"),
      "usage: go [ADDR]\nrun until a breakpoint, jam, trap or the limit\nalso: g, goto, x, exit\n");
  // Searches for one entry instead of comparing the whole list, so new commands do not break the
  // test. The leading line break ties the match to the start of a line.
  const std::string list = run_ok(mon, "help");
  EXPECT_NE(list.find("\n  reg, r NAME=VALUE...        set pc, a, x, y, sp or p"),
            std::string::npos);
}

}  // namespace
