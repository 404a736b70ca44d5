/*
 * Holds the name tables and turns a name into its id by a linear search that the four getid
 * functions share. The id of the selected CPU then decides in cpu_init and cpu_deinit whether the
 * 6510 back end is called.
 */
#include "registries.h"

#include <span>

#include "../platform/textcopy.h"
#include "settings.h"

// A name's position fixes its id, so the order must match the constants in registries.h: "arm7" at
// index 1 is CPU_ARM7, 2. Slots without a name are zero-filled.
const char cpu_names[6][REGISTRY_NAMESIZE] = {"6510", "arm7", "sh4"};
const char target_names[6][REGISTRY_NAMESIZE] = {"c64qv", "pc64qv", "ddh", "psxar", "gbaqv"};
const char target_consolefsnames[3][REGISTRY_NAMESIZE] = {"generic", "serialslave", "cbm"};
const char machine_names[6][REGISTRY_NAMESIZE] = {"c64", "gba", "psx", "dc", "gbc", "gp32"};

namespace {
// Only the searched slots take part, so the empty ones never match.
std::uint8_t registry_lookup(std::span<const char[REGISTRY_NAMESIZE]> searched,
                             std::string_view name) {
  for (std::size_t i = 0; i < searched.size(); ++i) {
    if (text_view(searched[i]) == name) return static_cast<std::uint8_t>(i + 1);
  }
  return 0;
}
}  // namespace

std::uint8_t cpu_getid(std::string_view name) {
  return registry_lookup(std::span(cpu_names).first(CPU_COUNT), name);
}

std::uint8_t target_getid(std::string_view name) {
  return registry_lookup(std::span(target_names).first(TARGET_COUNT), name);
}

std::uint8_t target_consolefs_getid(std::string_view name) {
  return registry_lookup(std::span(target_consolefsnames).first(CONSOLEFS_COUNT), name);
}

std::uint8_t machine_getid(std::string_view name) {
  return registry_lookup(std::span(machine_names).first(MACHINE_COUNT), name);
}

// An id without a back end, 0 included, also returns 0, so the result does not tell whether one
// was started.
int cpu_init() {
  if (cpu_id == CPU_6510) cpu6510_init();
  return 0;
}

int cpu_deinit() {
  if (cpu_id == CPU_6510) cpu6510_deinit();
  return 0;
}

int cpu6510_init() { return 0; }
int cpu6510_deinit() { return 0; }
int target_consolefs() { return 0; }
