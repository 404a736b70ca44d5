// Commands of the 6510 processor: regs, reg, reset, step, next, go, call,
// ret, until, irq, nmi, stop, sw and limit (the checkpoints are in
// monitor/checkpoints.h). They work on state.cpu, the one core the monitor holds, and
// on the run settings of state.run.
//
// The core runs on the c64 only. Every command of this file is marked so in
// the command table, and monitor_command refuses it on another machine before
// its handler runs; the handlers themselves assume the c64.
//
// Breakpoints, watches, `stop brk` and the cycle limit are settings of the
// session: `machine` restarts the registers (monitor_restartcpu) but keeps
// them.
//
// Runs. Every command that runs code through m6510_run (go, call, ret,
// until, next over a JSR, and the sid commands) goes through monitor_runcpu,
// which hands the core the session's stop settings, and then prints the stop
// report:
//   stopped: REASON at $XXXX
//   PC=... (the register line)
//   next: XXXX  ... (the dis line of the instruction at PC)
//   run: N cycles
// REASON as m6510_stopnames names it, with " #N" after it for the
// checkpoint that stopped the run; a watch says which access stopped it,
// "watch #3 store $D020" or "watch load $D020". N counts the cycles of the
// command's run.
#pragma once

#include <cstdint>
#include <string>

#include "command_words.h"
#include "monitor.h"

// The cycle limit that is none: more cycles than a run can take.
constexpr std::uint64_t M6510_NOLIMIT = UINT64_MAX;

// The state a reset leaves after power-on, with the cycle count at 0: A, X, Y
// 0, SP FD, P with I set (24), PC from the vector at FFFC. The reset reads
// the vector only on the c64; on another machine the registers stay at their
// power-on values. Breakpoints and the cycle limit stay.
// The stopwatch starts again at 0 and the tune is forgotten (its memory is
// cleared by a set-up).
void monitor_restartcpu(MonitorState& state);

// m6510_run with state.run's stop settings (stop brk, the checkpoints: monitor_checkhit decides at
// each one whether the run goes on) and `return_sp` as the core's return condition (-1: none); the
// cycles it took into *used.
M6510Stop monitor_runcpu(MonitorState& state, std::int32_t return_sp, std::uint64_t* used);
// The stop report of a run that took `used` cycles, the three lines above;
// a `checkpoint` (its number, 0 for none) that stopped it follows REASON as
// "#N".
std::string monitor_stopreport(const M6510& cpu, M6510Stop stop, std::uint64_t used,
                               int checkpoint = 0);
// Pushes `value` on the stack (page 1 at SP, then SP decreases).
void monitor_push(M6510& cpu, std::uint8_t value);
// The return_sp that stops a run at the first RTS or RTI that takes SP back
// to `sp` or above it, for code entered with SP at `sp` (before its return
// address was pushed); -1 when `sp` is 00, from where no return can be told
// from the wrap of the stack.
std::int32_t monitor_returnsp(std::uint8_t sp);
// The entry of `call`: pushes PC - 1 as a JSR would and sets PC to
// `address`; the return_sp of its return. SP must not be 00.
std::int32_t monitor_entercall(M6510& cpu, std::uint16_t address);

// regs: the register line of m6510_formatregs.
int monitor_cmd_regs(MonitorState& state, MonitorWords args);
// reg NAME=VALUE...: sets pc, a, x, y, sp or p (names in either case) to a
// hexadecimal VALUE (or .name, the address of a symbol); blanks around '='
// and commas between the assignments are allowed (r a=1, x=2; r pc = 1000). Every word is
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
// then the register line after it; after the last, the "next:" line. A
// jammed core runs nothing and prints go's stop report (without its "run:"
// line) at once; an instruction that jams the core prints its line, then
// that report, and ends the command.
int monitor_cmd_step(MonitorState& state, MonitorWords args);
// next [N]: step, but a JSR runs (with the stop conditions of go) until the
// RTS that returns from it; its line shows the registers after that return.
// A run that stops for another reason prints the stop report and ends the
// command. Last, "run: N cycles" for all the instructions.
int monitor_cmd_next(MonitorState& state, MonitorWords args);
// go [ADDR]: sets PC to ADDR (not on a jammed core, which stops at once) and
// runs; prints the stop report (PC after the run). A stop of any kind is the
// command's normal result.
int monitor_cmd_go(MonitorState& state, MonitorWords args);
// call ADDR [A [X [Y]]]: pushes PC - 1 as a JSR would (its own cycles are not
// counted), sets the registers given (bytes) and PC to ADDR, and runs until
// the RTS that takes SP back to where it was before the push: "stopped:
// return at $XXXX", XXXX being PC before the call. SP 00 is an error.
int monitor_cmd_call(MonitorState& state, MonitorWords args);
// ret: runs until an RTS or RTI takes SP above its value now, the return of
// the routine PC is in. SP FF (nothing to return through) is an error.
int monitor_cmd_ret(MonitorState& state, MonitorWords args);
// until ADDR: runs until PC reaches ADDR, through a breakpoint there for this
// run only (one already set stays).
int monitor_cmd_until(MonitorState& state, MonitorWords args);
// irq, nmi: the interrupt's entry (m6510_irq / m6510_nmi), then the register
// line. An IRQ while I is set, and either on a jammed core, is an error.
int monitor_cmd_irq(MonitorState& state, MonitorWords args);
int monitor_cmd_nmi(MonitorState& state, MonitorWords args);
// stop brk [on|off]: sets whether a run stops at a BRK before it executes;
// without on or off prints "stop brk: on" or "stop brk: off".
int monitor_cmd_stop(MonitorState& state, MonitorWords args);
// sw [reset]: "stopwatch: N cycles", the cycles since the last sw reset (or
// the machine's set-up); sw reset starts it again and prints nothing.
int monitor_cmd_sw(MonitorState& state, MonitorWords args);
// limit [N]: the cycle limit of a run (decimal, 1 to 4294967295; 0: none,
// M6510_NOLIMIT); alone, "limit: N cycles" or "limit: none".
int monitor_cmd_limit(MonitorState& state, MonitorWords args);
// bt: the JSR frames on the stack, the innermost first, as
// "#N (SP=XX) " (SP once it returns) and the dis line of the JSR; a frame
// is a return address
// on the stack whose JSR lies right before it (so data that looks so counts
// too), or "no JSR frames on the stack".
int monitor_cmd_backtrace(MonitorState& state, MonitorWords args);
// chis [N | on | off]: the last N (20) instructions the runs and steps went
// through, the oldest first, each as its dis line (decoded from memory as it
// is now) padded to 32 characters and the register line before it ran;
// "no history (chis on records it)" before any. chis on and off start and
// stop the recording (on for a session at the keyboard); the history keeps
// MONITOR_HISTORYSIZE instructions.
int monitor_cmd_history(MonitorState& state, MonitorWords args);
