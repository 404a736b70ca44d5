// What the 6510 core's tests share: a c64 selected with its memory cleared,
// a powered-on core, and bytes placed in that memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "../frontend/settings.h"
#include "../target/memory_simulator.h"
#include "../tests/support/settings_guard.h"
#include "m6510.h"

class C64Test : public ::testing::Test {
 protected:
  void SetUp() override {
    machine_id = MACHINE_C64;
    target_simulator = TARGET_SIMULATOR;
    ASSERT_EQ(c64_init(), 0);
    m6510_poweron(cpu);
  }
  void TearDown() override {
    // The test may have selected another machine; the c64's buffers go.
    c64_deinit();
  }

  SettingsGuard settings;

  static void poke(std::uint32_t at, std::initializer_list<std::uint8_t> bytes) {
    for (std::uint8_t byte : bytes) simulator_writebyte(at++, byte);
  }
  static std::uint8_t peek(std::uint32_t at) { return simulator_readbyte(at); }

  static std::string regs(const M6510& cpu) {
    char text[M6510_REGSSIZE];
    m6510_formatregs(cpu, text);
    return text;
  }

  M6510 cpu{};
};
