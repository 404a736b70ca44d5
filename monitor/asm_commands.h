// The monitor's assembler commands, on the assembler module (asm/).
//
// assemble ADDR INSTRUCTION [: INSTRUCTION]... (alias a): the instructions
// from ADDR on, one after the other, each printed as "ADDR  BYTES"; an
// operand is in the monitor's value syntax (hexadecimal, .name for a
// symbol) and the module picks the mode and the bytes. assemble ADDR alone:
// the lines that follow (from the script, -c or the prompt) are
// instructions, each assembled at the next address, until an empty line (or
// the end of memory); at the prompt ".ADDR " asks for each, and Ctrl-C ends
// it too. asm FILE: a whole source of the Turbo Assembler dialect, assembled
// apart and copied into memory only when it assembled without error, its
// labels added to the symbol table. On any error memory is unchanged.
#pragma once

#include <string_view>

#include "command_words.h"
#include "monitor.h"

int monitor_cmd_assemble(MonitorState& state, MonitorWords args);
int monitor_cmd_asm(MonitorState& state, MonitorWords args);

// One line while state.assemble_next is set: a blank line ends the
// assembling, a comment is passed over, anything else is an instruction
// assembled at assemble_next, which moves on behind it. MONITOR_OK, or
// MONITOR_ERROR after reporting why memory was left as it was (the next
// line goes to the same address).
int monitor_assembleline(MonitorState& state, std::string_view line);
