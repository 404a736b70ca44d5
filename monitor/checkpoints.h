// Numbered checkpoints: the breakpoints, watches and traces of a session.
//
// Every `break`, `watch` and `trace` makes one checkpoint with the next
// number (counted from 1 for the session). A checkpoint covers an address
// range and stops on the fetch of an instruction there (exec), on a load or
// a store of data there, or on both; a trace prints a line and lets the run
// go on. It may be disabled, carry a condition (checked at every hit), an
// ignore count (the hits that pass before one stops) and commands (run after
// the stop report of a stop there).
//
// The core's breakpoint and watch bit maps hold the union of the enabled
// checkpoints; the monitor decides at each hit (monitor_checkhit) whether
// the run stops or goes on.
//
// Conditions: comparisons OPERAND OP OPERAND, joined by && and || (&&
// binds tighter), each word apart or the two-character operators written
// inside a word. OP is == != < > <= >=. An OPERAND is a register (a, x, y,
// sp, pc or p in either case: a register, never a hexadecimal number there;
// write $A for ten), @VALUE (the byte in memory at VALUE), or a value
// (monitor/command_words.h), .labels included, read when the condition is
// checked.
#pragma once

#include <cstdint>
#include <string>

#include "command_words.h"
#include "monitor.h"

// The one reading of a checkpoint's address word (ADDR and END of break,
// watch, trace): a value at most FFFF, or FILE:LINE, the first address of
// that source line when source lines are loaded.
int monitor_checkaddress(MonitorState& state, const MonitorWord& word, std::uint16_t* address);

// Whether the run that m6510_run stopped with `stop` (a breakpoint or a
// watch) goes on: true when every enabled checkpoint there is a trace (its
// line printed), has a false condition, or used up one of its ignore count;
// each counts the hit. false when one stops it (state.run.hit is its
// number) or when no checkpoint is there (a stop of the command's own).
bool monitor_checkhit(MonitorState& state, M6510Stop stop);

// Runs the commands of the checkpoint that stopped the last run, if any
// (once; a run inside them does not run commands again).
void monitor_runhitcommands(MonitorState& state);

// break [load|store|exec] ADDR [END] [if COND]: a stopping checkpoint
// (exec without the word); without arguments, the list of checkpoints.
int monitor_cmd_break(MonitorState& state, MonitorWords args);
// watch [load|store] ADDR [END] [if COND]: a checkpoint on data (both kinds
// without the word).
int monitor_cmd_watch(MonitorState& state, MonitorWords args);
// trace [load|store|exec] ADDR [END] [if COND]: a checkpoint that prints
//   #N (trace exec 1000) PC=1000 A=...
// and lets the run go on.
int monitor_cmd_trace(MonitorState& state, MonitorWords args);
// delete N | ADDR | all: a bare decimal number is a checkpoint's number;
// $hex, +decimal, .name or an expression is an address, whose exec
// checkpoints go; all removes every checkpoint.
int monitor_cmd_delete(MonitorState& state, MonitorWords args);
// breaks: the addresses that stop or trace a fetch, one a line, or "no
// breakpoints".
int monitor_cmd_breaks(MonitorState& state, MonitorWords args);
// unwatch [ADDR]: removes the checkpoints that watch made (holding ADDR, or
// all).
int monitor_cmd_unwatch(MonitorState& state, MonitorWords args);
// watches: the checkpoints that watch made, as the watch commands that set
// them ("watch store D020"), or "no watches".
int monitor_cmd_watches(MonitorState& state, MonitorWords args);
// enable N, disable N, ignore N COUNT, condition N [if] COND, command N
// "CMDS" (commands apart by ';'; "" removes them).
int monitor_cmd_enable(MonitorState& state, MonitorWords args);
int monitor_cmd_disable(MonitorState& state, MonitorWords args);
int monitor_cmd_ignore(MonitorState& state, MonitorWords args);
int monitor_cmd_condition(MonitorState& state, MonitorWords args);
int monitor_cmd_command(MonitorState& state, MonitorWords args);
