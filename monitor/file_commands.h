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

#include "../platform/files.h"
#include "command_words.h"
#include "monitor.h"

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
// bsave FILE START END: the bytes alone. The file is replaced whole: a failed
// write is an error and leaves the old file as it was.
int monitor_cmd_bsave(MonitorState& state, MonitorWords args);
// src FILE START END: source text of the range (disasm_writesource) with the
// names of one address map; the range lies at or below $FFFF, since source
// lines hold 16-bit addresses.
int monitor_cmd_src(MonitorState& state, MonitorWords args);

// The checks, each 0 or MONITOR_ERROR after reporting. None of them creates,
// changes or removes a file.
// A name for any command or option: not empty, no NUL, no byte below 0x20,
// no 0x7F (UTF-8 names pass).
int monitor_checkfilename(MonitorState& state, const std::string& path);
// A name for the transfers: not empty, bytes 0x20 to 0x7E only.
int monitor_checktransfername(MonitorState& state, const std::string& path);
// A good name (monitor_checkfilename) of an existing regular file that can
// be read; its length into *length.
int monitor_checkinput(MonitorState& state, const std::string& path, std::uint64_t* length);
// monitor_checkinput that hands over the open file in *opened, so that the
// command reads the file it checked, opened once.
int monitor_openinput(MonitorState& state, const std::string& path, FileHandle* opened,
                      std::uint64_t* length);
// A good name of a regular file, or of nothing yet, that can be replaced
// whole (platform_replace_check): the folder can hold a new file.
int monitor_checkoutput(MonitorState& state, const std::string& path);
// Reports that `path` cannot be created, naming `folder` when not empty as
// the one that cannot hold a new file; MONITOR_ERROR.
int monitor_cannotcreate(MonitorState& state, const std::string& path, const std::string& folder,
                         int error);

// Writes `text` as the whole of the file `path`, replacing it only once all
// of it is written (the checks of save first).
int monitor_writetext(MonitorState& state, const std::string& path, std::string_view text);

// verify FILE [DEVICE] [ADDR]: compares memory with the data of a
// load-address file, at its load address or at ADDR (as load places it); a
// DEVICE of 0 or 8 is dropped (so verify FILE 8 has no ADDR): a line "ADDR  BB  file BB" for each
// byte that differs, then "verify: N of M bytes at START-END differ from 'FILE'".
int monitor_cmd_verify(MonitorState& state, MonitorWords args);
