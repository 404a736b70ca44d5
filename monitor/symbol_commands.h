// Commands over the symbol table: sym, labels, symfile, al, dl, clear_labels.
//
// A file is loaded into a scratch SymbolFile first. The toolkit's readers end
// the program on a broken file (through platform_exit); while one reads, the
// exit is turned into a return to the monitor, which releases the scratch
// file and reports the error. Only a file read to its end has its records
// appended to the symbol table, behind those already there, so the latest
// file wins in a lookup and nothing loaded before is lost.
#pragma once

#include "command_words.h"
#include "monitor.h"

// sym ADDR: "ADDR  NAME" (as symbol_addr2symstr names it) and, when there is
// one, "  ; COMMENT"; "ADDR  (no symbol)" for an address without a name.
// sym .name: "ADDR  name" of the record the name stands for, with its
// comment likewise. Any other value (.start+3) is an ADDR.
int monitor_cmd_sym(MonitorState& state, MonitorWords args);
// labels FILE [all]: monitor_loadlabels, with the __NAME__ names when "all"
// (in either case) follows.
int monitor_cmd_labels(MonitorState& state, MonitorWords args);
// al ADDR .name: a label (a Symbol of SYM_LABEL) named `name` (the '.' may be
// left out) at ADDR, the newest of the table.
int monitor_cmd_al(MonitorState& state, MonitorWords args);
// dl .name: drops every Symbol and zone named exactly `name` (none is an
// error).
int monitor_cmd_dl(MonitorState& state, MonitorWords args);
// clear_labels: drops every Symbol and zone of the table. The records' memory
// stays with the table until the session ends.
int monitor_cmd_clearlabels(MonitorState& state, MonitorWords args);
// symfile FILE: monitor_loadsymfile.
int monitor_cmd_symfile(MonitorState& state, MonitorWords args);
// show_labels: "ADDR  .name" for each label of the table, by address, or "no
// labels".
int monitor_cmd_showlabels(MonitorState& state, MonitorWords args);
// save_labels FILE: the labels as a label file, "al C:ADDR .name" a line, by
// address (labels reads it back).
int monitor_cmd_savelabels(MonitorState& state, MonitorWords args);
