// Commands between files and the machine: load, bload, save, bsave, src.
//
// Files are checked before anything moves, so a refused command prints only
// its one error and changes nothing: an input must be a regular file that
// can be opened for reading (a FIFO, a directory or a device is refused
// rather than waited on), an output a path that can be created or replaced
// as a regular file, and the data must fit the machine. The transfers' names
// must be non-empty and hold only bytes 0x20..0x7E, the bytes that the
// transfers keep of a name.
#pragma once

#include <cstdint>
#include <string>

#include "redod/monitor/command_words.h"
#include "redod/monitor/monitor.h"

// load FILE [ADDR]: a SID tune (the file begins with "PSID" or "RSID")
// through core_sendsidfile, which leaves qv.dat in the working directory; it
// loads at its own address, so ADDR is refused. Any other file is a
// load-address file sent through ss_sendfile, at its own address or at ADDR
// (not 0, which ss_sendfile reads as "the file's own").
int monitor_cmd_load(MonitorState& state, MonitorWords args);
// bload FILE ADDR: the whole file as raw bytes from ADDR (core_sendbinfile).
int monitor_cmd_bload(MonitorState& state, MonitorWords args);
// save FILE START END: a load-address file (ss_getfile); END at most $FFFF.
int monitor_cmd_save(MonitorState& state, MonitorWords args);
// bsave FILE START END: the bytes alone. A failed write is an error and the
// incomplete file is removed.
int monitor_cmd_bsave(MonitorState& state, MonitorWords args);
// src FILE START END: source text of the range (disasm_writesource) with the
// names of one address map; the range lies at or below $FFFF, since source
// lines hold 16-bit addresses.
int monitor_cmd_src(MonitorState& state, MonitorWords args);

// The checks, each 0 or MONITOR_ERROR after reporting.
int monitor_checktransfername(MonitorState& state, const std::string& path);
// An existing regular file that can be read; its length into *length.
int monitor_checkinput(MonitorState& state, const std::string& path, std::uint64_t* length);
// A regular file, or nothing yet, that can be opened for writing (a missing
// file is created empty by the check).
int monitor_checkoutput(MonitorState& state, const std::string& path);
