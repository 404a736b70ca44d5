/*
 * Runs monitor command lines through a session and compares the printed text, the error text and
 * the bytes in memory. Each test starts its own session, and within one test the order of lines
 * matters, because line entry and symbols carry over from one command to the next. The failure
 * tests plant a known byte first to show that memory was not touched.
 */
#include "asm_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "../target/target_access.h"
#include "monitor_session_test.h"

namespace {

// For lines that must succeed without a message; a failure names the line and the test goes on.
std::string run_ok(MonitorSession& mon, const std::string& line) {
  EXPECT_EQ(mon.run(line), MONITOR_OK) << line;
  EXPECT_EQ(mon.err(), "") << line;
  return mon.out();
}

TEST(MonitorAsm, AssemblesOneInstructionWithTheMonitorsValues) {
  MonitorSession mon;
  ASSERT_TRUE(mon.started);
  EXPECT_EQ(run_ok(mon, "assemble c000 lda #12"), "C000  A9 12\n");
  // The address is stored low byte first: D020 becomes 20 D0.
  EXPECT_EQ(run_ok(mon, "a c002 sta d020,x"), "C002  9D 20 D0\n");
  // The branch counts from the next instruction: C000 - C007 is -7, stored as F9.
  EXPECT_EQ(run_ok(mon, "a c005 bne c000"), "C005  D0 F9\n");
  EXPECT_EQ(run_ok(mon, "a c007 lda ($fb),y"), "C007  B1 FB\n");
  EXPECT_EQ(target_readbyte(0xC005), 0xD0);
  EXPECT_EQ(target_readbyte(0xC008), 0xFB);
}

// assemble ADDR alone takes the lines that follow, each at the next address,
// until an empty one; a line in error leaves the address where it was.
TEST(MonitorAsm, AssemblesTheLinesUpToAnEmptyOne) {
  MonitorSession mon;
  ASSERT_TRUE(mon.started);
  EXPECT_EQ(run_ok(mon, "a c000"), "");
  EXPECT_EQ(run_ok(mon, "lda #$01"), "C000  A9 01\n");
  EXPECT_EQ(run_ok(mon, "; a comment goes on"), "");
  // Hexadecimal 100 is 256, one more than a byte holds. The next good line still lands on C002.
  EXPECT_EQ(mon.run("lda #100"), MONITOR_ERROR);
  EXPECT_EQ(mon.err(), "redod-mon: test:1: lda #100: the immediate value is larger than a byte\n");
  EXPECT_EQ(run_ok(mon, "sta d020"), "C002  8D 20 D0\n");
  EXPECT_EQ(run_ok(mon, "  "), "");
  EXPECT_EQ(run_ok(mon, "mem c000 c004"),
            "C000  A9 01 8D 20 D0                                   ... .\n");
  EXPECT_EQ(run_ok(mon, "a fffe"), "");
  EXPECT_EQ(run_ok(mon, "nop"), "FFFE  EA\n");
  EXPECT_EQ(run_ok(mon, "nop"), "FFFF  EA\n");
  EXPECT_EQ(mon.run("nop"), MONITOR_ERROR);  // memory has ended: a command again
  EXPECT_EQ(mon.err(), "redod-mon: test:1: unknown command 'nop' (help lists the commands)\n");
}

TEST(MonitorAsm, AnErrorLeavesMemoryAsItWas) {
  MonitorSession mon;
  ASSERT_TRUE(mon.started);
  // 55 differs from A9, the opcode of LDA #, so a stray write would show.
  target_writebyte(0xC000, 0x55);
  EXPECT_EQ(mon.run("a c000 lda #123"), MONITOR_ERROR);
  EXPECT_EQ(mon.err(), "redod-mon: test:1: lda #123: the immediate value is larger than a byte\n");
  EXPECT_EQ(mon.run("a c000 lda zz"), MONITOR_ERROR);
  EXPECT_EQ(mon.err(), "redod-mon: test:1: 'zz' is not a hexadecimal address or .name\n");
  EXPECT_EQ(target_readbyte(0xC000), 0x55);
}

TEST(MonitorAsm, AssemblesASourceIntoMemoryWithItsLabels) {
  MonitorSession mon;
  ASSERT_TRUE(mon.started);
  // Two bytes of LDA and three of JMP fill C000-C004, which puts loop at C002.
  mon.dir.write("p.s", " *=$c000\nstart lda #1\nloop jmp loop\n");
  EXPECT_EQ(run_ok(mon, "asm p.s"), "5 bytes in C000-C004, 2 labels\n");
  EXPECT_EQ(target_readbyte(0xC002), 0x4C);
  // Shows that the source's label can be used as .loop by a later command.
  EXPECT_EQ(run_ok(mon, "a c010 jmp .loop"), "C010  4C 02 C0\n");
}

TEST(MonitorAsm, ASourceWithErrorsChangesNothing) {
  MonitorSession mon;
  ASSERT_TRUE(mon.started);
  // The NOP before the bad line is valid, so copying byte by byte during assembly would have
  // overwritten C000.
  mon.dir.write("bad.s", " *=$c000\n nop\n lda far\n");
  target_writebyte(0xC000, 0x55);
  EXPECT_EQ(mon.run("asm bad.s"), MONITOR_ERROR);
  EXPECT_EQ(mon.err(),
            "bad.s:3:6: error: not defined symbol 'far'\n"
            "redod-mon: test:1: 'bad.s' did not assemble; memory is unchanged\n");
  EXPECT_EQ(target_readbyte(0xC000), 0x55);
}

}  // namespace
