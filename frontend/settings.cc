/*
 * Defines the settings' storage; port_speed alone starts at a value other than zero or empty.
 */
#include "settings.h"

IniStore IniFile{};

char cpu_name[REGISTRY_NAMESIZE] = "";
std::uint8_t cpu_id = 0;
std::uint8_t machine_id = 0;
std::uint8_t target_simulator = 0;
std::uint8_t target_addressbits = 0;
std::uint32_t port_speed = 1;
std::int32_t console_silent = 0;
