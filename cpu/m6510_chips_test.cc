#include <gtest/gtest.h>

#include <cstdint>

#include "../io/c64_chips.h"
#include "m6510.h"
#include "m6510_test.h"

namespace {

class Chips : public C64Test {
 protected:
  void SetUp() override {
    C64Test::SetUp();
    m6510_attachchips(cpu, &chips);
    cpu.run_through_traps = true;  // the programs wait in JMP * for their interrupts
    cpu.pc = 0x1000;
    poke(0xFFFE, {0x00, 0x20});  // IRQ handler at $2000
    poke(0xFFFA, {0x00, 0x30});  // NMI handler at $3000
  }
  C64Chips chips{};
};

// Timer A of CIA 1, latch $10, allowed to interrupt; then CLI and JMP *.
// The start is written at cycle 24, so the underflow falls on cycle 41.
const std::initializer_list<std::uint8_t> kTimerProgram = {
    0xA9, 0x81, 0x8D, 0x0D, 0xDC,  // LDA #$81 : STA $DC0D
    0xA9, 0x10, 0x8D, 0x04, 0xDC,  // LDA #$10 : STA $DC04
    0xA9, 0x00, 0x8D, 0x05, 0xDC,  // LDA #$00 : STA $DC05
    0xA9, 0x01, 0x8D, 0x0E, 0xDC,  // LDA #$01 : STA $DC0E
    0x58, 0x4C, 0x15, 0x10,        // CLI : JMP $1015
};
// INC $02 : LDA $DC0D : RTI
const std::initializer_list<std::uint8_t> kAcknowledgingHandler = {0xE6, 0x02, 0xAD,
                                                                   0x0D, 0xDC, 0x40};

TEST_F(Chips, TimerInterruptIsTakenAtTheBoundaryAfterTheUnderflow) {
  poke(0x1000, kTimerProgram);
  poke(0x2000, kAcknowledgingHandler);
  m6510_setbreak(cpu, 0x2000);
  ASSERT_EQ(m6510_run(cpu), M6510_STOP_BREAKPOINT);
  // JMP * ends at 29, 32, ... 41: the entry's 7 cycles follow.
  EXPECT_EQ(regs(cpu), "PC=2000 A=01 X=00 Y=00 SP=FD P=24 ..-..I.. CYC=48");
  EXPECT_EQ(peek(0x100), 0x10);  // the interrupted JMP's address, and P with B clear
  EXPECT_EQ(peek(0x1FF), 0x15);
  EXPECT_EQ(peek(0x1FE), 0x20);
  // The next underflow (58) falls inside the handler, whose RTI ends at 63.
  ASSERT_EQ(m6510_run(cpu), M6510_STOP_BREAKPOINT);
  EXPECT_EQ(cpu.cycles, 70u);
  EXPECT_EQ(peek(0x02), 1);
}

TEST_F(Chips, StepEntersAnAssertedInterruptInPlaceOfTheInstruction) {
  poke(0x1000, kTimerProgram);
  poke(0x2000, kAcknowledgingHandler);
  cpu.cycle_limit = 41;
  ASSERT_EQ(m6510_run(cpu), M6510_STOP_LIMIT);
  EXPECT_EQ(cpu.cycles, 41u);
  EXPECT_EQ(m6510_step(cpu), 7);
  EXPECT_EQ(cpu.pc, 0x2000);
}

TEST_F(Chips, IrqWaitsWhileIIsSet) {
  poke(0x1000, kTimerProgram);
  poke(0x1014, {0xEA});  // NOP in place of CLI
  poke(0x2000, kAcknowledgingHandler);
  m6510_setp(cpu, cpu.p | M6510_FLAG_I);
  m6510_setbreak(cpu, 0x2000);
  cpu.cycle_limit = 5000;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_LIMIT);
  EXPECT_TRUE(c64chips_irq(chips));
  // CLI lets it in at once, at the boundary after the CLI.
  poke(0x1015, {0x58, 0x4C, 0x15, 0x10});
  cpu.pc = 0x1015;
  const std::uint64_t before = cpu.cycles;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_BREAKPOINT);
  EXPECT_EQ(cpu.cycles - before, 2u + 7u);
}

TEST_F(Chips, RasterInterruptShowsItsSourceInD019) {
  poke(0x1000, {
                   0xA9, 0x05, 0x8D, 0x12, 0xD0,  // LDA #$05 : STA $D012
                   0xA9, 0x01, 0x8D, 0x1A, 0xD0,  // LDA #$01 : STA $D01A
                   0x58, 0x4C, 0x0B, 0x10,        // CLI : JMP $100B
               });
  // LDA $D019 : STA $03 : STA $D019 : RTI
  poke(0x2000, {0xAD, 0x19, 0xD0, 0x85, 0x03, 0x8D, 0x19, 0xD0, 0x40});
  m6510_setbreak(cpu, 0x2000);
  ASSERT_EQ(m6510_run(cpu), M6510_STOP_BREAKPOINT);
  // Line 5 begins at cycle 315; the JMP that covers it ends at 317.
  EXPECT_EQ(cpu.cycles, 317u + 7u);
  ASSERT_EQ(m6510_run(cpu), M6510_STOP_BREAKPOINT);
  EXPECT_EQ(peek(0x03), 0xF1);
  EXPECT_EQ(cpu.cycles, 317u + C64CHIPS_FRAMECYCLES + 7u);
  EXPECT_EQ(peek(0xD019), 0xF1) << "memory keeps the last byte written, the chip its flags";
}

TEST_F(Chips, Cia2RaisesNmiOnceUntilItsFlagsAreRead) {
  poke(0x1000, {
                   0x78,                          // SEI
                   0xA9, 0x81, 0x8D, 0x0D, 0xDD,  // LDA #$81 : STA $DD0D
                   0xA9, 0x08, 0x8D, 0x04, 0xDD,  // LDA #$08 : STA $DD04
                   0xA9, 0x00, 0x8D, 0x05, 0xDD,  // LDA #$00 : STA $DD05
                   0xA9, 0x01, 0x8D, 0x0E, 0xDD,  // LDA #$01 : STA $DD0E
                   0x4C, 0x15, 0x10,              // JMP $1015
               });
  poke(0x3000, {0xE6, 0x04, 0x40});  // INC $04 : RTI, never reading $DD0D
  cpu.cycle_limit = 2000;
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_LIMIT);
  EXPECT_EQ(peek(0x04), 1);
  // Reading the flags in the handler lets every underflow in.
  poke(0x3000, {0xE6, 0x04, 0xAD, 0x0D, 0xDD, 0x40});  // INC $04 : LDA $DD0D : RTI
  c64chips_read(chips, 0xDD0D, 0, cpu.cycles);
  poke(0x04, {0});
  EXPECT_EQ(m6510_run(cpu), M6510_STOP_LIMIT);
  EXPECT_GT(peek(0x04), 50);
}

TEST_F(Chips, IoRegistersReadThroughTheChipsOnBothWaysToMemory) {
  // LDA $D012 : STA $05 : LDA $DC04 : STA $06 : JMP *
  poke(0x1000,
       {0xEA, 0xAD, 0x12, 0xD0, 0x85, 0x05, 0xAD, 0x04, 0xDC, 0x85, 0x06, 0x4C, 0x0B, 0x10});
  for (bool byte_path : {false, true}) {
    SCOPED_TRACE(byte_path);
    m6510_poweron(cpu);
    chips = C64Chips{};
    cpu.byte_path = byte_path;
    cpu.run_through_traps = false;
    cpu.pc = 0x1000;
    cpu.cycles = 63 * 7;
    EXPECT_EQ(m6510_run(cpu), M6510_STOP_TRAP);
    EXPECT_EQ(peek(0x05), 7);  // the line at the end of the load (cycle 447)
    EXPECT_EQ(peek(0x06), 0xFF);
  }
}

}  // namespace
