// Registries of the CPUs, targets, console file systems and machines the
// toolkit knows, and the program-wide settings that select among them.
//
// A registry is a fixed table of 16-byte name slots. A lookup compares the
// name exactly (case included, no trimming) with the searched slots in order
// and gives the slot's index plus one, or 0 for a name that is not there.
#pragma once

#include <cstdint>
#include <string_view>

constexpr int REGISTRY_NAMESIZE = 16;

extern const char cpu_names[6][REGISTRY_NAMESIZE];
extern const char target_names[6][REGISTRY_NAMESIZE];
extern const char target_consolefsnames[3][REGISTRY_NAMESIZE];
extern const char machine_names[6][REGISTRY_NAMESIZE];

// Settings. The front end sets cpu_name and cpu_id; whatever drives the
// target, simulator and transfer modules sets the others before using them.
extern char cpu_name[REGISTRY_NAMESIZE];  // "target" "cpu" of the configuration
extern std::uint8_t cpu_id;               // id of cpu_name in cpu_names, 0 unknown
extern std::uint8_t machine_id;           // id in machine_names: the simulated memory
extern std::uint8_t target_simulator;     // back end behind the target access layer
extern std::uint8_t target_addressbits;   // 16, 24 or 32
extern std::uint32_t port_speed;          // nominal line speed in baud, initially 1
extern std::int32_t console_silent;       // not 0: transfers print no progress/statistics

std::uint8_t cpu_getid(std::string_view name);               // 1 "6510", 2 "arm7", 3 "sh4"
std::uint8_t target_getid(std::string_view name);            // 1 to 5
std::uint8_t target_consolefs_getid(std::string_view name);  // 1 to 3
std::uint8_t machine_getid(std::string_view name);           // 1 to 6

// Start and stop the back end of the CPU selected by cpu_id; only the 6510
// has one. Both return 0 whatever the back end gives.
int cpu_init();
int cpu_deinit();
int cpu6510_init();
int cpu6510_deinit();

int target_consolefs();
