// Registries of the CPUs, targets, console file systems and machines the
// toolkit knows (the settings that select among them are in settings.h).
//
// A registry is a fixed table of 16-byte name slots. A lookup compares the
// name exactly (case included, no trimming) with the searched slots in order
// and gives the slot's index plus one, or 0 for a name that is not there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr int REGISTRY_NAMESIZE = 16;

// The ids each table gives, beside it; 0 is an unknown name everywhere.
extern const char cpu_names[6][REGISTRY_NAMESIZE];
constexpr std::uint8_t CPU_6510 = 1;
constexpr std::uint8_t CPU_ARM7 = 2;
constexpr std::uint8_t CPU_SH4 = 3;
constexpr std::size_t CPU_COUNT = 3;

extern const char target_names[6][REGISTRY_NAMESIZE];
constexpr std::uint8_t TARGET_C64QV = 1;
constexpr std::uint8_t TARGET_PC64QV = 2;
constexpr std::uint8_t TARGET_DDH = 3;
constexpr std::uint8_t TARGET_PSXAR = 4;
constexpr std::uint8_t TARGET_GBAQV = 5;
constexpr std::size_t TARGET_COUNT = 5;

extern const char target_consolefsnames[3][REGISTRY_NAMESIZE];
constexpr std::uint8_t CONSOLEFS_GENERIC = 1;
constexpr std::uint8_t CONSOLEFS_SERIALSLAVE = 2;
constexpr std::uint8_t CONSOLEFS_CBM = 3;
constexpr std::size_t CONSOLEFS_COUNT = 3;

// The machine ids are those by which the memory simulator picks its model;
// its table (target/memory_simulator.h) has a row for each machine with a
// model, under the name given here, with the machine's address width.
extern const char machine_names[6][REGISTRY_NAMESIZE];
constexpr std::uint8_t MACHINE_C64 = 1;
constexpr std::uint8_t MACHINE_GBA = 2;
constexpr std::uint8_t MACHINE_PSX = 3;
constexpr std::uint8_t MACHINE_DC = 4;
constexpr std::uint8_t MACHINE_GBC = 5;
constexpr std::uint8_t MACHINE_GP32 = 6;
constexpr std::size_t MACHINE_COUNT = 6;

std::uint8_t cpu_getid(std::string_view name);
std::uint8_t target_getid(std::string_view name);
std::uint8_t target_consolefs_getid(std::string_view name);
std::uint8_t machine_getid(std::string_view name);

// Start and stop the back end of the CPU selected by cpu_id; only the 6510
// has one. Both return 0 whatever the back end gives.
int cpu_init();
int cpu_deinit();
int cpu6510_init();
int cpu6510_deinit();

int target_consolefs();
