// The monitor's assembler commands, on the assembler module (asm/).
//
// assemble ADDR INSTRUCTION (alias a): one instruction at ADDR, its operand
// in the monitor's value syntax (hexadecimal, .name for a symbol); the
// module picks the mode and the bytes. asm FILE: a whole source of the
// Turbo Assembler dialect, assembled apart and copied into memory only
// when it assembled without error, its labels added to the symbol table.
// On any error memory is unchanged.
#pragma once

#include "redod/monitor/command_words.h"
#include "redod/monitor/monitor.h"

int monitor_cmd_assemble(MonitorState& state, MonitorWords args);
int monitor_cmd_asm(MonitorState& state, MonitorWords args);
