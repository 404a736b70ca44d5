// The two assemblers compared: the built redod-asm and the reference, 64tass
// run as `64tass -T -C -i -q [-b]`, each run as a process in a scratch
// directory.
#pragma once

#include <string>
#include <vector>

#include "../support/temp_dir.h"

// What one assembly gave.
struct Assembly {
  int status = -1;       // exit status; -1 when killed or timed out
  bool written = false;  // an output file was written
  std::string bytes;     // the output file's bytes
  std::string err;       // standard error
};

// The full path of 64tass found on PATH, or empty when there is none.
std::string reference_assembler();

// Assembles `source` (a file in `dir`) with the given program, raw (`-b`) or
// with a load address, into a fresh output file there. `extra` are options
// given before the source.
Assembly run_reference(const TempDir& dir, const std::string& source, bool raw,
                       const std::vector<std::string>& extra = {});
Assembly run_redod_asm(const TempDir& dir, const std::string& source, bool raw,
                       const std::vector<std::string>& extra = {});

// "FILE:LINE" of the first "FILE:LINE:COLUMN: error:" (or fatal error) line
// of a diagnostic text, or empty when it has none.
std::string first_error_location(const std::string& err);

// Bytes as "0000: 01 02 ..." rows, at most `limit` bytes, for failure messages.
std::string hex_dump(const std::string& bytes, std::size_t limit = 64);
