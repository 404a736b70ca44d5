/*
 * Looks names up in all four registries through one table of cases, then checks the settings'
 * initial values and that cpu_init and cpu_deinit return 0 for known and unknown ids. The settings
 * are globals of the test process, so what one test leaves in them is seen by the next.
 */
#include "registries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings.h"

namespace {

TEST(Registries, LookupsCompareExactly) {
  using Lookup = std::uint8_t (*)(std::string_view);
  struct Case {
    const char* registry;
    Lookup lookup;
    std::string name;
    std::uint8_t id;
  };
  // The last case is five characters long with a zero byte after "c64"; it must not match, which
  // shows that the whole view is compared and not just the part before the zero.
  std::vector<Case> cases = {
      {"cpu", cpu_getid, "6510", 1},
      {"cpu", cpu_getid, "arm7", 2},
      {"cpu", cpu_getid, "sh4", 3},
      {"cpu", cpu_getid, "", 0},
      {"cpu", cpu_getid, "SH4", 0},
      {"cpu", cpu_getid, "ARM7", 0},
      {"cpu", cpu_getid, "6510 ", 0},
      {"cpu", cpu_getid, "z80", 0},
      {"target", target_getid, "c64qv", 1},
      {"target", target_getid, "gbaqv", 5},
      {"target", target_getid, "", 0},  // the sixth slot is empty and never searched
      {"consolefs", target_consolefs_getid, "generic", 1},
      {"consolefs", target_consolefs_getid, "serialslave", 2},
      {"consolefs", target_consolefs_getid, "cbm", 3},
      {"consolefs", target_consolefs_getid, "", 0},
      {"machine", machine_getid, "c64", 1},
      {"machine", machine_getid, "psx", 3},
      {"machine", machine_getid, "dc", 4},
      {"machine", machine_getid, "gp32", 6},
      {"machine", machine_getid, "C64", 0},
      {"machine", machine_getid, "", 0},
      {"machine", machine_getid, std::string("c64\0x", 5), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.registry) + " '" + c.name + "'");
    EXPECT_EQ(c.lookup(c.name), c.id);
  }
}

// The first five checks hold only if no earlier test in the same process has left these settings
// changed.
TEST(Registries, SettingsStartAtTheirInitialValuesAndCpuInitAlwaysSucceeds) {
  EXPECT_EQ(port_speed, 1u);
  EXPECT_EQ(machine_id, 0);
  EXPECT_EQ(target_simulator, 0);
  EXPECT_EQ(target_addressbits, 0);
  EXPECT_EQ(console_silent, 0);
  // The int{} conversions give the list one element type, which its deduction needs beside the
  // plain 0 and 200. 200 is an id no table gives.
  for (std::uint8_t id : {0, int{CPU_6510}, int{CPU_ARM7}, int{CPU_SH4}, 200}) {
    cpu_id = id;
    EXPECT_EQ(cpu_init(), 0);
    EXPECT_EQ(cpu_deinit(), 0);
  }
  // Puts back the initial value for tests that run later.
  cpu_id = 0;
  EXPECT_EQ(target_consolefs(), 0);
}

}  // namespace
