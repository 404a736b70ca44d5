// Commands over the machine's memory: fill, write, copy, compare, hunt, mem
// and dis. All memory is read and written through the target access layer.
//
// fill, copy, compare, hunt, mem and dis stop at a Ctrl-C
// (monitor_interrupted), looking at it before each byte (fill: each 65536
// bytes, mem: each 512 rows, dis: each 256 instructions), with
// "stopped: interrupt at $ADDR\n" after what they printed, ADDR the first
// address they left alone; mem and dis without an address then go on from
// there. Their result is MONITOR_OK.
#pragma once

#include "command_words.h"
#include "monitor.h"

// fill START END DATA...: the range filled with the data list over and over
// (bytes and quoted texts, whose bytes count as written); core_memfill for
// one byte.
int monitor_cmd_fill(MonitorState& state, MonitorWords args);
// write ADDR BYTE...: the bytes from ADDR on; all of them must fit.
int monitor_cmd_write(MonitorState& state, MonitorWords args);
// copy START END DEST: as if the range were read whole and then written at
// DEST, so overlapping ranges copy correctly.
int monitor_cmd_copy(MonitorState& state, MonitorWords args);
// compare START END DEST: one line "ADDR  BB  DEST  BB" for each byte of the
// range that differs from its counterpart at DEST.
int monitor_cmd_compare(MonitorState& state, MonitorWords args);
// hunt START END DATA...: the address of each place in the range where the
// whole data list lies, one a line; bytes, quoted texts and xx, which
// matches any byte.
int monitor_cmd_hunt(MonitorState& state, MonitorWords args);
// mem START [END]: the hex dump, 16 bytes a row; END defaults to START + $7F,
// cut at the largest address.
int monitor_cmd_mem(MonitorState& state, MonitorWords args);
// dis START [END]: the disassembly (disasm_listing) with the names of one
// address map built for the command; END defaults to START + $3F, cut at the
// largest address.
int monitor_cmd_dis(MonitorState& state, MonitorWords args);

// The mem rows of first .. last, each ended by "\n", appended to `out`.
void monitor_hexdump(std::uint32_t first, std::uint32_t last, std::string* out);
