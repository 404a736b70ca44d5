// Commands of the 6510 processor: regs, reg, reset, step, go, break, delete,
// breaks and limit. They work on state.cpu, the one core the monitor holds.
//
// The core runs on the c64 only. Every command of this file is marked so in
// the command table, and monitor_command refuses it on another machine before
// its handler runs; the handlers themselves assume the c64.
//
// Breakpoints and the cycle limit are settings of the session: `machine`
// restarts the registers (monitor_restartcpu) but keeps them.
#pragma once

#include "redod/monitor/command_words.h"
#include "redod/monitor/monitor.h"

// The state a reset leaves after power-on, with the cycle count at 0: A, X, Y
// 0, SP FD, P with I set (24), PC from the vector at FFFC. The reset reads
// the vector only on the c64; on another machine the registers stay at their
// power-on values. Breakpoints and the cycle limit stay.
void monitor_restartcpu(MonitorState& state);

// regs: the register line of m6510_formatregs.
int monitor_cmd_regs(MonitorState& state, MonitorWords args);
// reg NAME=VALUE...: sets pc, a, x, y, sp or p (names in either case) to a
// hexadecimal VALUE (or .name, the address of a symbol). Every word is
// checked before any register changes: a word without '=', an unknown name,
// a value that is not a number or too wide for the register is an error. P
// keeps bit 5 set and bit 4 clear, whatever VALUE holds there.
int monitor_cmd_reg(MonitorState& state, MonitorWords args);
// reset: m6510_reset; prints nothing.
int monitor_cmd_reset(MonitorState& state, MonitorWords args);
// step [N]: runs N instructions (decimal, default 1; 0 runs none). Each one
// prints its dis line, decoded before it runs and named from one address map
// built for the command (a symbol at its address on a line of its own
// first), padded to 32 characters (or followed by one blank when longer), and
// then the register line after it from "A=" on. A jammed core runs nothing
// and prints go's stop report at once; an instruction that jams the core
// prints its line, then that report, and ends the command.
int monitor_cmd_step(MonitorState& state, MonitorWords args);
// go [ADDR]: sets PC to ADDR (not on a jammed core, which stops at once) and
// runs m6510_run; prints "stopped: REASON at $XXXX" (the reason as
// m6510_stopnames names it, PC after the run) and then the register line. A
// stop of any kind is the command's normal result.
int monitor_cmd_go(MonitorState& state, MonitorWords args);
// break ADDR: a breakpoint at ADDR (again at an address that has one is no
// error).
int monitor_cmd_break(MonitorState& state, MonitorWords args);
// delete ADDR | delete all: removes the breakpoint at ADDR (an address
// without one is an error), or every breakpoint.
int monitor_cmd_delete(MonitorState& state, MonitorWords args);
// breaks: the breakpoint addresses in ascending order, one a line, or the
// line "no breakpoints".
int monitor_cmd_breaks(MonitorState& state, MonitorWords args);
// limit N: the cycle limit of go (decimal, 0 to 4294967295).
int monitor_cmd_limit(MonitorState& state, MonitorWords args);
