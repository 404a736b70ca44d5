// Keeps the program-wide settings that the target, simulator and transfer
// tests change, and puts them back when it goes, so that no test leaves a
// machine, a back end or console silence selected for the next one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "../../frontend/settings.h"
#include "../../target/memory_simulator.h"

class SettingsGuard {
 public:
  SettingsGuard()
      : machine_(machine_id),
        simulator_(target_simulator),
        addressbits_(target_addressbits),
        silent_(console_silent),
        speed_(port_speed) {}
  // Releases the model of the machine selected at the end first: its
  // buffers belong to the test that set it up.
  ~SettingsGuard() {
    simulator_deinit();
    machine_id = machine_;
    target_simulator = simulator_;
    target_addressbits = addressbits_;
    console_silent = silent_;
    port_speed = speed_;
  }
  SettingsGuard(const SettingsGuard&) = delete;
  SettingsGuard& operator=(const SettingsGuard&) = delete;

 private:
  std::uint8_t machine_;
  std::uint8_t simulator_;
  std::uint8_t addressbits_;
  std::int32_t silent_;
  std::uint32_t speed_;
};

// Selects `machine` behind the simulator with a freshly set up model (so its
// memory reads 0) and an address space of `addressbits`; whatever model was
// set up before is released first. Fails the test when the model cannot be
// set up.
inline void select_machine(std::uint8_t machine, std::uint8_t addressbits) {
  simulator_deinit();
  machine_id = machine;
  target_simulator = TARGET_SIMULATOR;
  target_addressbits = addressbits;
  ASSERT_EQ(simulator_initmodel(), 0);
}
