// Simulator start-up: the memory model of the selected machine and the ROM
// images the configuration lists.
#pragma once

#include <cstddef>

#include "../frontend/program_paths.h"

// The joined ROM path (exepath followed by the configured name) holds at most
// SIMULATOR_ROMPATHSIZE-1 characters; a longer one is refused, never cut into
// another file's name.
constexpr std::size_t SIMULATOR_ROMPATHSIZE = FRONTEND_PATHSIZE;

// Sets up the model machine_id selects (c64_init, gba_init, dc_init or
// gp32_init) and loads the ROM images of the section "roms" of IniFile with
// core_sendbinfile, in the order n0, n1, ... (later images win where they
// overlap). Each entry is "file, reserved, load address", the file relative
// to exepath, the numbers read as strtoul with base 0; the reserved number
// has no effect. The images reach memory only while target_simulator selects
// the simulator.
//
// "num" missing, empty, 0, or negative as a signed 32-bit number: no ROM.
// An entry that holds fewer than three elements takes the missing ones as
// empty (an empty address is 0); an entry with an empty file name is passed
// over with "warning: rom entry %s names no file\n" on standard output. A
// missing entry ends the list there with INI_GetListEntry's warning. A joined path
// longer than SIMULATOR_ROMPATHSIZE-1 characters is passed over with
// "warning: rom path %s%s too long\n". A ROM file that cannot be opened
// gives core_sendbinfile's open-failure message and loading goes on.
//
// Returns 0. When no model could be set up (machine_id selects none, or a
// buffer could not be allocated) prints "error: couldnt init simulator
// core.\n\r" on standard output and ends the program with status -1. A
// configuration without a section "roms" ends it with the store's
// missing-section error.
int simulator_init();
