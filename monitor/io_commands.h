// The io command: the c64's interrupt sources as the CPU would read them.
//
//   io     three lines, the VIC-II's raster and interrupt registers and each
//          CIA's timers and interrupt control:
//   vic   $D011 1B $D012 30 $D019 71 $D01A F1  line 48, compare line 48
//   cia1  $DC04 25 40 $DC06 FF FF $DC0D 01 $DC0E 01 $DC0F 00  latches 4025 FFFF, mask 01
//   cia2  $DD04 FF FF $DD06 FF FF $DD0D 00 $DD0E 00 $DD0F 00  latches FFFF FFFF, mask 00
//
// Each value is what a load of that address would give at the core's cycle
// count, without the load's effects: showing $DC0D clears nothing, so looking
// never acknowledges an interrupt. mem and every other command show memory,
// which holds the last byte the CPU wrote to each of these addresses.
#pragma once

#include "command_words.h"
#include "monitor.h"

int monitor_cmd_io(MonitorState& state, MonitorWords args);
