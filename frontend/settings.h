// The program-wide settings, and the configuration store they come from.
//
// The front end sets cpu_name and cpu_id from the configuration; whatever
// drives the target, simulator and transfer modules sets the others before
// using them.
#pragma once

#include <cstdint>

#include "../inifile2/inifile2.h"
#include "registries.h"

// Values of target_simulator: the back end behind the target access layer.
// Any other value selects none (writes do nothing, reads give 0).
constexpr std::uint8_t TARGET_SIMULATOR = 1;  // the machine memory simulator
// The simulator for sends, fetches and writes; its reads are served by the
// simulator too, so that what is written reads back.
constexpr std::uint8_t TARGET_SIMULATOR_WRITES = 2;

// The configuration store, filled from ininame at start-up.
extern IniStore IniFile;

extern char cpu_name[REGISTRY_NAMESIZE];  // "target" "cpu" of the configuration
extern std::uint8_t cpu_id;               // id of cpu_name in cpu_names, 0 unknown
extern std::uint8_t machine_id;           // id in machine_names: the simulated memory
extern std::uint8_t target_simulator;     // TARGET_SIMULATOR, TARGET_SIMULATOR_WRITES or none
extern std::uint8_t target_addressbits;   // 16, 24 or 32
extern std::uint32_t port_speed;          // nominal line speed in baud, initially 1
extern std::int32_t console_silent;       // not 0: transfers print no progress/statistics
