// The monitor's source-level commands: source, list, the FILE:LINE form of
// break, and the line steps (step line, next line), over the source lines
// of state.sources (monitor/source_lines.h).
//
// With no source lines loaded, every other output of the monitor stays as
// it is. With some loaded, an instruction whose address has a row shows
// "FILE:LINE  TEXT" beside it: dis and step lines after "; " at the end of
// the line, the stop report on a line of its own after "stopped: ...". FILE
// is the name the debug data gives; TEXT is the line read from the source
// without its leading blanks (tabs expanded to stops of 8, bytes outside
// 0x20..0x7E as '.'), or nothing, with the two blanks before it, when the
// source cannot be read or the line is blank.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "command_words.h"
#include "monitor.h"

// Reads the debug data at `path` into state.sources, replacing what was
// loaded: "N lines of N files loaded from 'PATH' (FORM)" unless quiet (N
// lines that have rows, N files the data names; on the c64 a debug file's
// Breakpoints rows set breakpoints, and ", N breakpoints set" follows), a
// warning for rows left out, and one for an ld65 debug file without line
// spans, or that names the files with lines but no spans (their objects
// were assembled without ca65 -g). A file of no known
// form is an error, and the lines loaded before stay.
int monitor_loadsources(MonitorState& state, const std::string& path);

// "FILE:LINE  TEXT" for `address`, or "" when no row covers it (or none are
// loaded).
std::string monitor_sourcenote(MonitorState& state, std::uint32_t address);

// Puts the source line of `address` beside the last line of `listing`
// (which ends in a line end): padded to 32 columns, then "; " and the note.
void monitor_besidesource(MonitorState& state, std::uint32_t address, std::string* listing);

// `report` (a stop report, or its first two lines) with the source line of
// PC after its first line, when it has one.
std::string monitor_withsource(MonitorState& state, std::string report);

// Whether `word` is written FILE:LINE: not quoted, not beginning with '.',
// decimal digits after its last ':' and something before it.
bool monitor_islineword(const MonitorWord& word);
// The first address of FILE:LINE (srclines_lineaddress). MONITOR_ERROR
// after reporting no source lines loaded, a file they do not name, or a
// line without code ("FILE:LINE has no code", with the next line that has).
int monitor_lineaddress(MonitorState& state, const MonitorWord& word, std::uint16_t* address);

// step line / next line: runs instructions (next: a JSR to its return)
// until PC reaches an address whose row names another line than the one
// the run began on, then prints the stop report with reason "line". A
// breakpoint, a jam, Ctrl-C or the cycle limit stops it first, with its
// own report.
int monitor_stepline(MonitorState& state, bool over);

// The "break ADDR" lines of the label file at `path`: a breakpoint at each
// (on the c64 only; elsewhere they are not counted). Their number.
std::size_t monitor_labelbreaks(MonitorState& state, const std::string& path);

// source FILE: monitor_loadsources.
int monitor_cmd_source(MonitorState& state, MonitorWords args);
// list [ADDR | FILE:LINE]: the source around a place, five lines before it
// and five after: first "FILE:LINE", then each line as its number in six
// columns and two blanks before its text, '>' in the first column of the
// line itself. Without an argument, around PC. An address without a row, a
// source that cannot be read and a line past its end are errors.
int monitor_cmd_list(MonitorState& state, MonitorWords args);
